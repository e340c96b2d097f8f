#pragma once

#include <functional>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The gem bubble of a legendary manager: how many gems a tap collects.
class InGameLegendManagerBubbleBtn : public InGameFloatingUI {
  ENGINE_TYPE(InGameLegendManagerBubbleBtn, InGameFloatingUI)
  ENGINE_FIELDS(InGameLegendManagerBubbleBtn)

 public:
  KR_FLOATING_UI_PATH(InGameLegendManagerBubbleBtn);
  static constexpr const char* GemTextKey = "str_multiple";

  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Text> amountText;
  // The manager's tap step; a tap without one does nothing.
  std::function<void()> clickAction;
  engine::SubscriptionGroup disposables;

  void SetGemText(int amount);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
