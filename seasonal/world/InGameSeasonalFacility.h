#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "seasonal/SeasonalStage.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// One facility of the seasonal stage, placed in the stage template. So far it is known by its index and reports
// its widgets loaded at once; its production, panels and worker come with the facility object.
class InGameSeasonalFacility : public engine::Behaviour, public ISeasonalFacility {
  ENGINE_TYPE(InGameSeasonalFacility, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalFacility)

 public:
  // The Seasonal_Facility_Info index.
  int Index = 0;
  // Where its worker hands over and its widgets hang.
  engine::Ref<engine::Transform> anchorTrans;

  // Loads the facility's widgets; `done` runs once they are all in.
  void LoadUI(std::function<void()> done);

  void RefreshReward() override {}
  void CheckReward() override {}
  void PlayAutoAni() override {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
