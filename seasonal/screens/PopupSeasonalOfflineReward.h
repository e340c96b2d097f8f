#pragma once

#include <functional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

// What the automated seasonal facilities earned while the player was away: the normal amount, paid on any close,
// or a larger one bought with gems. Exactly one of the two is paid per showing. The actions in actionsAfterHide
// run once it has hidden.
class PopupSeasonalOfflineReward : public UIBase {
  ENGINE_TYPE(PopupSeasonalOfflineReward, UIBase)
  ENGINE_FIELDS(PopupSeasonalOfflineReward)

 public:
  KR_UI_PATH(PopupSeasonalOfflineReward);
  // Seconds in one block of the gem price.
  static constexpr int PriceBlockSeconds = 300;

  int offlineTime = 0;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> smallRewardText;
  engine::Ref<engine::Text> bigRewardText;
  engine::Ref<engine::Text> bonusValueText;
  engine::Ref<engine::Text> rewardTimeText;
  engine::Ref<engine::Text> maxTimeText;
  engine::Ref<engine::Slider> timeSlider;
  engine::Ref<engine::Button> gemButton;
  engine::Ref<engine::Text> gemButtonText;
  engine::Ref<engine::Text> gemPriceText;
  int gemPrice = 0;
  int multiple = 0;
  bool getBigReward = false;
  bool isPremium = false;
  engine::BigInteger gemReward{0};
  engine::BigInteger normalReward{0};
  int applyTime = 0;
  int maxTime = 0;
  int offline_package_time = 0;
  int seasonal_offline_reward_gem_cost = 0;
  std::vector<std::function<void()>> actionsAfterHide;

  void Set(int time);
  void AddTime(int add) { Set(offlineTime + add); }
  void OnClickGem();
  void SendLog();
  void Hide() override;

  // The gem option's price for `applyTime` seconds: `cost` per whole block, and 1 gem under one block.
  static int GemPrice(int applyTime, int cost);
  // The seasonal money of `applyTime` seconds at `perMinute`, times `goldThousandths` / 1000.
  static engine::BigInteger NormalReward(const engine::BigInteger& perMinute, int applyTime, int goldThousandths);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnHideAfter() override;

 private:
  void Pay(const engine::BigInteger& amount, float delayOnEnd);
  // One payment per showing: a second hide (the back key during the close) pays nothing more.
  bool paid_ = false;
};

}  // namespace Kestrune
