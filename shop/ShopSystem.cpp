/*
 * Runs the shop's package offers: which packages are unlocked and can still be bought, what a
 * finished purchase changes in the player's data, and when timed offers run out. Init reads limits
 * from the tables, rebuilds the offer lists and hooks packages to content unlocks; from then on
 * UpdateOneSecond counts the offers down and drops expired ones. The saved ShopData is the shared
 * state: ActivePackage and AddManagerPackage write offers into it, ApplyPackage writes purchases,
 * and IsOpenPackage with IsPurchasablePackage decides what InitPackage copies into
 * timePackageList. Offer screens sit in a registry keyed by package number, so a screen must be
 * registered before OpenPackagePopup can show it.
 */
#include "shop/ShopSystem.h"

#include <algorithm>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "engine/scene/Transform.h"
#include "seasonal/SeasonalSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/InAppPurchaseLocation.h"
#include "shop/InterstitialSystem.h"
#include "shop/PageShop.h"
#include "ui/HUDTotal.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/PackageData.h"
#include "player/SaturatingInt.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "shop/PackageIdx.h"
#include "shop/PagePackageScreens.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ShopSystem::ShopSystem(const Tables& tables, PlayerData playerData)
    : tables_(tables), playerData_(std::move(playerData)) {
  RegisterShopGrants();
  RegisterPackagePageScreens(*this);
}

namespace {

// Looked up again on every call instead of being cached, and may be null, so callers test the
// result before using it.
UserDataSystem* User() { return GameSystems::Current().UserData; }

// Largest value(row) over a table, skipping null rows. A missing or empty table yields the
// fallback, and Init passes the member's present value there, so that default survives. The search
// starts at 0, so a table holding nothing but negative values gives 0.
template <class TTable, class F>
int MaxOf(const TTable* table, F value, int fallback) {
  if (!table || table->DataList().empty()) return fallback;
  int best = 0;
  for (const auto& row : table->DataList())
    if (row) best = std::max(best, value(*row));
  return best;
}

// Null when there is no GameRoot; callers also treat a null HUD as a normal case and skip the
// refresh.
HUDTotal* Hud() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
}

}  // namespace

// Order matters here. The step and day limits must be in place before InitPackage runs, because it
// filters offers through IsPurchasablePackage, which compares against OnePlusSixMaxStep and
// AttPackageMaxDay. Pending purchases come last, when the lists that ApplyPackage edits have been
// built.
void ShopSystem::Init() {
  // Set before SubscribeNoAds, so the flag already reflects ownership when the interstitial system
  // hooks up to it.
  NoAds.SetValue(IsNoAds());
  if (GameRoot* root = GameRoot::GetInstance()) root->InterstitialSystem().SubscribeNoAds();
  StepPackageMaxStep = MaxOf(tables_.GetTable<Step_Package>(), [](const auto& r) { return r.step(); }, StepPackageMaxStep);
  OnePlusSixMaxStep =
      MaxOf(tables_.GetTable<Oneplussix_Package>(), [](const auto& r) { return r.step(); }, OnePlusSixMaxStep);
  AttPackageMaxDay =
      MaxOf(tables_.GetTable<Attendance_5day_Package>(), [](const auto& r) { return r.day(); }, AttPackageMaxDay);
  ThemeMaxStep = MaxOf(tables_.GetTable<Theme_Package>(), [](const auto& r) { return r.step(); }, ThemeMaxStep);
  if (const Define* define = tables_.GetTable<Define>(); define && define->GetData("manager_package_hurryup_time"))
    manager_package_hurryup_time = static_cast<int>(DefineExtension::FValue(define, "manager_package_hurryup_time"));
  if (const ShopData* shop = Shop())
    for (const auto& [key, step] : shop->stepPackData)
      if (key < IAAStepPackOne || key > OnePlusSixPack)
        engine::Log::Warning("ShopSystem: the saved step package {} is no step package; it is kept and ignored", key);
  InitThemePackage();
  InitManagerPackage();
  SubscribePackage();
  InitPackage();
  CheckThemePackageOpen();
  // Paid before a crash or a lost answer: granted now, once.
  DeliverPendingPurchases();
}

// Ownership can be recorded in two places, store product ids and package purchases, and one hit in
// either is enough. The regular and the sale package count alike.
bool ShopSystem::IsNoAds() const {
  const UserDataSystem* user = User();
  if (user && (user->BuyInappIds.Contains(NoAds_productID) || user->BuyInappIds.Contains(NoAdsSale_productID)))
    return true;
  // No-ads applied without the store (a mail post) is recorded only as a package.
  return IsBuyPackage(static_cast<int>(PackageIdx::NoAds)) || IsBuyPackage(static_cast<int>(PackageIdx::NoAdsSale));
}

bool ShopSystem::IsOfflinePackage() const {
  const UserDataSystem* user = User();
  return user && user->BuyInappIds.Contains(Offline_productID);
}

