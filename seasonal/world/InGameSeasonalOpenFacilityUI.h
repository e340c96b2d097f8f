#pragma once

#include <functional>
#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// The open panel over a closed facility: its name, its price (free at 0) and the open button, which can be
// pressed exactly while the seasonal money covers the price. The tap hands over to the facility.
class InGameSeasonalOpenFacilityUI : public InGameFloatingUI, public ILocalizeRefresh {
  ENGINE_TYPE(InGameSeasonalOpenFacilityUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalOpenFacilityUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalOpenFacilityUI);
  static constexpr const char* FreeKey = "str_free";
  static constexpr const char* IconAtlas = "icon_stage";

  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> openBtn;
  engine::Ref<engine::Image> iconImg;
  std::string nameKey;
  std::function<void()> onClick;
  engine::BigInteger price{0};
  engine::SubscriptionGroup disposables;

  void Init(engine::Transform* parent, int index, const std::string& key, const engine::BigInteger& cost,
            std::function<void()> onClickCB);
  void RefreshText() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CheckButton();
  void Watch();
  bool registered_ = false;
};

}  // namespace Kestrune
