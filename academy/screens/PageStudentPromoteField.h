#pragma once

#include <memory>
#include <vector>

#include "academy/world/InGameRoomPromoteField.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemPromoteUpgrade;
class ItemStudentInfo;
class Mission_DataData;
class Student_CategoryData;
class ToastMessageMission;
class UISuccessRate;

// The promotion field's page: each lane's pass chance on its exam row, the grades of the last lane with their
// chances, and one upgrade of the exam time of every lane together.
class PageStudentPromoteField : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PageStudentPromoteField, UIBase)
  ENGINE_FIELDS(PageStudentPromoteField)

 public:
  KR_UI_PATH(PageStudentPromoteField);
  static constexpr const char* TitleFormat = "str_student_promote_field_{0:D2}";

  // One lane's exam row.
  struct ItemPromoteExam {
    ENGINE_FIELDS(ItemPromoteExam)

   public:
    // The row's own object, hidden when the field has no lane for it.
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;
    std::vector<engine::Ref<UISuccessRate>> successList;
    // The lane's Student_Promote row.
    int index = 0;

    void Set(int idx);
    void SetValue(int value, int idx);
    void RefreshText();
  };

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Button> changeBtn;
  std::vector<ItemPromoteExam> itemExamList;
  std::vector<engine::Ref<ItemStudentInfo>> itemStudentList;
  // Entry 0 only: the exam time.
  std::vector<engine::Ref<ItemPromoteUpgrade>> itemUpgradeList;
  engine::Ref<engine::Button> infoBtn;
  engine::Ref<engine::Transform> missionParent;
  engine::Ref<ToastMessageMission> missionUi;
  // The last lane's grades.
  std::vector<const Student_CategoryData*> nextGrade;
  std::vector<PromoteInfo> promoteData;
  // The field's page index; -1 before Init.
  int uiIndex = -1;
  int changeIdx = 1;
  engine::SubscriptionGroup disposables;

  void Init(int index, const std::vector<PromoteInfo>& lanes);
  void RefreshItemStudentInfo();
  void RefreshItemUpgrade();
  void RefreshText() override;
  void ChangeColor();
  void ShowFocus(int index);
  engine::Transform* GetUpBtnTrans(int index) const;

  void OnShowBefore() override;
  void OnHideBefore() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  // The toast of the current mission on the page's room, or none.
  void ShowMission();
  // The exam rows that show a lane: as many as both have.
  size_t ShownExamRows() const;
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
