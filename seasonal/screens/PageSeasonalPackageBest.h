#pragma once

#include <vector>

#include "seasonal/screens/PageSeasonalPackage.h"

namespace Kestrune {

// The three best packs (25, 26, 27) side by side, each with its own cards, price and buy button, under one
// countdown that follows the first pack whose offer runs. The page stays open after a purchase.
class PageSeasonalPackageBest : public PageSeasonalPackageBase {
  ENGINE_TYPE(PageSeasonalPackageBest, PageSeasonalPackageBase)
  ENGINE_FIELDS(PageSeasonalPackageBest)

 public:
  KR_UI_PATH(PageSeasonalPackageBest);
  PageSeasonalPackageBest() { packageIdx = 25; }

  // One panel of the page (not a screen of its own).
  struct PackageInfo {
    ENGINE_FIELDS(PackageInfo)
   public:
    std::vector<engine::Ref<ItemCardSeasonal>> itemList;
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> originPriceText;
    engine::Ref<engine::Text> discountText;
    std::vector<engine::Ref<engine::Image>> targetIconList;
    std::vector<engine::Ref<engine::Text>> targetNameList;
    std::vector<engine::Ref<engine::Text>> prevValueText;
    std::vector<engine::Ref<engine::Text>> nextValueText;

    const Package_DataData* packTd = nullptr;
    const Shop_DataData* shopTd = nullptr;
    int location = -1;
    PageSeasonalPackageBest* ui = nullptr;
    std::vector<Config::RewardInfo> rewardList;
    int packageIdx = 25;

    void Init(PageSeasonalPackageBest* ui, int location, int packageIdx);
    void CheckItemSize(size_t size);
    // The buy button shows while the pack can be bought.
    void SetState();
    void OnClickBuy();
  };

  std::vector<PackageInfo> packageList;

  void Init(int location);
  // The countdown of the first panel whose pack has a running offer.
  void SetTimer();

 protected:
  void Awake() override;
  void OnClickBuy() override {}

 private:
  void OnPanelPurchased(size_t panel);
  std::vector<std::shared_ptr<engine::Sprite>> panelSprites_;
};

}  // namespace Kestrune
