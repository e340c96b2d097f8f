#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemManagerAbilitySlot;
class ItemShopManagerPackage;
class ManagerData;
class ManagerPackageData;
class Manager_InfoData;

// One manager of the current stage: portrait, grade, class, level, the cards toward the next level, its three
// stats now and after the next level, and its running package offer. The player unlocks and levels the manager
// here with cards and potions; what is missing can be bought with gems through the lack-of-currency popup.
class PopupManagerInfo : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PopupManagerInfo, UIBase)
  ENGINE_FIELDS(PopupManagerInfo)

 public:
  KR_UI_PATH(PopupManagerInfo);

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<HUDMaterial> hudTop;
  engine::Ref<engine::Text> potionText;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  // Element i is shown for grade i + 1.
  std::vector<engine::Ref<engine::GameObject>> bgObjArr;
  engine::Ref<engine::GameObject> classRoot;
  engine::Ref<engine::Image> classIcon;
  engine::Ref<engine::Text> classNameText;
  engine::Ref<engine::Animator> powerUpAnim;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> gradeBgImage;
  engine::Ref<engine::Text> gradeText;
  engine::Ref<engine::Image> managerIcon;
  engine::Ref<engine::GameObject> sliderRoot;
  engine::Ref<engine::Image> sliderCardImage;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> sliderText;
  engine::Ref<engine::GameObject> sliderUpObj;
  engine::Ref<engine::GameObject> maxLevelObj;
  engine::Ref<engine::GameObject> doneObj;
  engine::Ref<engine::GameObject> lvRootObj;
  engine::Ref<engine::Text> levelText;
  // ClassSuccess, AddSeat and Sleep, in this order.
  std::vector<engine::Ref<ItemManagerAbilitySlot>> abilityArr;
  // The highlight on the stat slots: the class panel's seat-manager button shows it after opening the popup.
  engine::Ref<engine::GameObject> abilityFx;
  engine::Ref<engine::Button> shopBtn;
  engine::Ref<engine::Button> upBtn;
  engine::Ref<engine::Text> upText;
  engine::Ref<engine::Button> unLockBtn;
  engine::Ref<engine::Button> disableBtn;
  engine::Ref<engine::Button> classBtn;
  engine::Ref<ItemShopManagerPackage> itemPackage;

  // The manager shown; -1 before Init.
  int Index = -1;
  const Manager_InfoData* infoTd = nullptr;
  std::shared_ptr<ManagerData> userData;
  engine::SubscriptionGroup disposable;
  ManagerStatInfo statOpenLimit;
  int needPotion = 0;
  int needCard = 0;
  int left = -1;
  int right = -1;
  bool gemUpgrade = false;
  std::shared_ptr<ManagerPackageData> packageData;

  // The potion price of a level after the trophy's percent off, the percent of the price cut toward zero.
  static int DiscountedPotion(int needPotion, int trophyPercent);

  void Init(int managerIndex);
  void OnClickRight() { Init(right); }
  void OnClickLeft() { Init(left); }
  void RefreshText() override;
  void SetBaseInfo();
  void SetChangedInfo();
  void SetLeftRight();
  bool CanChangeManagerPopup(const Manager_InfoData& row) const;
  void OnChangePotion(int potion);
  void OnClickUpgrade();
  void OnClickShopBtn();
  void OnClickClassRoom();
  void OnClickPackage();
  void CheckPackageBtn();
  void CheckPackageOpen();
  void SetPlayUpgradeClassUI();
  engine::Routine DelayHide();

  void OnHideBefore() override;
  void OnHideAfter() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  void RefreshUpState(int potion);
  // The class panel's rise display registered on this popup's hide-after event; -1 for none.
  int successUpgradeHook_ = -1;
};

}  // namespace Kestrune
