#pragma once

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"
#include "player/ManagerData.h"

namespace Kestrune {

class Tables;

// A facility of the seasonal stage.
class SeasonalFacilityData {
 public:
  // Row of Seasonal_Facility_Info.
  int idx = 0;
  engine::ObservableValue<bool> isOpen{false};
  engine::ObservableValue<int> levelProp{1};
  engine::ObservableValue<int> upgradeProp{1};
  // Facility cards held.
  engine::ObservableValue<int> cardProp{0};
  // The facility runs by itself.
  engine::ObservableValue<bool> isAuto{false};
  // Taps counted by the seasonal system and the tutorial.
  engine::ObservableValue<int> clickCount{0};
};

// A mission slot of the seasonal stage.
class SeasonalMissionData {
 public:
  engine::ObservableValue<int> index{0};
  // Progress.
  engine::ObservableValue<engine::BigInteger> saveValue{engine::BigInteger(0)};
  int type = -1;
  engine::DateTime startTime;
};

class SeasonalElixirSupplyData {
 public:
  engine::ObservableValue<int> Level{1};
  int Exp = 0;
  engine::DateTime CoolTime;
  int Count = 0;
};

class SeasonalGoldSupplyData {
 public:
  engine::ObservableValue<int> DailyCount{0};
  engine::ObservableValue<bool> isWait{false};
  // Seconds.
  engine::ObservableValue<int> RemainTime{0};
};

// The stage of a seasonal event. A new record holds start values in every field (money, material and milestone
// money 0, milestone step 1, no double income) until the event is entered or a load fills it.
class SeasonalStageData {
 public:
  // Which event the record belongs to; -1 for none.
  int countNum = -1;
  engine::ObservableValue<engine::BigInteger> Money{engine::BigInteger(0)};
  engine::ObservableValue<engine::BigInteger> material{engine::BigInteger(0)};
  std::vector<std::shared_ptr<SeasonalFacilityData>> facilityData;
  std::vector<std::shared_ptr<ManagerData>> managerList;
  std::vector<std::shared_ptr<SeasonalMissionData>> missionData;
  // Money counted towards the next milestone, and the milestone step reached.
  engine::ObservableValue<engine::BigInteger> mileStoneMoney{engine::BigInteger(0)};
  engine::ObservableValue<int> mileStoneStep{1};
  std::shared_ptr<SeasonalElixirSupplyData> elixirSupplyData = std::make_shared<SeasonalElixirSupplyData>();
  std::shared_ptr<SeasonalGoldSupplyData> goldSupplyData = std::make_shared<SeasonalGoldSupplyData>();
  // The event's no-advertising offer was opened.
  bool openNoAds = false;
  // The event's double-income package is active.
  engine::ObservableValue<bool> isDouble{false};

  // Builds the record of a newly entered event `countNum` of `theme`: the theme's start money, its facilities
  // and managers in table order, three fresh missions and the elixir supply's wait starting now. Also resets
  // the seasonal shop's free box and clears the seasonal first-manager record.
  void InitStageData(int countNum, int theme, const Tables& tables);
};

}  // namespace Kestrune
