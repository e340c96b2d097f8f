#pragma once

#include <string>
#include <vector>

#include "academy/world/InGameFloatingUI.h"
#include "core/config/Config.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class Seasonal_Facility_UpgradeData;

// The upgrade panel over an open seasonal facility: its level, the income of a run, the run's time, the stars
// of the level steps it has passed (each group of five repaints the last colour as the background), the next
// step's boost and reward, and the level-up button, held to repeat. Passing a step shows the new multiplier on a
// banner and pays the step's reward.
class InGameSeasonalUpgradeFacilityUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalUpgradeFacilityUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalUpgradeFacilityUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalUpgradeFacilityUI);
  static constexpr const char* StepSound = "seasonal_faclility_upgrade";

  engine::Ref<engine::CanvasGroup> upgradeGroup;
  engine::Ref<engine::Text> upgradeValueText;
  engine::Ref<engine::Transform> upgradeTrans;
  engine::Ref<engine::GameObject> NextBoostObj;
  engine::Ref<engine::Text> NextBoostLevelText;
  engine::Ref<engine::Text> NextBoostPowerText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::GameObject> starRoot;
  std::vector<engine::Ref<engine::Image>> starImgList;
  engine::Ref<engine::Slider> levelSlider;
  engine::Ref<engine::GameObject> maxLvObj;
  engine::Ref<engine::Image> rewardImg;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<ButtonPressed> upBtn;
  engine::Ref<engine::Button> upDisableBtn;
  engine::Ref<engine::Text> upBtnText;
  int index = 0;
  std::string nameKey;
  const Seasonal_Facility_UpgradeData* upTd = nullptr;
  engine::SubscriptionGroup disposables;
  engine::BigInteger price{0};
  int stepMax = 0;
  int stepMin = 1;
  int multipleValue = 1;
  engine::Sequence upgradeSeq;

  void Set(int idx, const std::string& key, const Seasonal_Facility_UpgradeData* td);
  void SetStep(int level);
  void OnChangeLevel(int level);
  void PlayStepAni();
  void ResetStepAni();
  void CheckReward(int level);
  static Config::RewardInfo GetStepReward(const Seasonal_Facility_UpgradeData& td, int i);
  void OnClickLevelUp();

  // The star look after `passed` steps: the lit and the unlit sprite, and how many stars are lit.
  struct Stars {
    std::string lit;
    std::string unlit;
    int litCount = 0;
  };
  static Stars StarSprites(int passed);
  // The look the stars were painted with last.
  Stars starLook;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int CurrentLevel() const;
  void CheckButton();
  void RefreshTime();
  void PaintStars(int lit, const std::string& on, const std::string& off);
  bool warnedStars_ = false;
};

}  // namespace Kestrune
