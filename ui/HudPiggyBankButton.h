#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// The piggy-bank button of the HUD. So far what the HUD calls when it clears; the gauge comes with the HUD's
// buttons.
class HudPiggyBankButton : public engine::Behaviour {
  ENGINE_TYPE(HudPiggyBankButton, engine::Behaviour)

 public:
  // Drops the subscriptions.
  void Clear() { disposables.Clear(); }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override { Clear(); }

  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
