#include "academy/screens/PopupBottomCafeteria.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "player/CafeteriaData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomCafeteria);
ENGINE_DEFINE_FIELDS(PopupBottomCafeteria) { fields.Add("popupCloseBtn", &PopupBottomCafeteria::popupCloseBtn); }

void PopupBottomCafeteria::Awake() {
  PopupBottomBase::Awake();
  engine::Ref<PopupBottomCafeteria> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomCafeteria* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
