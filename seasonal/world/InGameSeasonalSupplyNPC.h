#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameCooldownUI;
class InGameSeasonalBubbleBtn;

// A supply figure of the seasonal stage (0 the elixir, 1 the gold). It stays hidden until its supply is active;
// then the gold figure shows while its offer waits, with the lump on its bubble, and the elixir figure always
// shows, with its bubble while the elixir is ready and its cool-down otherwise. A tap on the bubble opens the
// supply's popup.
class InGameSeasonalSupplyNPC : public engine::Behaviour {
  ENGINE_TYPE(InGameSeasonalSupplyNPC, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalSupplyNPC)

 public:
  static constexpr int Elixir = 0;
  static constexpr int Gold = 1;

  int supplyType = Elixir;
  // Anchor of the bubble and the cool-down; the figure itself when unset.
  engine::Ref<engine::Transform> uiTrans;
  engine::Ref<InGameSeasonalBubbleBtn> bubbleBtn;
  engine::Ref<InGameCooldownUI> timeUI;

  // Loads the bubble (and the elixir's cool-down), reports `done`, then shows the supply's state.
  void LoadUI(std::function<void()> done);
  void Init();
  void OnClickBubble();

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void InitOpen();
  void InitClose();
  void ShowSelf(bool value);
  engine::Transform* Anchor();

  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
