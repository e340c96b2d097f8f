#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "shop/ItemShopPackage.h"

namespace Kestrune {

// The no-ads sale: shown while its timed offer runs, with the time left and, beside its own discount, the
// discount of the plain no-ads package. When the offer ends the cell and the open shop page refresh.
class ItemShopNoAdsSalePackage : public ItemShopPackage {
  ENGINE_TYPE(ItemShopNoAdsSalePackage, ItemShopPackage)
  ENGINE_FIELDS(ItemShopNoAdsSalePackage)

 public:
  static constexpr int NoAdsPackage = 4;

  engine::Ref<engine::GameObject> noAdsDiscountRoot;
  engine::Ref<engine::Text> noAdsDiscountText;
  engine::Ref<engine::Text> timeText;
  engine::SubscriptionGroup disposables;

  void Refresh() override;
  void UnBinding() override;

 protected:
  void SetPriceType() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
