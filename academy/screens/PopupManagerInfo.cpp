#include "academy/screens/PopupManagerInfo.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerInfo);
ENGINE_DEFINE_FIELDS(PopupManagerInfo) {
  fields.Add("popupCloseBtn", &PopupManagerInfo::popupCloseBtn).Add("abilityFx", &PopupManagerInfo::abilityFx);
}

void PopupManagerInfo::Init(int idx) {
  managerIdx = idx;
  KrUtility::SetActiveCheck(abilityFx.Get(), false);
}

void PopupManagerInfo::Awake() {
  UIBase::Awake();
  engine::Ref<PopupManagerInfo> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManagerInfo* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
