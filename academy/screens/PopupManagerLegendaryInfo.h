#pragma once

#include <memory>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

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
class ItemManagerLegendaryAbility;
class Legendary_Manager_InfoData;
class ManagerData;
class SwitchController;

// One legendary manager: its ability now and after the next level, its unlock and level-up with cards and
// potions, and for the timed abilities their state: the gem claim with its countdown, or the daily automatic
// magic-tree uses with their switch. The arrows page through the legendary managers already hired.
class PopupManagerLegendaryInfo : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PopupManagerLegendaryInfo, UIBase)
  ENGINE_FIELDS(PopupManagerLegendaryInfo)

 public:
  KR_UI_PATH(PopupManagerLegendaryInfo);

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<HUDMaterial> hudTop;
  engine::Ref<engine::Text> potionText;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Animator> powerUpAnim;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> managerIcon;
  engine::Ref<engine::GameObject> sliderRoot;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> sliderText;
  engine::Ref<engine::GameObject> sliderUpObj;
  engine::Ref<engine::GameObject> maxLevelObj;
  engine::Ref<engine::GameObject> doneObj;
  engine::Ref<engine::GameObject> lvRootObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<ItemManagerLegendaryAbility> legendAbility;
  engine::Ref<engine::GameObject> autoAbilityObj;
  engine::Ref<engine::Text> timeTitle;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> valueTitle;
  engine::Ref<engine::Text> valueText;
  engine::Ref<SwitchController> autoToggle;
  engine::Ref<engine::Button> autoToggleBtn;
  engine::Ref<engine::Button> getGemBtn;
  engine::Ref<engine::Button> upBtn;
  engine::Ref<engine::Text> upText;
  engine::Ref<engine::Button> unLockBtn;
  engine::Ref<engine::Button> disableBtn;

  // The legendary manager shown (its Legendary_Manager_Info index); -1 before Init.
  int Index = -1;
  engine::SubscriptionGroup abilityDispose;
  const Legendary_Manager_InfoData* infoTd = nullptr;
  std::shared_ptr<ManagerData> userData;
  engine::SubscriptionGroup disposable;
  int needPotion = 0;
  int needCard = 0;
  int left = -1;
  int right = -1;
  bool gemUpgrade = false;

  void Init(int index);
  void OnClickRight() { Init(right); }
  void OnClickLeft() { Init(left); }
  void SetLeftRight();
  void SetBaseInfo();
  void SetAutoAbilityInfo();
  void SetChangedInfo();
  void RefreshText() override;
  void OnChangePotion(int potion);
  bool CanChangeManagerPopup(const Legendary_Manager_InfoData& row) const;
  void OnClickUpgrade();
  void OnClickGetGem();
  void OnClickAuto();

  void OnHideBefore() override;
  void OnHideAfter() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  void ClearAbility();
  void RefreshUpState(int potion);
  // Once at once, then every second: the gem claim's countdown.
  engine::Routine GemCountdown();
  void GemTick();
  engine::RoutineHandle countdown_;
};

}  // namespace Kestrune
