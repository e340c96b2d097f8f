#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

class Class_InfoData;
class ItemManageClassSlot;

// The class-manage popup opened from the manage desk: one slot per class of the current stage (as many as the
// template holds) and the academy's whole reward.
class PopupManage : public UIBase {
  ENGINE_TYPE(PopupManage, UIBase)
  ENGINE_FIELDS(PopupManage)

 public:
  KR_UI_PATH(PopupManage);

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> rewardText;
  std::vector<engine::Ref<ItemManageClassSlot>> slotList;
  // The stage's Class_Info rows, taken at the first showing of this popup object.
  std::vector<const Class_InfoData*> tdList;
  bool hasTdList = false;

  void OnShowBefore() override;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
