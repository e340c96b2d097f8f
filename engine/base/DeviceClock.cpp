#include "engine/base/DeviceClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace engine {

namespace {

std::shared_ptr<const DeviceClock>& Installed() {
  static std::shared_ptr<const DeviceClock> clock;
  return clock;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

const DeviceClock& DeviceClock::Current() {
  static const SystemDeviceClock system;
  const auto& installed = Installed();
  return installed ? *installed : system;
}

void DeviceClock::Set(std::shared_ptr<const DeviceClock> clock) { Installed() = std::move(clock); }

int64_t DeviceClock::LocalToUtcTicks(int64_t localTicks) const {
  // Offsets on either side of any clock change near this time; a day is wider than any zone's offset.
  int64_t before = UtcOffsetTicks(localTicks - TimeSpan::TicksPerDay);
  int64_t after = UtcOffsetTicks(localTicks + TimeSpan::TicksPerDay);
  auto fits = [&](int64_t offset) { return UtcOffsetTicks(localTicks - offset) == offset; };
  if (before == after) return localTicks - before;
  bool fitsBefore = fits(before), fitsAfter = fits(after);
  if (fitsBefore && fitsAfter) return localTicks - std::min(before, after);  // repeated: standard time
  if (fitsBefore) return localTicks - before;
  if (fitsAfter) return localTicks - after;
  return localTicks - before;  // skipped: the offset before the change
}

int64_t SystemDeviceClock::UtcNowTicks() const {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since);
  return DateTime::UnixEpochTicks + ticks.count();
}

int64_t SystemDeviceClock::UtcOffsetTicks(int64_t utcTicks) const {
  // Re-read TZ so that a change of zone (by the player, or a test's setenv) shows at once; cheap when unchanged.
  tzset();
  auto seconds = static_cast<time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

void ManualDeviceClock::SetLocalNow(DateTime local) { utcTicks_ = LocalToUtcTicks(local.Ticks()); }

int64_t ManualDeviceClock::UtcOffsetTicks(int64_t utcTicks) const {
  if (fixedOffset_) return *fixedOffset_;
  static const SystemDeviceClock system;
  return system.UtcOffsetTicks(utcTicks);
}

}  // namespace engine
