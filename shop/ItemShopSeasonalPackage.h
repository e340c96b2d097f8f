#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "shop/ItemShopSlot.h"

namespace engine {
class Image;
}  // namespace engine

namespace Kestrune {

class ItemCardSeasonal;
class Package_DataData;

// One seasonal package in the seasonal shop or a seasonal popup: bound to a package (per facility for the jumping
// offers), to rapid support for one facility, or to whatever package offers a seasonal manager or facility now.
// It opens the package's own screen; it never sells by itself.
class ItemShopSeasonalPackage : public ItemShopSlot {
  ENGINE_TYPE(ItemShopSeasonalPackage, ItemShopSlot)
  ENGINE_FIELDS(ItemShopSeasonalPackage)

 public:
  static constexpr int RapidSupport = 29;

  // What the cells ask of the seasonal package catalogue. An empty answer asks the seasonal system; a stage
  // built by hand (a fixture, the developers' panel) may answer in its place.
  struct Catalogue {
    // The package offering the card (SManager or SFacility) `idx` now, with its facility in `subIdx`.
    std::function<int(int rewardType, int idx, int& subIdx)> containsReward;
    // The automation packs, in the order they are searched.
    std::function<std::vector<int>()> automatePackages;
    // The package's rewards; `subIdx` -1 for the package's own list.
    std::function<std::vector<Config::RewardInfo>(int package, int subIdx)> rewards;
  };
  static void SetCatalogue(Catalogue catalogue);

  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> tileImg;
  engine::Ref<engine::Button> iapSubBtn;
  engine::Ref<engine::GameObject> timeRoot;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::GameObject> originPriceRoot;
  engine::Ref<engine::GameObject> discountRoot;
  engine::Ref<engine::Text> discountText;
  // Reward cards; grown by copies of the first.
  std::vector<engine::Ref<ItemCardSeasonal>> itemList;
  const Package_DataData* packTd = nullptr;
  int mIdx = -1;
  int fIdx = -1;
  // The facility of a per-facility package; -1 otherwise.
  int subIdx = -1;
  // The purchase location the host forces; -1 for none (the shop).
  int fixLocation = -1;
  engine::SubscriptionGroup disposables;

  // Bound to the package offering seasonal manager `idx` now.
  void InitManager(int idx);
  // Bound to the package offering seasonal facility `idx` now.
  void InitFacility(int idx);
  // Bound to rapid support for facility `facilityIdx`, carrying the facility's manager; hidden without one.
  void InitRapidSupport(int facilityIdx);
  // Bound to `packageIdx`; `sub` is the facility of a per-facility package or -1.
  void Init(int packageIdx, int sub);
  void Init() override;
  void Refresh() override;
  void UnBinding() override;
  void OnClickGem() override;
  void OnClickIAP() override;
  bool IsPackageBuyable() const;
  // The package bound, or -1.
  int packageIdx() const;

 protected:
  void Create() override;
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void OnDestroy() override;

 private:
  // Looks the rows up for `package` and initialises the cell; without either row the cell unbinds and hides.
  void Bind(int package);
  void Rebind();
  void SetColors();
  void SetTimer();
  // Rapid support's visibility for the cell's manager or facility.
  void CheckRapidSupport();
  void Hide();
  // Without its manager or facility: the rows let go as well, so nothing of the cell is left bound.
  void Unbind();
};

}  // namespace Kestrune