bool ShopSystem::IsNoAdsProductID(const std::string& productId) {
  return productId == NoAds_productID || productId == NoAdsSale_productID;
}

bool ShopSystem::IsStarterAllBuy() const { return IsBuyPackage(StarterLow) && IsBuyPackage(StarterHigh); }

// Searches by what the row sells, not by its row number, and the first match wins. The returned
// pointer belongs to the table and must not be deleted; null means no shop row sells this package.
const Shop_DataData* ShopSystem::GetShopDataByPackageIdx(int packageIdx) const {
  const auto* items = tables_.GetTable<Shop_Data>();
  if (!items) return nullptr;
  for (const auto& row : items->DataList())
    if (row && row->reward_type() == static_cast<int>(Config::RewardType::Package) && row->reward_index() == packageIdx)
      return row.get();
  return nullptr;
}

std::string ShopSystem::GetPackageProductID(int packageIdx) const {
  const Shop_DataData* row = GetShopDataByPackageIdx(packageIdx);
  return row ? row->product_id() : std::string();
}

// Starts a new day: ad counters are reset, then purchases of packages with a daily limit are
// forgotten so that IsPurchasablePackage counts them from zero again. Packages without a limit
// stay recorded as bought.
void ShopSystem::DailyReset() {
  ShopData* shop = Shop();
  if (!shop) return;
  // The dictionary is fetched through a callback that may be unset or return null; both mean there
  // are no counters to reset. This happens before the Shop_Data check, so counters are reset even
  // when that table is missing.
  if (DailyAdsDict* counters = playerData_.dailyAds ? playerData_.dailyAds() : nullptr) {
    for (auto& [key, counter] : *counters)
      if (counter) counter->Reset();
  }
  const auto* table = tables_.GetTable<Shop_Data>();
  if (!table) return;
  // Collected first, then removed once each: a package bought three times is listed three times. An entry
  // counts only when the row under its number sells that very package with a daily limit: row 1 is the ad-gem
  // counter, and its limit must not drop starter pack 1.
  std::vector<int> daily;
  for (int pid : shop->PurchasePackages) {
    const auto* row = table->GetData(pid);
    if (row && row->reward_type() == static_cast<int>(Config::RewardType::Package) && row->reward_index() == pid &&
        row->daily_limit() > 0)
      daily.push_back(pid);
  }
  // Example: a package with a daily limit that was bought three times puts its number into the
  // list three times, and three removals clear it. Removing inside the loop above would change the
  // list while it is being walked.
  for (int pid : daily) shop->PurchasePackages.Remove(pid);
}


// Shows the screen registered for the package. The close action must run in either case, because
// SubscribePackage passes the popup queue's continuation through it; with no screen it is called
// at once so the queue does not stall. The analytics call is made whether or not a screen opened.
void ShopSystem::OpenPackagePopup(int pIdx, int openLocation, std::function<void()> actionOnClose, int subIdx) {
  if (auto it = packageScreens_.find(pIdx); it != packageScreens_.end() && it->second.open) {
    it->second.open(openLocation, std::move(actionOnClose), subIdx);
  } else {
    engine::Log::Warning("ShopSystem: no offer screen for package {} (location {})", pIdx, openLocation);
    if (actionOnClose) actionOnClose();
  }
  SendLogOpenPackagePopup(pIdx, openLocation, GetPackageProductID(pIdx));
}

// Registering the same index again replaces the earlier entry.
void ShopSystem::RegisterPackageScreen(int index, PackageScreenOpener opener, PackageScreenCloseHook addCloseAction) {
  packageScreens_[index] = {std::move(opener), std::move(addCloseAction)};
}

bool ShopSystem::HasPackageScreen(int index) const {
  const auto it = packageScreens_.find(index);
  return it != packageScreens_.end() && it->second.open;
}

// Attaches a close action to a package screen, limited to packages 18 to 28 and the theme pack.
// For other packages, or a screen without a close hook, the action is dropped without being
// called, so callers must not depend on it running.
void ShopSystem::SetCallbackPackagePopup(int packageIdx, std::function<void()> actionOnClose) {
  const bool paged = (packageIdx >= 18 && packageIdx <= 28) || packageIdx == static_cast<int>(PackageIdx::ThemePack);
  if (!paged) return;
  const auto it = packageScreens_.find(packageIdx);
  if (it == packageScreens_.end() || !it->second.addCloseAction) return;
  it->second.addCloseAction(std::move(actionOnClose));
}

void ShopSystem::SendLogOpenPackagePopup(int idx, int location, const std::string& productId) {
  // Two locations are left out of the log. The popups that SubscribePackage opens use
  // LocationPopup, so they send no event from here.
  if (location == LocationPopup || location == LocationNoMoney) return;
  const UserDataSystem* user = User();
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, "m_purchase_enter",
      {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
       KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}), KrParameter("idx", int64_t{idx}),
       KrParameter("place", EnumToString(static_cast<InAppPurchaseLocation>(location))),
       KrParameter("product_id", productId)});
}

