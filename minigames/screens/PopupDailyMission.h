#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemDailyMission;
class ItemToolTip;
class MiniGameMissionData;

// The day's minigame missions: one row per mission (unpaid first, then complete, then by progress), the time to
// the next list, and the all-clear reward with its bar and tooltip.
class PopupDailyMission : public UIBase {
  ENGINE_TYPE(PopupDailyMission, UIBase)
  ENGINE_FIELDS(PopupDailyMission)

 public:
  KR_UI_PATH(PopupDailyMission);

  engine::Ref<engine::Text> rewardCountText;
  engine::Ref<engine::Slider> rewardSlider;
  engine::Ref<engine::GameObject> rewardRoot;
  engine::Ref<engine::Button> rewardBtn;
  engine::Ref<engine::GameObject> rewardDoneObj;
  engine::Ref<engine::Button> rewardInfoBtn;
  engine::Ref<ItemToolTip> toolTip;
  engine::Ref<engine::Text> timeText;
  std::vector<engine::Ref<ItemDailyMission>> itemList;
  engine::Ref<engine::GameObject> missionRoot;
  engine::Ref<engine::GameObject> completeRoot;
  // Seconds the reward tooltip stays unless the screen is touched.
  float toolTipTime = 3.0f;
  // Seconds the reward bar takes to reach a new value.
  static constexpr float kSliderSeconds = 0.5f;

  // The list shown: the player record's own list, which the sort reorders.
  std::vector<std::shared_ptr<MiniGameMissionData>>* userData = nullptr;

  void SortMissionList();
  void RefreshTime();
  void RefreshRewardButton();
  void StartSliderTween(float end);
  void OnClickReward();
  void OnClickTooltip();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Reset();
  void Clear();
  void RefreshCount();

  engine::SubscriptionGroup disposable;
  engine::Tween sliderTween;
  engine::RoutineHandle toolTipProc;
  engine::Subscription timeProc;
};

}  // namespace Kestrune
