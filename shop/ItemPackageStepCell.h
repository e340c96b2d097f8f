#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "services/KrMaxProp.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class ItemCardTotal;
class Shop_DataData;

// One row of a stepped offer as the cells read it, whatever its table.
struct StepRowView {
  int theme = -1;
  int step = 0;
  int stepType = 0;
  std::string productId;
  std::vector<Config::RewardInfo> rewards;
};

// What the step, 1+6 and theme cells share: the reward cards, the free, advert and real-money buttons, the lock
// cover, and the claim. A claim is made only for the record's next step (a press reaching a locked cell grants
// nothing): a free or advert claim grants the rewards and advances the record once; a real-money claim is
// granted and advanced by the store's grant of the purchase, and the cell then only plays it.
class ItemPackageStepCell : public engine::Behaviour {
  ENGINE_TYPE(ItemPackageStepCell, engine::Behaviour)
  ENGINE_FIELDS(ItemPackageStepCell)

 public:
  static constexpr int PriceTypeFree = 1;
  static constexpr int PriceTypeAds = 2;
  static constexpr int PriceTypeIAP = 3;

  std::vector<engine::Ref<ItemCardTotal>> itemList;
  engine::Ref<engine::GameObject> freeBtnRoot;
  engine::Ref<engine::Button> freeBtn;
  engine::Ref<engine::GameObject> iapBtnRoot;
  engine::Ref<engine::Button> iapBtn;
  engine::Ref<engine::Text> iapBtnText;
  engine::Ref<engine::GameObject> adsBtnRoot;
  engine::Ref<AdsButton> adsBtn;
  engine::Ref<engine::GameObject> lockRoot;
  int location = -1;
  // Set by the page: run once a claim has begun, with the claimed step.
  std::function<void(int step)> onRewardStart;

  // The shown row; step 0 while none is set.
  const StepRowView& Row() const { return row_; }

  void OnClickFree();
  void OnClickAds();
  void OnClickIap();

  // The row's reward cards (cards beyond its rewards hidden).
  void ShowRewards(const StepRowView& row);
  // The real-money product of the row, or null; its price in `iapBtnText`.
  const Shop_DataData* WritePrice();
  void PlayRewards(bool grant);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;

  // The offer's package (30, 32 or 35), its gem-log place and advert placement.
  virtual int Package() const = 0;
  virtual Config::GemLogPlace GemPlace() const = 0;
  virtual KrMaxProp::AdRewardType AdPlacement() const = 0;
  // The record's next step is this row's.
  virtual bool IsClaimable() const = 0;
  // The guarded advance of the record to this row's step.
  virtual void Advance() = 0;
  // What the store's grant of this row's purchase reads.
  virtual std::string Payload() const = 0;
  // The reward effect's end (the step cell hands it to its page).
  virtual std::function<void()> RewardEndAction() { return {}; }
  // After a free or advert claim (`usedRoot` is the root of the button used) and after a real-money one.
  virtual void AfterClaim(engine::GameObject* usedRoot) = 0;
  virtual void AfterPurchase() = 0;
  // Whether a claim of this kind sends the gem logs of its rewards.
  virtual bool LogsGems(int /*stepType*/) const { return true; }
  // The store's index of the row's product; false when the product cannot be bought.
  virtual bool PurchaseIndex(int& index) const;


  StepRowView row_;

 private:
  void Claim(engine::GameObject* usedRoot);
};

}  // namespace Kestrune
