#include "academy/screens/PopupSymbol.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "player/ClassData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSymbol);
ENGINE_DEFINE_FIELDS(PopupSymbol) { fields.Add("popupCloseBtn", &PopupSymbol::popupCloseBtn); }

void PopupSymbol::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSymbol> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupSymbol* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
