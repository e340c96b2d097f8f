#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "services/ABTestSystem.h"

namespace Kestrune {

// The daily minigame. So far only the choice of the daily-mission table by the player's group in the minigame A/B
// test.
class MiniGameSystem {
 public:
  // The kinds of daily minigame mission (Minigame_Daily_Mission_Type index).
  enum class MiniGameMissionType {
    Login = 1, GetClassStep = 2, OpenGacha = 3, PlayMarketingGem = 4, PlayMarketingAds = 5, Upgrade = 6,
    SuddenEventSupport = 7, SuddenEventBus = 8, ClearMission = 9, ClearContentMission = 10, PassPromotion = 11,
    GetOfflineTime = 12, SuddenEventFame = 13, PlayMarketingGold = 14,
  };
  struct MissionReport {
    MiniGameMissionType missionType;
    engine::BigInteger value;
  };
  // The progress reports so far, oldest first; kept until the daily missions come to count them.
  std::vector<MissionReport> reports;
  void UpdateMission(MiniGameMissionType missionType, const engine::BigInteger& value) {
    reports.push_back({missionType, value});
  }

  // Where a lucky-bead play stands.
  enum class LuckyBeedState { Wait = 0, Progress = 1, Fail = 2, Success = 3 };

  MiniGameSystem(const Tables& tables, const ABTestSystem& abTest) : tables_(tables), abTest_(abTest) {}

  // Seconds left of the running minigame; the minigames count it down each second once they run.
  engine::ObservableValue<int> remainTimeProp{0};

  // The Minigame_Info row of the current minigame; null until the minigames choose one.
  const Minigame_InfoData* curTd = nullptr;
  // The current minigame's type; -1 while none is chosen.
  int GetMiniGameType() const { return curTd ? curTd->minigame_type() : -1; }
  // The current minigame has been played to its end; its HUD button hides then.
  engine::ObservableValue<bool> isComplete{false};
  // Opens the current minigame's page; the pages come with the minigames, so for now it says so.
  void OpenCurMiniGamePage();

  // AB_Minigame_Daily_Mission_Data for group 1 of abtest_mini, else Minigame_Daily_Mission_Data; chosen anew on
  // every call.
  Minigame_Daily_Mission_Data* GetABTable() const;

  // At the daily reset the daily missions are dealt anew; they come with the minigames, so for now there is
  // nothing to deal.
  void DailyReset() {}
  // The minigames come with their subsystem; nothing to set up yet.
  void Init() {}
  // Whether the current minigame's ticket shop is open; the shop comes with the minigames, so not yet.
  bool IsShopOpen() const { return false; }
  // Opens the current minigame's ticket shop for a purchase location. There is no shop yet: it says so and
  // closes at once, running `onClose`.
  void OpenShopPopup(const std::string& location, const std::function<void()>& onClose);

  // The one-second tick of the minigames' checks; they come with the minigames, so for now nothing runs.
  void UpdateOneSeconds() {}

 private:
  const Tables& tables_;
  const ABTestSystem& abTest_;
};

}  // namespace Kestrune
