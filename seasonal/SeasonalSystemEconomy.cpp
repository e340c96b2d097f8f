// The facility economy (income and price curves, rewards, times, record look-ups, facility changes) and the
// guests, orders and milestones.

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalStage.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

// ---------------------------------------------------------------- neighbours

int SeasonalSystem::Range(int min, int maxExclusive) const {
  // The upper bound is excluded, so Range(0, 10) < 5 in the methods below is an even chance. A
  // replacement function has to keep the same bounds.
  if (neighbours_.range) return neighbours_.range(min, maxExclusive);
  return engine::Random::Default().Range(min, maxExclusive);
}

int SeasonalSystem::TrophyValue(int type) const {
  if (neighbours_.trophyValue) return neighbours_.trophyValue(type);
  GameRoot* root = GameRoot::GetInstance();
  // Without a GameRoot the bonus is 0 percent, which leaves rewards and times as they are.
  return root ? root->TrophySystem().GetValueTrophy(static_cast<TrophySystem::TrophyType>(type)) : 0;
}

// ---------------------------------------------------------------- curves

void SeasonalSystem::SetTableData() {
  // The curves are rebuilt from the tables, and everything derived from them goes first. Clearing
  // orderDict also drops the open orders, which RemoveOrder allows for.
  facilityReward.clear();
  facilityPrice.clear();
  facilityEnforce.clear();
  orderDict.clear();
  const int theme = ThemeTd ? ThemeTd->theme() : -1;
  // The manager rows are collected again only when the list is empty or its first row belongs to
  // another theme. The list holds plain pointers into the table, which keeps ownership of the
  // rows.
  if (themeManagerList.empty() || !themeManagerList.front() || themeManagerList.front()->theme_index() != theme) {
    themeManagerList.clear();
    if (const auto* managers = tables_.GetTable<Seasonal_Manager_Info>())
      for (const auto& row : managers->DataList())
        if (row->theme_index() == theme) themeManagerList.push_back(row.get());
  }
  const auto* upgrades = tables_.GetTable<Seasonal_Facility_Upgrade>();
  for (const Seasonal_Manager_InfoData* manager : themeManagerList) {
    const int facility = manager->facility_index();
    // Managers without a facility of their own, with an index of 0 or below, have no curve to
    // build.
    if (facility <= 0) continue;
    // The order list is made before the row is checked, so a facility without a curve can still
    // take orders.
    if (!orderDict.count(facility)) orderDict[facility] = std::make_shared<OrderList>();
    const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(facility) : nullptr;
    if (!row) {
      engine::Log::Warning("SeasonalSystem: Seasonal_Facility_Upgrade has no row {}; the facility pays 1", facility);
      continue;
    }
    auto& income = facilityReward[facility];
    auto& price = facilityPrice[facility];
    income.clear();
    price.clear();
    const auto& steps = row->level_step();
    const auto& multiples = row->level_step_multiple();
    engine::BigInteger running(0);
    engine::BigInteger factor(1);
    size_t s = 0;
    // The price is carried in hundredths, so that small percentages are not rounded away. With a
    // base of 5 and a multiple of 110, carried goes 500, 550, 605 and the prices are 5, 5, 6; in
    // whole units, 5 * 110 / 100 would stay at 5 for good.
    engine::BigInteger carried = row->upgrade_base_gold() * 100;
    for (int level = 1; level <= row->max_level(); ++level) {
      // Steps are taken in list order and s moves only on an exact match, so level_step has to be
      // ascending. A step below the level already reached would hold back all those after it.
      if (s < steps.size() && level == steps[s]) {
        const int m = s < multiples.size() ? multiples[s] : 1;
        // A step multiplies the income so far and also sets what each further level adds. With a
        // base income of 10 and a step of 2 at level 3, the incomes are 10, 20, then 20 * 2 + 10 *
        // 2 = 60, then 80. The factor is replaced at the next step, not multiplied up.
        running *= m;
        factor = engine::BigInteger(m);
        ++s;
      }
      running += row->base_income() * factor;
      income[level] = running;
      if (level > 1) {
        carried *= row->upgrade_gold_multiple();
        carried /= 100;
      }
      price[level] = carried / 100;
    }
  }
}

