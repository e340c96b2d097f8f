// The seasonal package catalogue (what each package grants) and its offers: the watches that start a package's
// offer at a fitting moment of play, the per-package offer records, their daily and per-theme resets, and the
// spotlight on a HUD package button.

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "core/effects/EffectSystem.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ShopSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/CriticMask.h"
#include "ui/FingerEffect.h"

namespace Kestrune {

namespace {

using Reward = Config::RewardInfo;
using RType = Config::RewardType;
// The reward helpers below take the type as a plain int, so the enum values are converted once
// here.
constexpr int kSManager = static_cast<int>(RType::SManager);
constexpr int kSFacility = static_cast<int>(RType::SFacility);
constexpr int kSFacilityRandom = static_cast<int>(RType::SFacility_Random);
// These numbers are package indexes in Package_Data and must agree with the literals in
// GetPackageIndexListTotal and in the reward switch, where for example 17, 27 and 28 are kStarter,
// kBest3 and kHyper.
constexpr int kRapidSupport = 29;
constexpr int kJumping = 23;
constexpr int kSuperJumping = 24;
constexpr int kHyper = 28;
constexpr int kBest3 = 27;
constexpr int kDouble = 16;
constexpr int kStarter = 17;

// Entry i of the row's reward_value; false when the row or the entry is missing.
bool Rv(const Package_DataData* row, size_t i, engine::BigInteger& out) {
  if (!row || i >= row->reward_value().size()) return false;
  out = engine::BigInteger(row->reward_value()[i]);
  return true;
}

// A missing entry is left out silently, so a short reward_value gives a shorter list. Callers must
// not expect entry i at position i of the result.
void AddRv(std::vector<Reward>& list, const Package_DataData* row, size_t i, int type, int idx) {
  engine::BigInteger value;
  if (Rv(row, i, value)) list.emplace_back(type, idx, value);
}

void AddMaterial(std::vector<Reward>& list, const Package_DataData* row, size_t i) {
  AddRv(list, row, i, Config::TypeCurrency, Config::IdSeasonalMaterial);
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Watches `value` until `fires` holds, then runs `action` once and ends the watch. The current value counts at
// once (the watch is then never kept).
template <class T, class Fires, class Action>
void WatchUntil(engine::SubscriptionGroup& group, const engine::ObservableValue<T>& value, Fires fires, Action action) {
  // Shared because the callback has to report back to the code below and may run inside Subscribe,
  // before sub exists.
  auto done = std::make_shared<bool>(false);
  engine::Subscription sub = value.Subscribe([done, fires, action](const T& v) mutable {
    // The flag is set before the action runs, so a change made by the action itself cannot fire it
    // twice.
    if (*done || !fires(v)) return;
    *done = true;
    action();
  });
  // If the action ran during Subscribe, its own Clear of the group came before this subscription
  // could join, so it is disposed of here instead of being added.
  if (*done)
    sub.Dispose();
  else
    std::move(sub).AddTo(group);
}

}  // namespace

// ---------------------------------------------------------------- the catalogue

std::vector<int> SeasonalSystem::GetPackageIndexListTotal() {
  // Decides which packages count as seasonal: GetContainsRewardPackages considers offers from this
  // list, and ResetPackages goes through it. A package left out would keep its offer and record
  // when the others are reset.
  return {16, 17, 23, 24, 28, 29, 18, 19, 20, 21, 22, 25, 26, 27};
}

// Works out what a package grants. Amounts come from reward_value by position, except for 18 to
// 22, which are computed from the upgrade table. Packages without a case, such as 16, give an
// empty list.
std::vector<Config::RewardInfo> SeasonalSystem::GetPackageRewardList(int packageIdx) const {
  std::vector<Reward> list;
  const auto* packages = tables_.GetTable<Package_Data>();
  const Package_DataData* row = packages ? packages->GetData(packageIdx) : nullptr;
  const SeasonalStageData* stage = Stage();
  switch (packageIdx) {
    case 17: {
      AddRv(list, row, 0, kSManager, GetGlobalRewardManagerIdx());
      AddRv(list, row, 1, kSManager, GetGlobalSpeedManagerIdx());
      if (stage && !stage->facilityData.empty() && stage->facilityData[0])
        AddRv(list, row, 2, kSFacility, stage->facilityData[0]->idx);
      AddMaterial(list, row, 3);
      break;
    }
    // These grant what the facility's manager needs to reach auto_manager_lv, so the amounts
    // follow from the upgrade table and the package row is not read.
    case 18: case 19: case 20: case 21: case 22: {
      auto facility = GetFacilityDataByPackage(packageIdx);
      const Seasonal_Facility_InfoData* info = facility ? GetFacilityTd(facility->idx) : nullptr;
      const int managerIdx = facility ? GetFacilityManagerIdx(facility->idx) : -1;
      if (!facility || managerIdx < 0) break;
      const int needLv = info ? info->auto_manager_lv() : 0;
      int64_t elixir = 0, cards = 0;
      // Adds up the steps below needLv, whatever level the manager has now. With auto_manager_lv 3
      // and need_card 2, 4 and 8 at levels 1, 2 and 3, levels 1 and 2 give 6 cards; a manager not
      // yet recruited makes it 7.
      if (const auto* upgrades = tables_.GetTable<Seasonal_Manager_Upgrade>())
        for (const auto& up : upgrades->DataList())
          if (up && up->manager_index() == managerIdx && up->level() < needLv) {
            elixir += up->need_elixir();
            cards += up->need_card();
          }
      auto manager = GetManagerData(managerIdx);
      // A manager not recruited yet spends its first card on recruiting.
      if (!manager || (manager->level.Value() < 1 && manager->count.Value() < 1)) cards += 1;
      list.emplace_back(Config::TypeCurrency, Config::IdSeasonalMaterial, engine::BigInteger(elixir));
      list.emplace_back(kSManager, managerIdx, engine::BigInteger(cards));
      break;
    }
    case 25:
      // No facility is fixed yet: DrawBestPackRewards turns this entry into rewards for the
      // facilities it draws.
      AddRv(list, row, 0, kSFacilityRandom, 0);
      AddMaterial(list, row, 1);
      break;
    case 26: {
      if (!stage || stage->facilityData.empty()) break;
      // Positions 3 and 4 of the facility list use row entries 0 and 1. If one facility is
      // missing, the other still keeps its own entry.
      for (size_t pos : {size_t{3}, size_t{4}}) {
        if (pos >= stage->facilityData.size() || !stage->facilityData[pos]) continue;
        const int managerIdx = GetFacilityManagerIdx(stage->facilityData[pos]->idx);
        if (managerIdx >= 0) AddRv(list, row, pos - 3, kSManager, managerIdx);
      }
      AddMaterial(list, row, 2);
      break;
    }
    case 27:
    case 28:
      AddRv(list, row, 0, kSManager, GetGlobalRewardManagerIdx());
      AddRv(list, row, 1, kSManager, GetGlobalSpeedManagerIdx());
      AddMaterial(list, row, 2);
      break;
    default: break;
  }
  return list;
}

// Serves packages tied to one facility: entry 0 is for its manager, entry 1 for the facility
// itself and entry 2 for material. A negative facilityIdx means no tie and goes to the general
// list. A facility without a record or a manager gives an empty list.
std::vector<Config::RewardInfo> SeasonalSystem::GetPackageRewardList(int packageIdx, int facilityIdx) const {
  if (facilityIdx < 0) return GetPackageRewardList(packageIdx);
  std::vector<Reward> list;
  const auto* packages = tables_.GetTable<Package_Data>();
  const Package_DataData* row = packages ? packages->GetData(packageIdx) : nullptr;
  if (!GetFacilityData(facilityIdx)) return list;
  const int managerIdx = GetFacilityManagerIdx(facilityIdx);
  if (managerIdx < 0) return list;
  AddRv(list, row, 0, kSManager, managerIdx);
  AddRv(list, row, 1, kSFacility, facilityIdx);
  AddMaterial(list, row, 2);
  return list;
}

// Finds the package to suggest for a wanted reward. The running offer that contains it and ends
// soonest is taken, a matching pair offer overrides that, and kRapidSupport is the fallback.
// subIdx returns the facility of a pair offer or of the fallback, otherwise -1.
int SeasonalSystem::GetContainsRewardPackages(int rewardType, int idx, int& subIdx) const {
  subIdx = -1;
  int best = kRapidSupport;
  int bestTime = INT_MAX;
  ShopSystem* shop = Shop();
  const ShopData* data = userData_.ShopData.get();
  auto holds = [rewardType, idx](const std::vector<Reward>& rewards) {
    return std::any_of(rewards.begin(), rewards.end(), [&](const Reward& r) { return r.IsSameKey(rewardType, idx); });
  };
  if (shop && data) {
    const std::vector<int> total = GetPackageIndexListTotal();
    for (const auto& offer : data->ActivePackages) {
      if (!offer || !Contains(total, offer->Index) || !shop->IsPurchasablePackage(offer->Index)) continue;
      const int remain = offer->RemainTimeProperty.Value();
      // With matching offers at 600 and 300 left, the second is taken; at equal times the first
      // stays. Testing the time first spares building a reward list that could not win.
      if (remain >= bestTime || !holds(GetPackageRewardList(offer->Index))) continue;
      bestTime = remain;
      best = offer->Index;
    }
    // A matching pair offer wins whatever the remaining times: it is the facility's own.
    for (const auto& pair : data->PairPackages) {
      if (!pair || !Contains(total, pair->PackageIndex) || pair->IsPurchase.Value()) continue;
      if (!holds(GetPackageRewardList(pair->PackageIndex, pair->Index))) continue;
      best = pair->PackageIndex;
      subIdx = pair->Index;
    }
  }
  if (best != kRapidSupport) return best;
  // kRapidSupport may itself have matched as a pair above, so the facility is worked out afresh
  // from the wanted reward: the facility asked for, or the one the wanted manager belongs to.
  subIdx = -1;
  if (rewardType == kSFacility) {
    subIdx = idx;
  } else if (rewardType == kSManager) {
    const auto* managers = tables_.GetTable<Seasonal_Manager_Info>();
    if (const Seasonal_Manager_InfoData* row = managers ? managers->GetData(idx) : nullptr) subIdx = row->facility_index();
  }
  return kRapidSupport;
}

// Rolls the random part of package 25, grants the result and keeps it in lastBestPackRewards. A
// second call rolls and grants again, so code that only displays the roll should read the stored
// list.
std::vector<Config::RewardInfo> SeasonalSystem::DrawBestPackRewards() {
  std::vector<int> candidates =
      neighbours_.randomFacilityList ? neighbours_.randomFacilityList() : ProjectUtility::GetSeasonalRandomFacilityList();
  std::vector<Reward> drawn;
  for (const Reward& reward : GetPackageRewardList(25)) {
    if (reward.type != kSFacilityRandom) {
      drawn.push_back(reward);
      continue;
    }
    // Without candidates the random part is dropped, while the fixed rewards are still granted.
    if (candidates.empty()) continue;
    // Summed per facility, in the order of each facility's first draw.
    std::vector<std::pair<int, int64_t>> counts;
    const int64_t amount = reward.value.ToInt64();
    // Makes one draw per unit, repeats allowed. For an amount of 5 and draws 12, 11, 12, 12, 11
    // the result is facility 12 with 3 and facility 11 with 2. The index relies on Range leaving
    // out its upper bound.
    for (int64_t i = 0; i < amount; ++i) {
      const int facility = candidates[static_cast<size_t>(Range(0, static_cast<int>(candidates.size())))];
      auto it = std::find_if(counts.begin(), counts.end(), [facility](const auto& c) { return c.first == facility; });
      if (it == counts.end())
        counts.emplace_back(facility, 1);
      else
        ++it->second;
    }
    for (const auto& [facility, count] : counts) drawn.emplace_back(kSFacility, facility, engine::BigInteger(count));
  }
  for (const Reward& reward : drawn) userData_.SetReward(reward);
  lastBestPackRewards = drawn;
  return drawn;
}

// ---------------------------------------------------------------- the offers

ShopSystem* SeasonalSystem::Shop() const {
  // A hook in neighbours_ takes precedence over the game's own shop. With neither hook nor
  // GameRoot the result is null, so callers have to test it.
  if (neighbours_.shop) return neighbours_.shop();
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->ShopSystem() : nullptr;
}

// Hands a step to the popup queue. The step receives a continuation and must call it or pass it
// on, otherwise the queue keeps waiting. The state may change before the step runs, which is why
// the steps below ask IsPurchasablePackage again. Without a hook or GameRoot the step is dropped.
void SeasonalSystem::QueueOffer(std::function<void(std::function<void()>)> step) {
  if (neighbours_.waitNoPopup) {
    neighbours_.waitNoPopup(std::move(step), 1);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->WaitNoPopupCallback(std::move(step), 1);
  }
}

// The record steers which watch is built. Making an offer writes 1, which the daily reset turns
// into 0 for the automate and the two jumping packages. ResetPackages writes -1, as does
// SubscribeBestPack when a running offer is removed.
int SeasonalSystem::PackRecord(int package) const {
  return userData_.GetRecordValue(Config::RecordKeys::SPackageOpen, package);
}
int SeasonalSystem::PackRecord(int package, int facility) const {
  return userData_.GetRecordValue(Config::RecordKeys::SPackageOpen, package, facility);
}
void SeasonalSystem::SetPackRecord(int package, int value) {
  userData_.SetRecordValue(Config::RecordKeys::SPackageOpen, value, package);
}
// The value comes last here, while SetRecordValue takes it before the keys. Leaving out the
// facility still compiles, because it selects the other overload and writes a different record.
void SeasonalSystem::SetPackRecord(int package, int facility, int value) {
  userData_.SetRecordValue(Config::RecordKeys::SPackageOpen, value, package, facility);
}

// Builds the watches anew from the current records and offers. Gains in levels or clicks count
// from this moment: a facility that had won 4 of the 5 levels needed starts again at 0.
void SeasonalSystem::SubscribePackage() {
  DisposePackages();
  SubscribeDoublePack();
  SubscribeAutomate();
  SubscribeJumping();
  SubscribeSuperJumping();
  SubscribeBestPack();
  SubscribeHyperPack();
}

// This also ends the watch that keeps MultiRevenue in step with isDouble, since
// SubscribeDoublePack stores it in the same map; it returns when the packages are subscribed
// again.
void SeasonalSystem::DisposePackages() {
  for (auto& [key, group] : packageDispose) group.Clear();
  packageDispose.clear();
  for (auto& [key, group] : pairPackageDispose) group.Clear();
  pairPackageDispose.clear();
}

// Keeps two watches in one group: one sets MultiRevenue to Multiple or 1, the other offers package
// 16 when the second facility opens.
void SeasonalSystem::SubscribeDoublePack() {
  SeasonalStageData* stage = Stage();
  if (!stage) return;
  engine::SubscriptionGroup& group = packageDispose[kDouble];
  group.Clear();
  stage->isDouble.Subscribe([this](bool on) { MultiRevenue.SetValue(on ? Multiple : 1); }).AddTo(group);
  // The offer watch is not needed when the double is already on, or when the second facility is
  // absent or already open. The MultiRevenue watch above stays in each of these cases.
  if (stage->isDouble.Value() || stage->facilityData.size() < 2 || !stage->facilityData[1] ||
      stage->facilityData[1]->isOpen.Value())
    return;
  // Stays until the next rebuild: an open facility does not close again.
  stage->facilityData[1]->isOpen
      .Subscribe([this](bool open) {
        if (!open) return;
        QueueOffer([this](std::function<void()> next) {
          ShopSystem* shop = Shop();
          if (!shop || !shop->IsPurchasablePackage(kDouble)) {
            if (next) next();
            return;
          }
          shop->ActivePackage(kDouble);
          // The HUD shows the double-revenue button once it has been offered.
          SetPackRecord(kDouble, 1);
          if (GameRoot* root = GameRoot::GetInstance())
            if (HUDSeasonalTotal* hud = root->UISystem().GetUI<HUDSeasonalTotal>()) hud->CheckPackageBtn(kDouble);
          if (neighbours_.openPackagePopup)
            neighbours_.openPackagePopup(kDouble, ShopSystem::LocationPopup, std::move(next));
          else
            shop->OpenPackagePopup(kDouble, ShopSystem::LocationPopup, std::move(next), -1);
        });
      })
      .AddTo(group);
}

// The queued step for both automate watches. A purchasable package is started and recorded either
// way; the spotlight follows only while the facility is not automated, and otherwise the queue
// goes on at once.
void SeasonalSystem::AutomateOffer(int package, std::function<void()> next) {
  ShopSystem* shop = Shop();
  if (!shop || !shop->IsPurchasablePackage(package)) {
    if (next) next();
    return;
  }
  shop->ActivePackage(package);
  auto facility = GetFacilityDataByPackage(package);
  SetPackRecord(package, 1);
  if (facility && !facility->isAuto.Value())
    FocusPackageBtn(package, std::move(next), -1);
  else if (next)
    next();
}

// Works in two stages per package. Until the shop reports it open, the watch waits for the
// facility to reach level 26. After that a new offer comes after ten clicks, provided the record
// is 0, the package is purchasable and not running, and the facility is not automated.
void SeasonalSystem::SubscribeAutomate() {
  ShopSystem* shop = Shop();
  const ShopData* data = userData_.ShopData.get();
  for (int p : GetPackageIndexListAutomate()) {
    auto f = GetFacilityDataByPackage(p);
    if (!f) continue;
    auto offer = [this, p] {
      QueueOffer([this, p](std::function<void()> next) { AutomateOffer(p, std::move(next)); });
    };
    engine::SubscriptionGroup& group = packageDispose[p];
    group.Clear();
    if (!shop || !shop->IsOpenPackage(p)) {
      // A facility already at level 26 or more fires at once, inside this call.
      WatchUntil(group, f->levelProp, [](int level) { return level >= 26; }, [this, p, offer] {
        offer();
        packageDispose[p].Clear();
      });
      continue;
    }
    std::shared_ptr<PackageData> running;
    if (PackRecord(p) != 0 || !shop->IsPurchasablePackage(p) || (data && data->TryGetPackage(p, running)) ||
        f->isAuto.Value())
      continue;
    // Clicks are measured from the building of the watch: a count of 37 now fires at 47.
    const int old = f->clickCount.Value();
    WatchUntil(group, f->clickCount, [old](int count) { return count - old >= 10; }, [this, p, offer] {
      offer();
      packageDispose[p].Clear();
    });
  }
}

// Builds one watch per facility unless its offer is already running. The record picks the kind:
// ResetPackages leaves -1, so a new theme waits for level 101; that offer sets 1, the daily reset
// turns it into 0, and the five-level watch applies from then on.
void SeasonalSystem::SubscribeJumping() {
  SeasonalStageData* stage = Stage();
  const ShopData* data = userData_.ShopData.get();
  if (!stage || stage->facilityData.empty()) return;
  for (const auto& f : stage->facilityData) {
    if (!f) continue;
    const int fid = f->idx;
    const auto key = std::make_pair(kJumping, fid);
    if (auto it = pairPackageDispose.find(key); it != pairPackageDispose.end()) it->second.Clear();
    std::shared_ptr<PairPackageData> pair;
    if (data && data->TryGetPairPackage(kJumping, fid, pair)) continue;
    engine::SubscriptionGroup& group = pairPackageDispose[key];
    if (PackRecord(kJumping, fid) != 0) {
      // Offer A: the level 101 reached exactly (a jump past it does not count).
      WatchUntil(group, f->levelProp, [](int level) { return level == 101; }, [this, fid, key] {
        QueueOffer([this, fid](std::function<void()> next) {
          ShopSystem* shop = Shop();
          if (shop && shop->IsPurchasablePackage(kJumping, fid)) {
            shop->ActivePackage(kJumping, fid);
            SetPackRecord(kJumping, fid, 1);
            FocusPackageBtn(kJumping, std::move(next), fid);
            return;
          }
          // The record is set even though nothing was offered, so that after the next daily reset
          // the five-level watch takes over.
          SetPackRecord(kJumping, fid, 1);
          if (next) next();
        });
        pairPackageDispose[key].Clear();
      });
    } else {
      // Offer B: five levels gained since the watches were built.
      const int old = f->levelProp.Value();
      WatchUntil(group, f->levelProp, [old](int level) { return level - old >= 5; }, [this, fid, key] {
        QueueOffer([this, fid](std::function<void()> next) {
          ShopSystem* shop = Shop();
          // An earlier offer for this facility is taken away first, and the purchase test runs
          // after that. If the test fails the record stays 0, so the next rebuild sets up the same
          // watch again.
          if (shop) shop->RemovePackage(kJumping, fid);
          if (shop && shop->IsPurchasablePackage(kJumping, fid)) {
            shop->ActivePackage(kJumping, fid);
            SetPackRecord(kJumping, fid, 1);
            FocusPackageBtn(kJumping, std::move(next), fid);
            return;
          }
          if (next) next();
        });
        pairPackageDispose[key].Clear();
      });
    }
  }
}

// Works as a set of states per facility. Record 0 waits for five levels. Otherwise the facility's
// jumping offer leads: while it is missing its arrival is awaited, while unbought its purchase or
// removal, and once bought, a record of -1 waits for level 500 and any other record for nothing.
void SeasonalSystem::SubscribeSuperJumping() {
  SeasonalStageData* stage = Stage();
  ShopData* data = userData_.ShopData.get();
  if (!stage || stage->facilityData.empty() || !data) return;
  for (const auto& f : stage->facilityData) {
    if (!f) continue;
    const int fid = f->idx;
    const auto key = std::make_pair(kSuperJumping, fid);
    if (auto it = pairPackageDispose.find(key); it != pairPackageDispose.end()) it->second.Clear();
    std::shared_ptr<PairPackageData> pair;
    if (data->TryGetPairPackage(kSuperJumping, fid, pair)) continue;
    engine::SubscriptionGroup& group = pairPackageDispose[key];
    // A change in the jumping offer moves the facility to another state, and the method runs again
    // to find it. The loop clears each group before refilling it, so no watch is doubled, but the
    // five-level counts of other facilities start afresh too.
    auto again = [this, key] {
      pairPackageDispose[key].Clear();
      SubscribeSuperJumping();
    };
    std::shared_ptr<PairPackageData> jump;
    const bool hasJump = data->TryGetPairPackage(kJumping, fid, jump);
    if (PackRecord(kSuperJumping, fid) == 0) {
      // Offer C: five levels gained.
      const int old = f->levelProp.Value();
      WatchUntil(group, f->levelProp, [old](int level) { return level - old >= 5; }, [this, fid, key] {
        QueueOffer([this, fid](std::function<void()> next) {
          ShopSystem* shop = Shop();
          if (shop) shop->RemovePackage(kSuperJumping, fid);
          if (shop && shop->IsPurchasablePackage(kSuperJumping, fid)) {
            shop->ActivePackage(kSuperJumping, fid);
            SetPackRecord(kSuperJumping, fid, 1);
            FocusPackageBtn(kSuperJumping, std::move(next), fid);
            return;
          }
          if (next) next();
        });
        pairPackageDispose[key].Clear();
      });
    } else if (!hasJump) {
      data->PairPackages.ObserveAdd()
          .Subscribe([again, fid](const engine::ListAddEvent<std::shared_ptr<PairPackageData>>& e) {
            if (e.value && e.value->PackageIndex == kJumping && e.value->Index == fid) again();
          })
          .AddTo(group);
    } else if (!jump->IsPurchase.Value()) {
      // Either event ends this state: removal leads back to waiting for a new jumping offer, and
      // purchase can lead on to the level 500 watch.
      data->PairPackages.ObserveRemove()
          .Subscribe([again, jump](const engine::ListRemoveEvent<std::shared_ptr<PairPackageData>>& e) {
            if (e.value == jump) again();
          })
          .AddTo(group);
      jump->IsPurchase
          .Subscribe([again](bool bought) {
            if (bought) again();
          })
          .AddTo(group);
    } else if (PackRecord(kSuperJumping, fid) == -1) {
      // Offer D: the jumping offer bought and the facility at level 500.
      WatchUntil(group, f->levelProp, [](int level) { return level >= 500; }, [this, fid, key] {
        QueueOffer([this, fid](std::function<void()> next) {
          ShopSystem* shop = Shop();
          ShopData* shopData = userData_.ShopData.get();
          std::shared_ptr<PairPackageData> existing;
          // An offer for this facility may have been started while the step waited in the queue,
          // so its absence is tested here again.
          if (shop && shop->IsPurchasablePackage(kSuperJumping, fid) &&
              !(shopData && shopData->TryGetPairPackage(kSuperJumping, fid, existing))) {
            shop->ActivePackage(kSuperJumping, fid);
            SetPackRecord(kSuperJumping, fid, 1);
            FocusPackageBtn(kSuperJumping, std::move(next), fid);
            return;
          }
          if (next) next();
        });
        pairPackageDispose[key].Clear();
      });
    }
  }
}

// Several of these packages can be queued by the same opening, and one spotlight serves them
// together. The first step that finds its record at -1 writes 1 for the whole list; the steps
// after it see 1, start their offers and go on without a spotlight.
void SeasonalSystem::BestOffer(int package, std::function<void()> next) {
  ShopSystem* shop = Shop();
  if (!shop || !shop->IsPurchasablePackage(package)) {
    if (next) next();
    return;
  }
  shop->ActivePackage(package);
  if (PackRecord(package) != -1) {
    if (next) next();
    return;
  }
  // The first pack of the opening to run is the one pointed at.
  for (int p : GetPackageIndexListBest()) SetPackRecord(p, 1);
  FocusPackageBtn(package, std::move(next), -1);
}

// Offers the best packages when the facility at position 3 opens or, if that one is open already,
// the one at position 4. A package that is already running gets no opening watch, just the one for
// its removal.
void SeasonalSystem::SubscribeBestPack() {
  SeasonalStageData* stage = Stage();
  ShopData* data = userData_.ShopData.get();
  ShopSystem* shop = Shop();
  if (!stage || stage->facilityData.empty() || !data) return;
  // Positions count from 0, so 3 is the fourth entry of the list. A position past the end gives
  // null.
  auto openAt = [stage](size_t pos) -> SeasonalFacilityData* {
    return pos < stage->facilityData.size() ? stage->facilityData[pos].get() : nullptr;
  };
  for (int p : GetPackageIndexListBest()) {
    if (auto it = packageDispose.find(p); it != packageDispose.end()) it->second.Clear();
    if (!shop || !shop->IsPurchasablePackage(p)) continue;
    engine::SubscriptionGroup& group = packageDispose[p];
    auto offer = [this, p] {
      QueueOffer([this, p](std::function<void()> next) { BestOffer(p, std::move(next)); });
    };
    std::shared_ptr<PackageData> running;
    if (!data->TryGetPackage(p, running)) {
      SeasonalFacilityData* third = openAt(3);
      SeasonalFacilityData* fourth = openAt(4);
      // When both facilities are open there is no opening left to wait for, and only the removal
      // watch below is set.
      if (third && third->isOpen.Value()) {
        if (fourth && !fourth->isOpen.Value())
          WatchUntil(group, fourth->isOpen, [](bool open) { return open; }, [this, p, offer] {
            offer();
            packageDispose[p].Clear();
          });
      } else if (third) {
        // Stays until the next rebuild: the facility does not close again.
        third->isOpen
            .Subscribe([offer](bool open) {
              if (open) offer();
            })
            .AddTo(group);
      }
    }
    data->ActivePackages.ObserveRemove()
        .Subscribe([this, p](const engine::ListRemoveEvent<std::shared_ptr<PackageData>>& e) {
          if (!e.value || e.value->Index != p) return;
          // The record has to be -1 before the next offer, or BestOffer would skip the spotlight.
          // The rebuild then chooses the facility to wait for by what is open now.
          packageDispose[p].Clear();
          SetPackRecord(p, -1);
          SubscribeBestPack();
        })
        .AddTo(group);
  }
}

// Package 28 follows the purchase of 27, so the watch is built only while 27 is unbought and 28
// can be bought. Purchases of other packages are ignored and leave the watch in place.
void SeasonalSystem::SubscribeHyperPack() {
  ShopSystem* shop = Shop();
  ShopData* data = userData_.ShopData.get();
  if (!shop || !data || !shop->IsPurchasablePackage(kHyper) || shop->IsBuyPackage(kBest3)) return;
  engine::SubscriptionGroup& group = packageDispose[kHyper];
  group.Clear();
  data->PurchasePackages.ObserveAdd()
      .Subscribe([this](const engine::ListAddEvent<int>& e) {
        if (e.value != kBest3) return;
        QueueOffer([this](std::function<void()> next) {
          ShopSystem* s = Shop();
          if (s && s->IsPurchasablePackage(kHyper)) {
            s->ActivePackage(kHyper);
            FocusPackageBtn(kHyper, std::move(next), -1);
          } else if (next) {
            next();
          }
        });
        packageDispose[kHyper].Clear();
      })
      .AddTo(group);
}

// Record 1 becomes 0, so the automate and jumping packages can be offered again; a record of -1 is
// left alone. The records have to change before SubscribePackage, which reads them to choose its
// watches.
void SeasonalSystem::DailyResetPackage() {
  for (int p : GetPackageIndexListAutomate())
    if (PackRecord(p) == 1) SetPackRecord(p, 0);
  if (PackRecord(kStarter) != -1) SetPackRecord(kStarter, -1);
  if (SeasonalStageData* stage = Stage()) {
    for (int package : {kJumping, kSuperJumping})
      for (const auto& f : stage->facilityData)
        if (f && PackRecord(package, f->idx) == 1) SetPackRecord(package, f->idx, 0);
  }
  // Repeats until Remove finds nothing more, since the list may hold the index several times.
  if (ShopData* data = userData_.ShopData.get())
    while (data->PurchasePackages.Remove(kRapidSupport)) {
    }
  // Outside the seasonal game the watches are left as they are.
  if (CurGameType() == GameType::Seasonal) SubscribePackage();
}

// Puts the seasonal packages back to the start of a theme, with offers removed and records at -1.
// Pair packages are handled per facility and skipped without a stage. No watches are built here,
// so SubscribePackage has to follow for the new records to take effect.
void SeasonalSystem::ResetPackages() {
  ShopSystem* shop = Shop();
  SeasonalStageData* stage = Stage();
  for (int p : GetPackageIndexListTotal()) {
    if (IsPairPackage(p)) {
      if (!stage) continue;
      for (const auto& f : stage->facilityData) {
        if (!f) continue;
        if (shop) shop->RemovePackage(p, f->idx);
        if (PackRecord(p, f->idx) != -1) SetPackRecord(p, f->idx, -1);
      }
      continue;
    }
    if (shop) shop->RemovePackage(p, -1);
    if (PackRecord(p) != -1) SetPackRecord(p, -1);
  }
  if (ShopData* data = userData_.ShopData.get())
    while (data->PurchasePackages.Remove(kRapidSupport)) {
    }
}

// ---------------------------------------------------------------- the spotlight on a HUD button

void SeasonalSystem::FocusPackageBtn(int packageIdx, std::function<void()> actionOnEnd, int subIdx) {
  // Points the player at a package button: the HUD is blocked, the mask is loaded over it, and a
  // click on the mask releases the HUD. actionOnEnd lets the offer queue go on; with no active
  // HUD, no button or a touch lock it is called at once. A hook in neighbours_ replaces the whole
  // sequence.
  if (neighbours_.focusPackageBtn) {
    neighbours_.focusPackageBtn(packageIdx, std::move(actionOnEnd), subIdx);
    return;
  }
  // Captures by reference, so it may serve only the returns within this call. The callbacks that
  // run later hold their own copy of actionOnEnd.
  auto end = [&actionOnEnd] {
    if (actionOnEnd) actionOnEnd();
  };
  GameRoot* root = GameRoot::GetInstance();
  HUDSeasonalTotal* hud = root ? root->UISystem().GetUI<HUDSeasonalTotal>() : nullptr;
  if (!hud || !hud->gameObject()->activeInHierarchy()) return end();
  engine::Transform* target = hud->GetPackageBtnTrans(packageIdx, subIdx);
  if (hud->isTouchLock() || !target) return end();

  hud->CheckPackageBtnFold(packageIdx, subIdx);
  hud->SetTouchBlock(true);
  // A press begun before the block could otherwise still go on, so the active buttons under the
  // canvas are told to cancel.
  if (engine::Canvas* canvas = root->UISystem().WorldCanvas())
    for (ButtonPressed* pressed : canvas->gameObject()->GetComponentsInChildren<ButtonPressed>(false)) pressed->OnCancel();

  // The button may be destroyed while the mask loads, so the later steps go through this reference
  // and test it for null.
  engine::Ref<engine::Transform> targetRef(target);
  // Looks the HUD up again instead of keeping the pointer, since it may be gone by the time of the
  // click or the failure.
  auto release = [] {
    if (GameRoot* r = GameRoot::GetInstance())
      if (HUDSeasonalTotal* h = r->UISystem().GetUI<HUDSeasonalTotal>()) h->SetTouchBlock(false);
  };
  // A spotlight that cannot load must not leave the HUD blocked nor the queue waiting.
  auto fail = [release, actionOnEnd](const char* why) {
    engine::Log::Warning("SeasonalSystem: the package spotlight \"{}\" {}; the offer goes on without it",
                         CriticMask::kAssetKey, why);
    release();
    if (actionOnEnd) actionOnEnd();
  };
  if (!engine::AssetStore::Exists(CriticMask::kAssetKey)) return fail("cannot be loaded");
  engine::AssetStore::InstantiateAsync(CriticMask::kAssetKey, root->UISystem().UIRootT())
      .Completed([this, packageIdx, targetRef, release, fail, actionOnEnd](const engine::InstantiateOperation& op) {
        engine::GameObject* instance = op.Result();
        CriticMask* mask = instance ? instance->GetComponent<CriticMask>() : nullptr;
        engine::Transform* t = targetRef.Get();
        // Without a mask or a target there is nothing to point with or at. The instance is given
        // back before the offer goes on.
        if (!mask || !t) {
          if (instance) engine::AssetStore::ReleaseOrDestroy(instance);
          fail(mask ? "lost its target" : "holds no mask");
          return;
        }
        engine::Ref<CriticMask> maskRef(mask);
        mask->Init(
            t->gameObject(),
            [maskRef, targetRef] {
              CriticMask* m = maskRef.Get();
              engine::Transform* tt = targetRef.Get();
              GameRoot* r = GameRoot::GetInstance();
              if (!m || !tt || !r) return;
              // Clicks on the mask are held off until the finger effect is enabled, when
              // actionOnEnable turns them on again.
              m->isClickable = false;
              r->EffectSystem().Play<FingerEffect>(
                  tt->position(),
                  [maskRef](FingerEffect* finger) {
                    finger->actionOnEnable = [maskRef, finger] {
                      if (CriticMask* mm = maskRef.Get()) mm->isClickable = true;
                      GameRoot* rr = GameRoot::GetInstance();
                      // If a popup is open by then the finger is stopped, but the mask stays
                      // clickable so that the HUD can still be released.
                      if (rr && rr->UISystem().GetOpenPopupCount() > 0)
                        rr->EffectSystem().Stop<FingerEffect>();
                    };
                  },
                  tt);
            },
            1.5f, 0.0f);
        // The touch block set before loading lasts until this click.
        mask->actionOnClick.AddListener(release);
        // The click does not continue the queue itself: the continuation is left with the shop for
        // this package's popup.
        if (actionOnEnd)
          if (ShopSystem* shop = Shop()) shop->SetCallbackPackagePopup(packageIdx, actionOnEnd);
      });
}

}  // namespace Kestrune
