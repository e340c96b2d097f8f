// Real-money purchases: the store round trip, the grant that runs once per store order, and the kinds of
// payload a purchase can grant.
#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "core/tables/DefineExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "services/IStoreProvider.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/PluginSystem.h"
#include "services/PopupDataSave.h"
#include "services/UserSegmentSystem.h"
#include "shop/InterstitialSystem.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/PopupMessage.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

namespace {

UserDataSystem* User() { return GameSystems::Current().UserData; }

// "kind:argument" split at the first colon; a payload without one is all kind.
std::pair<std::string, std::string> SplitPayload(const std::string& payload) {
  // "package:23:1" gives "package" and "23:1"; later colons stay in the argument for its own
  // parser.
  const size_t colon = payload.find(':');
  if (colon == std::string::npos) return {payload, {}};
  return {payload.substr(0, colon), payload.substr(colon + 1)};
}

// A whole decimal int, nothing around it.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  // from_chars takes a minus sign but no plus and no leading space. "12a" stops before the end and
  // an overflowing number sets ec, so both fail.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// "N" or "N:P": a package index and a pair index (-1 without one).
bool ParsePackageArgument(const std::string& argument, int& pid, int& pairIdx) {
  // "33" gives 33 and -1, "23:1" gives 23 and 1. "23:" fails, because the empty part after the
  // colon is no number.
  const size_t colon = argument.find(':');
  pairIdx = -1;
  if (colon == std::string::npos) return ParseInt(argument, pid);
  return ParseInt(std::string_view(argument).substr(0, colon), pid) &&
         ParseInt(std::string_view(argument).substr(colon + 1), pairIdx);
}

// The packages whose payload may carry a pair index; the "package" check refuses a pair on any
// other.
bool IsPairPackage(int pid) { return pid == 23 || pid == 24 || pid == 29; }

// Both parameters are taken by value, so they live in the coroutine while it waits. Real time is
// used so that a paused or slowed game does not stretch the time-out.
engine::Routine PurchaseTimeout(double seconds, std::function<void()> action) {
  co_await engine::WaitForSecondsRealtime(seconds);
  action();
}

void ShowBasicLoading(bool show) {
  GameRoot* root = GameRoot::GetInstance();
  Loading* loading = root ? root->GetLoadingObj(LoadingType::Basic) : nullptr;
  if (!loading) return;
  if (show)
    loading->Show(false);
  else
    loading->Hide(true, {});
}

void ShowToastKey(const std::string& key) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<PopupToastmessageSimple>([key](PopupToastmessageSimple* toast) { toast->ShowKey(key); });
}

}  // namespace

// Callbacks still held by the store, the time-out or the popup queue read this flag before they
// touch the system.
ShopSystem::~ShopSystem() { *alive_ = false; }

// The override wins over the platform's store; the result is null with neither an override nor a
// GameRoot.
IStoreProvider* ShopSystem::Store() const {
  if (storeOverride_) return storeOverride_;
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->PluginSystem().Store() : nullptr;
}

// A product counts as sold when one of the four tables that carry product ids lists it. An empty
// id is refused first, since rows without a product could match it.
bool ShopSystem::IsKnownProduct(const std::string& productId) const {
  if (productId.empty()) return false;
  auto sells = [&](const auto* table) {
    if (!table) return false;
    for (const auto& row : table->DataList())
      if (row && row->product_id() == productId) return true;
    return false;
  };
  return sells(tables_.GetTable<Shop_Data>()) || sells(tables_.GetTable<Step_Package>()) ||
         sells(tables_.GetTable<Oneplussix_Package>()) || sells(tables_.GetTable<Theme_Package>());
}

void ShopSystem::RegisterPurchaseGrant(const std::string& kind, PurchaseCanGrant canGrant, PurchaseGrant grant) {
  // Registering a kind again replaces its earlier handlers.
  grants_[kind] = {std::move(canGrant), std::move(grant)};
}

// Asked before any money is taken: the kind needs both handlers, and its own check must accept the
// argument.
bool ShopSystem::CanGrantPayload(const std::string& payload) const {
  const auto [kind, argument] = SplitPayload(payload);
  const auto it = grants_.find(kind);
  return it != grants_.end() && it->second.canGrant && it->second.grant && it->second.canGrant(argument);
}

