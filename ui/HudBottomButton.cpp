/*
 * Switches a menu button between its locked and unlocked looks and routes each tap to the matching
 * action. Awake finds the components and attaches both tap listeners; Set then supplies the state
 * and the two actions, and OnClick picks between them by isUnlock_. That flag starts false, and an
 * empty action makes the tap do nothing.
 */
#include "ui/HudBottomButton.h"

#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudBottomButton);
ENGINE_DEFINE_FIELDS(HudBottomButton) {
  fields.Add("UnlockObj", &HudBottomButton::UnlockObj)
      .Add("LockObj", &HudBottomButton::LockObj)
      .Add("closeBtn", &HudBottomButton::closeBtn);
}

void HudBottomButton::Awake() {
  button = GetComponent<engine::Button>();
  anim = GetComponent<engine::Animator>();
  // The listeners hold a Ref and resolve it on each tap, so a button that is gone by then is
  // skipped.
  engine::Ref<HudBottomButton> self(this);
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self] {
      if (HudBottomButton* hudButton = self.Get()) hudButton->OnClick();
    });
  if (engine::Button* close = closeBtn.Get())
    close->onClick().AddListener([self] {
      if (HudBottomButton* hudButton = self.Get()) hudButton->OnClickClose();
    });
}

void HudBottomButton::Set(bool isOn, std::function<void()> unlockAction, std::function<void()> lockAction) {
  // Unlock is virtual, so an override runs here while the previous actions are still stored.
  Unlock(isOn);
  actionUnlock = std::move(unlockAction);
  actionLock = std::move(lockAction);
}

void HudBottomButton::Unlock(bool value) {
  isUnlock_ = value;
  KrUtility::SetActiveCheck(UnlockObj, value);
  KrUtility::SetActiveCheck(LockObj, !value);
}

void HudBottomButton::PlayUnlock() {
  if (engine::Animator* animator = anim.Get()) animator->Play(animName, 0, 0);
}

void HudBottomButton::OnClick() {
  // A copy: the action may set the button again.
  if (auto action = isUnlock_ ? actionUnlock : actionLock) action();
}

void HudBottomButton::OnClickClose() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().ClosePopupAll();
}

}  // namespace Kestrune