// Logs gem spending by category; purchases in another currency are ignored. When an item row is
// given it alone decides the category, so an item of a type other than 1 or 3 is not logged even
// if the shop row would match one of the later branches.
void ShopSystem::SendShopItemCashLog(const Shop_DataData* td, const Item_DataData* itemTd) {
  if (!td || td->price_type() != PriceTypeGem) return;
  using Use = KrAnalyticsProp::LogCostCashType;
  Use use = Use::None;
  if (itemTd) {
    if (itemTd->type() == 1) use = Use::TimeTravel;
    else if (itemTd->type() == 3) use = Use::SeasonalTimeTravel;
  } else if (td->reward_type() == static_cast<int>(Config::RewardType::Currency) &&
             td->reward_index() == static_cast<int>(Config::CurrencyID::SeasonalMaterial)) {
    use = Use::SeasonalMaterial;
  } else if (td->reward_type() == static_cast<int>(Config::RewardType::Box) ||
             td->reward_type() == static_cast<int>(Config::RewardType::SeasonalBox)) {
    use = Use::BuyBox;
  }
  if (use == Use::None) return;
  const ABTestSystem* ab = GameSystems::Current().ABTestSystem;
  // The logged price has to follow the test group: group 1 is charged from price_AB, while other
  // results, or no test system, use the normal price.
  const bool groupB = ab && ab->CheckABTest(ABTestSystem::ABTest::abtest_gem01, false) == 1;
  ProjectUtility::ConsumeCashLog(groupB ? td->price_AB() : td->price(), use);
}

// Rebuilds the price before discount from the discounted one. 3900 at 70 gives 390000 / 30 =
// 13000, and a discount of 0 returns the price unchanged. Division rounds down, so 1000 at 33
// gives 100000 / 67 = 1492. A discount of 100 or more has no original price and returns -1, which
// also avoids dividing by zero.
int64_t ShopSystem::GetOriginPrice(int64_t price, int discount) {
  // In whole numbers: single precision showed 12999 for 3900 at 70 %.
  if (discount >= 100) return -1;
  return price * 100 / (100 - discount);
}

// ---------------------------------------------------------------- packages

void ShopSystem::ApplyPackage(int pid, bool isSave, bool isActiveRemove) {
  // Without shop data nothing is recorded or granted.
  ShopData* shop = Shop();
  if (!shop) return;
  // Adds one entry per purchase and keeps duplicates, since daily limits are checked by counting
  // the entries for a package.
  if (isSave) shop->PurchasePackages.Add(pid);
  SeasonalStageData* seasonal = nullptr;
  if (UserDataSystem* user = User(); user && user->seasonalData) seasonal = user->seasonalData->StageData.get();
  auto grantAll = [](const std::vector<Config::RewardInfo>& rewards) {
    UserDataSystem* user = User();
    if (!user) return;
    for (const auto& reward : rewards) user->SetReward(reward);
  };
  // Finds the table step whose product id equals that of the package's shop row and lifts the
  // saved step to it. Taking the maximum keeps progress from going backwards: with step 3 saved, a
  // match on step 1 leaves 3. It needs the record that ActivePackage creates; without one nothing
  // is stored.
  auto raiseStep = [&](auto* table, int key) {
    const Shop_DataData* row = GetShopDataByPackageIdx(key);
    const auto record = GetStepPackageData(key);
    if (!row || !table || !record) return;
    for (const auto& step : table->DataList())
      if (step && step->product_id() == row->product_id()) {
        record->Step = std::max(record->Step, step->step());
        return;
      }
  };
  switch (pid) {
    case 4:
    case 5:
      // Packages 4 and 5 both switch ads off. The flag is set before the HUD button check so the
      // button sees the new state, and the seasonal supply counters return to 0.
      NoAds.SetValue(true);
      if (HUDTotal* hud = Hud()) hud->CheckNoAdsBtn();
      if (seasonal) {
        if (seasonal->goldSupplyData) seasonal->goldSupplyData->DailyCount.SetValue(0);
        if (seasonal->elixirSupplyData) seasonal->elixirSupplyData->Count = 0;
      }
      break;
    case 12:
      if (UserDataSystem* user = User(); user && user->mainData && user->mainData->StageData &&
                                         user->mainData->StageData->PassData)
        user->mainData->StageData->PassData->isPremium = true;
      break;
    case 16:
      if (seasonal) {
        // The double flag is saved in whichever mode the player is, but the facility and gold
        // supply rewards are recalculated just while the seasonal game is running.
        seasonal->isDouble.SetValue(true);
        if (GameSystems::Current().CurGameType == GameType::Seasonal)
          if (SeasonalSystem* s = GameSystems::Current().SeasonalSystem) {
            s->RefreshFacilityReward();
            s->CalculateGoldSupplyReward();
          }
      }
      break;
    case 17: case 18: case 19: case 20: case 21: case 22: case 26: case 27: case 28:
      if (SeasonalSystem* s = GameSystems::Current().SeasonalSystem) grantAll(s->GetPackageRewardList(pid));
      break;
    case 25:
      // The random facility cards are drawn here, so a purchase delivered with the page closed or after a
      // restart grants them too; the page shows the drawn list.
      if (SeasonalSystem* s = GameSystems::Current().SeasonalSystem) s->DrawBestPackRewards();
      break;
    case 30: raiseStep(tables_.GetTable<Step_Package>(), 30); break;
    case 32: raiseStep(tables_.GetTable<Oneplussix_Package>(), 32); break;
    // Buying the attendance pack ends its preview, so the notification dot is switched off.
    case 34: SetAttPreviewNoti(false); break;
    default: break;
  }
  // A timed offer that has been bought must leave both lists. If it stayed in the saved
  // ActivePackages, the next InitPackage could put it back into timePackageList.
  if (IsTimePackage(pid) && isActiveRemove) {
    std::erase_if(timePackageList, [pid](const auto& p) { return p && p->Index == pid; });
    std::shared_ptr<PackageData> first;
    if (shop->TryGetPackage(pid, first)) shop->ActivePackages.Remove(first);
  }
  ProjectUtility::SendMarketingLogByPackage(pid);
}

