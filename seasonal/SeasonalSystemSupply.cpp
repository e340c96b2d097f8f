// The elixir and gold supplies, the offline income check and the seasonal part of the daily reset.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Seasonal_Define.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalAdsElixir.h"
#include "seasonal/screens/PopupSeasonalAdsMoney.h"
#include "seasonal/screens/PopupSeasonalOfflineReward.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

// The tick division truncates toward zero, so 2.9 seconds count as 2, and a "to" that lies before
// "from" gives a negative result. Clamping in 64 bits first keeps a huge gap from wrapping when it
// is cast to int.
int WholeSeconds(engine::DateTime from, engine::DateTime to) {
  const int64_t seconds = (to - from).Ticks() / engine::TimeSpan::TicksPerSecond;
  return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

// Package ids for the no-ads offer. CheckSupplyNoAds prefers the sale id when ShopData has that
// package and falls back to kNoAds otherwise.
constexpr int kNoAds = 4;
constexpr int kNoAdsSale = 5;
constexpr int kLocationPopup = 1;

}  // namespace

// The neighbours_ callback, when set, takes the place of the shop lookup. With neither a callback
// nor a GameRoot the answer is false, so callers treat the player as not owning it.
bool SeasonalSystem::OwnsNoAds() const {
  if (neighbours_.ownsNoAds) return neighbours_.ownsNoAds();
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ShopSystem().NoAds.Value();
}

// ---------------------------------------------------------------- offline income

engine::BigInteger SeasonalSystem::GetOfflineReward() const {
  // The result is income per minute, summed over automated facilities only. It is zero while the
  // content is closed or no stage is loaded, which also stops CheckOfflineReward.
  const SeasonalStageData* stage = Stage();
  if (!isContentOpen || !stage) return engine::BigInteger(0);
  const auto* upgrades = tables_.GetTable<Seasonal_Facility_Upgrade>();
  engine::BigInteger sum(0);
  for (const auto& facility : stage->facilityData) {
    if (!facility || !facility->isAuto.Value()) continue;
    const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(facility->idx) : nullptr;
    // A facility without an upgrade row counts with a base time of 1. The cast drops fractions, so
    // a time below one second becomes 0 and needs the max() below to avoid dividing by zero.
    const int time = static_cast<int>(GetFacilityTime(row ? row->base_time() : 1, -1));
    // Scaling by 1000 keeps three decimals through the integer division. A reward of 7 every 4
    // seconds gives 7000 / 4 = 1750, times 60 = 105000, over 1000 = 105 per minute; unscaled, 7 /
    // 4 would be 1 and the result 60.
    engine::BigInteger perMinute = GetFacilityReward(facility->idx, -1) * 1000;
    perMinute /= std::max(time, 1);
    perMinute *= 60;
    perMinute /= 1000;
    sum += perMinute;
  }
  return sum;
}

void SeasonalSystem::CalculateGoldSupplyReward() {
  // Multiplying before dividing by 60 preserves precision: 105 per minute with a multiple of 600
  // gives 63000 / 60 = 1050, while dividing first would give 600. CheckSupply may be watching this
  // value, so setting it can switch the gold supply on.
  goldSupplyReward.SetValue(GetOfflineReward() * seasonal_gold_supply_multiple / 60);
}

int SeasonalSystem::ReadOfflineTime(int& cache, const char* key) const {
  // In the cache, -1 means "not read yet". A failed lookup leaves it at -1, so the table is tried
  // again on the next call.
  if (cache != -1) return cache;
  const auto* define = tables_.GetTable<Seasonal_Define>();
  const Seasonal_DefineData* row = define ? define->GetData(key) : nullptr;
  if (!row) {
    // One flag serves both keys, so after the first missing row, later misses are silent even for
    // the other key.
    if (!offlineKeyWarned_) engine::Log::Warning("SeasonalSystem: Seasonal_Define has no row \"{}\"; no offline reward", key);
    offlineKeyWarned_ = true;
    return -1;
  }
  cache = row->value();
  return cache;
}

int SeasonalSystem::GetOfflineMinTime() const {
  return ReadOfflineTime(seasonal_offline_reward_min_time, "seasonal_offline_reward_min_time");
}
int SeasonalSystem::GetOfflineMaxTime() const {
  return ReadOfflineTime(seasonal_offline_reward_max_time, "seasonal_offline_reward_max_time");
}

