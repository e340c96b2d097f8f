/*
 * Wires the guide's two buttons: one replaces this popup with the information of the manager
 * stored by Set, the other just closes it. Set has to come before the manager button is used,
 * because a negative idx makes that click do nothing.
 */
#include "academy/screens/PopupHowToUp.h"

#include "academy/screens/PopupManagerInfo.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHowToUp);
ENGINE_DEFINE_FIELDS(PopupHowToUp) {
  fields.Add("managerBtn", &PopupHowToUp::managerBtn).Add("magicStoneBtn", &PopupHowToUp::magicStoneBtn);
}

void PopupHowToUp::Awake() {
  UIBase::Awake();
  engine::Ref<PopupHowToUp> self(this);
  if (engine::Button* b = managerBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupHowToUp* popup = self.Get()) popup->OnClickManager();
    });
  if (engine::Button* b = magicStoneBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupHowToUp* popup = self.Get()) popup->OnClickMagicStone();
    });
}

void PopupHowToUp::OnClickManager() {
  GameRoot* root = GameRoot::GetInstance();
  // Without a manager from Set there is nothing to lead to.
  if (!root || idx < 0) return;
  // Copied to a local so that the callback captures the number itself and does not depend on this
  // popup, which hides right after.
  const int manager = idx;
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) { popup->Init(manager); });
  Hide();
}

}  // namespace Kestrune
