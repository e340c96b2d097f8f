#include "academy/screens/PopupEventShuttle.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventShuttle);
ENGINE_DEFINE_FIELDS(PopupEventShuttle) { fields.Add("popupCloseBtn", &PopupEventShuttle::popupCloseBtn); }

void PopupEventShuttle::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventShuttle> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupEventShuttle* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