// Purchase of one entry of a pair package, chosen by idx. The pair is marked as bought, which
// makes UpdateOneSecond stop its countdown and keep the record. Packages 23, 24 and 29 then grant
// the reward list for that index; other numbers get the mark alone.
void ShopSystem::ApplyPackage(int pid, int idx) {
  ShopData* shop = Shop();
  if (!shop) return;
  std::shared_ptr<PairPackageData> pair;
  if (shop->TryGetPairPackage(pid, idx, pair)) pair->IsPurchase.SetValue(true);
  if (pid != 23 && pid != 24 && pid != 29) return;
  if (SeasonalSystem* s = GameSystems::Current().SeasonalSystem)
    if (UserDataSystem* user = User())
      for (const auto& reward : s->GetPackageRewardList(pid, idx)) user->SetReward(reward);
  // Package 29 is also sold under a daily limit, which is checked by counting entries in
  // PurchasePackages, so the purchase has to be recorded there too. The other overload has no
  // reward case for 29, so nothing is granted twice.
  if (pid == 29) ApplyPackage(29, true, true);
}

// Starts an offer. A timed package gets a new record and the visible list is rebuilt. A step
// package, 30 to 32, gets a record just once, so activating it again keeps the progress already
// made.
void ShopSystem::ActivePackage(int packageIdx) {
  ShopData* shop = Shop();
  if (!shop) return;
  if (IsTimePackage(packageIdx)) {
    shop->ActivePackages.Add(std::make_shared<PackageData>(packageIdx, 0, tables_));
    InitPackage();
    return;
  }
  if (packageIdx >= 30 && packageIdx <= 32 && !shop->stepPackData.count(packageIdx)) {
    auto record = std::make_shared<StepPackageData>();
    record->Index = packageIdx;
    shop->stepPackData[packageIdx] = record;
  }
}

// Creates the pair record, unbought, unless it exists; an existing one keeps its countdown and its
// purchase mark.
void ShopSystem::ActivePackage(int packageIdx, int pairIdx) {
  ShopData* shop = Shop();
  std::shared_ptr<PairPackageData> pair;
  if (!shop || shop->TryGetPairPackage(packageIdx, pairIdx, pair)) return;
  shop->PairPackages.Add(std::make_shared<PairPackageData>(packageIdx, pairIdx, false, 0, tables_));
}

// Undoes an offer together with its purchase mark: the active record, the live list entry, one
// purchase entry and the matching pair record. Parts that are absent are skipped.
void ShopSystem::RemovePackage(int packageIdx, int pairIdx) {
  ShopData* shop = Shop();
  if (!shop) return;
  std::shared_ptr<PackageData> first;
  if (shop->TryGetPackage(packageIdx, first)) {
    shop->ActivePackages.Remove(first);
    std::erase(timePackageList, first);
  }
  shop->PurchasePackages.Remove(packageIdx);
  std::shared_ptr<PairPackageData> pair;
  if (shop->TryGetPairPackage(packageIdx, pairIdx, pair)) shop->PairPackages.Remove(pair);
}

