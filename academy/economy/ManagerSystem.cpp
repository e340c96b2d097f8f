/*
 * Joins the saved manager records with the design tables to answer levels, card needs, stats and
 * legendary bonuses, and applies level-ups. Init has to run after a load: it creates missing
 * records and rebuilds the views that share those records, so a change through a view is a change
 * to the save. Look-ups pass a manager index and a level, where -1 is resolved through
 * CurrentLevel, which also caps a level saved too high. Legendary requests go by stat through
 * LegendEntry, which caches the match and makes the ability record when one is due. Effects on the
 * shop, class rooms, badges and clock go through neighbours_ first and the game's own systems
 * otherwise.
 */
#include "academy/economy/ManagerSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "academy/economy/StageSupportManager.h"
#include "core/config/Config.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/SaturatingInt.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

namespace {

// Held as plain ints because the updateNotification hook takes the category by number;
// UpdateNotification casts them back to the enum for the real hub.
constexpr int kManagerLevelUpEach = static_cast<int>(GameNotificationSystem::NotificationCategory::ManagerLevelUpEach);
constexpr int kLegendManagerLevelUpAll =
    static_cast<int>(GameNotificationSystem::NotificationCategory::LegendManagerLevelUpAll);

// Adds need_card from `level` upwards until a row is missing or holds -1. With 2, 4 and -1 at
// levels 1, 2 and 3, level 1 gives 6 and level 2 gives 4. The 64-bit total leaves the cut to int
// to the caller. A template because regular and legendary upgrades are separate table types with
// the same columns.
template <class TUpgrade>
int64_t SumNeededCards(const TUpgrade* table, int idx, int level) {
  if (!table) return 0;
  int64_t total = 0;
  // Every level needs a row of its own, so the walk ends within the table's size.
  for (size_t step = 0; step <= table->RowCount(); ++step) {
    const auto* row = table->GetData({level + static_cast<int>(step), idx});
    if (!row || row->need_card() == -1) break;
    total += row->need_card();
  }
  return total;
}

// The two stats that keep a LegendManagerAbilityData record in the save; the other stats are plain
// bonuses read from the upgrade row.
bool IsAbilityStat(LegendManagerStat stat) {
  return stat == LegendManagerStat::Gem || stat == LegendManagerStat::MagicTreeAuto;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void ManagerSystem::Init() {
  isRunLevelup.SetValue(false);
  isRunLevelupPageAnimation.SetValue(false);
  InitStageManagers();
}

void ManagerSystem::InitStageManagers() {
  // The views are emptied before the check for save data, so without a save they stay empty
  // instead of holding records of an earlier load. legendManagerDict goes too, which makes
  // LegendEntry search the new list and look at the ability records again.
  curStageManagerDict.clear();
  legendDataList.clear();
  legendManagerDict.clear();
  if (!userData_.mainData) return;
  auto& saved = userData_.mainData->ManagerList;
  // Finds the first record with the index or appends a new one. It returns a shared_ptr by value,
  // so the result shares the saved record and stays valid when a later push_back moves the list's
  // elements.
  auto recordOf = [&saved](int idx) {
    for (const auto& manager : saved)
      if (manager && manager->idx == idx) return manager;
    saved.push_back(std::make_shared<ManagerData>(idx));
    return saved.back();
  };
  // Called for its side effect: each regular manager gets a record. This has to come before
  // GetStageManagerList below, which sees nothing but records already in the saved list.
  if (const auto* infos = tables_.GetTable<Manager_Info>())
    for (const auto& row : infos->DataList()) recordOf(row->index());
  if (const auto* legends = tables_.GetTable<Legendary_Manager_Info>())
    for (const auto& row : legends->DataList()) legendDataList.push_back(recordOf(row->index()));
  // emplace keeps the first of two records with the same index, the same one that the scan in
  // GetManagerData would pick.
  for (auto& manager : GetStageManagerList(userData_.mainData->CurStageIdx))
    curStageManagerDict.emplace(manager->idx, std::move(manager));
}

// ---------------------------------------------------------------- look-ups

std::vector<std::shared_ptr<ManagerData>> ManagerSystem::GetStageManagerList(int stage) const {
  std::vector<std::shared_ptr<ManagerData>> list;
  if (!userData_.mainData) return list;
  for (const auto& manager : userData_.mainData->ManagerList) {
    if (!manager) continue;
    const Manager_InfoData* row = GetManagerInfoTd(manager->idx);
    if (row && row->stage() == stage) list.push_back(manager);
  }
  return list;
}

// Tries the current stage's map, then scans the whole save. Managers of other stages and legendary
// ones, which have no Manager_Info row to bring them into that map, are found by the scan.
std::shared_ptr<ManagerData> ManagerSystem::GetManagerData(int idx) const {
  if (auto found = curStageManagerDict.find(idx); found != curStageManagerDict.end() && found->second)
    return found->second;
  if (!userData_.mainData) return nullptr;
  for (const auto& manager : userData_.mainData->ManagerList)
    if (manager && manager->idx == idx) return manager;
  return nullptr;
}

const Manager_InfoData* ManagerSystem::GetManagerInfoTd(int idx) const {
  const auto* table = tables_.GetTable<Manager_Info>();
  return table ? table->GetData(idx) : nullptr;
}

const Legendary_Manager_InfoData* ManagerSystem::GetLegendManagerInfoTd(int idx) const {
  const auto* table = tables_.GetTable<Legendary_Manager_Info>();
  return table ? table->GetData(idx) : nullptr;
}

// An explicit level is looked up as given, without a record and without the cap, so callers can
// ask for levels the manager has not reached. The table key is level first, then manager index.
const Manager_UpgradeData* ManagerSystem::GetManagerUpTd(int idx, int level) const {
  if (level == -1) {
    auto manager = GetManagerData(idx);
    if (!manager) return nullptr;
    level = CurrentLevel(*manager);
  }
  const auto* table = tables_.GetTable<Manager_Upgrade>();
  return table ? table->GetData({level, idx}) : nullptr;
}

const Manager_UpgradeData* ManagerSystem::GetUpTableData(int idx, int level) const {
  return GetManagerData(idx) ? GetManagerUpTd(idx, level) : nullptr;
}

const Legendary_Manager_UpgradeData* ManagerSystem::GetLegendManagerUpTd(int idx, int level) const {
  if (level == -1) {
    auto manager = GetManagerData(idx);
    if (!manager) return nullptr;
    level = CurrentLevel(*manager);
  }
  const auto* table = tables_.GetTable<Legendary_Manager_Upgrade>();
  return table ? table->GetData({level, idx}) : nullptr;
}

std::string ManagerSystem::GetGradeLocalKey(int grade) {
  switch (grade) {
    case 2: return "str_manager_grade_02";
    case 3: return "str_manager_grade_03";
    case LegendGrade: return "str_legendary_manager";
    default: return "str_manager_grade_01";
  }
}

bool ManagerSystem::IsLegend(int idx) const { return GetLegendManagerInfoTd(idx) != nullptr; }

// The legendary table is asked first, as in the other places that tell the two kinds apart. An
// index in neither table gives 0, which makes LevelUp return early for a record at level 0.
int ManagerSystem::MaxLevel(int idx) const {
  if (const auto* legend = GetLegendManagerInfoTd(idx)) return legend->max_level();
  const auto* info = GetManagerInfoTd(idx);
  return info ? info->max_level() : 0;
}

int ManagerSystem::CurrentLevel(const ManagerData& manager) const {
  const int level = manager.level.Value();
  // Without a row there is no maximum to hold the level to.
  if (!IsLegend(manager.idx) && !GetManagerInfoTd(manager.idx)) return level;
  // With a max_level of 50, a record saved at 60 counts as 50 and one at 30 as 30. The saved value
  // itself is not rewritten.
  const int maximum = MaxLevel(manager.idx);
  if (level <= maximum) return level;
  // insert reports true just the first time an index goes in, which limits the log to one line per
  // manager although this runs on many look-ups.
  if (warnedLevel_.insert(manager.idx).second)
    engine::Log::Warning("Managers: manager {} is saved at level {} above its max_level {}; it counts as {}",
                         manager.idx, level, maximum, maximum);
  return maximum;
}

// ---------------------------------------------------------------- levels and cards

void ManagerSystem::LevelUp(int idx) {
  auto manager = GetManagerData(idx);
  if (!manager) return;
  const int maximum = MaxLevel(idx);
  // The raw saved level, not CurrentLevel: a record above the maximum leaves at the next check and
  // keeps its value.
  const int before = manager->level.Value();
  if (before >= maximum) return;
  const int level = before + 1;
  // Stored before the neighbours are told, because the success percent is requested with -1 and so
  // is worked out from the manager's level at that moment.
  manager->level.SetValue(level);
  if (level >= maximum) {
    // The hook wins over the game root; with neither, the step is skipped and the level-up still
    // stands.
    if (neighbours_.removeManagerPack)
      neighbours_.removeManagerPack(idx);
    else if (GameRoot* root = GameRoot::GetInstance())
      root->ShopSystem().RemoveManagerPack(idx);
  }

  const auto* legend = GetLegendManagerInfoTd(idx);
  if (!legend) {
    const Manager_InfoData* info = GetManagerInfoTd(idx);
    if (info) {
      if (neighbours_.calculateSuccessPercent)
        neighbours_.calculateSuccessPercent(info->class_index(), -1);
      else if (GameRoot* root = GameRoot::GetInstance())
        root->StageSupportManager().CalculateSuccessPercent(info->class_index(), -1);
    }
    UpdateNotification(kManagerLevelUpEach, idx);
    return;
  }
  UpdateNotification(kLegendManagerLevelUpAll, -1);
  if (legend->stat_type() != static_cast<int>(LegendManagerStat::MagicTreeAuto)) return;
  // Today's uses grow with the level at once rather than at the next daily reset.
  auto ability = SavedAbility(LegendManagerStat::MagicTreeAuto);
  const auto* now = GetLegendManagerUpTd(idx, level);
  const auto* previous = GetLegendManagerUpTd(idx, before);
  // Adds just the gain, so uses already spent today stay spent: with 1 use left and a stat value
  // going from 3 to 5, the count becomes 3.
  if (ability && now && previous)
    ability->count.SetValue(SaturatingAdd(ability->count.Value(), now->stat_value() - previous->stat_value()));
}

// The sums depend on the tables and not on the save, so they stay valid across Init. A level-up
// needs no clearing either, since the new level is a key of its own.
int ManagerSystem::CardsStillNeeded(int idx, int level) const {
  auto& levels = needCountDict[idx];
  if (auto found = levels.find(level); found != levels.end()) return found->second;
  const int64_t sum = IsLegend(idx) ? SumNeededCards(tables_.GetTable<Legendary_Manager_Upgrade>(), idx, level)
                                    : SumNeededCards(tables_.GetTable<Manager_Upgrade>(), idx, level);
  return levels[level] = SaturatingInt(sum);
}

int ManagerSystem::GetOverCardCount(int idx, int get) const {
  auto manager = GetManagerData(idx);
  if (!manager) return -1;
  // Starting with a 64-bit operand makes the whole sum 64-bit, so large counts cannot overflow.
  // With 10 more cards, 5 held and 12 still needed, 3 are surplus; with 20 needed the sum is -5
  // and the answer 0.
  const int64_t over = int64_t{get} + manager->count.Value() - CardsStillNeeded(idx, CurrentLevel(*manager));
  return SaturatingInt(std::max<int64_t>(0, over));
}

int ManagerSystem::GetManagerOverGemPrice(int idx) const {
  // Grade 0 remains for an index in neither table and is looked up like the others, as
  // "manager_gem_refund_grade0".
  int grade = 0;
  if (IsLegend(idx)) {
    grade = LegendGrade;
  } else if (const auto* info = GetManagerInfoTd(idx)) {
    grade = info->grade();
  }
  const std::string key = "manager_gem_refund_grade" + std::to_string(grade);
  const auto* define = tables_.GetTable<Define>();
  if (!define || !define->GetData(key)) {
    // Static, so a missing key is logged once per run of the program, even if the system is
    // created again.
    static std::set<std::string> warned;
    if (warned.insert(key).second)
      engine::Log::Warning("Managers: table Define has no row '{}'; surplus cards of grade {} pay no gems", key,
                           grade);
    return 0;
  }
  return TruncateToInt(DefineExtension::FValue(define, key));
}

// ---------------------------------------------------------------- stats

int ManagerSystem::GetManagerStat(ManagerStat type, int idx, int level) const {
  const ManagerStatInfo info = GetManagerStatInfo(idx, level);
  switch (type) {
    case ManagerStat::ClassSuccess: return info.ClassSuccess;
    case ManagerStat::AddSeat: return info.AddSeat;
    case ManagerStat::Sleep: return info.Sleep;
  }
  // Only a value outside the enumeration gets here: a manager with its rows answers 1 for it.
  return GetManagerUpTd(idx, level) && GetManagerInfoTd(idx) ? 1 : 0;
}

ManagerStatInfo ManagerSystem::GetManagerStatInfo(int idx, int level) const {
  ManagerStatInfo stat;
  const Manager_UpgradeData* row = GetManagerUpTd(idx, level);
  const Manager_InfoData* info = GetManagerInfoTd(idx);
  if (!row || !info) return stat;
  // Replaces a passed -1 by the real level; the seat comparison below would otherwise run against
  // -1.
  level = row->level();
  int base = 0;
  int reached = 0;
  if (const auto* seats = tables_.GetTable<Class_Seat>()) {
    for (const auto& seat : seats->DataList()) {
      if (seat->class_index() != info->class_index()) continue;
      // Class_Seat rows hold the room's total seats, not steps. Rows with a negative
      // need_manager_level form the base and need no manager. With 4 seats at -1, 5 at level 10
      // and 6 at level 20, a manager at level 12 reaches 5 and adds 1.
      if (seat->need_manager_level() < 0) base = std::max(base, seat->seat());
      if (seat->need_manager_level() <= level) reached = std::max(reached, seat->seat());
    }
  }
  // -1 in the table means the level gives no success points, so callers can use the result without
  // checking for it.
  stat.ClassSuccess = row->stat_1_value() == -1 ? 0 : row->stat_1_value();
  stat.AddSeat = base < reached ? reached - base : 0;
  stat.Sleep = row->stat_3_value();
  return stat;
}

ManagerStatInfo ManagerSystem::GetManagerStatOpenLimit(int idx) const {
  ManagerStatInfo limit{-1, -1, -1};
  const Manager_InfoData* info = GetManagerInfoTd(idx);
  int seatLevel = std::numeric_limits<int>::max();
  if (const auto* seats = tables_.GetTable<Class_Seat>(); seats && info)
    for (const auto& seat : seats->DataList())
      if (seat->class_index() == info->class_index() && seat->need_manager_level() > 0)
        seatLevel = std::min(seatLevel, seat->need_manager_level());
  // The int maximum stands for "no seat row with a positive level" and becomes 0, unlike the other
  // two stats, which keep -1.
  limit.AddSeat = seatLevel == std::numeric_limits<int>::max() ? 0 : seatLevel;
  if (const auto* upgrades = tables_.GetTable<Manager_Upgrade>()) {
    for (const auto& row : upgrades->DataList()) {
      if (row->manager_index() != idx) continue;
      // Takes the first matching row in table order, so it is the lowest level as long as a
      // manager's rows are sorted by level. The seat level above is a true minimum and does not
      // depend on order.
      if (limit.ClassSuccess == -1 && row->stat_1_value() > 0) limit.ClassSuccess = row->level();
      if (limit.Sleep == -1 && row->stat_3_value() > 0) limit.Sleep = row->level();
    }
  }
  return limit;
}

// ---------------------------------------------------------------- legendary managers

std::shared_ptr<LegendManagerAbilityData> ManagerSystem::SavedAbility(LegendManagerStat stat) const {
  if (!userData_.mainData) return nullptr;
  const auto& abilities = userData_.mainData->LegendManagerAbilityDict;
  auto found = abilities.find(stat);
  return found == abilities.end() ? nullptr : found->second;
}

std::shared_ptr<ManagerData> ManagerSystem::LegendEntry(LegendManagerStat stat) {
  // A cached stat returns here, so the ability record below is considered once per stat between
  // two calls of InitStageManagers.
  if (auto found = legendManagerDict.find(stat); found != legendManagerDict.end()) return found->second;
  std::shared_ptr<ManagerData> manager;
  for (const auto& record : legendDataList) {
    const auto* row = record ? GetLegendManagerInfoTd(record->idx) : nullptr;
    if (row && row->stat_type() == static_cast<int>(stat)) {
      manager = record;
      break;
    }
  }
  // A null result is cached as well, which spares a stat without a manager the search on later
  // requests.
  legendManagerDict.emplace(stat, manager);

  if (!IsAbilityStat(stat) || !userData_.mainData) return manager;
  auto& abilities = userData_.mainData->LegendManagerAbilityDict;
  // An ability already in the save is left alone, so the uses left and the reset time survive a
  // reload.
  if (abilities.contains(stat) && abilities.at(stat)) return manager;
  auto ability = std::make_shared<LegendManagerAbilityData>();
  ability->idx = stat;
  // A Gem record keeps -1 and the earliest reset time: the first claim is ready at once.
  if (stat == LegendManagerStat::MagicTreeAuto && manager) {
    const int level = CurrentLevel(*manager);
    // A manager still at level 0 starts with no uses; from level 1 on, the first count is the stat
    // value of its level.
    if (level == 0) {
      ability->count.SetValue(0);
    } else if (const auto* row = GetLegendManagerUpTd(manager->idx, level)) {
      ability->count.SetValue(row->stat_value());
    }
  }
  abilities[stat] = std::move(ability);
  return manager;
}

std::shared_ptr<ManagerData> ManagerSystem::GetLegendManagerData(LegendManagerStat stat) { return LegendEntry(stat); }

// Goes from index to stat to record. If two legendary rows shared a stat, both indices would give
// the record of the row that comes first in the table.
std::shared_ptr<ManagerData> ManagerSystem::GetLegendManagerData(int idx) {
  const auto* row = GetLegendManagerInfoTd(idx);
  return row ? LegendEntry(static_cast<LegendManagerStat>(row->stat_type())) : nullptr;
}

const Legendary_Manager_UpgradeData* ManagerSystem::LegendCurrentRow(LegendManagerStat stat) {
  auto manager = LegendEntry(stat);
  return manager ? GetLegendManagerUpTd(manager->idx, CurrentLevel(*manager)) : nullptr;
}

int ManagerSystem::GetLegendManagerStat(LegendManagerStat stat) {
  const auto* row = LegendCurrentRow(stat);
  return row ? std::max(0, row->stat_value()) : 0;
}

std::shared_ptr<LegendManagerAbilityData> ManagerSystem::GetLegendManagerAbilityData(LegendManagerStat stat) {
  // Called for its side effect: the first request for a stat may create the ability record that
  // the next line reads.
  LegendEntry(stat);
  return SavedAbility(stat);
}

int ManagerSystem::GetLegendManagerAbilityValue(LegendManagerStat stat) {
  if (stat != LegendManagerStat::Gem) return 0;
  const auto* row = LegendCurrentRow(stat);
  return row ? row->stat_value_2() : 0;
}

bool ManagerSystem::IsEnableLegendManagerAbility(LegendManagerStat stat) {
  if (!IsAbilityStat(stat)) return false;
  auto ability = GetLegendManagerAbilityData(stat);
  if (!ability) return false;
  if (stat == LegendManagerStat::MagicTreeAuto) return ability->count.Value() > 0 && ability->isAuto.Value();
  // The reset tick itself counts as ready.
  return Now().Ticks() >= ability->resetTime.Ticks();
}

void ManagerSystem::UseLegendManagerAbility(LegendManagerStat stat) {
  if (!IsAbilityStat(stat)) return;
  auto ability = GetLegendManagerAbilityData(stat);
  if (!ability) return;
  if (stat == LegendManagerStat::MagicTreeAuto) {
    ability->count.SetValue(std::max(0, ability->count.Value() - 1));
    return;
  }
  // For Gem, stat_value is the wait in seconds and stat_value_2 the gems. The wait runs from the
  // moment of the claim, so a late claim does not save up further ones.
  if (const auto* row = LegendCurrentRow(stat)) ability->resetTime = Now().AddSeconds(row->stat_value());
}

void ManagerSystem::ResetDailyLegendManagerAbility() {
  // Without a record there is nothing to refill; LegendEntry gives a new one its level's uses when
  // it is first asked for.
  auto ability = SavedAbility(LegendManagerStat::MagicTreeAuto);
  if (!ability) return;
  const auto* info = tables_.GetTable<Legendary_Manager_Info>();
  if (!info) return;
  for (const auto& row : info->DataList()) {
    if (row->stat_type() != static_cast<int>(LegendManagerStat::MagicTreeAuto)) continue;
    auto manager = GetManagerData(row->index());
    const auto* level = manager ? GetLegendManagerUpTd(row->index(), CurrentLevel(*manager)) : nullptr;
    // Set, not added: unused uses do not carry over to the next day.
    if (level) ability->count.SetValue(level->stat_value());
    // Stops at the first row with this stat, the same manager that LegendEntry picks.
    return;
  }
}

std::string ManagerSystem::GetLegendStatName(int idx, int addLevel) {
  const Localize* texts = Config::Localize();
  // The format pads to two digits, so stat 3 reads "str_legendary_manager_stat_desc_03".
  const std::string key = engine::CompositeFormatter::Format("str_legendary_manager_stat_desc_{0:00}", idx);
  if (idx != static_cast<int>(LegendManagerStat::Gem)) return LocalizeExtension::GetString(texts, key);
  auto manager = LegendEntry(LegendManagerStat::Gem);
  if (!manager) return {};
  // A manager not yet levelled shows the values of level 1 whatever `addLevel` is. At level 4 with
  // `addLevel` 1 the text shows level 5; a level without a row gives an empty string.
  const int level = manager->level.Value() > 0 ? CurrentLevel(*manager) + addLevel : 1;
  const auto* row = GetLegendManagerUpTd(manager->idx, level);
  if (!row) return {};
  return LocalizeExtension::GetFormat(texts, key, ProjectUtility::GetTimeStringFormattingShort(row->stat_value(), true, true),
                                      row->stat_value_2());
}

// The one source of time for both claiming and checking the Gem ability, so a replaced clock moves
// the two together.
engine::DateTime ManagerSystem::Now() const {
  return neighbours_.now ? neighbours_.now() : TimeSystem::GetCurTime();
}

void ManagerSystem::UpdateNotification(int category, int subIdx) const {
  if (neighbours_.updateNotification) {
    neighbours_.updateNotification(category, subIdx);
    return;
  }
  // Without a hub the update is dropped silently.
  if (GameNotificationSystem* hub = GameSystems::Current().GameNotification)
    hub->UpdateNotification(static_cast<GameNotificationSystem::NotificationCategory>(category), subIdx);
}

}  // namespace Kestrune
