/*
 * Draws milestone progress on a front and a back slider, rising or falling as the theme's method
 * says. Init subscribes to the milestone money, and each change goes through Refresh, which turns
 * it into a ratio and moves the sliders. While isStepUp is set Refresh ignores changes; Refill
 * then redraws from the record for the new step. Both share Ratio, SetText and one tween. When no
 * step is left, Finish ends the subscription and hides the bar for good.
 */
#include "seasonal/world/InGameSeasonalProgressUI.h"

#include "core/config/Config.h"
#include "core/tables/SeasonalTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalProgressUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalProgressUI) {
  fields.Add("hpSlider", &InGameSeasonalProgressUI::hpSlider)
      .Add("hpBackSlider", &InGameSeasonalProgressUI::hpBackSlider)
      .Add("themeIconImage", &InGameSeasonalProgressUI::themeIconImage)
      .Add("hpText", &InGameSeasonalProgressUI::hpText)
      .Add("statTweenTime", &InGameSeasonalProgressUI::statTweenTime);
}

namespace {

SeasonalStageData* StageRecord() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  return data ? data->StageData.get() : nullptr;
}

}  // namespace

void InGameSeasonalProgressUI::Awake() {
  InGameFloatingUI::Awake();
  for (engine::Slider* slider : {hpSlider.Get(), hpBackSlider.Get()})
    if (slider) {
      // Sliders run from full at 1, which matches the ratios computed below.
      slider->SetMaxValue(1);
      slider->SetValue(1);
    }
}

// Warns once per bar, since the check runs on each refresh. The const_cast only lets this const
// method remember that it has warned.
bool InGameSeasonalProgressUI::HasSliders() const {
  if (hpSlider && hpBackSlider) return true;
  if (!warned_) {
    const_cast<InGameSeasonalProgressUI*>(this)->warned_ = true;
    engine::Log::Warning("InGameSeasonalProgressUI \"{}\": the bar needs its slider and its back slider; it shows none",
                         FloatUIPath.Path());
  }
  return false;
}

void InGameSeasonalProgressUI::Init(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const Seasonal_ThemeData* theme = root->SeasonalSystem().ThemeTd;
  if (theme) {
    if (engine::Image* icon = themeIconImage.Get())
      if (Config* config = Config::Instance()) icon->SetSprite(config->GetAtlasImg(IconAtlas, theme->bar_icon_image()).get());
    isIncrease = theme->milestone_method() == 2;
  }
  // A rising bar starts with its back slider empty; a falling one keeps the 1 from Awake.
  if (isIncrease && HasSliders()) hpBackSlider->SetValue(0);
  if (SeasonalStageData* stage = StageRecord()) {
    engine::Ref<InGameSeasonalProgressUI> self(this);
    stage->mileStoneMoney.Subscribe([self](const engine::BigInteger& money) {
      if (InGameSeasonalProgressUI* bar = self.Get()) bar->Refresh(money);
    }).AddTo(disposables);
  }
}

// False means there is nothing to show: no root, no record, or the last step reached. Both callers
// then finish the bar.
bool InGameSeasonalProgressUI::Ratio(const engine::BigInteger& money, float& ratio) const {
  GameRoot* root = GameRoot::GetInstance();
  const SeasonalStageData* stage = StageRecord();
  if (!root || !stage) return false;
  const SeasonalSystem& seasonal = root->SeasonalSystem();
  if (stage->mileStoneStep.Value() >= seasonal.StepMax()) return false;
  // A full ratio stands when there is no current step or its target is not positive, which also
  // avoids a division by zero.
  ratio = 1;
  if (const Seasonal_StepData* step = seasonal.curStep; step && step->step_target_value() > 0) {
    // Multiplying by 100 first keeps whole percents in integer division. With base 1000, target
    // 300 and money 1100, 100 * 100 / 300 gives 33, so the ratio is 0.33; 100 / 300 alone would
    // give 0.
    const engine::BigInteger percent = (money - seasonal.mileStoneBase) * 100 / step->step_target_value();
    ratio = static_cast<float>(percent.ToDouble()) / 100.0f;
  }
  return true;
}

void InGameSeasonalProgressUI::SetText(const engine::BigInteger& money) const {
  engine::Text* text = hpText.Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!text || !root) return;
  if (const Seasonal_StepData* step = root->SeasonalSystem().curStep)
    text->SetText(KrUtility::CalculateMoneyToShortString(money) + "/" +
                  KrUtility::CalculateMoneyToShortString(step->step_target_value()));
}

void InGameSeasonalProgressUI::Refresh(const engine::BigInteger& money) {
  if (isStepUp) return;
  float ratio = 0;
  if (!Ratio(money, ratio)) return Finish();
  SetText(money);
  if (!HasSliders()) return;
  if (isIncrease) {
    TweenTo(hpSlider.Get(), ratio);
  } else {
    // The front slider jumps and the back one glides after it, which makes the loss visible. A
    // ratio of 0.25 puts the front at 0.75 at once.
    hpSlider->SetValue(1 - ratio);
    TweenTo(hpBackSlider.Get(), 1 - ratio);
  }
}

// Does not test isStepUp, because it is called while the flag is still set.
void InGameSeasonalProgressUI::Refill() {
  const SeasonalStageData* stage = StageRecord();
  const engine::BigInteger money = stage ? stage->mileStoneMoney.Value() : engine::BigInteger(0);
  float ratio = 0;
  if (!Ratio(money, ratio)) return Finish();
  SetText(money);
  if (!HasSliders()) return;
  if (isIncrease) {
    // The roles swap against Refresh: the front is placed at once and the back slider follows.
    hpSlider->SetValue(ratio);
    TweenTo(hpBackSlider.Get(), ratio);
  } else {
    TweenTo(hpSlider.Get(), 1 - ratio);
  }
}

void InGameSeasonalProgressUI::TweenTo(engine::Slider* slider, float value) {
  // One tween handle serves both sliders, so starting a move on either stops the one in progress.
  hpTween.Kill();
  // The callbacks hold a Ref, so a slider destroyed during the tween reads as 0 and is not
  // written.
  engine::Ref<engine::Slider> target(slider);
  hpTween = engine::Tweens::To(
                [target] { return target ? target->value() : 0.0f; },
                [target](float v) {
                  if (engine::Slider* s = target.Get()) s->SetValue(v);
                },
                value, statTweenTime * 2)
                .SetEase(engine::Ease::OutQuart)
                .SetTarget(slider);
}

void InGameSeasonalProgressUI::Finish() {
  disposables.Clear();
  hpTween.Kill();
  // No method here resets the flag, and Show checks it, so a later Show cannot bring back a
  // finished bar.
  finished_ = true;
  Hide();
}

void InGameSeasonalProgressUI::Show() {
  if (finished_) return;
  InGameFloatingUI::Show();
}

void InGameSeasonalProgressUI::OnDestroy() {
  disposables.Clear();
  hpTween.Kill();
  InGameFloatingUI::OnDestroy();
}

}  // namespace Kestrune
