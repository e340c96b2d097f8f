#include "game/ProjectUtility.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/TimeSpan.h"
#include "engine/platform/PreferenceStore.h"
#include "game/TimeSystem.h"

namespace Kestrune {

namespace {

// A signed 64-bit integer in decimal, blanks around it and a leading sign allowed, as the preference was written.
bool ParseInt64(std::string_view text, int64_t& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

engine::DateTime ProjectUtility::GetNextResetTime(engine::DateTime date, int resetTime) {
  engine::DateTime day = date.Date();
  if (date.Hour() >= resetTime) day = day.AddDays(1);
  return engine::DateTime::SpecifyKind(day.AddHours(resetTime), date.Kind());
}

engine::DateTime ProjectUtility::GetNextResetDay(engine::DateTime now, engine::DayOfWeek resetDay) {
  int days = (static_cast<int>(resetDay) - static_cast<int>(now.DayOfWeek()) + 7) % 7;
  if (days == 0) days = 7;
  return engine::DateTime::SpecifyKind(now.Date().AddDays(days).AddHours(9), now.Kind());
}

int ProjectUtility::RemainCalculatetime(engine::DateTime starttime, int limittime) {
  const int64_t elapsed = (TimeSystem::GetCurTime() - starttime).Ticks() / engine::TimeSpan::TicksPerSecond;
  const int64_t remain = static_cast<int64_t>(limittime) - elapsed;
  if (remain > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (remain < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(remain);
}

int64_t ProjectUtility::GetDiffTimeByStageStartTime() {
  const std::string stored = engine::PreferenceStore::Default().GetString(kStageClearTimeKey);
  int64_t ticks = 0;
  if (stored.empty() || !ParseInt64(stored, ticks)) return 0;
  // The clock's ticks are never negative, so only a stored value far below zero could overflow the difference.
  const int64_t now = TimeSystem::GetCurTime().Ticks();
  if (ticks < 0 && now > std::numeric_limits<int64_t>::max() + ticks) return 0;
  return (now - ticks) / engine::TimeSpan::TicksPerSecond;
}

}  // namespace Kestrune
