#include "academy/screens/PopupMagicTree.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMagicTree);
ENGINE_DEFINE_FIELDS(PopupMagicTree) { fields.Add("popupCloseBtn", &PopupMagicTree::popupCloseBtn); }

void PopupMagicTree::Awake() {
  UIBase::Awake();
  engine::Ref<PopupMagicTree> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupMagicTree* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
