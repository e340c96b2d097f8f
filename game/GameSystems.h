#pragma once

#include "engine/core/Object.h"
#include "game/GameType.h"

namespace Kestrune {

class ABTestSystem;
class ContentsOpenSystem;
class ExceptionManager;
class GameNotificationSystem;
class InGameSystem;
class ManagerSystem;
class MissionSystem;
class MiniGameSystem;
class OneTimeEventSystem;
class PiggyBankSystem;
class SeasonalSystem;
class UserDataSystem;

// The systems of the running game that the player data and the shared game functions reach. While a game root
// is registered, Current() reads every entry through it, so the root stays the one source of truth. The
// registry remains for the callers that run without a root or before it exists (the player data, the shared
// functions and the systems built on their own by tools and tests): those fill the entries by hand. Unset
// entries are null and their callers skip what needs them. Main thread only.
class GameSystems {
 public:
  // The registered root's systems and mode when there is one; otherwise the entries filled by hand (emptied
  // once a root that filled them is gone).
  static GameSystems& Current();

  Kestrune::UserDataSystem* UserData = nullptr;
  Kestrune::ABTestSystem* ABTestSystem = nullptr;
  Kestrune::ManagerSystem* ManagerSystem = nullptr;
  Kestrune::SeasonalSystem* SeasonalSystem = nullptr;
  Kestrune::MiniGameSystem* MiniGameSystem = nullptr;
  Kestrune::OneTimeEventSystem* OneTimeEventSystem = nullptr;
  Kestrune::MissionSystem* MissionSystem = nullptr;
  Kestrune::PiggyBankSystem* PiggyBankSystem = nullptr;
  Kestrune::GameNotificationSystem* GameNotification = nullptr;
  Kestrune::InGameSystem* InGameSystem = nullptr;
  Kestrune::ContentsOpenSystem* ContentsOpenSystem = nullptr;
  // The root's current mode.
  GameType CurGameType = GameType::None;
  // Counts the error-level messages of the run; the save keeps its backup only while none was counted.
  engine::Ref<Kestrune::ExceptionManager> ExceptionManager;

  // The exception manager's count; 0 while there is none.
  int GetErrorCount() const;

 private:
  bool fromRoot_ = false;
};

}  // namespace Kestrune
