#pragma once

#include <vector>

#include "core/util/CameraBoundData.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// One map area of a stage: it opens as the academy grows, shows and hides its objects, and while it is the last
// open area it sets the camera's bounds and zoom.
class InGameArea : public engine::Behaviour {
  ENGINE_TYPE(InGameArea, engine::Behaviour)
  ENGINE_FIELDS(InGameArea)

 public:
  // The map-area index from which this area is open.
  int AreaIndex = 0;
  // Shown, and hidden, once the area is open.
  std::vector<engine::Ref<engine::GameObject>> unlockObjList;
  std::vector<engine::Ref<engine::GameObject>> lockObjList;
  CameraBoundData cameraBound;

  // Nothing while `curIndex` is below AreaIndex; otherwise opens the area and hands its bounds and zoom to the
  // current mode's camera.
  void SetArea(int curIndex);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
