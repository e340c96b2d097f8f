#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class HudPackageListBtn;
class MiniGameData;
class ItemMiniGameStepPoint;
class ItemToolTip;

// The frame every minigame page shares: tickets and time, the step bar, the shop and mission buttons, the
// touch lock around animations, the hint timer and the out-of-tickets prompt the boards call after each play.
// Never opened itself; the boards derive from it.
class PageMinigameBase : public UIBase {
  ENGINE_TYPE(PageMinigameBase, UIBase)
  ENGINE_FIELDS(PageMinigameBase)

 public:
  PageMinigameBase() { uiType = UIBaseType::Page; }

  engine::Ref<engine::GameObject> touchLockObj;
  engine::Ref<engine::Button> lastRewardBtn;
  engine::Ref<ItemToolTip> toolTip;
  // The markers of the step bar; the last is the end marker.
  std::vector<engine::Ref<ItemMiniGameStepPoint>> stepPointList;
  engine::Ref<engine::Slider> stepSlider;
  std::vector<engine::Ref<engine::Image>> ticketIcons;
  engine::Ref<engine::Text> ticketText;
  engine::Ref<engine::Button> ticketBtn;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Button> infoBtn;
  engine::Ref<engine::Button> shopBtn;
  engine::Ref<engine::Button> missionBtn;
  engine::Ref<HudPackageListBtn> packBtn;
  engine::Ref<engine::Button> cheatBtn;
  float toolTipTime = 3.0f;
  // Define "minigame_hint_open_wait" and "minigame_hint_try", read on creation.
  float minigame_hint_open_wait = 0;
  int minigame_hint_try = 0;
  // The table's last step; the board sets it before drawing the step bar.
  int lastStep = 0;

  // Where the step bar puts its markers for one step (pure arithmetic, so that it can be checked on its own).
  struct StepLayout {
    // Per regular marker: shown, its step number and its horizontal position.
    std::vector<bool> shown;
    std::vector<int> steps;
    std::vector<float> x;
    float barWidth = 0;
    float value = 0;
  };
  // `markers` counts the end marker; x0 and xe are the first and the end marker's positions.
  static StepLayout LayoutSteps(int curStep, int lastStep, int markers, float x0, float xe);

  void SetStep(int curStep);
  // Shows rewards the board has already granted; `endAction` runs once the popup closes (at once without any).
  void GetLevelReward(const std::vector<Config::RewardInfo>& rewardList, std::function<void()> endAction);
  void CheckHint();
  virtual bool CanShowHint();
  virtual void ShowHint();
  void StopHint();
  bool HintRunning() const { return static_cast<bool>(hintProc); }
  void CheckShopPopup(int needFailCount);
  void SetTouchLock(bool isLock);
  engine::Routine WaitAction(float seconds, std::function<void()> action);
  void Clear();
  void OnClickPackage(InAppPurchaseLocation location);
  void OnClickTooltip();
  // Shows a tooltip until the screen is touched or toolTipTime has passed; one tooltip routine at a time.
  void ShowToolTip(ItemToolTip* tip);
  // The end of a board's clear animation (its animator's event); the boards that animate a clear override it.
  virtual void CompleteLevelUp() {}
  void OnClickMinigameMission();
  virtual void OnClickInfo() {}
  virtual void OnClickCheat() {}

 protected:
  // What every board reads alike. A Define row that is missing or has ratio 0 reads 0, with a warning naming
  // `page` and the key.
  static float DefineRatio(const char* page, const char* key);
  static int DefineInt(const char* page, const char* key);
  static MiniGameData* Record();
  static void PlaySound(const char* key);

  void Awake() override;
  void OnEnable() override;
  void OnShowAfter() override;
  void InitBase();

 private:
  engine::Routine HintTimer();

  engine::SubscriptionGroup systemDispose;
  engine::SubscriptionGroup adsDispose;
  engine::RoutineHandle toolTipProc;
  engine::RoutineHandle hintProc;
  bool musicChanged_ = false;
  std::shared_ptr<engine::Sprite> ticketSprite_;
};

}  // namespace Kestrune
