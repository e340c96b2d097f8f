#pragma once

#include <memory>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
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
class ItemShopSeasonalPackage;
class ManagerData;
class Seasonal_Manager_InfoData;

// One seasonal manager: grade, portrait, its stat now and at the next level, the cards and elixir the next level
// needs and the level-up; arrows step to the neighbouring managers of its kind that can be shown.
class PopupSeasonalManagerInfo : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PopupSeasonalManagerInfo, UIBase)
  ENGINE_FIELDS(PopupSeasonalManagerInfo)

 public:
  KR_UI_PATH(PopupSeasonalManagerInfo);

  engine::Ref<HUDMaterial> hudTop;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  // One per grade.
  std::vector<engine::Ref<engine::GameObject>> bgObjArr;
  engine::Ref<engine::GameObject> classRoot;
  engine::Ref<engine::Image> classIcon;
  engine::Ref<engine::Text> classNameText;
  engine::Ref<engine::Animator> powerUpAnim;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> gradeBgImage;
  engine::Ref<engine::Text> gradeText;
  engine::Ref<engine::Image> managerIcon;
  engine::Ref<engine::Image> sliderCardImage;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> sliderText;
  engine::Ref<engine::GameObject> sliderUpObj;
  std::vector<engine::Ref<engine::GameObject>> maxLevelObjs;
  std::vector<engine::Ref<engine::GameObject>> maxLevelDisableObjs;
  engine::Ref<engine::GameObject> lvRootObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> statTitleText;
  engine::Ref<engine::Image> statIconImage;
  engine::Ref<engine::Text> statCurText;
  engine::Ref<engine::Text> statNextText;
  engine::Ref<engine::Button> statInfoBtn;
  engine::Ref<engine::GameObject> mainBtnRoot;
  engine::Ref<engine::Button> upBtn;
  engine::Ref<engine::Text> upCardText;
  engine::Ref<engine::Text> upMatText;
  std::vector<engine::Ref<engine::GameObject>> upMatDisableList;
  engine::Ref<engine::Button> disableBtn;
  engine::Ref<ItemShopSeasonalPackage> itemPackage;

  int Index = -1;
  const Seasonal_Manager_InfoData* infoTd = nullptr;
  std::shared_ptr<ManagerData> userData;
  engine::SubscriptionGroup disposable;
  int curLoadIdx = -1;
  engine::BigInteger needMaterial{0};
  int needCard = 0;
  bool isGlobal = false;
  int left = -1;
  int right = -1;
  bool gemUpgrade = false;
  // Reaching this level opens the automate popup; -1 for none.
  int autoTargetLevel = -1;

  void Set(int idx, int autoTarget);
  void SetLeftRight();
  void SetBaseInfo();
  void SetChangedInfo();
  void RefreshText() override;
  void CheckPackageBtn();
  void CheckCardTextColor();
  void CheckMatTextColor();
  void OnChangeMaterial();
  void OnClickUpgrade();
  void OnClickInfoBtn();
  void OnClickLeft();
  void OnClickRight();
  void OnClickShopBtn();
  // Its own manager is recruited, it serves no facility, or its facility is open.
  static bool CanChangeManagerPopup(const Seasonal_Manager_InfoData* td);

  void OnHideBefore() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  void SetSliderUp();
};

}  // namespace Kestrune
