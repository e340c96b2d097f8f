#pragma once

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// The academy-wide bonus a legendary manager gives.
enum class LegendManagerStat {
  ClassReward = 1,
  MissionGoldReward = 2,
  ClassSuccess = 3,
  PromoteSuccess = 4,
  DiscountSeat = 5,
  DiscountTime = 6,
  DiscountClassUpgrade = 7,
  Gem = 8,
  OfflineTime = 9,
  MagicTreeAuto = 10,
};

// One daily ability of the legendary managers, driven by the manager system.
class LegendManagerAbilityData {
 public:
  LegendManagerStat idx{};
  // Uses left; -1 until the manager system first sets it.
  engine::ObservableValue<int> count{-1};
  engine::ObservableValue<bool> isAuto{false};
  // When the ability can be used again.
  engine::DateTime resetTime;
};

}  // namespace Kestrune
