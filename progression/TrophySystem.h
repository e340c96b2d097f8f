#pragma once

#include <map>
#include <memory>

#include "engine/reactive/ObservableValue.h"
#include "player/TrophyData.h"

namespace Kestrune {

// The trophies (achievements with levels). So far only their step of the daily reset.
class TrophySystem {
 public:
  // Counts one login for the achievement Login while the trophies are open. The achievements come with the
  // trophies, so for now there is nothing to count.
  void DailyReset() {}
  // The achievements come with the trophies; nothing to set up yet.
  void Init() {}

  // One achievement: the player's trophy and whether its goal is reached.
  struct AchieveInfo {
    std::shared_ptr<TrophyData> userData;
    engine::ObservableValue<bool> IsClear{false};
  };
  // The achievements by trophy index; built by Init once the trophies come.
  std::map<int, std::shared_ptr<AchieveInfo>> AchieveDict;
};

}  // namespace Kestrune