void ShopSystem::InappPurchase(const std::string& product_id, int /*itemIdx*/, int location,
                               std::function<void()> OnSuccess, std::function<void()> OnFailed,
                               const std::string& payload) {
  IStoreProvider* store = Store();
  // The first reason that holds is the one logged. A refusal runs OnFailed before this call
  // returns and leaves a purchase already under way untouched.
  const char* refusal = state == ShopState::Purchasing ? "another purchase is under way"
                        : !IsKnownProduct(product_id)  ? "the store does not sell it"
                        : !CanGrantPayload(payload)    ? "nothing grants its payload"
                        : !store                       ? "there is no store"
                                                       : nullptr;
  if (refusal) {
    engine::Log::Warning("ShopSystem: purchase of \"{}\" (payload \"{}\") refused: {}", product_id, payload, refusal);
    if (OnFailed) OnFailed();
    return;
  }
  ShowBasicLoading(true);
  state = ShopState::Purchasing;
  curLocation = location;
  // Ties the time-out and the store's answer to this purchase. If purchase 1 timed out and 2 is
  // running, a late answer to 1 carries serial 1 and cannot end 2.
  const uint64_t serial = ++purchaseSerial_;
  // Set before the store is called, because a store that answers at once must already find the
  // live purchase.
  live_ = std::make_unique<LivePurchase>(LivePurchase{serial, std::move(OnSuccess), std::move(OnFailed)});
  std::weak_ptr<bool> alive = alive_;
  if (GameRoot* root = GameRoot::GetInstance())
    root->StartCoroutine(PurchaseTimeout(kPurchaseTimeoutSeconds, [this, alive, serial] {
      const auto live = alive.lock();
      // No live purchase means it has been answered; another serial means a newer one is running.
      // Either way this time-out has nothing left to end.
      if (!live || !*live || !live_ || live_->serial != serial) return;
      engine::Log::Warning("ShopSystem: the store did not answer within {} s", kPurchaseTimeoutSeconds);
      FailLivePurchase();
    }));
  store->Purchase(product_id, payload, [this, alive, serial](StoreResult result, const StoreTransaction& t) {
    const auto live = alive.lock();
    if (live && *live) OnStoreAnswer(serial, result, t);
  });
}

void ShopSystem::EndLivePurchase() {
  ShowBasicLoading(false);
  state = ShopState::None;
}

void ShopSystem::FailLivePurchase() {
  // Taken out of live_ and the state reset before the callback runs, so onFailed may start a new
  // purchase straight away.
  std::unique_ptr<LivePurchase> purchase = std::move(live_);
  EndLivePurchase();
  if (purchase && purchase->onFailed)
    purchase->onFailed();
  else
    ShowToastKey("str_purchase_fail");
}

void ShopSystem::OnStoreAnswer(uint64_t serial, StoreResult result, const StoreTransaction& transaction) {
  // False for an answer that comes after the time-out, whether or not another purchase has begun
  // since.
  const bool isLive = live_ && live_->serial == serial;
  if (result != StoreResult::Success) {
    engine::Log::Warning("ShopSystem: the purchase of \"{}\" was {}", transaction.productId,
                         result == StoreResult::Cancelled ? "cancelled" : "refused by the store");
    // A late refusal is only logged, since the time-out has already reported the failure.
    if (isLive) FailLivePurchase();
    return;
  }
  // A late answer (after the time-out) is paid all the same: it is granted like a delivery after a restart.
  std::unique_ptr<LivePurchase> purchase;
  if (isLive) purchase = std::move(live_);
  // The loading screen and state end before the grant, so onSuccess can open popups or start
  // another purchase.
  if (purchase) EndLivePurchase();
  std::vector<Config::RewardInfo> goods;
  DeliverTransaction(transaction, goods);
  // A late answer stops here: its callbacks went with the time-out, so it has its goods but nobody
  // to tell.
  if (!purchase) return;
  if (purchase->onSuccess) purchase->onSuccess();
  AfterPurchaseSave();
}