// Waits for the unlock of each content in the list that is still closed, then activates its
// package and presents it once no popup is in the way. Content that is already open is skipped, so
// a restart does not present the offer again.
void ShopSystem::SubscribePackage() {
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (!contents) return;
  using C = ContentsOpenIndex;
  const std::pair<C, int> offers[] = {{C::NoAdsPackPopup, 4},   {C::StarterPackPopup, 1}, {C::AttendancePackage, 34},
                                      {C::NoAdsPackHudIcon, 4}, {C::NoAdsSalePackPopup, 5}, {C::ThemePackage, 35},
                                      {C::OnePlusSixPack, 32}};
  for (const auto& offer : offers) {
    const C content = offer.first;
    const int package = offer.second;
    if (contents->IsOpen(content)) continue;
    auto& group = packageOpenDispose[static_cast<int>(content)];
    // Clearing an existing group first keeps a second call from leaving two subscriptions for the
    // same content.
    if (group)
      group->Clear();
    else
      group = std::make_unique<engine::SubscriptionGroup>();
    const bool hudIcon = content == C::NoAdsPackHudIcon;
    const int key = static_cast<int>(content);
    // The step may run long after the unlock, when this object could be gone. The weak pointer
    // lets it notice that before touching any member.
    std::weak_ptr<bool> alive = alive_;
    auto step = [this, alive, key, package, hudIcon](std::function<void()> next) {
      const auto live = alive.lock();
      // The package may have been bought while the step was waiting. Every path through the step
      // must hand on or call next, or the popups queued behind it would stay blocked.
      if (!live || !*live || !IsPurchasablePackage(package)) {
        if (next) next();
        return;
      }
      ActivePackage(package);
      // Dropping the group ends the subscription, so the offer is presented once per unlock.
      packageOpenDispose.erase(key);
      if (!hudIcon) {
        OpenPackagePopup(package, LocationPopup, std::move(next), -1);
        return;
      }
      HUDTotal* hud = Hud();
      engine::Transform* target = hud ? hud->GetPackageBtnTrans(package) : nullptr;
      const InGameSystem* game = GameSystems::Current().InGameSystem;
      const InGameMode* mode = game ? game->CurInGame.Get() : nullptr;
      // With no HUD or no button to fly to, the icon effect is skipped, but the button check and
      // the continuation still happen.
      if (!hud || !target) {
        if (hud) hud->CheckNoAdsBtn();
        if (next) next();
        return;
      }
      ProjectUtility::IconGetEffect(
          mode ? mode->CenterPos() : engine::Vector3{}, target->position(), 0 /* common icon */,
          "HUD_Icon_Package_Noads",
          [next] {
            // The HUD is looked up again because the effect ends later, and the pointer held at
            // the start may no longer be valid by then.
            if (HUDTotal* h = Hud()) h->CheckNoAdsBtn();
            if (next) next();
          },
          {}, true, "HudIcon", "Show", 0);
    };
    contents->Subscribe(
        content,
        [step] {
          if (GameRoot* root = GameRoot::GetInstance()) root->WaitNoPopupCallback(step, 1);
        },
        group.get());
  }
}

// Sends step packages back to step 0 once their reset time has come. A reset time of zero ticks
// means none is set, and clearing it here keeps the reset from repeating at the next call.
void ShopSystem::CheckStepPackageReset(engine::DateTime now) {
  ShopData* shop = Shop();
  if (!shop) return;
  for (auto& [key, step] : shop->stepPackData) {
    // A record under another index is kept as loaded, and ignored (Init warned of it).
    if (key < IAAStepPackOne || key > OnePlusSixPack) continue;
    if (!step || step->ResetTime.Ticks() == 0 || now < step->ResetTime) continue;
    step->Step = 0;
    step->ResetTime = engine::DateTime();
    if (key == OnePlusSixPack) {
      if (HUDTotal* hud = Hud()) hud->CheckOnePlusSixPackageBtn();
      // The purchase entry goes together with the progress, so IsBuyPackage does not report the
      // restarted pack as owned.
      shop->PurchasePackages.Remove(OnePlusSixPack);
    }
  }
}

bool ShopSystem::IsBuyPackage(int packageIdx) const {
  const ShopData* shop = Shop();
  return shop && shop->PurchasePackages.Contains(packageIdx);
}

std::shared_ptr<StepPackageData> ShopSystem::GetStepPackageData(int idx) const {
  const ShopData* shop = Shop();
  if (!shop) return nullptr;
  auto it = shop->stepPackData.find(idx);
  return it == shop->stepPackData.end() ? nullptr : it->second;
}

std::shared_ptr<StepPackageData> ShopSystem::GetThemePackageData() const {
  const ShopData* shop = Shop();
  return shop ? shop->themePackData : nullptr;
}

