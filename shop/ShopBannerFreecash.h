#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// The currency tab's banner of the offerwall link reward: shown while the reward can be taken, it opens the
// link popup. It follows the link checks' answers, one a frame.
class ShopBannerFreecash : public engine::Behaviour {
  ENGINE_TYPE(ShopBannerFreecash, engine::Behaviour)
  ENGINE_FIELDS(ShopBannerFreecash)

 public:
  engine::Ref<engine::Button> freecashBtn;
  engine::Ref<ItemCardTotal> itemCardTotal;

  void UpdateUI();
  void OnClickFreecash();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void Start() override { UpdateUI(); }
  void OnDestroy() override { dispose_.Clear(); }

 private:
  engine::SubscriptionGroup dispose_;
};

// The currency tab's place of the offerwall banners: the offerwall entry stays hidden (no offerwall is reached
// from this build) and the link reward's banner shows while it can be taken.
class ShopContentsCurrencyOfferwallOrFreecash : public engine::Behaviour {
  ENGINE_TYPE(ShopContentsCurrencyOfferwallOrFreecash, engine::Behaviour)
  ENGINE_FIELDS(ShopContentsCurrencyOfferwallOrFreecash)

 public:
  engine::Ref<engine::GameObject> offerwallObj;
  engine::Ref<engine::GameObject> freecashObj;

  void UpdateUI();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override { UpdateUI(); }
  void OnDestroy() override { dispose_.Clear(); }

 private:
  engine::SubscriptionGroup dispose_;
};

}  // namespace Kestrune
