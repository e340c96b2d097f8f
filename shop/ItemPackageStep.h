#pragma once

#include <functional>
#include <vector>

#include "engine/math/Vector.h"
#include "shop/ItemPackageStepCell.h"

namespace engine {
class Animator;
}

namespace Kestrune {

class Step_PackageData;

// A cell of the step package page: one step, its lock that opens with "Unlock" when the step becomes the next
// one, and the arrow toward the next cell.
class ItemPackageStep : public ItemPackageStepCell {
  ENGINE_TYPE(ItemPackageStep, ItemPackageStepCell)
  ENGINE_FIELDS(ItemPackageStep)

 public:
  enum class ArrowDirection { None = -1, Left = 0, Down = 1, Right = 2 };

  engine::Ref<engine::Animator> lockAnim;
  std::vector<engine::Ref<engine::GameObject>> arrowObjList;
  ArrowDirection arrowDirection = ArrowDirection::None;
  const Step_PackageData* td = nullptr;
  std::function<void()> onRewardEnd;
  engine::Vector3 originPos;

  // The row for a record that has claimed `curStep` steps; `isInit` sets the lock as it stands, otherwise a
  // step that is no longer locked plays its unlocking.
  void Set(const Step_PackageData* row, int curStep, bool isInit);
  void SetArrow(bool show);
  void SetOriginPos();
  void ResetPos();
  // The step is locked (beyond the next one).
  bool IsLocked() const { return locked_; }

  static StepRowView ViewOf(const Step_PackageData& row);

 protected:
  int Package() const override { return 30; }
  Config::GemLogPlace GemPlace() const override { return Config::GemLogPlace::steppackage; }
  KrMaxProp::AdRewardType AdPlacement() const override { return KrMaxProp::AdRewardType::StepPackageAds; }
  bool IsClaimable() const override;
  void Advance() override;
  std::string Payload() const override;
  std::function<void()> RewardEndAction() override;
  void AfterClaim(engine::GameObject* usedRoot) override;
  void AfterPurchase() override;

 private:
  void SendLog() const;
  bool locked_ = false;
};

}  // namespace Kestrune
