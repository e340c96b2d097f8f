#pragma once

#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/math/Color.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The time label over the magic tree (and the seasonal supply figures). It steps out of the way of every
// tutorial: its root shows exactly while none runs.
class InGameCooldownUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameCooldownUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameCooldownUI)

 public:
  KR_FLOATING_UI_PATH(InGameCooldownUI);

  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> rootObj;
  float seasonalSupplyScale = 1;

  void SetText(const std::string& value);
  // The localized text of `key`.
  void SetTextKey(const std::string& key);
  void SetTextColor(engine::Color color);
  // The text colour registered under `colorKey`.
  void SetTextColor(const std::string& colorKey);
  // The size the seasonal supply figures want (z stays 1).
  void InitSeasonalSupply();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::SubscriptionGroup disposables_;
};

}  // namespace Kestrune
