#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// The way into the running seasonal theme: its art, name and description, every milestone reward with the top
// step's last one on the special card, and the time left; its button changes to the seasonal mode. The seasonal
// tutorial waits for it by type.
class PopupSeasonalEnter : public UIBase {
  ENGINE_TYPE(PopupSeasonalEnter, UIBase)
  ENGINE_FIELDS(PopupSeasonalEnter)

 public:
  KR_UI_PATH(PopupSeasonalEnter);
  static constexpr const char* Atlas = "seasonal_common";

  engine::Ref<engine::Image> titleImg;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> descText;
  std::vector<engine::Ref<ItemCardTotal>> specialRewardList;
  std::vector<engine::Ref<ItemCardTotal>> rewardList;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Button> enterBtn;
  engine::SubscriptionGroup dispose;

  void OnShowBefore() override;
  void OnClickEnter();
  void RefreshTime(int seconds);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
