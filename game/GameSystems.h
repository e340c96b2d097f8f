#pragma once

#include <functional>

#include "game/GameType.h"

namespace Kestrune {

class GameNotificationSystem;
class ManagerSystem;
class OneTimeEventSystem;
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
  Kestrune::ManagerSystem* ManagerSystem = nullptr;
  Kestrune::SeasonalSystem* SeasonalSystem = nullptr;
  Kestrune::OneTimeEventSystem* OneTimeEventSystem = nullptr;
  Kestrune::GameNotificationSystem* GameNotification = nullptr;
  // The root's current mode.
  GameType CurGameType = GameType::None;
  // The error-level messages counted so far this run (the exception manager's count); none counted while
  // unset.
  std::function<int()> ErrorCount;

  int GetErrorCount() const { return ErrorCount ? ErrorCount() : 0; }
};

}  // namespace Kestrune
