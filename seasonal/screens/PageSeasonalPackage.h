#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardSeasonal;
class ItemSeasonalPackageCard;
class Package_DataData;
class ShopSystem;
class Shop_DataData;

// What every seasonal package page shares: the package's rows, the price block, the offer's countdown, the
// purchase through the store and what follows it. The pages hold no package rules: the seasonal system says
// what a package grants and the shop applies it when the store delivers it.
class PageSeasonalPackageBase : public UIBase {
  ENGINE_TYPE(PageSeasonalPackageBase, UIBase)
  ENGINE_FIELDS(PageSeasonalPackageBase)

 public:
  PageSeasonalPackageBase() { uiType = UIBaseType::Page; }

  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> hurryObj;

  int packageIdx = -1;
  int facilityIdx = -1;
  int location = -1;
  const Package_DataData* packTd = nullptr;
  const Shop_DataData* shopTd = nullptr;
  std::vector<Config::RewardInfo> rewardList;
  engine::SubscriptionGroup disposables;

  // The package's Package_Data row and the first Shop_Data row selling it.
  static const Package_DataData* PackageRow(int packageIdx);
  static const Shop_DataData* ShopRow(int packageIdx);
  // "{0}won" of the table price, and the price before the discount when there is one.
  static void SetPrice(const Package_DataData* packTd, const Shop_DataData* shopTd, engine::Text* priceText,
                       engine::Text* originPriceText, engine::Text* discountText);
  // The store payload of a purchase: the facility too for the packages bought for one.
  static std::string Payload(int packageIdx, int facilityIdx);
  // Follows `remain` (seconds left): the time text, and the hurry mark in the last half of `minutes` (compared
  // as seconds).
  static void FollowTimer(const engine::ObservableValue<int>& remain, int minutes, const engine::Ref<engine::Text>& time,
                          const engine::Ref<engine::GameObject>& hurry, engine::SubscriptionGroup& group);
  // Starts the store purchase of the package; `onDone` runs when it has been delivered.
  static void Buy(const Shop_DataData* shopTd, int packageIdx, int facilityIdx, int location,
                  std::function<void()> onDone);
  // After a purchase: the purchase-done popup with `rewards` (then `onShown`), the seasonal shop's tab, the
  // HUD folder `folder` (-1 for none).
  static void AfterPurchase(const std::vector<Config::RewardInfo>& rewards, int folder, std::function<void()> onShown);

  virtual void OnClickBuy();
  // Runs once when the page next closes.
  void AddCloseAction(std::function<void()> action);

 protected:
  void Awake() override;
  void OnHideAfter() override;
  void OnDestroy() override;

  // Reads the rows and shows the price; false when a row is missing.
  bool SetRowsAndPrice();
  // The countdown of the package's running timed offer (ActivePackages), or of its pair offer for the facility.
  void SetTimer();
  void SetPairTimer();
  // Slot i shows reward i; the elixir card the first seasonal material of the list.
  void FillSlots(const std::vector<engine::Ref<ItemSeasonalPackageCard>>& slots) const;
  void FillElixir(const engine::Ref<ItemCardSeasonal>& card, const engine::Ref<engine::Text>& text) const;
  void SetIcon(engine::Image* image, int rewardType, int idx);
  // The purchase was delivered: the popup, the refreshes, then the page closes.
  virtual void OnPurchased();
  virtual int SortFolder() const { return -1; }

  std::vector<std::shared_ptr<engine::Sprite>> sprites_;
  std::vector<std::function<void()>> closeActions_;
};

// The starter pack (17): four reward slots and the elixir card.
class PageSeasonalPackageStarter : public PageSeasonalPackageBase {
  ENGINE_TYPE(PageSeasonalPackageStarter, PageSeasonalPackageBase)
  ENGINE_FIELDS(PageSeasonalPackageStarter)

 public:
  KR_UI_PATH(PageSeasonalPackageStarter);
  PageSeasonalPackageStarter() { packageIdx = 17; }

