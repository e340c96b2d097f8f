#pragma once

#include "shop/ItemPackageStepCell.h"

namespace Kestrune {

class Oneplussix_PackageData;

// A cell of the 1+6 page: one step from the first, claimed, next or locked; a claimed step shows no button.
class ItemPackageOnePlusSix : public ItemPackageStepCell {
  ENGINE_TYPE(ItemPackageOnePlusSix, ItemPackageStepCell)
  ENGINE_FIELDS(ItemPackageOnePlusSix)

 public:
  engine::Ref<engine::GameObject> unlockFx;
  const Oneplussix_PackageData* td = nullptr;

  void Set(const Oneplussix_PackageData* row, int curStep);
  void ShowUnlockFx();

 protected:
  int Package() const override { return 32; }
  Config::GemLogPlace GemPlace() const override { return Config::GemLogPlace::oneplussixpackage; }
  KrMaxProp::AdRewardType AdPlacement() const override { return KrMaxProp::AdRewardType::OnePlusSixPackageAds; }
  bool IsClaimable() const override;
  void Advance() override;
  std::string Payload() const override;
  void AfterClaim(engine::GameObject* usedRoot) override;
  void AfterPurchase() override;

  friend class ItemPackageTheme;
  // The display both the 1+6 and the theme cells use.
  static void ShowStep(ItemPackageStepCell& cell, engine::GameObject* unlockFx, const StepRowView& row, int curStep,
                       engine::Text* priceText);
};

}  // namespace Kestrune