// Returns the counter for a key, creating and storing it on first use. The key doubles as the
// Shop_Data row number whose daily limit sizes the counter. Keys outside the switch, and keys
// without a row, return null and store nothing; the seasonal free box is the exception and works
// without a row.
std::shared_ptr<DailyAdsData> ShopSystem::GetDailyAdsData(Config::DailyAdsKeys key) {
  DailyAdsDict* dict = playerData_.dailyAds ? playerData_.dailyAds() : nullptr;
  if (!dict) return nullptr;
  // An entry holding a null counter counts as missing and is replaced below.
  if (auto it = dict->find(key); it != dict->end() && it->second) return it->second;
  using Key = Config::DailyAdsKeys;
  const Shop_Data* shop = tables_.GetTable<Shop_Data>();
  const Shop_DataData* row = shop ? shop->GetData(static_cast<int>(key)) : nullptr;
  const Define* define = tables_.GetTable<Define>();
  auto seconds = [define](const char* name) { return static_cast<int>(DefineExtension::FValue(define, name)); };
  int maxCount = row ? row->daily_limit() : 0;
  int coolTime = 0;
  int free = 0;
  switch (key) {
    case Key::MainShopAdsGem:
    case Key::MainShopAdsGold: break;
    // The free gem item: one free use a day.
    case Key::MainShopFreeGem: free = 1; break;
    case Key::MainShopFreeBox:
      coolTime = seconds("freebox_cooltime");
      free = 1;
      break;
    case Key::MainMiniGameChest:
    case Key::MainMiniGameChemistry:
    case Key::MainMiniGameDigkey:
    case Key::MainMiniGameLuckyBeed: coolTime = seconds("minigame_currency_free_cooltime"); break;
    case Key::SeasonalShopFreeBox:
      // Fallback limit for when the table has no row; an existing row's own limit is used
      // otherwise.
      if (!row) maxCount = 5;
      coolTime = seconds("seasonal_shop_box_cooltime");
      free = 1;
      break;
    default: return nullptr;
  }
  if (!row && key != Key::SeasonalShopFreeBox) {
    engine::Log::Warning("ShopSystem: Shop_Data has no row {} for its daily counter", static_cast<int>(key));
    return nullptr;
  }
  // Every counter made here counts down from its limit.
  auto counter = std::make_shared<DailyAdsData>(key, maxCount, -1, coolTime, free);
  (*dict)[key] = counter;
  return counter;
}

// ---------------------------------------------------------------- what is offered

namespace {

// Without a ContentsOpenSystem all content counts as closed, so no offer is unlocked by accident.
bool ContentOpen(ContentsOpenIndex key) {
  const ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}

// The seasonal stage record, when the player has one.
SeasonalStageData* SeasonalStage() {
  UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->seasonalData ? user->seasonalData->StageData.get() : nullptr;
}

}  // namespace

// A package is timed when its Package_Data row has a duration above 0; a missing table or row
// makes it untimed.
bool ShopSystem::IsTimePackage(int packageIdx) const {
  const auto* table = tables_.GetTable<Package_Data>();
  const auto* row = table ? table->GetData(packageIdx) : nullptr;
  return row && row->time() > 0;
}

// Tells whether the game has progressed far enough to offer the package, regardless of purchases.
// Numbers without a case are closed, which also keeps them out of timePackageList.
bool ShopSystem::IsOpenPackage(int packageIdx) const {
  using C = ContentsOpenIndex;
  switch (packageIdx) {
    case 1:
    case 2: return ContentOpen(C::StarterPackPopup);
    case 4: return ContentOpen(C::NoAdsPackPopup);
    case 5: return ContentOpen(C::NoAdsSalePackPopup);
    case 13: case 14: case 15: case 40: case 41: case 42: return ContentOpen(C::Manager);
    case 16: {
      const SeasonalStageData* stage = SeasonalStage();
      return stage && stage->facilityData.size() >= 3 && stage->facilityData[1] && stage->facilityData[1]->isOpen.Value();
    }
    case 18: case 19: case 20: case 21: case 22: {
      // The automation pack of facility package - 17 opens past its level 25.
      const SeasonalStageData* stage = SeasonalStage();
      // Package 22 reads facility 22 - 17 = 5, so at least six entries are needed before indexing.
      if (!stage || stage->facilityData.size() < 6) return false;
      const auto& facility = stage->facilityData[static_cast<size_t>(packageIdx - 17)];
      return facility && facility->levelProp.Value() > 25;
    }
    case 17: case 23: case 24: case 25: case 26: case 27: case 28: case 29: return ContentOpen(C::Seasonal);
    case 30: return ContentOpen(C::IAAStepPack);
    case 32: return ContentOpen(C::OnePlusSixPack);
    case 33: return ContentOpen(C::IAANewStarterPack);
    case 34: return ContentOpen(C::AttendancePackage);
    case 43: case 44: case 45: return ContentOpen(C::MiniGameEndlessPack);
    default: return false;
  }
}

