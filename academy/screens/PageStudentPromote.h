#pragma once

#include <memory>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemPromoteUpgrade;
class ItemStudentInfo;
class Mission_DataData;
class PromoteData;
class Student_CategoryData;
class Student_PromoteData;
class ToastMessageMission;

// The promotion room's page: the grades its exam leads to with their pass chances, and the two upgrades of the
// room (exam time, examinees at once), over the world with the currency bar on top.
class PageStudentPromote : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PageStudentPromote, UIBase)
  ENGINE_FIELDS(PageStudentPromote)

 public:
  KR_UI_PATH(PageStudentPromote);
  // The room whose entries carry the pass-chance help.
  static constexpr int HelpRoomIndex = 1;

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Button> changeBtn;
  std::vector<engine::Ref<ItemStudentInfo>> itemStudentList;
  // Entry 0 the exam time, entry 1 the examinees.
  std::vector<engine::Ref<ItemPromoteUpgrade>> itemUpgradeList;
  engine::Ref<engine::Button> infoBtn;
  // Where the mission toast is shown.
  engine::Ref<engine::Transform> missionParent;
  engine::Ref<ToastMessageMission> missionUi;
  const Student_PromoteData* tableData = nullptr;
  std::vector<const Student_CategoryData*> nextGrade;
  std::shared_ptr<PromoteData> promoteData;
  // The room shown; -1 before Init.
  int idx = -1;
  int changeIdx = 1;
  engine::SubscriptionGroup disposables;

  void Init(int index, std::shared_ptr<PromoteData> data, std::vector<const Student_CategoryData*> grades);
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
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
