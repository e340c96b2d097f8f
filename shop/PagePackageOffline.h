#pragma once

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

class Package_DataData;
class Shop_DataData;

// The offer page of the offline-time package (3): the offline time and income now and with the package. A
// purchase is granted by the store's "package" grant; the page shows the extra time and refreshes an open
// offline reward popup, whose maximum time grows with it.
class PagePackageOffline : public FullScreenUI {
  ENGINE_TYPE(PagePackageOffline, FullScreenUI)
  ENGINE_FIELDS(PagePackageOffline)

 public:
  KR_UI_PATH(PagePackageOffline);

  engine::Ref<engine::Text> nowText;
  engine::Ref<engine::Text> addText;
  engine::Ref<engine::Text> totalText;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> buyBtnText;
  engine::Ref<engine::Text> nowValueText;
  engine::Ref<engine::Text> afterValuetext;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::Text> discountText;
  int offline_package_time = 0;
  // The Define value × 1000.
  int offline_reward_gold = 0;
  const Shop_DataData* shopTd = nullptr;
  const Package_DataData* packTd = nullptr;
  int location = -1;

  void Init(int openLocation);
  void OnClickBuy();
  // The normal (not advert-multiplied) offline income of `time` seconds, as the offline reward popup counts it.
  engine::BigInteger GetOfflineValue(int time) const;

 protected:
  void Awake() override;

 private:
  void OnPurchased();
};

}  // namespace Kestrune
