#pragma once

#include "shop/ItemShopSlot.h"

namespace Kestrune {

class Box_TypeData;
class Seasonal_Box_RatioData;

// A box of the current seasonal theme, bought or taken free; no held boxes. It counts for the seasonal missions
// only.
class ItemSeasonalShopBox : public ItemShopSlot {
  ENGINE_TYPE(ItemSeasonalShopBox, ItemShopSlot)
  ENGINE_FIELDS(ItemSeasonalShopBox)

 public:
  engine::Ref<engine::Button> infoBtn;
  const Seasonal_Box_RatioData* ratioTd = nullptr;
  const Box_TypeData* typeTd = nullptr;

  void Init() override;
  void OnClickInfo();
  void OnClickAds() override;
  void OnClickFree() override;
  void OnClickGem() override;

 protected:
  void Create() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void CheckAdsState() override;
  void SetReward() override;

  void SetBoxReward(int count);
  void SendLog(int type) const;
};

}  // namespace Kestrune
