#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace Kestrune {

// A switch: its on or off icons follow the toggle, and switching it on runs `onClick`. SetToggle changes the
// switch from code without running it.
class SwitchController : public engine::Behaviour {
  ENGINE_TYPE(SwitchController, engine::Behaviour)
  ENGINE_FIELDS(SwitchController)

 public:
  engine::Ref<engine::Toggle> switchToggle;
  std::vector<engine::Ref<engine::GameObject>> onIcon;
  std::vector<engine::Ref<engine::GameObject>> offIcon;
  std::function<void()> onClick;
  bool skipEventTrigger = false;

  void SetToggle(bool on);
  void SetObject(bool on);
  void OnClickSwitch(bool on);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