  std::vector<engine::Ref<ItemSeasonalPackageCard>> itemList;
  engine::Ref<ItemCardSeasonal> itemCard;
  engine::Ref<engine::Text> itemText;

  void Init(int location);
};

// The hyper pack (28): both global managers' icons, three slots and the elixir card.
class PageSeasonalPackageHyper : public PageSeasonalPackageBase {
  ENGINE_TYPE(PageSeasonalPackageHyper, PageSeasonalPackageBase)
  ENGINE_FIELDS(PageSeasonalPackageHyper)

 public:
  KR_UI_PATH(PageSeasonalPackageHyper);
  PageSeasonalPackageHyper() { packageIdx = 28; }

  engine::Ref<engine::Image> managerIcon1;
  engine::Ref<engine::Image> managerIcon2;
  std::vector<engine::Ref<ItemSeasonalPackageCard>> itemList;
  engine::Ref<ItemCardSeasonal> itemCard;
  engine::Ref<engine::Text> itemText;

  void Init(int location);
};

// Rapid support (29) for one facility: its manager's and its own icon, three slots and the elixir card.
class PageSeasonalPackageRapid : public PageSeasonalPackageBase {
  ENGINE_TYPE(PageSeasonalPackageRapid, PageSeasonalPackageBase)
  ENGINE_FIELDS(PageSeasonalPackageRapid)

 public:
  KR_UI_PATH(PageSeasonalPackageRapid);
  PageSeasonalPackageRapid() { packageIdx = 29; }

  engine::Ref<engine::Image> managerIcon;
  engine::Ref<engine::Image> facilityIcon;
  std::vector<engine::Ref<ItemSeasonalPackageCard>> itemList;
  engine::Ref<ItemCardSeasonal> itemCard;
  engine::Ref<engine::Text> itemText;

  void Init(int location, int facilityIdx);
};

// The jumping pack (23) of one facility: the facility and its manager, whether the cards automate it, the
// income before and after, three slots and the elixir card.
class PageSeasonalPackageJumping : public PageSeasonalPackageBase {
  ENGINE_TYPE(PageSeasonalPackageJumping, PageSeasonalPackageBase)
  ENGINE_FIELDS(PageSeasonalPackageJumping)

 public:
  KR_UI_PATH(PageSeasonalPackageJumping);
  PageSeasonalPackageJumping() { packageIdx = 23; }

  engine::Ref<engine::Image> managerIcon;
  engine::Ref<engine::GameObject> revenueRoot;
  engine::Ref<engine::Text> beforeRevenueText;
  engine::Ref<engine::Text> afterRevenueText;
  std::vector<engine::Ref<engine::Image>> facilityIcon;
  engine::Ref<engine::Text> facilityText;
  std::vector<engine::Ref<engine::GameObject>> autoObjs;
  std::vector<engine::Ref<ItemSeasonalPackageCard>> itemList;
  engine::Ref<ItemCardSeasonal> itemCard;
  engine::Ref<engine::Text> itemText;

  void Init(int location, int facilityIdx);

 protected:
  void OnPurchased() override;
  int SortFolder() const override { return 1; }
};

// The super jumping pack (24): the jumping page for 24.
class PageSeasonalPackageSuperJump : public PageSeasonalPackageJumping {
  ENGINE_TYPE(PageSeasonalPackageSuperJump, PageSeasonalPackageJumping)
  ENGINE_FIELDS(PageSeasonalPackageSuperJump)

 public:
  KR_UI_PATH(PageSeasonalPackageSuperJump);
  PageSeasonalPackageSuperJump() { packageIdx = 24; }

 protected:
  void OnPurchased() override { PageSeasonalPackageBase::OnPurchased(); }
  int SortFolder() const override { return 0; }
};

// Registers the seven pages with the shop for their packages, with the close hook that lets an offer wait for
// the page it points at to close.
void RegisterSeasonalPackageScreens(ShopSystem& shop);

}  // namespace Kestrune