// Returns true only when the reward was handed to a popup or to the neighbours_ callback. On
// false, onClose has not been stored or run, so the caller must continue by itself.
bool SeasonalSystem::CheckOfflineReward(const std::function<void()>& onClose, bool onPause) {
  if (CurGameType() != GameType::Seasonal || GetOfflineReward() <= 0) return false;
  const UserDataSeasonal* data = userData();
  if (!data) return false;
  const int diff = WholeSeconds(data->LastLoginTime, TimeSystem::GetCurTime());
  const int min = GetOfflineMinTime();
  // Rejecting a minimum of 1 or less also catches the -1 from a missing row. A clock set back
  // gives a negative diff, which fails the second test.
  if (min <= 1 || diff < min) return false;
  // The maximum is only checked for being usable here; diff is passed on without being capped.
  const int max = GetOfflineMaxTime();
  if (max <= 1) return false;
  if (neighbours_.offlinePopup) return neighbours_.offlinePopup(diff, onClose, onPause);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  // A popup still on screen is extended instead of reopened, because the opening path below clears
  // the callbacks already queued on it.
  if (onPause) {
    PopupSeasonalOfflineReward* shown = root->UISystem().GetUI<PopupSeasonalOfflineReward>();
    if (shown && shown->gameObject()->activeInHierarchy()) {
      if (onClose) shown->actionsAfterHide.push_back(onClose);
      shown->AddTime(diff);
      return true;
    }
  }
  root->UISystem().OpenUI<PopupSeasonalOfflineReward>(
      [diff, onClose](PopupSeasonalOfflineReward* popup) {
        popup->Set(diff);
        // Callbacks left from an earlier opening are dropped so that they don't run again when
        // this one hides.
        popup->actionsAfterHide.clear();
        if (onClose) popup->actionsAfterHide.push_back(onClose);
      });
  return true;
}

// ---------------------------------------------------------------- supplies

void SeasonalSystem::CheckSupply() {
  // This method reruns itself from its own watches, so the old subscriptions must go first;
  // otherwise each pass would add duplicates.
  supplyDisposables.Clear();
  SeasonalStageData* stage = Stage();
  if (!stage) return;
  std::vector<std::shared_ptr<SeasonalFacilityData>> facilities;
  for (const auto& f : stage->facilityData)
    if (f) facilities.push_back(f);
  if (facilities.size() < 2) return;

  // A watch is handed the current value first, which never meets its condition: only a later change counts.
  auto later = [this](auto& observable, auto condition) {
    // Each subscription gets its own flag, held by shared pointer so that copies of the callback
    // agree on whether the first value has passed.
    auto seen = std::make_shared<bool>(false);
    observable.AsObservable()
        .Subscribe([this, seen, condition](const auto& value) {
          if (!*seen) {
            *seen = true;
            return;
          }
          if (condition(value)) CheckSupply();
        })
        .AddTo(supplyDisposables);
  };

  // A copy is sorted because the gold part below uses the stage's own order. With idx values 3, 1,
  // 2 the elixir depends on idx 2, while facilities[1] is idx 1.
  auto byIndex = facilities;
  std::sort(byIndex.begin(), byIndex.end(), [](const auto& a, const auto& b) { return a->idx < b->idx; });
  const auto& second = byIndex[1];
  IsActiveElixirSupply.SetValue(second->isOpen.Value());
  if (!second->isOpen.Value()) {
    auto elixir = stage->elixirSupplyData;
    auto seen = std::make_shared<bool>(false);
    second->isOpen.AsObservable()
        .Subscribe([this, seen, elixir](const bool& open) {
          if (!*seen) {
            *seen = true;
            return;
          }
          if (!open) return;
          // When the second facility opens, the cooldown ends at once and the supply is marked
          // ready. CheckSupply then refreshes the active flag and rebuilds the watches.
          if (elixir) elixir->CoolTime = TimeSystem::GetCurTime();
          isReadyElixirSupply.SetValue(true);
          CheckSupply();
        })
        .AddTo(supplyDisposables);
  }

  // With exactly two facilities only the elixir is evaluated, and IsActiveGoldSupply keeps its
  // previous value.
  if (facilities.size() < 3) return;
  const bool automated =
      std::any_of(facilities.begin(), facilities.end(), [](const auto& f) { return f->isAuto.Value(); });
  const auto& f1 = facilities[1];
  const int firstStep = FirstLevelStep(f1->idx);
  const bool levelled = f1->levelProp.Value() >= firstStep;
  IsActiveGoldSupply.SetValue(automated && levelled && goldSupplyReward.Value() > 0);
  if (IsActiveGoldSupply.Value()) return;
  // Only the first unmet condition is watched: automation, then level, then a positive reward.
  // When it is met, CheckSupply runs again and moves on to the next one.
  if (!automated) {
    for (const auto& f : facilities) later(f->isAuto, [](const bool& on) { return on; });
  } else if (!levelled) {
    later(f1->levelProp, [firstStep](const int& level) { return level >= firstStep; });
  } else {
    later(goldSupplyReward, [](const engine::BigInteger& reward) { return reward > 0; });
  }
}

