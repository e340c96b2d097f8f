#include "academy/screens/PopupEventRally.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventRally);
ENGINE_DEFINE_FIELDS(PopupEventRally) { fields.Add("popupCloseBtn", &PopupEventRally::popupCloseBtn); }

void PopupEventRally::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventRally> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupEventRally* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
