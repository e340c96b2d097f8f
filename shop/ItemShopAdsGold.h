#pragma once

#include "shop/ItemShopSlot.h"

namespace Kestrune {

class ItemCardTotal;

// Money for a rewarded advert: the academy income times the Define "daily_ad_gold_shop".
class ItemShopAdsGold : public ItemShopSlot {
  ENGINE_TYPE(ItemShopAdsGold, ItemShopSlot)
  ENGINE_FIELDS(ItemShopAdsGold)

 public:
  engine::Ref<ItemCardTotal> itemCard;
  // Shown during the cool-down.
  engine::Ref<engine::GameObject> timeRoot;
  engine::Ref<engine::Text> timeText;
  // Shown while an advert can be watched.
  engine::Ref<engine::GameObject> adsRoot;
  engine::Ref<engine::Text> countText;
  int daily_ad_gold_shop = 1;

  void RefreshText() override;
  // What an advert pays now.
  engine::BigInteger RewardAmount() const;

 protected:
  void Create() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override {}
  void CheckAdsState() override;
  void SetReward() override;
};

}  // namespace Kestrune
