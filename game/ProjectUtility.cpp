#include "game/ProjectUtility.h"

#include "engine/base/TimeSpan.h"

namespace Kestrune {

engine::DateTime ProjectUtility::GetNextResetTime(engine::DateTime date, int resetTime) {
  engine::DateTime day = date.Date();
  if (date.Hour() >= resetTime) day = day.AddDays(1);
  return engine::DateTime::SpecifyKind(day.AddHours(resetTime), date.Kind());
}

}  // namespace Kestrune
