#pragma once

#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"
#include "minigames/LuckyBeedState.h"
#include "player/EndlessPackData.h"
#include "player/IntArray.h"

namespace Kestrune {

// The chest game's board.
class MiniGameChestData {
 public:
  // The hinted chest; -1 when none.
  int Hint = -1;
  int Step = 1;
  int Level = 1;
  std::vector<int> Chestlist;
  // The item lost in the current attempt; -1 when none.
  int Curlostitem = -1;
};

// The sort game's board.
class MiniGameSortData {
 public:
  int Step = 1;
  int Level = 1;
  // The current order.
  std::vector<int> Sortlist;
  // The wrong attempts, one row each.
  std::vector<IntArray> Wronglist;
};

// The dig game's board.
class MiniGameDigData {
 public:
  int Step = 1;
  int Level = 1;
  // The board and which of its cells are dug, one row each.
  std::vector<IntArray> Map;
  std::vector<BoolArray> Openedmap;
  // The hinted cells.
  std::vector<int> Hint;
};

// The lucky-bead game: the last step rewarded, which is saved, and the play in progress, which is not.
class MiniGameLuckyBeedData {
 public:
  int Rewardedstep = 0;
  int round = 1;
  std::vector<Config::RewardInfo> rewardList;
  // Advertisements watched in the play.
  int adsCount = 0;
  std::vector<Config::RewardInfo> curReward;
  std::vector<int> failIndex;
  int lastChoice = -1;
  MiniGameLuckyBeedState state = MiniGameLuckyBeedState::Wait;
  int roundRewardIdx = 0;
};

// One daily minigame mission.
class MiniGameMissionData {
 public:
  int Order = 0;
  // The mission set.
  int Set = 0;
  engine::ObservableValue<engine::BigInteger> Value{engine::BigInteger(0)};
  engine::ObservableValue<bool> Isrewarded{false};
  engine::ObservableValue<bool> isComplete{false};
  // The share done, for display.
  float progress = 0;
};

// The minigames' state. The ticket currency lives here.
class MiniGameData {
 public:
  // Today's minigame.
  int Curtype = 0;
  engine::ObservableValue<int> Ticket{0};
  // End of the current minigame period and of the current daily-mission period.
  engine::DateTime Endtime;
  engine::DateTime Missionendtime;
  // Today's mission completion reward was collected.
  bool Isdailyrewarded = false;
  std::vector<std::shared_ptr<MiniGameMissionData>> Missiondatalist;
  // Daily missions cleared in the period; not saved.
  int DailyMissionClearCount = 0;
  engine::ObservableValue<int> Playcount{0};
  std::shared_ptr<MiniGameChestData> Chestdata = std::make_shared<MiniGameChestData>();
  std::shared_ptr<MiniGameSortData> Sortdata = std::make_shared<MiniGameSortData>();
  std::shared_ptr<MiniGameDigData> Digdata = std::make_shared<MiniGameDigData>();
  std::shared_ptr<MiniGameLuckyBeedData> Luckybeeddata = std::make_shared<MiniGameLuckyBeedData>();
  // Plays counted for the analytics log, hints used, failed attempts (they offer the minigame shop).
  int Logcount = 0;
  int Hintcount = 0;
  int Failcount = 0;
  std::shared_ptr<EndlessPackData> Endlessdata = std::make_shared<EndlessPackData>();
};

}  // namespace Kestrune
