#pragma once

#include <vector>

#include "core/config/Config.h"
#include "shop/ItemShopSlot.h"

namespace Kestrune {

class ItemCardTotal;
class Package_DataData;
enum class ContentsOpenIndex : int;

// A package offer in a list or banner: shown while the package can be bought; its buttons open the package's
// own screen, where it is bought.
class ItemShopPackage : public ItemShopSlot {
  ENGINE_TYPE(ItemShopPackage, ItemShopSlot)
  ENGINE_FIELDS(ItemShopPackage)

 public:
  engine::Ref<engine::Text> originPriceText;
  // The price before the discount.
  engine::Ref<engine::GameObject> originPriceRoot;
  engine::Ref<engine::GameObject> discountRoot;
  engine::Ref<engine::Text> discountText;
  // The reward cards; grown by copies of the first.
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  // A second real-money button.
  engine::Ref<engine::Button> iapSubBtn;
  // The cell shows while one of these is open (or None); an empty list never hides it.
  std::vector<ContentsOpenIndex> contentsOpen;
  // The purchase location the host forces; -1 for none (the shop).
  int fixLocation = -1;
  const Package_DataData* td = nullptr;

  ItemShopPackage();

  // td's index with both rows, else -1.
  int packageIdx() const;

  void Init() override;
  // Shown exactly while the package can be bought.
  void Refresh() override;
  void OnClickGem() override;
  void OnClickIAP() override;
  virtual bool IsPackageBuyable();
  virtual bool IsContentOpen() const;
  virtual bool IsCountLimit() const { return false; }
  virtual std::vector<Config::RewardInfo> GetRewardList() const;

 protected:
  void Create() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void SetReward() override {}
  void CheckItemSize(int n);
  // Both rows, looked up once; false without either.
  bool LookUpRows();
  // The location a package screen opens from: the host's, else the shop.
  int OpenLocation() const;
};

}  // namespace Kestrune
