#pragma once

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

class Package_DataData;
class Shop_DataData;

// The offer page of the no-ads package (4): what it gives, the advert reward it replaces and its price. A
// purchase is granted by the store's "package" grant; the page shows the purchase-done line, refreshes the shop
// and the HUD and closes. Once closed, the HUD's no-ads button is revealed by a flying icon when it is hidden.
class PagePackageNoAds : public FullScreenUI {
  ENGINE_TYPE(PagePackageNoAds, FullScreenUI)
  ENGINE_FIELDS(PagePackageNoAds)

 public:
  KR_UI_PATH(PagePackageNoAds);

  PagePackageNoAds();

  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> buyBtnText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Text> adsRewardIconText;
  engine::Ref<engine::Text> adsRewardText;
  const Package_DataData* packTd = nullptr;
  const Shop_DataData* shopTd = nullptr;
  int location = -1;
  int packageIdx = 4;

  virtual void Init(int openLocation);
  virtual void SetPrice();
  void OnClickBuy();

 protected:
  void Awake() override;
  void OnHideAfter() override;
  // The reveal of the HUD button of `package`, when it is there and hidden.
  void RevealNoAdsButton(int package);

 private:
  void OnPurchased();
};

}  // namespace Kestrune