engine::BigInteger SeasonalSystem::GetFacilityReward(int idx, int level) const {
  // A level of -1 stands for the facility's present level. Any other level picks only the point on
  // the income curve: the multipliers below are still the present ones, so a preview of the next
  // level shows just what that level adds.
  if (level == -1) {
    auto facility = GetFacilityData(idx);
    if (!facility) return engine::BigInteger(1);
    level = facility->levelProp.Value();
  }
  auto curve = facilityReward.find(idx);
  if (curve == facilityReward.end()) return engine::BigInteger(1);
  auto income = curve->second.find(level);
  if (income == curve->second.end()) return engine::BigInteger(1);
  engine::BigInteger m = income->second;
  // Each multiplier falls back to 1 when its manager or row is missing, so a facility without a
  // manager keeps its plain income.
  m *= GetManagerStat(GetFacilityManagerIdx(idx), -1);
  m *= GetManagerStat(GetGlobalRewardManagerIdx(), -1);
  m *= GetFacilityEnforceValue(idx, -1);
  m *= MultiRevenue.Value();
  const int bonus = TrophyValue(static_cast<int>(TrophySystem::TrophyType::Seasonal_Reward_Facility));
  // The bonus is in percent, and the product is formed before the division to keep the fraction.
  // An m of 720 with a bonus of 25 gives 720 + 180 = 900.
  return m + m * bonus / 100;
}

float SeasonalSystem::GetFacilityTime(int origin, int managerLevel) const {
  const int speed = GetGlobalSpeedManagerIdx();
  float t = static_cast<float>(origin);
  auto manager = GetManagerData(speed);
  // Before the speed manager is recruited the base time stands, whatever managerLevel is passed.
  if (manager && manager->level.Value() >= 1) {
    // The stat is clamped to the int range before the cast, so a huge value cannot turn into a
    // negative divisor.
    int v = static_cast<int>(std::clamp<int64_t>(GetManagerStat(speed, managerLevel).ToInt64(), INT32_MIN, INT32_MAX));
    if (v < 1) {
      // The insert succeeds only the first time for a manager, which limits the warning to once
      // for each, although the time is asked for often.
      if (speedWarned_.insert(speed).second)
        engine::Log::Warning("SeasonalSystem: Seasonal_Manager_Upgrade value of manager {} is below 1; read as 1",
                             speed);
      v = 1;
    }
    // The stat divides the time: an origin of 10 with a stat of 4 gives 10000 / 4 / 1000 = 2.5,
    // and a trophy bonus of 20 then brings it down to 2.
    t = static_cast<float>(origin) * 1000.0f / static_cast<float>(v) / 1000.0f;
  }
  const int bonus = TrophyValue(static_cast<int>(TrophySystem::TrophyType::Seasonal_Time_Facility));
  t = t + t * static_cast<float>(bonus) / -100.0f;
  // The floor of 1 is tested before the cap, so it wins even for an origin below 1. The cap keeps
  // a negative bonus from making the facility slower than its base time.
  if (t < 1.0f) return 1.0f;
  return std::min(t, static_cast<float>(origin));
}

engine::BigInteger SeasonalSystem::GetFacilityEnforceValue(int fid, int upgrade) const {
  if (upgrade == -1) {
    auto facility = GetFacilityData(fid);
    if (!facility) return engine::BigInteger(1);
    upgrade = facility->upgradeProp.Value();
  }
  // As in the other look-ups, a missing row means a multiplier of 1, so the result can be
  // multiplied in without a check.
  const Seasonal_Facility_EnforceData* row = GetFacilityEnforceTd(fid, upgrade);
  return row ? row->value() : engine::BigInteger(1);
}

const Seasonal_Facility_EnforceData* SeasonalSystem::GetFacilityEnforceTd(int fid, int upgrade) const {
  // The upgrade comes before the facility, in the order of the table's own key.
  const auto key = std::make_pair(upgrade, fid);
  if (auto it = facilityEnforce.find(key); it != facilityEnforce.end()) return it->second;
  const auto* enforce = tables_.GetTable<Seasonal_Facility_Enforce>();
  const Seasonal_Facility_EnforceData* row = enforce ? enforce->GetData({upgrade, fid}) : nullptr;
  // A missing row is kept as null too, so the table is not searched again for it. SetTableData
  // empties this cache.
  facilityEnforce[key] = row;
  return row;
}

// ---------------------------------------------------------------- record look-ups

std::shared_ptr<SeasonalFacilityData> SeasonalSystem::GetFacilityData(int idx) const {
  // The cached records belong to one stage, and a miss is kept as null once a stage exists. The
  // dictionary therefore has to be emptied when the stage is replaced or gains a record, or the
  // old answer comes back.
  if (auto it = facilityDataDict.find(idx); it != facilityDataDict.end()) return it->second;
  std::shared_ptr<SeasonalFacilityData> found;
  if (const SeasonalStageData* stage = Stage())
    for (const auto& facility : stage->facilityData)
      if (facility && facility->idx == idx) {
        found = facility;
        break;
      }
  // No stage yet is not an answer to keep: the stage may come.
  if (Stage()) facilityDataDict[idx] = found;
  return found;
}