// Tells whether the package may be bought now, regardless of whether it is unlocked. By default a
// package sells once; the cases cover those with daily limits, step progress or a state of their
// own.
bool ShopSystem::IsPurchasablePackage(int packageIdx) const {
  const ShopData* shop = Shop();
  if (!shop) return false;
  auto dailyLimited = [&] {
    // The Shop_Data row that sells the package holds its daily limit.
    const auto* items = tables_.GetTable<Shop_Data>();
    if (!items) return false;
    int limit = 0;
    for (const auto& row : items->DataList())
      if (row->reward_type() == static_cast<int>(Config::RewardType::Package) && row->reward_index() == packageIdx) {
        limit = row->daily_limit();
        break;
      }
    // With a limit of 3 and two recorded purchases, 2 < 3 allows another; the third closes it
    // until DailyReset. If no row sells the package, the limit stays 0 and the answer is false.
    return static_cast<int>(std::count(shop->PurchasePackages.begin(), shop->PurchasePackages.end(), packageIdx)) < limit;
  };
  switch (packageIdx) {
    case 3: return !IsBuyPackage(3);
    case 4: {
      std::shared_ptr<PackageData> sale;
      // The regular no-ads pack also steps aside while the sale version, package 5, is active, so
      // the two are not on offer together.
      return !IsBuyPackage(4) && !IsBuyPackage(5) && !IsNoAds() && !shop->TryGetPackage(5, sale);
    }
    case 5: return !IsBuyPackage(4) && !IsBuyPackage(5) && !IsNoAds();
    case 16: {
      const SeasonalStageData* stage = SeasonalStage();
      return stage && !stage->isDouble.Value() && !IsBuyPackage(16);
    }
    case 29: case 36: case 37: case 38: case 39: return dailyLimited();
    case 30: case 31: case 33: return false;
    case 32: {
      const auto step = GetStepPackageData(32);
      // No record yet means no step has been taken, so the pack can be bought.
      return !step || step->Step < OnePlusSixMaxStep;
    }
    case 34: return shop->attPackData && shop->attPackData->rewardedStep < AttPackageMaxDay;
    // Can be bought repeatedly: earlier purchases are not consulted, just whether the minigame is
    // open.
    case 43: case 44: case 45: return ContentOpen(ContentsOpenIndex::MiniGameOpen);
    default: return !IsBuyPackage(packageIdx);
  }
}

// An existing pair record decides for itself; without one the package-wide rule applies.
bool ShopSystem::IsPurchasablePackage(int packageIdx, int pairIdx) const {
  const ShopData* shop = Shop();
  std::shared_ptr<PairPackageData> pair;
  if (shop && shop->TryGetPairPackage(packageIdx, pairIdx, pair)) return pair->IsPurchasablePackage();
  return IsPurchasablePackage(packageIdx);
}

// Rebuilds the live list of timed offers from the saved records. Records that are locked or no
// longer purchasable stay saved and are merely left out, so they can appear after a later rebuild.
void ShopSystem::InitPackage() {
  timePackageList.clear();
  ShopData* shop = Shop();
  if (!shop) return;
  const auto* table = tables_.GetTable<Package_Data>();
  for (const auto& record : shop->ActivePackages) {
    if (!record) continue;
    const auto* row = table ? table->GetData(record->Index) : nullptr;
    if (row && row->time() >= 1 && IsOpenPackage(record->Index) && IsPurchasablePackage(record->Index))
      timePackageList.push_back(record);
  }
  CheckPackageOpen();
}

// The one-second tick. Expired offers are noted while the lists are walked and removed afterwards,
// so a quiet tick changes no list and rebuilds nothing.
void ShopSystem::UpdateOneSecond() {
  ShopData* shop = Shop();
  if (!shop) return;
  const engine::DateTime now = TimeSystem::GetCurTime();
  bool changed = false;
  bool expired = false;
  for (const auto& record : timePackageList) {
    record->UpdateRemainTime(now);
    if (record->RemainTimeProperty.Value() <= 0) expired = changed = true;
  }
  // By index from the back: a removal tells the HUD, which may read the lists again; the steady tick allocates
  // nothing.
  for (int i = shop->ManagerPackages.Count() - 1; i >= 0; --i) {
    // A removal can trigger handlers that shorten the list further, so the index is checked again
    // before use.
    if (i >= shop->ManagerPackages.Count()) continue;
    const std::shared_ptr<ManagerPackageData> offer = shop->ManagerPackages[i];
    offer->UpdateRemainTime(now);
    if (offer->remainTime.Value() < 1) {
      shop->ManagerPackages.Remove(offer);
      changed = true;
    }
  }
  for (int i = shop->PairPackages.Count() - 1; i >= 0; --i) {
    if (i >= shop->PairPackages.Count()) continue;
    const std::shared_ptr<PairPackageData> pair = shop->PairPackages[i];
    // A bought pair does not expire; its record has to remain as proof of the purchase.
    if (pair->IsPurchase.Value()) continue;
    pair->UpdateRemainTime(now);
    if (pair->RemainTimeProperty.Value() < 1) shop->PairPackages.Remove(pair);
  }
  if (changed) {
    if (expired) {
      // Expired records are collected first because erasing from timePackageList during its own
      // loop would invalidate the iteration. They must also leave ActivePackages before
      // InitPackage runs, since it reads that list.
      std::vector<std::shared_ptr<PackageData>> ended;
      for (const auto& record : timePackageList)
        if (record->RemainTimeProperty.Value() <= 0) ended.push_back(record);
      for (const auto& record : ended) {
        std::erase(timePackageList, record);
        shop->ActivePackages.Remove(record);
      }
    }
    InitPackage();
  }
  // The theme window's countdown.
  if (themePackageEndTime.Ticks() == 0) return;
  // The cast drops fractions, so with 0.4 seconds left the value is already 0 and the window
  // closes on this tick.
  themePackageRemainTime.SetValue(static_cast<int>((themePackageEndTime - now).TotalSeconds()));
  if (themePackageRemainTime.Value() > 0) return;
  // Cleared before InitThemePackage, so an end time set by that call is not wiped out.
  themePackageEndTime = engine::DateTime();
  InitThemePackage();
  if (HUDTotal* hud = Hud()) hud->CheckPackageBtn(static_cast<int>(PackageIdx::ThemePack));
  if (GameRoot* root = GameRoot::GetInstance())
    if (PageShop* page = root->UISystem().GetUI<PageShop>()) page->RefreshCurPage();
}

