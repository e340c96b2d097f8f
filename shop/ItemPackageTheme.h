#pragma once

#include "shop/ItemPackageStepCell.h"

namespace Kestrune {

class Theme_PackageData;

// A cell of the theme page: one step of the running theme, shown as the 1+6 cells are.
class ItemPackageTheme : public ItemPackageStepCell {
  ENGINE_TYPE(ItemPackageTheme, ItemPackageStepCell)
  ENGINE_FIELDS(ItemPackageTheme)

 public:
  engine::Ref<engine::GameObject> unlockFx;
  const Theme_PackageData* td = nullptr;

  void Set(const Theme_PackageData* row, int curStep);
  void ShowUnlockFx();

 protected:
  int Package() const override { return 35; }
  Config::GemLogPlace GemPlace() const override { return Config::GemLogPlace::themepackage; }
  KrMaxProp::AdRewardType AdPlacement() const override { return KrMaxProp::AdRewardType::ThemePackageAds; }
  bool IsClaimable() const override;
  void Advance() override;
  std::string Payload() const override;
  void AfterClaim(engine::GameObject* usedRoot) override;
  void AfterPurchase() override;
};

}  // namespace Kestrune
