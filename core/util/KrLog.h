#pragma once

#include <string>

namespace Kestrune {

// The game's own log calls, forwarded to the engine's log stream at their level.
class KrLog {
 public:
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
};

}  // namespace Kestrune