// ---------------------------------------------------------------- manager offers

int ShopSystem::GetManagerPackIdx(int grade, int level) {
  if (grade < 1 || grade > 3) return -1;
  if (level == 2) return static_cast<int>(PackageIdx::ManagerPackG1_Level3) + grade - 1;
  if (level == 3) return static_cast<int>(PackageIdx::ManagerPackG1_Level5) + grade - 1;
  return -1;
}

// Drops the offer for this manager, if there is one, then reinitialises the manager packages in
// either case.
void ShopSystem::RemoveManagerPack(int managerIdx) {
  ShopData* shop = Shop();
  if (!shop) return;
  for (const auto& offer : shop->ManagerPackages)
    if (offer && offer->mIdx == managerIdx) {
      // A copy: the element itself goes with the removal.
      const std::shared_ptr<ManagerPackageData> found = offer;
      shop->ManagerPackages.Remove(found);
      break;
    }
  InitManagerPackage();
}

std::shared_ptr<ManagerPackageData> ShopSystem::GetManagerPackageData(int managerIdx) const {
  const ShopData* shop = Shop();
  if (!shop) return nullptr;
  for (const auto& offer : shop->ManagerPackages)
    if (offer && offer->mIdx == managerIdx) return offer;
  return nullptr;
}

// Creates a timed offer with the cards and potions a manager needs for the next goal: from level 2
// to 3, or from level 3 to 5. Other levels get no offer.
void ShopSystem::AddManagerPackage(int mIdx, int curLevel) {
  ShopData* shop = Shop();
  const ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  const Manager_InfoData* info = managers ? managers->GetManagerInfoTd(mIdx) : nullptr;
  if (!shop || !info || (curLevel != 2 && curLevel != 3)) return;
  const int goal = curLevel == 2 ? 3 : 5;
  int cards = 0, potions = 0;
  // Sums the cost of each level up to, but not including, the goal: from level 3 that is rows 3
  // and 4. A missing row ends the sum early with what has been added so far.
  for (int level = curLevel; level < goal; ++level) {
    const Manager_UpgradeData* up = managers->GetManagerUpTd(mIdx, level);
    if (!up) break;
    cards += up->need_card();
    potions += up->need_potion();
  }
  // An offer needs both ingredients; if either total is 0, none is made.
  if (cards == 0 || potions == 0) return;
  const int pIdx = GetManagerPackIdx(info->grade(), curLevel);
  const auto* table = tables_.GetTable<Package_Data>();
  const auto* row = table && pIdx >= 0 ? table->GetData(pIdx) : nullptr;
  if (!row) {
    engine::Log::Warning("ShopSystem: no Package_Data row {} for the offer of manager {}", pIdx, mIdx);
    return;
  }
  // One offer per manager: a new one replaces the old. This comes after all the checks, so a
  // failed attempt leaves the earlier offer in place.
  for (const auto& offer : shop->ManagerPackages)
    if (offer && offer->mIdx == mIdx) {
      shop->ManagerPackages.Remove(offer);
      break;
    }
  auto offer = std::make_shared<ManagerPackageData>();
  offer->mIdx = mIdx;
  offer->curLevel = curLevel;
  offer->cardCount = cards;
  offer->potionCount = potions;
  offer->endTime = TimeSystem::GetCurTime().AddMinutes(row->time());
  // The table's time is in minutes and the countdown in seconds, so 90 becomes 5400.
  offer->remainTime.SetValue(row->time() * 60);
  offer->pIdx = row->index();
  shop->ManagerPackages.Add(offer);
  InitPackage();
}

// ---------------------------------------------------------------- attendance

void ShopSystem::SetAttPreviewNoti(bool on) {
  ShopData* shop = Shop();
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!shop || !shop->attPackData) return;
  const int stage = user && user->mainData ? user->mainData->CurStageIdx : 0;
  const bool value = on && !IsBuyPackage(static_cast<int>(PackageIdx::AttendanceFive)) &&
                     shop->attPackData->previewStage < stage;
  if (GameNotificationSystem* hub = GameSystems::Current().GameNotification)
    if (auto entry = hub->GetData(GameNotificationSystem::NotificationCategory::AttendanceNewReward, -1, -1))
      entry->on.SetValue(value);
  if (value) shop->attPackData->previewStage = stage;
}

}  // namespace Kestrune
