#include "academy/screens/PopupBottomClass.h"

#include "academy/screens/PopupManagerInfo.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomClass);
ENGINE_DEFINE_FIELDS(PopupBottomClass) { fields.Add("popupCloseBtn", &PopupBottomClass::popupCloseBtn); }

void PopupBottomClass::Awake() {
  UIBase::Awake();
  engine::Ref<PopupBottomClass> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->Hide();
    });
}

void PopupBottomClass::OnClickManager() {
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = Tables::Instance();
  const Class_Info* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
  const Class_InfoData* row = classes ? classes->GetData(classIdx) : nullptr;
  if (!root || !row) return;
  const int manager = row->manager_index();
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) { popup->Init(manager); });
}

}  // namespace Kestrune
