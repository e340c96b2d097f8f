#pragma once

#include "engine/base/BigInteger.h"
#include "shop/ItemShopSlot.h"

namespace Kestrune {

class Item_DataData;

// A currency amount, or an item that pays a multiple of the academy's or the seasonal income; the income items
// follow the income each time the cell shows.
class ItemShopCurrency : public ItemShopSlot {
  ENGINE_TYPE(ItemShopCurrency, ItemShopSlot)
  ENGINE_FIELDS(ItemShopCurrency)

 public:
  engine::Ref<engine::Image> titleIconImg;
  const Item_DataData* itemTd = nullptr;
  // The income an item multiplies.
  engine::BigInteger baseReward{0};

  void OnClickAds() override;
  void OnClickFree() override;
  void OnClickGem() override;
  void OnClickIAP() override;

  // What an income item pays now: (item value × row amount) × baseReward.
  engine::BigInteger ItemAmount() const;

 protected:
  void OnEnable() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void SetReward() override;
  // Always the plain price: the A/B price is the boxes'.
  int ChargedGemPrice() const override;

 private:
  void SetItemData();
  // OnBuy, then the flight of what the row gives; `grant` grants it first.
  void Deliver(bool grant);
};

}  // namespace Kestrune
