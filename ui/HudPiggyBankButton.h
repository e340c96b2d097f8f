#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

// The piggy-bank button of the HUDs: a gauge of the gems saved against the target of the bank's level, with a
// full mark; a tap opens the piggy-bank page.
class HudPiggyBankButton : public engine::Behaviour {
  ENGINE_TYPE(HudPiggyBankButton, engine::Behaviour)
  ENGINE_FIELDS(HudPiggyBankButton)

 public:
  engine::Ref<engine::Button> openBtn;
  engine::Ref<engine::GameObject> fullObject;
  engine::Ref<engine::Slider> gemSlider;
  engine::Ref<engine::Text> gemSliderText;

  // Binds the gauge to the main data's bank.
  void Subscribe();
  // Drops the subscriptions.
  void Clear() { disposables.Clear(); }
  // No animation is shown when gems arrive at a full bank.
  void PlayPiggyFullAni(int /*count*/) {}

  int maxGem() const { return maxGem_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnDestroy() override { Clear(); }

 private:
  void UpdateGauge(int saved);

  engine::SubscriptionGroup disposables;
  int maxGem_ = 0;
};

}  // namespace Kestrune
