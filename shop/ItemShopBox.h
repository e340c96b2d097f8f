#pragma once

#include <memory>

#include "shop/ItemShopSlot.h"

namespace Kestrune {

class Box_RatioData;
class Box_TypeData;
class ItemData;
enum class ContentsOpenIndex : int;

// The box log "m_kettle" of the shop's box cells, main and seasonal: type 0 free, 1 advert, 3 gems.
void SendBoxLog(int boxIndex, int type);

// A box of the current main stage, bought or taken free, and the boxes of its kind the player holds. A box is
// rolled and granted in the frame that pays for it (PageGacha::Open).
class ItemShopBox : public ItemShopSlot {
  ENGINE_TYPE(ItemShopBox, ItemShopSlot)
  ENGINE_FIELDS(ItemShopBox)

 public:
  engine::Ref<engine::Button> invenBtn;
  engine::Ref<engine::Text> invenBtnText;
  engine::Ref<engine::Image> invenIcon;
  engine::Ref<engine::Button> infoBtn;
  // The content that must be open for the cell to show.
  ContentsOpenIndex contentOpenLock{-1};
  const Box_RatioData* ratioTd = nullptr;
  const Box_TypeData* typeTd = nullptr;
  // The player's held boxes of this kind, once there are any.
  std::shared_ptr<ItemData> boxData;

  void Init() override;
  void OnClickInven();
  void OnClickInfo();
  void OnClickAds() override;
  void OnClickFree() override;
  void OnClickGem() override;

 protected:
  void Create() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void SetReward() override;
  void OnDestroy() override;

  // Opens `count` boxes and counts them for the missions, the minigame missions and the trophies.
  void SetBoxReward(int count);
  // "m_kettle": 0 free, 1 advert, 3 gems.
  void SendLog(int type) const;

 private:
  void WatchHeldBoxes();
  // The held boxes' subscriptions live until the cell is destroyed.
  engine::SubscriptionGroup boxDispose_;
};

}  // namespace Kestrune
