#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace Kestrune {

class Tables;

// A HUD icon showing, in turn, the managers the attendance package's first day gives, one every 3 seconds.
class ItemAttendancePreview : public engine::Behaviour {
  ENGINE_TYPE(ItemAttendancePreview, engine::Behaviour)
  ENGINE_FIELDS(ItemAttendancePreview)

 public:
  static constexpr float kCycleSeconds = 3;

  engine::Ref<engine::Image> icon;
  std::string resForm = "HUD_Icon_Package_Manager_{0}";

  // The managers of stage `stage` whose class position is among the first day's manager rewards, in table
  // order.
  static std::vector<int> PreviewManagers(const Tables& tables, int stage);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnEnable() override;

 private:
  engine::Routine Cycle();

  std::shared_ptr<engine::Sprite> sprite_;
};

}  // namespace Kestrune
