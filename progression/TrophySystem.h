#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "player/TrophyData.h"

namespace Kestrune {

// The trophies (achievements with levels). So far only their step of the daily reset.
class TrophySystem {
 public:
  // One trophy per type; its stat value is a percentage its readers apply.
  enum class TrophyType {
    Main_Reward_Room = 1,
    Main_Cost_Room = 2,
    Seasonal_Time_Facility = 3,
    Seasonal_Reward_Facility = 4,
    Main_Cost_Manager = 5,
    Main_Cost_Symbol = 6,
    Main_Cost_MagicStone = 7,
    Main_Reward_Student = 8,
    Main_Success_Class = 9,
    Main_Cost_Trophy = 10,
  };
  // The counters the achievements run on.
  enum class AchieveType {
    None = -1,
    Login = 1,
    UseGem = 2,
    SeasonalTotal = 3,
    SeasonalCurrent = 4,
    ManagerLevelTotal = 5,
    SymbolLevelTotal = 6,
    MagicStoneLevelTotal = 7,
    StudentGradeUp = 8,
    BoxOpen = 9,
    TrophyLevelTotal = 10,
  };
  // The stat value (a percentage) of the player's trophy of that type at its level: `trophy_stat_value` of the
  // Trophy_Upgrade row of the trophy and its level; 0 without a trophy of that type, at level 0, or without a row.
  int GetValueTrophy(TrophyType abilityType) const;

  // Counts one login for the achievement Login while the trophies are open. The achievements come with the
  // trophies, so for now there is nothing to count.
  void DailyReset() {}
  // The achievements come with the trophies; nothing to set up yet.
  void Init() {}
  // Drops the trophy-achieved popups waiting to show; the achievements come with the trophies, so none waits yet.
  void ClearPopupQueue() {}

  // One achievement: the player's trophy and whether its goal is reached.
  struct AchieveInfo {
    std::shared_ptr<TrophyData> userData;
    engine::ObservableValue<bool> IsClear{false};
  };
  // One progress report of an achievement counter.
  struct AchieveReport {
    AchieveType type;
    engine::BigInteger amount;
  };
  // Adds progress to the open achievements of that type. The achievements come with the trophies; until then
  // the progress is kept summed by type, one report a type in the order the types first came: one report per
  // call grew without end over a long run (every grade-up adds one).
  void AddAchieve(AchieveType type, const engine::BigInteger& amount) {
    for (AchieveReport& report : achieveReports)
      if (report.type == type) {
        report.amount += amount;
        return;
      }
    achieveReports.push_back({type, amount});
  }
  std::vector<AchieveReport> achieveReports;

  // The achievements by trophy index; built by Init once the trophies come.
  std::map<int, std::shared_ptr<AchieveInfo>> AchieveDict;
};

}  // namespace Kestrune
