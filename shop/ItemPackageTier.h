#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "shop/ItemPackageStepCell.h"

namespace engine {
class Animator;
}

namespace Kestrune {

class InApp_Tier_PackageData;

// A step cell over the tier package table: one reward, priced by its tier row. No page shows it yet; the page
// that would hand it out owns the step record, so the cell claims only the step after the one it was set with.
class ItemPackageTier : public ItemPackageStepCell {
  ENGINE_TYPE(ItemPackageTier, ItemPackageStepCell)
  ENGINE_FIELDS(ItemPackageTier)

 public:
  engine::Ref<engine::Animator> lockAnim;
  std::vector<engine::Ref<engine::GameObject>> arrowObjList;
  int arrowDirection = -1;
  const InApp_Tier_PackageData* td = nullptr;
  std::function<void()> onRewardEnd;
  engine::Vector3 originPos;

  void Set(const InApp_Tier_PackageData* row, int curStep, bool isInit);
  void SetArrow(bool show);
  void SetOriginPos();
  void ResetPos();

 protected:
  int Package() const override { return -1; }
  Config::GemLogPlace GemPlace() const override { return Config::GemLogPlace::steppackage; }
  KrMaxProp::AdRewardType AdPlacement() const override { return KrMaxProp::AdRewardType::StepPackageAds; }
  bool IsClaimable() const override;
  void Advance() override {}
  std::string Payload() const override;
  std::function<void()> RewardEndAction() override;
  void AfterClaim(engine::GameObject* /*usedRoot*/) override {}
  void AfterPurchase() override;
  bool LogsGems(int stepType) const override { return stepType == PriceTypeFree; }
  bool PurchaseIndex(int& index) const override;

 private:
  int curStep_ = 0;
  bool locked_ = false;
};

}  // namespace Kestrune
