#pragma once

#include <functional>
#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The money bubble over a facility whose run ended without automation; a tap collects through the facility.
class InGameSeasonalGetMoneyUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalGetMoneyUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalGetMoneyUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalGetMoneyUI);

  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Button> rewardBtn;
  std::function<void()> onClick;

  void SetMoney(const std::string& text);
  void SetClick(std::function<void()> action) { onClick = std::move(action); }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
