#pragma once

#include "core/config/Config.h"

namespace Kestrune {

// The player's data. For now only the settings the core library reads; the player-data subsystem grows the rest
// here (records, currencies, rewards, saving).
class UserDataSystem {
 public:
  // The UI language; every text lookup reads it.
  Config::Language Language = Config::Language::en;
  // The low-graphics option: atlases and resolution follow it.
  bool SlowGraphic = false;
};

}  // namespace Kestrune