const Seasonal_Facility_InfoData* SeasonalSystem::GetFacilityTd(int fid) const {
  if (auto it = facilityTdDict.find(fid); it != facilityTdDict.end()) return it->second;
  // Without a theme nothing is cached, so the look-up is tried again later. The cache key leaves
  // the theme out, which makes the entries good for a single theme.
  if (!ThemeTd) return nullptr;
  const auto* info = tables_.GetTable<Seasonal_Facility_Info>();
  const Seasonal_Facility_InfoData* row = info ? info->GetData({fid, ThemeTd->theme()}) : nullptr;
  facilityTdDict[fid] = row;
  return row;
}

std::shared_ptr<ManagerData> SeasonalSystem::GetManagerData(int idx) const {
  if (auto it = managerDataDict.find(idx); it != managerDataDict.end()) return it->second;
  std::shared_ptr<ManagerData> found;
  if (const SeasonalStageData* stage = Stage())
    for (const auto& manager : stage->managerList)
      if (manager && manager->idx == idx) {
        found = manager;
        break;
      }
  // The same rule as for facilities: a miss is kept only when there was a stage to search.
  if (Stage()) managerDataDict[idx] = found;
  return found;
}

std::shared_ptr<ManagerData> SeasonalSystem::GetManagerDataFacility(int facilityId) const {
  if (auto it = managerFacilityDataDict.find(facilityId); it != managerFacilityDataDict.end()) return it->second;
  const SeasonalStageData* stage = Stage();
  if (!stage) return nullptr;
  std::shared_ptr<ManagerData> found;
  const auto* managers = tables_.GetTable<Seasonal_Manager_Info>();
  // The manager's record does not name its facility; the link runs through its info row. If
  // several managers share a facility, the first in the stage's list wins.
  for (const auto& manager : stage->managerList) {
    if (!manager || !managers) continue;
    const Seasonal_Manager_InfoData* row = managers->GetData(manager->idx);
    if (row && row->facility_index() == facilityId) {
      found = manager;
      break;
    }
  }
  managerFacilityDataDict[facilityId] = found;
  return found;
}

int SeasonalSystem::GetFacilityManagerIdx(int facilityId) const {
  auto manager = GetManagerDataFacility(facilityId);
  // The -1 for a facility without a manager can go straight into GetManagerStat, which finds no
  // record for it and falls back to 1.
  return manager ? manager->idx : -1;
}

engine::BigInteger SeasonalSystem::GetManagerStat(int mid, int level) const {
  if (level == -1) {
    auto manager = GetManagerData(mid);
    // With no record the level stays -1 and the row look-up decides, which ends in 1 when there is
    // no such row.
    level = manager ? manager->level.Value() : -1;
  }
  const auto* upgrades = tables_.GetTable<Seasonal_Manager_Upgrade>();
  const Seasonal_Manager_UpgradeData* row = upgrades ? upgrades->GetData({level, mid}) : nullptr;
  return row ? row->value() : engine::BigInteger(1);
}

int SeasonalSystem::GlobalManagerIdx(int& cache, int statType) const {
  // The cache is one of the caller's fields, and a value below 1 means not found yet. A failed
  // search leaves it unchanged, so the next call searches again.
  if (cache >= 1) return cache;
  const int theme = ThemeTd ? ThemeTd->theme() : -1;
  if (const auto* managers = tables_.GetTable<Seasonal_Manager_Info>())
    for (const auto& row : managers->DataList())
      if (row->theme_index() == theme && row->manager_stat_type() == statType) {
        cache = row->index();
        break;
      }
  return cache;
}

int SeasonalSystem::GetGlobalRewardManagerIdx() const { return GlobalManagerIdx(rewardGlobalManagerIdx, 2); }
int SeasonalSystem::GetGlobalSpeedManagerIdx() const { return GlobalManagerIdx(speedGlobalManagerIdx, 3); }

// ---------------------------------------------------------------- facility changes

void SeasonalSystem::OpenFacility(int idx) {
  auto facility = GetFacilityData(idx);
  if (!facility) return;
  // The flag has to be set before CheckMaxGuest, which counts open facilities. Passing false there
  // spawns only the guest this facility adds, and the save comes last to take in the change.
  facility->isOpen.SetValue(true);
  CheckMaxGuest(false);
  userData_.Save(false);
}

