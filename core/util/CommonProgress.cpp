/*
 * Switches a gauge's fill image between a normal and a full look as its slider moves. Awake looks
 * up both looks once and keeps them, so later changes to the key fields have no effect; it then
 * subscribes to the slider, and each change runs Apply until OnDestroy ends the subscription.
 */
#include "core/util/CommonProgress.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(CommonProgress);
ENGINE_DEFINE_FIELDS(CommonProgress) {
  fields.Add("Progress", &CommonProgress::Progress)
      .Add("FillImg", &CommonProgress::FillImg)
      .Add("Atlas", &CommonProgress::Atlas)
      .Add("BaseFill", &CommonProgress::BaseFill)
      .Add("MaxFill", &CommonProgress::MaxFill)
      .Add("BaseColor", &CommonProgress::BaseColor)
      .Add("MaxColor", &CommonProgress::MaxColor);
}

CommonProgress::CommonProgress() = default;
CommonProgress::~CommonProgress() = default;

void CommonProgress::Awake() {
  Config* config = Config::Instance();
  if (config) {
    for (const Config::AtlasInfo& info : config->AtlasInfoList) {
      // The first entry with this key supplies both sprites; with no match they stay null and
      // Apply changes only the colour.
      if (info.assetKey != Atlas) continue;
      baseFillSpr = config->GetAtlasImg(info.name, BaseFill);
      maxFillSpr = config->GetAtlasImg(info.name, MaxFill);
      break;
    }
  }
  baseColor = config ? config->GetImageColor(BaseColor) : engine::Color::White();
  maxColor = config ? config->GetImageColor(MaxColor) : engine::Color::White();

  engine::Slider* slider = Progress.Get();
  if (!slider) return;
  // The listener goes through a handle, so a call after this component is gone does nothing.
  engine::Ref<CommonProgress> self(this);
  listener_ = slider->onValueChanged().AddListener([self](float value) {
    if (CommonProgress* progress = self.Get()) progress->Apply(value);
  });
  // The listener only hears later changes, so the starting value is applied by hand.
  Apply(slider->value());
}

void CommonProgress::OnDestroy() {
  if (engine::Slider* slider = Progress.Get(); slider && listener_ >= 0) slider->onValueChanged().RemoveListener(listener_);
  listener_ = -1;
}

void CommonProgress::Apply(float value) {
  engine::Image* fill = FillImg.Get();
  engine::Slider* slider = Progress.Get();
  if (!fill || !slider) return;
  // The maximum is read afresh on each call: 5 of 5 is full, 5 of 10 is not.
  const bool full = value >= slider->maxValue();
  // A sprite the atlas could not give leaves the template's sprite in place rather than blanking the gauge.
  if (engine::Sprite* sprite = (full ? maxFillSpr : baseFillSpr).get()) fill->SetSprite(sprite);
  fill->SetColor(full ? maxColor : baseColor);
}

}  // namespace Kestrune
