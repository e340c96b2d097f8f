#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

// The milestone bar over the main object: the theme's icon and the share of the current step's target that the
// milestone money has reached. A theme of milestone method 2 fills it from empty; any other empties it from
// full, with a back bar trailing behind. It holds still during a step change (isStepUp) until Refill, and hides
// for good once the last step is reached.
class InGameSeasonalProgressUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalProgressUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalProgressUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalProgressUI);
  static constexpr const char* IconAtlas = "seasonal_common";

  engine::Ref<engine::Slider> hpSlider;
  engine::Ref<engine::Slider> hpBackSlider;
  engine::Ref<engine::Image> themeIconImage;
  engine::Ref<engine::Text> hpText;
  bool isIncrease = true;
  engine::Tween hpTween;
  float statTweenTime = 0.5f;
  bool isStepUp = false;
  engine::SubscriptionGroup disposables;

  // Follows `parent` and the milestone money of the seasonal stage.
  void Init(engine::Transform* parent) override;
  void Refresh(const engine::BigInteger& money);
  // The bar again after a step change.
  void Refill();
  void Clear() { disposables.Clear(); }
  void Show() override;
  // The last step was reached: the bar is gone for good.
  bool IsFinished() const { return finished_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The share of the current step's target reached, 0 to 1 in hundredths; false at or past the last step.
  bool Ratio(const engine::BigInteger& money, float& ratio) const;
  void SetText(const engine::BigInteger& money) const;
  void Finish();
  void TweenTo(engine::Slider* slider, float value);
  bool HasSliders() const;

  bool finished_ = false;
  bool warned_ = false;
};

}  // namespace Kestrune