// Returns the new level, or -1 when nothing changed. The price is not charged here.
int SeasonalSystem::LevelUpFacility(int idx) {
  auto facility = GetFacilityData(idx);
  if (!facility) return -1;
  const auto* upgrades = tables_.GetTable<Seasonal_Facility_Upgrade>();
  const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(idx) : nullptr;
  // The curves end at max_level: a level past it would read no reward, price or panel data.
  if (!row || facility->levelProp.Value() >= row->max_level()) {
    engine::Log::Warning("SeasonalSystem: facility {} is at its top level {}; no level-up", idx,
                         facility->levelProp.Value());
    return -1;
  }
  facility->levelProp.SetValue(facility->levelProp.Value() + 1);
  return facility->levelProp.Value();
}

void SeasonalSystem::UpgradeFacility(int idx) {
  auto facility = GetFacilityData(idx);
  if (!facility) return;
  // The upgrade is raised before the mission and the badge are told, so whatever they read already
  // includes it.
  facility->upgradeProp.SetValue(facility->upgradeProp.Value() + 1);
  // A hook takes the place of the default mission update; the two do not both run.
  if (hooks.facilityUpgradeMission) hooks.facilityUpgradeMission();
  else UpdateMission(SeasonalMissionType::FacilityUpgradeAll, engine::BigInteger(1), -1);
  const int badge = static_cast<int>(GameNotificationSystem::NotificationCategory::SFacilityUpgrade);
  if (neighbours_.updateNotification) {
    neighbours_.updateNotification(badge, idx);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::SFacilityUpgrade, idx);
  }
}

void SeasonalSystem::ApplyAutomate(int fid) {
  auto facility = GetFacilityData(fid);
  if (!facility) return;
  // The record is marked automatic first, so that CheckReward on the world object already finds
  // the flag set. Without a stage only the record changes.
  facility->isAuto.SetValue(true);
  if (ISeasonalFacility* world = stage_ ? stage_->GetFacility(fid) : nullptr) {
    world->CheckReward();
    world->PlayAutoAni();
  }
}

void SeasonalSystem::RefreshFacilityReward() {
  const SeasonalStageData* stage = Stage();
  if (!stage) return;
  for (const auto& facility : stage->facilityData)
    if (facility && facility->isOpen.Value()) RefreshFacilityReward(facility->idx);
}

void SeasonalSystem::RefreshFacilityReward(int fid) {
  if (ISeasonalFacility* world = stage_ ? stage_->GetFacility(fid) : nullptr) world->RefreshReward();
}

// ---------------------------------------------------------------- guests and orders

void SeasonalSystem::CheckMaxGuest(bool restart) {
  // A restart counts from 0 and brings in all guests again; otherwise only the increase is
  // spawned. Going from 2 to 3 open facilities spawns 1 guest, or 3 on a restart.
  const int previous = restart ? 0 : maxGuest;
  maxGuest = 0;
  const SeasonalStageData* stage = Stage();
  if (stage) {
    bool first = true;
    for (const auto& facility : stage->facilityData) {
      if (!facility) continue;
      // The first record counts even while it is closed, so there is at least one guest and one
      // product to order. Null records are skipped before first is cleared and do not use up that
      // place.
      if (first || facility->isOpen.Value()) {
        // This method runs repeatedly over the same facilities, so each is checked first: a
        // duplicate would be drawn more often in CreateOrder.
        if (std::find(productList.begin(), productList.end(), facility->idx) == productList.end())
          productList.push_back(facility->idx);
        ++maxGuest;
      }
      first = false;
    }
  }
  if (maxGuest > previous) SpawnGuest(maxGuest - previous);
}

void SeasonalSystem::SpawnGuest(int count) {
  if (!stage_ || count <= 0) return;
  if (count == 1) {
    stage_->SpawnGuest();
    return;
  }
  // One a second; the timers live on the stage and go with it.
  for (int i = 0; i < count; ++i)
    stage_->After(static_cast<float>(i), [this] {
      if (stage_) stage_->SpawnGuest();
    });
}