// Grants one store order, saves and then finishes it at the store. False means nothing could grant
// it, and the order stays with the store for a later try. True does not promise a save: a failed
// one leaves the order unfinished too.
bool ShopSystem::DeliverTransaction(const StoreTransaction& transaction, std::vector<Config::RewardInfo>& goods) {
  ShopData* shop = Shop();
  UserDataSystem* user = User();
  IStoreProvider* store = Store();
  const auto [kind, argument] = SplitPayload(transaction.payload);
  const auto entry = grants_.find(kind);
  if (!shop || !user || !store || entry == grants_.end() || !entry->second.grant) {
    engine::Log::Warning("ShopSystem: order {} (payload \"{}\") has nothing to grant it yet; it stays unfinished",
                         transaction.orderId, transaction.payload);
    return false;
  }
  // An order already granted skips to the save and the finish. This is the way of an order whose
  // grant was saved but which the store had not yet closed.
  if (!shop->IsGrantedOrder(transaction.orderId)) {
    // Done on the first purchase of a product; a repeat leaves the list and the interstitials as
    // they are.
    if (!user->BuyInappIds.Contains(transaction.productId)) {
      user->BuyInappIds.Add(transaction.productId);
      if (GameRoot* root = GameRoot::GetInstance()) root->InterstitialSystem().SetRun(false);
    }
    if (IsNoAdsProductID(transaction.productId)) NoAds.SetValue(IsNoAds());
    if (GameRoot* root = GameRoot::GetInstance()) root->UserSegmentSystem().SendFastSegment();
    ProjectUtility::SendMarketingLogByInApp(transaction.productId);
    user->AddRecordCount(Config::RecordCountKeys::BuyInAppCountTotal, 1);
    // Worked out for the analytics event alone, where -1 means no package. "package:33" gives 33,
    // and "shop:N" gives a package when row N rewards one.
    int packageIdx = -1;
    if (kind == "package") {
      int pair = -1;
      ParsePackageArgument(argument, packageIdx, pair);
    } else if (kind == "shop") {
      int row = 0;
      const auto* items = tables_.GetTable<Shop_Data>();
      const Shop_DataData* td = items && ParseInt(argument, row) ? items->GetData(row) : nullptr;
      if (td && td->reward_type() == static_cast<int>(Config::RewardType::Package)) packageIdx = td->reward_index();
    }
    KrAnalyticsProp::InAppPurchaseEvent(transaction.currency, transaction.productId, transaction.price,
                                        transaction.orderId, packageIdx);
    // The grant and the order id change the data with no save between them here, so the save below
    // holds both.
    goods = entry->second.grant(argument);
    std::vector<std::string> unfinished;
    // Handed over with the new id are the orders the store still holds as pending, which could be
    // delivered again.
    for (const StoreTransaction& t : store->PendingTransactions()) unfinished.push_back(t.orderId);
    shop->AddGrantedOrder(transaction.orderId, unfinished);
  }
  // Finished only once a save holds the order: a crash before that delivers it again, and the saved id stops a
  // second grant.
  const SaveResult saved = user->SaveFile();
  // A failed save must not finish the order: the store would forget it while the goods exist in
  // memory alone.
  if (saved == SaveResult::Written)
    store->Finish(transaction.orderId);
  else
    engine::Log::Warning("ShopSystem: order {} was granted but not saved; it stays unfinished at the store",
                         transaction.orderId);
  return true;
}

// Delivers what the store still holds, such as orders paid just before the game closed, and shows
// the goods of all of them in one popup.
void ShopSystem::DeliverPendingPurchases() {
  IStoreProvider* store = Store();
  if (!store || !Shop()) return;
  std::vector<Config::RewardInfo> shown;
  for (const StoreTransaction& t : store->PendingTransactions()) {
    std::vector<Config::RewardInfo> goods;
    DeliverTransaction(t, goods);
    // `goods` stays empty for an order granted earlier or one that cannot be granted yet, so
    // neither is shown.
    shown.insert(shown.end(), goods.begin(), goods.end());
  }
  GameRoot* root = GameRoot::GetInstance();
  if (shown.empty() || !root) return;
  // The goods are already in the data at this point; the popup only tells of them, so losing it
  // loses nothing.
  root->WaitNoPopupCallback(
      [shown](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        if (!r) {
          if (next) next();
          return;
        }
        r->UISystem().OpenUI<PopupPurchaseDone>(
            [shown](PopupPurchaseDone* popup) {
              popup->CloseAllObj();
              popup->SetReward(shown);
            },
            next);
      },
      1);
}

