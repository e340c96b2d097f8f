#pragma once

#include "shop/ItemShopSlot.h"

namespace Kestrune {

// The offerwall entry, with an advert or free gem reward of its own; the banner takes that reward while it can
// be had and opens the offerwall otherwise.
class ItemShopOfferwall : public ItemShopSlot {
  ENGINE_TYPE(ItemShopOfferwall, ItemShopSlot)
  ENGINE_FIELDS(ItemShopOfferwall)

 public:
  engine::Ref<engine::Button> bannerBtn;
  engine::Ref<engine::GameObject> offerTimeRoot;
  engine::Ref<engine::Text> offerTimeText;
  // Opens the offerwall.
  engine::Ref<engine::Button> offerBtn;
  // The event mark.
  engine::Ref<engine::GameObject> offerEventObj;
  engine::Ref<engine::Text> offerEventText;
  float offerwall_event_add_bonus = 0;
  // Set on the scene object: the banner only opens the offerwall.
  bool isOnlyBanner = false;

  void OnClickBanner();
  void OnClickOfferwall();
  void OnClickAds() override;
  void OnClickFree() override;

 protected:
  void Create() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void CheckAdsState() override;
  void SetReward() override;
};

}  // namespace Kestrune
