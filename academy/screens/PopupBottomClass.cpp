#include "academy/screens/PopupBottomClass.h"

#include "academy/economy/FeedbackSystem.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/world/InGameRoomClass.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomClass);
ENGINE_DEFINE_FIELDS(PopupBottomClass) { fields.Add("popupCloseBtn", &PopupBottomClass::popupCloseBtn); }

void PopupBottomClass::Awake() {
  PopupBottomBase::Awake();
  engine::Ref<PopupBottomClass> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomClass* popup = self.Get()) popup->Hide();
    });
}

void PopupBottomClass::Init(int idx) {
  classIdx = idx;
  MissionGuideOn(idx);
  GameRoot* root = GameRoot::GetInstance();
  InGameRoomClass* room = ProjectUtility::GetClassRoom(idx);
  if (!root || !room || !room->userData) return;
  const float toast = DefineExtension::FValue(root->Tables().GetTable<Define>(), "class_low_success_student_toast");
  if (static_cast<float>(room->userData->successProp.Value()) > toast) return;
  room->StartCheckDistance();
  for (InGameStudent* student : room->GetRandomStudent()) root->FeedbackSystem().PlaySuccessRateDown(student, idx);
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