// Step 9 of a purchase: the cloud copy, or the reminder to sign in so the purchase is not lost with the device.
void ShopSystem::AfterPurchaseSave() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataSystem* user = User();
  if (!root || !user) return;
  // With a user id the data goes to the cloud without asking; without one the player gets the
  // reminder below.
  if (KrPlatformLoginProp::CurrentUserId()) {
    const engine::DateTime now = TimeSystem::GetCurTime();
    // The login time is stamped on the data of the game being played, and before the save so that
    // the saved copy has it.
    if (root->CurGameType == GameType::Seasonal) {
      if (user->seasonalData) user->seasonalData->LastLoginTime = now;
    } else if (user->mainData && user->mainData->StageData) {
      user->mainData->StageData->LastLoginTime = now;
    }
    user->Save(false);
    // The upload waits until after the local save and looks the GameRoot up again when it runs.
    root->WaitEndFrameCallback(
        [] {
          if (GameRoot* r = GameRoot::GetInstance()) r->PluginSystem().DataProp.UpLoadData();
        },
        1);
    return;
  }
  root->UISystem().OpenUI<PopupMessage>([](PopupMessage* box) {
    box->Show(
        "str_popup_data_title", "str_purchase_save",
        [] {
          if (GameRoot* r = GameRoot::GetInstance())
            r->UISystem().OpenUI<PopupDataSave>([](PopupDataSave* save) { save->SetAutoSave(true); });
        },
        [] {
          if (GameRoot* r = GameRoot::GetInstance()) r->UISystem().CloseUI<PopupMessage>();
        },
        "str_okay", "str_cancel", true);
  });
}

// ---------------------------------------------------------------- what payloads grant

std::vector<Config::RewardInfo> ShopSystem::GrantPackageRewards(int pid, Config::GemLogPlace place) {
  std::vector<Config::RewardInfo> goods;
  UserDataSystem* user = User();
  const auto* table = tables_.GetTable<Package_Data>();
  const auto* row = table ? table->GetData(pid) : nullptr;
  if (!user || !row) return goods;
  const auto& types = row->reward_type();
  const auto& idxs = row->reward_idx();
  const auto& values = row->reward_value();
  // The three lists are read side by side, so the shortest sets the count: with 3 types, 3 indexes
  // and 2 values, two rewards are granted.
  const size_t n = std::min({types.size(), idxs.size(), values.size()});
  for (size_t i = 0; i < n; ++i) {
    // For money the table value is a number of income units: 3 at an academy reward of 500 grants
    // 1500. Other rewards are granted as written.
    engine::BigInteger amount(values[i]);
    // Money rewards scale with the academy's income.
    if (types[i] == Config::TypeCurrency && idxs[i] == Config::IdMoney) amount = amount * ProjectUtility::GetAcademyReward();
    user->SetReward(types[i], idxs[i], amount, true);
    ProjectUtility::SendGetGemLogCheck(types[i], idxs[i], amount, place);
    // Holds the scaled amount, so the popup shows what was really added.
    goods.emplace_back(types[i], idxs[i], amount);
  }
  return goods;
}

