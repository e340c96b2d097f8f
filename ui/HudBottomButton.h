#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class GameObject;
}  // namespace engine

namespace Kestrune {

// A lockable button of a bottom menu: a locked and an unlocked look, one tap action per state, and an unlock
// animation. The menu sets the state; a tap runs the action of the state the button is in.
class HudBottomButton : public engine::Behaviour {
  ENGINE_TYPE(HudBottomButton, engine::Behaviour)
  ENGINE_FIELDS(HudBottomButton)

 public:
  // The animator state PlayUnlock plays.
  static constexpr const char* animName = "Unlock";

  engine::Ref<engine::GameObject> UnlockObj;
  engine::Ref<engine::GameObject> LockObj;
  // A second button on the bar button; a tap closes every popup.
  engine::Ref<engine::Button> closeBtn;

  std::function<void()> actionUnlock;
  std::function<void()> actionLock;

  bool IsUnlock() const { return isUnlock_; }

  // The state, then both actions.
  void Set(bool isOn, std::function<void()> unlockAction, std::function<void()> lockAction);
  virtual void Unlock(bool value);
  // Plays the unlock animation from its start; the state is left as it is.
  void PlayUnlock();
  void OnClick();
  void OnClickClose();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Animator> anim;

 private:
  bool isUnlock_ = false;
};

}  // namespace Kestrune