int SeasonalSystem::GetSmallSlotIdx() {
  int best = -1;
  int least = INT_MAX;
  for (size_t i = 0; i < slotWaitList.size(); ++i) {
    const int c = slotWaitList[i];
    if (c < least) {
      best = static_cast<int>(i);
      least = c;
    } else if (c == least && Range(0, 10) < 5) {
      best = static_cast<int>(i);
    }
  }
  if (best < 0) best = 0;
  // The choice also reserves a place in the queue, so each call has to be matched by a RemoveOrder
  // with the same slot. With an empty list the answer is 0 and nothing is counted.
  if (static_cast<size_t>(best) < slotWaitList.size()) ++slotWaitList[static_cast<size_t>(best)];
  return best;
}

std::shared_ptr<SeasonalSystem::OrderInfo> SeasonalSystem::CreateOrder(int slotIdx, ISeasonalGuest* guestInst) {
  auto countOf = [this](int facility) {
    auto it = orderDict.find(facility);
    return it != orderDict.end() && it->second ? it->second->Count() : 0;
  };
  int chosen = -1;
  int least = INT_MAX;
  // The facility with the fewest open orders is chosen, so that work spreads evenly. The walk runs
  // from the back, so ties lean towards the front of productList.
  for (auto it = productList.rbegin(); it != productList.rend(); ++it) {
    const int n = countOf(*it);
    if (n < least) {
      chosen = *it;
      least = n;
    } else if (n == least && Range(0, 10) < 5) {
      chosen = *it;
    }
  }
  if (chosen < 0 && !productList.empty()) chosen = productList.front();
  auto order = std::make_shared<OrderInfo>();
  // The position is read before the order is added, so the first order of a facility gets 0.
  order->arrIdx = countOf(chosen);
  order->slotIdx = slotIdx;
  order->order = chosen;
  order->guest = guestInst;
  auto list = orderDict.find(chosen);
  // With no product to choose, chosen is still -1 and no list matches: the order is returned but
  // not queued. Its reward is not set here, and RemoveOrder hands it to the guest, so it has to be
  // filled in between.
  if (list != orderDict.end() && list->second) list->second->Add(order);
  return order;
}

void SeasonalSystem::RemoveOrder(int idx, const std::shared_ptr<OrderInfo>& order) {
  if (!order) return;
  // The guest gets its slot and reward first, then the place in the queue is given back, and only
  // then is a successor called in.
  if (order->guest) order->guest->Attack(order->slotIdx, order->reward);
  if (order->slotIdx >= 0 && static_cast<size_t>(order->slotIdx) < slotWaitList.size())
    --slotWaitList[static_cast<size_t>(order->slotIdx)];
  // A list gone with a new stage: the order goes with it.
  if (auto list = orderDict.find(idx); list != orderDict.end() && list->second) list->second->Remove(order);
  // One guest follows for each order removed, which keeps the number of guests level. A null order
  // returned early and brings none.
  SpawnGuest(1);
}

// ---------------------------------------------------------------- milestones

void SeasonalSystem::AddMileStone(const engine::BigInteger& add) {
  SeasonalStageData* stage = Stage();
  if (!stage) return;
  // The total runs on across steps and is not reset, so each target is compared with everything
  // earned so far.
  stage->mileStoneMoney.SetValue(stage->mileStoneMoney.Value() + add);
  if (neighbours_.addAchieve) {
    neighbours_.addAchieve(static_cast<int>(TrophySystem::AchieveType::SeasonalTotal), add);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->TrophySystem().AddAchieve(TrophySystem::AchieveType::SeasonalTotal, add);
  }
  if (!curStep) return;
  // One call completes at most one step. With targets of 100 and 200, a jump from 50 to 250 moves
  // to the second step, and the next call completes that one.
  if (!isStepComplete && stage->mileStoneMoney.Value() >= curStep->step_target_value()) {
    const auto* steps = tables_.GetTable<Seasonal_Step>();
    const int theme = ThemeTd ? ThemeTd->theme() : curStep->theme_index();
    const Seasonal_StepData* next = steps ? steps->GetData({theme, stage->mileStoneStep.Value() + 1}) : nullptr;
    if (next) {
      // The finished target becomes the base of the new step, so it has to be read before curStep
      // moves on.
      mileStoneBase = curStep->step_target_value();
      curStep = next;
      SendMileStoneLog();
      // The record's step changes only after the log call, which still runs with the finished step
      // in mileStoneStep.
      stage->mileStoneStep.SetValue(next->step());
      if (stage_) stage_->PlayMainObjStepAction();
      return;
    }
    // There is no row after this one, so the last step is done. The flag keeps later income from
    // completing it again; those calls only add to the total and play the feed action.
    isStepComplete = true;
    SendMileStoneLog();
    return;
  }
  if (stage_) stage_->PlayMainObjFeedAction();
}

}  // namespace Kestrune