int SeasonalSystem::FirstLevelStep(int facility) const {
  const auto* upgrades = tables_.GetTable<Seasonal_Facility_Upgrade>();
  const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(facility) : nullptr;
  // INT_MAX stands for "no step known", so a facility without a usable row doesn't pass the level
  // test in practice.
  return row && !row->level_step().empty() ? row->level_step().front() : INT_MAX;
}

// Works from the stage data directly instead of the IsActive flags CheckSupply maintains. For gold
// it doesn't look at goldSupplyReward, so it can be true while the flag is still false.
bool SeasonalSystem::IsActiveSupply(SupplyType supplyType) const {
  const SeasonalStageData* stage = Stage();
  if (!stage) return false;
  std::vector<std::shared_ptr<SeasonalFacilityData>> facilities;
  for (const auto& f : stage->facilityData)
    if (f) facilities.push_back(f);
  switch (supplyType) {
    case SupplyType::Gold: {
      if (facilities.size() <= 1) return false;
      const auto* upgrades = tables_.GetTable<Seasonal_Facility_Upgrade>();
      const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(facilities[1]->idx) : nullptr;
      if (!row || row->level_step().empty() || facilities[1]->levelProp.Value() < row->level_step().front()) return false;
      return std::any_of(facilities.begin(), facilities.end(), [](const auto& f) { return f->isAuto.Value(); });
    }
    case SupplyType::Elixir: {
      if (facilities.size() < 2) return false;
      std::sort(facilities.begin(), facilities.end(), [](const auto& a, const auto& b) { return a->idx < b->idx; });
      return facilities[1]->isOpen.Value();
    }
  }
  return false;
}

void SeasonalSystem::OnClickSupply(SupplyType supplyType) {
  if (neighbours_.openSupplyPopup) {
    neighbours_.openSupplyPopup(static_cast<int>(supplyType));
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (supplyType == SupplyType::Gold) root->UISystem().OpenUI<PopupSeasonalAdsMoney>();
  else if (supplyType == SupplyType::Elixir) root->UISystem().OpenUI<PopupSeasonalAdsElixir>();
}

// Claims a supply: checks that it is ready, updates its counters and cooldown, then passes
// currency and amount to the reward effect. The state changes before the effect starts, so a
// second call during the animation is turned away.
void SeasonalSystem::GetSupplyReward(SupplyType supplyType, engine::Transform* target) {
  SeasonalStageData* stage = Stage();
  if (!stage) return;
  int currency = 0;
  engine::BigInteger amount(0);
  if (supplyType == SupplyType::Gold) {
    SeasonalGoldSupplyData* gold = stage->goldSupplyData.get();
    if (!gold || !IsActiveGoldSupply.Value() || !gold->isWait.Value()) return;
    currency = Config::IdSeasonalMoney;
    amount = goldSupplyReward.Value();
    gold->DailyCount.SetValue(gold->DailyCount.Value() + 1);
    // The count already includes this claim. With a limit of 3, the third claim makes 3 < 3 false
    // and parks the timer at INT32_MAX until DailyReset sets it to zero.
    const int limit = OwnsNoAds() ? seasonal_gold_supply_daily_limit_noads : seasonal_gold_supply_daily_limit;
    gold->RemainTime.SetValue(gold->DailyCount.Value() < limit ? seasonal_gold_supply_cooltime + 1 : INT32_MAX);
    gold->isWait.SetValue(false);
  } else if (supplyType == SupplyType::Elixir) {
    SeasonalElixirSupplyData* elixir = stage->elixirSupplyData.get();
    if (!elixir || !IsActiveElixirSupply.Value() || !isReadyElixirSupply.Value()) return;
    const auto* supplies = tables_.GetTable<Seasonal_Elixir_Supply>();
    // The row is found before anything changes, so a missing one leaves level, experience and
    // cooldown untouched. The amount comes from the level held before a possible level-up.
    const Seasonal_Elixir_SupplyData* row = supplies ? supplies->GetData(elixir->Level.Value()) : nullptr;
    if (!row) {
      engine::Log::Warning("SeasonalSystem: Seasonal_Elixir_Supply has no row {}; no elixir", elixir->Level.Value());
      return;
    }
    currency = Config::IdSeasonalMaterial;
    amount = engine::BigInteger(row->elixir_count());
    // With 5 experience needed, a claim at 4 reaches 5, raises the level and restarts at 0. At the
    // top level there is no raise, and the clamp holds the value at 5.
    elixir->Exp = std::clamp(elixir->Exp + 1, 0, std::max(row->exp(), 0));
    int top = 0;
    for (const auto& r : supplies->DataList()) top = std::max(top, r->level());
    if (elixir->Exp >= row->exp() && elixir->Level.Value() < top) {
      elixir->Level.SetValue(elixir->Level.Value() + 1);
      elixir->Exp = 0;
    }
    // CoolTime stores the moment the cooldown ends, not a duration.
    elixir->CoolTime = TimeSystem::GetCurTime().AddSeconds(elixir_get_after_cooltime);
    isReadyElixirSupply.SetValue(false);
    elixir->Count += 1;
  } else {
    return;
  }
  auto onEnd = [this] { CheckSupplyNoAds(); };
  if (neighbours_.flyReward) {
    neighbours_.flyReward(currency, amount, onEnd);
  } else {
    GoodsEffectOptions options;
    options.isCenterStart = target == nullptr;
    if (target) options.startPos = target->position();
    options.delayOnEnd = 0.5f;
    options.OnEnd = onEnd;
    ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, currency, amount, std::move(options));
  }
  UpdateOneSecond();
}

