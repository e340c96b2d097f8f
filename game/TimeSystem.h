#pragma once

#include "engine/base/DateTime.h"

namespace Kestrune {

// The game clock that every timed rule reads.
class TimeSystem {
 public:
  // The game's current local time. For now it is the device's local time (the engine's DeviceClock); the base
  // instant from the network date comes with the start-up sequence.
  static engine::DateTime GetCurTime();
};

}  // namespace Kestrune
