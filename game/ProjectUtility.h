#pragma once

#include <cstdint>

#include "engine/base/DateTime.h"

namespace Kestrune {

// Shared game functions.
class ProjectUtility {
 public:
  // The preference holding the tick count of the moment a stage was entered.
  static constexpr const char* kStageClearTimeKey = "save_stage_clear_time";

  // The next `resetTime` o'clock after `date`: today when the hour of `date` is below it, else tomorrow (so at
  // exactly 09:00 the next reset is a day away).
  static engine::DateTime GetNextResetTime(engine::DateTime date, int resetTime = 9);
  // The next `resetDay` at 09:00, always 1 to 7 days ahead: on the reset weekday itself a full week ahead, even
  // before 09:00.
  static engine::DateTime GetNextResetDay(engine::DateTime now, engine::DayOfWeek resetDay = engine::DayOfWeek::Monday);
  // `limittime` less the whole seconds from `starttime` to the game clock (truncated towards zero).
  static int RemainCalculatetime(engine::DateTime starttime, int limittime);
  // Whole seconds from the instant in the preference "save_stage_clear_time" to the game clock; 0 when the
  // preference is empty or not a 64-bit integer.
  static int64_t GetDiffTimeByStageStartTime();
};

}  // namespace Kestrune