void SeasonalSystem::ResetGoldSupplyTime() {
  SeasonalStageData* stage = Stage();
  if (!stage || !stage->goldSupplyData) return;
  // Starts a full cooldown without touching DailyCount, so this doesn't use up one of the day's
  // claims.
  stage->goldSupplyData->RemainTime.SetValue(seasonal_gold_supply_cooltime);
  stage->goldSupplyData->isWait.SetValue(false);
}

// Offers the no-ads package after a claim, unless it is owned or openNoAds is already set on the
// stage. The offer is handed to a wait for open popups to finish, so it doesn't cover one.
void SeasonalSystem::CheckSupplyNoAds() {
  SeasonalStageData* stage = Stage();
  if (!stage || stage->openNoAds || OwnsNoAds()) return;
  auto step = [this](std::function<void()> next) {
    std::shared_ptr<PackageData> sale;
    const int package = userData_.ShopData && userData_.ShopData->TryGetPackage(kNoAdsSale, sale) ? kNoAdsSale : kNoAds;
    auto onClose = [this, next] {
      // The stage is fetched again because the popup may close much later, when the earlier
      // pointer could be stale.
      if (SeasonalStageData* s = Stage()) s->openNoAds = true;
      if (next) next();
    };
    if (neighbours_.openPackagePopup) {
      neighbours_.openPackagePopup(package, kLocationPopup, onClose);
    } else if (GameRoot* root = GameRoot::GetInstance()) {
      root->ShopSystem().OpenPackagePopup(package, kLocationPopup, onClose, -1);
    } else {
      // With no shop to show the offer, the step finishes as if the popup had closed, so next
      // still runs.
      onClose();
    }
  };
  if (neighbours_.waitNoPopup) {
    neighbours_.waitNoPopup(step, 1);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->WaitNoPopupCallback(step, 1);
  }
}

void SeasonalSystem::DailyReset() {
  SeasonalStageData* stage = Stage();
  if (!stage || !stage->goldSupplyData) return;
  stage->goldSupplyData->DailyCount.SetValue(0);
  // Clears the cooldown, including the INT32_MAX left by the day's last claim. Both values must be
  // reset before UpdateOneSecond works on them.
  stage->goldSupplyData->RemainTime.SetValue(0);
  UpdateOneSecond();
  if (hooks.resetDailyPackages) hooks.resetDailyPackages();
  else DailyResetPackage();
}

}  // namespace Kestrune
