#pragma once

#include "engine/core/Object.h"
#include "game/GameType.h"

namespace Kestrune {

class ABTestSystem;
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

// The systems of the running game that the player data and the shared game functions reach. The game root
// owns every system and will answer these itself; until it exists, whoever builds the systems (start-up,
// tests) fills this one registry. Unset entries are null and their callers skip what needs them. Main thread
// only.
class GameSystems {
 public:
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
  // The root's current mode.
  GameType CurGameType = GameType::None;
  // Counts the error-level messages of the run; the save keeps its backup only while none was counted.
  engine::Ref<Kestrune::ExceptionManager> ExceptionManager;

  // The exception manager's count; 0 while there is none.
  int GetErrorCount() const;
};

}  // namespace Kestrune