std::vector<Config::RewardInfo> ShopSystem::GrantPackage(int pid, int pairIdx) {
  std::vector<Config::RewardInfo> goods;
  // A pair purchase goes to ApplyPackage with its pair and reports no goods, so nothing of it is
  // listed by DeliverPendingPurchases.
  if (pairIdx >= 0) {
    ApplyPackage(pid, pairIdx);
    return goods;
  }
  // Read before the package is applied, to catch the purchase that completes the set. It goes from
  // false to true once; a later purchase finds it true already and adds no bonus.
  const bool starterBefore = IsStarterAllBuy();
  // The premium pass is recorded by the pass itself.
  ApplyPackage(pid, pid != 12, true);
  // Only these packages pay their table rewards here, under two different gem log places. For the
  // others `goods` is empty unless the starter bonus follows.
  switch (pid) {
    case 1:
    case 2:
    case 33: goods = GrantPackageRewards(pid, Config::GemLogPlace::inapp); break;
    case 36:
    case 37:
    case 38:
    case 39: goods = GrantPackageRewards(pid, Config::GemLogPlace::minigamepackage); break;
    default: break;
  }
  if (!starterBefore && IsStarterAllBuy()) {
    // Both starter packs bought: their bonus gems, once.
    const int gems = static_cast<int>(DefineExtension::FValue(tables_.GetTable<Define>(), "starter_package_add_gem"));
    // A bonus of 0 or less in the table switches it off.
    if (UserDataSystem* user = User(); user && gems > 0) {
      user->SetReward(Config::TypeCurrency, Config::IdCash, gems, true);
      ProjectUtility::SendGetGemLogCheck(Config::TypeCurrency, Config::IdCash, gems, Config::GemLogPlace::inapp);
      goods.emplace_back(Config::TypeCurrency, Config::IdCash, gems);
    }
  }
  return goods;
}

// Registers the two payload kinds, "package:N[:P]" and "shop:N". Each gets a check, which
// InappPurchase runs before paying, and a grant, which DeliverTransaction runs after it.
void ShopSystem::RegisterShopGrants() {
  // Looks the row up at call time, so the tables need not be loaded at registration. The checks
  // keep copies of it, since this local is gone when they run.
  auto packageRow = [this](int pid) {
    const auto* table = tables_.GetTable<Package_Data>();
    return table ? table->GetData(pid) : nullptr;
  };
  RegisterPurchaseGrant(
      "package",
      [packageRow](const std::string& argument) {
        int pid = 0, pair = -1;
        if (!ParsePackageArgument(argument, pid, pair) || !packageRow(pid)) return false;
        // "23:1" passes because 23 is a pair package, while "33:1" is refused and "33" alone is
        // fine.
        return pair < 0 || IsPairPackage(pid);
      },
      [this](const std::string& argument) {
        int pid = 0, pair = -1;
        ParsePackageArgument(argument, pid, pair);
        return GrantPackage(pid, pair);
      });
  RegisterPurchaseGrant(
      "shop",
      [this, packageRow](const std::string& argument) {
        int index = 0;
        const auto* items = tables_.GetTable<Shop_Data>();
        const Shop_DataData* td = items && ParseInt(argument, index) ? items->GetData(index) : nullptr;
        if (!td) return false;
        // A row that rewards a package is only as good as that package's own row, so a missing one
        // refuses the purchase.
        if (td->reward_type() == static_cast<int>(Config::RewardType::Package)) return packageRow(td->reward_index()) != nullptr;
        // Besides packages, a shop row can grant currency or an item; any other reward type is
        // refused before the store is asked.
        return td->reward_type() == static_cast<int>(Config::RewardType::Currency) ||
               td->reward_type() == static_cast<int>(Config::RewardType::Item);
      },
      [this](const std::string& argument) {
        int index = 0;
        ParseInt(argument, index);
        const Shop_DataData* td = tables_.GetTable<Shop_Data>()->GetData(index);
        // A shop row names no pair, so the package is granted as a whole with -1.
        if (td->reward_type() == static_cast<int>(Config::RewardType::Package)) return GrantPackage(td->reward_index(), -1);
        std::vector<Config::RewardInfo> goods;
        if (UserDataSystem* user = User()) {
          // Taken as written, without the income scaling that money in a package gets: a value of
          // 3 grants 3.
          const engine::BigInteger amount(td->reward_value());
          user->SetReward(td->reward_type(), td->reward_index(), amount, true);
          ProjectUtility::SendGetGemLogCheck(td->reward_type(), td->reward_index(), amount, Config::GemLogPlace::inapp);
          goods.emplace_back(td->reward_type(), td->reward_index(), amount);
        }
        return goods;
      });
}

}  // namespace Kestrune
