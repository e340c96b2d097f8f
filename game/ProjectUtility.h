#pragma once

#include "engine/base/DateTime.h"

namespace Kestrune {

// Shared game functions.
class ProjectUtility {
 public:
  // The next `resetTime` o'clock after `date`: today when the hour of `date` is below it, else tomorrow (so at
  // exactly 09:00 the next reset is a day away).
  static engine::DateTime GetNextResetTime(engine::DateTime date, int resetTime = 9);
};

}  // namespace Kestrune
