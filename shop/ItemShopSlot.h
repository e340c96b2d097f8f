#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "services/KrMaxProp.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class DailyAdsData;
class Item_DataData;
class Shop_DataData;

// One item of the shop, one Shop_Data row, sold at the row's price type: for an advert, free, for gems or for
// real money. The hosting block drives it with Init, Refresh and UnBinding and may set its location and OnBuy.
// Derived cells say what the row grants (SetReward) and how their buttons look.
class ItemShopSlot : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemShopSlot, engine::Behaviour)
  ENGINE_FIELDS(ItemShopSlot)

 public:
  // The Shop_Data key of the item.
  int tableIdx = 0;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> titleText;
  // The free button counts as present only with its label.
  engine::Ref<engine::Button> freeBtn;
  engine::Ref<engine::Text> freeBtnText;
  engine::Ref<engine::Button> gemBtn;
  engine::Ref<engine::Text> gemBtnText;
  engine::Ref<engine::Button> iapBtn;
  engine::Ref<engine::Text> iapBtnText;
  engine::Ref<AdsButton> adsBtn;
  // The row's daily counter; none when the row has no daily limit.
  std::shared_ptr<DailyAdsData> adsData;
  // The subscriptions of the counter display.
  engine::SubscriptionGroup adsDispose;
  // Reported with real-money purchases and offerwall openings.
  InAppPurchaseLocation location = InAppPurchaseLocation::shop;
  const Shop_DataData* shopTd = nullptr;
  // The host's callback, with the row's index, when a currency, gold or offerwall cell grants.
  std::function<void(int)> OnBuy;
  bool setData = false;

  // Looks the row up (once) and shows it; the host calls it each time its page shows.
  virtual void Init();
  // Re-evaluates what the cell offers.
  virtual void Refresh() {}
  void RefreshText() override;
  virtual void UnBinding();
  virtual void OnClickAds();
  virtual void OnClickFree();
  virtual void OnClickGem();
  virtual void OnClickIAP();

  // The gem price the player is charged: price_AB in group 1 of the gem A/B test, else price.
  static int GemPrice(const Shop_DataData& td);
  // Whether the row's free button can grant now: a counter's free take (or, for a counter made without free
  // takes, a use left); never without a counter.
  bool CanTakeFree() const;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Points the cell's ad button, when it has one, at OnClickAds for an advert of `reward`; the button or null.
  AdsButton* BindAdsButton(KrMaxProp::AdRewardType reward);
  // The creation step: binds the buttons present to their clicks.
  virtual void Create();
  virtual void SetData();
  virtual void SetBaseData();
  virtual void SetPriceType();
  // The counter's takes or cool-down on the advert button.
  virtual void CheckAdsState();
  virtual void SetReward() {}

  // The gem price this cell shows and charges.
  virtual int ChargedGemPrice() const;
  // The row was looked up in SetData and exists.
  bool HasRow() const { return shopTd != nullptr; }
  // Takes `price` gems (the cost check opens the gem quick buy when short), logs the spending and grants the
  // row; whether it was paid.
  bool BuyWithGems(int price, const Item_DataData* itemTd);
  // Spends one use of the counter, when there is one.
  void UseCount();
  // Plays the flight of a reward from `from` to the HUD; `grant` grants it first.
  static void PlayGoods(int type, int idx, const engine::BigInteger& amount, const engine::GameObject* from,
                        bool grant);
  // The free button off with the countdown to the counter's next use (the daily reset) while its free take is
  // spent, on with `label` otherwise; a change of the counter shows the price type again.
  void ShowFreeState(const std::string& label);
  // Badge `category` re-evaluated for every entry.
  static void UpdateBadge(int category);
  // The cell's object name, for warnings.
  std::string CellName() const;

 private:
  void BindClicks();
  // The free button's countdown and its watch of the counter.
  engine::SubscriptionGroup freeDispose_;
};

}  // namespace Kestrune
