/*
 * Wires the two buttons of the quit popup at Awake: one hides it, the other runs whatever `onOk`
 * holds at the moment of the click.
 */
#include "ui/PopupExit.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupExit);
ENGINE_DEFINE_FIELDS(PopupExit) {
  fields.Add("popupCloseBtn", &PopupExit::popupCloseBtn)
      .Add("exitBtn", &PopupExit::exitBtn)
      .Add("textTitle", &PopupExit::textTitle)
      .Add("textMessage", &PopupExit::textMessage)
      .Add("textExitBtn", &PopupExit::textExitBtn);
}

void PopupExit::Awake() {
  UIBase::Awake();
  // Both listeners reach the popup through this Ref and test it at each click, so a click after
  // the popup is gone does nothing.
  engine::Ref<PopupExit> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupExit* popup = self.Get()) popup->Hide();
    });
  if (engine::Button* exit = exitBtn.Get())
    exit->onClick().AddListener([self] {
      // A copy: the action may replace onOk or close the popup.
      if (PopupExit* popup = self.Get())
        if (auto action = popup->onOk) action();
    });
}

}  // namespace Kestrune
