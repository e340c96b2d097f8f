#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/reactive/ObservableValue.h"
#include "player/LegendManagerAbilityData.h"

namespace Kestrune {

class ManagerData;
class Manager_UpgradeData;
class Tables;
class UserDataSystem;

// The academy's managers. So far only the lookups the player data needs: records, upgrade rows, surplus cards
// and their gem price.
class ManagerSystem {
 public:
  // The grade the legendary managers are priced at.
  static constexpr int LegendGrade = 4;
  // The grade of the seasonal epic random cards.
  static constexpr int SeasonalGlobalGrade = 3;

  // True while the manager level-up presentation runs; the back key and the world camera wait for it.
  engine::ObservableValue<bool> isRunLevelup{false};
  // The regular managers of the current stage by index, and every legendary manager in table order; both hold
  // the saved records themselves.
  std::map<int, std::shared_ptr<ManagerData>> curStageManagerDict;
  std::vector<std::shared_ptr<ManagerData>> legendDataList;
  // Gives every manager row a saved record (a new one at level 0 where missing) and rebuilds the two lists for
  // the current stage.
  void InitStageManagers();

  // Both must outlive the system.
  ManagerSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}

  // The player's record of the academy manager `idx`; null when there is none.
  std::shared_ptr<ManagerData> GetManagerData(int idx) const;
  // The Manager_Upgrade row of (level, manager); null when there is none. Its need_card is -1 at the last
  // level.
  const Manager_UpgradeData* GetManagerUpTd(int idx, int level) const;
  // The cards among `get` more that the manager could not use on its way to the maximum level: the larger of
  // 0 and `get` plus the cards held minus the cards still needed from its level; -1 without a record.
  int GetOverCardCount(int idx, int get) const;
  // Gems paid per surplus card: the Define "manager_gem_refund_grade" plus the manager's grade (LegendGrade
  // for a legendary manager), cut to an int.
  int GetManagerOverGemPrice(int idx) const;
  // Seasonal managers are numbered above 1000.
  static bool IsSeasonal(int idx) { return idx > 1000; }

  // At the daily reset: the charges of the legendary ability MagicTreeAuto go back to the stat value of its
  // manager's level. Nothing without the ability, its manager's record or the upgrade row.
  void ResetDailyLegendManagerAbility();
  // The academy-wide percent of a legendary manager's stat. The legendary managers come with the managers, so
  // until then nobody has one: 0.
  int GetLegendManagerStat(LegendManagerStat /*stat*/) const { return 0; }
  // The managers' presentation comes with the economy; nothing to set up yet.
  void Init() {}

 private:
  bool IsLegend(int idx) const;
  // The cards to go from `level` to the last level: need_card summed over the upgrade rows from `level` on,
  // up to the first missing row or the first -1.
  int64_t CardsStillNeeded(int idx, int level) const;

  const Tables& tables_;
  UserDataSystem& userData_;
};

}  // namespace Kestrune
