#pragma once

#include <functional>
#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// The supply bubble over a supply figure: the supply's currency icon and the amount it gives; a tap opens the
// supply's popup through the figure.
class InGameSeasonalBubbleBtn : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalBubbleBtn, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalBubbleBtn)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalBubbleBtn);
  static constexpr const char* GoldIcon = "HUD_Icon_Goods_Seasonal_GameMoney";
  static constexpr const char* ElixirIcon = "HUD_Icon_Goods_Upgrade_Seasonal";

  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> text;
  std::function<void()> clickAction;
  std::string strKey = "str_plus";
  engine::SubscriptionGroup disposables;

  // Supply type 0 is the elixir, 1 the gold.
  void Init(engine::Transform* parent, int supplyType);
  void SetValue(const std::string& value);
  void SetValue(int value) { SetValue(std::to_string(value)); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
