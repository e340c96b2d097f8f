#pragma once

namespace Kestrune {

// The root record of a game mode (the academy or the seasonal event); the player data points its current mode
// at one of them.
class IUserDataMode {
 public:
  virtual ~IUserDataMode() = default;
};

}  // namespace Kestrune
