#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "shop/ItemShopPackage.h"

namespace Kestrune {

class StepPackageData;

// The banner of the first step package: the rewards of its current paid segment; a tap opens its page.
class ItemPackageStepBanner : public ItemShopPackage {
  ENGINE_TYPE(ItemPackageStepBanner, ItemShopPackage)
  ENGINE_FIELDS(ItemPackageStepBanner)

 public:
  static constexpr int StepPackage = 30;

  std::shared_ptr<StepPackageData> data;

  bool IsPackageBuyable() override;
  bool IsContentOpen() const override { return ItemShopPackage::IsContentOpen(); }
  bool IsCountLimit() const override { return false; }
  // The rewards of the paid segment on offer: before the package is bought, from the first real-money step up
  // to the last; once bought, from the last real-money step to the end.
  std::vector<Config::RewardInfo> GetRewardList() const override;
  void OnClickGem() override;
  void OnClickIAP() override;

 protected:
  void SetData() override;
  void SetBaseData() override;
  void SetPriceType() override;
  void SetReward() override {}
};

}  // namespace Kestrune
