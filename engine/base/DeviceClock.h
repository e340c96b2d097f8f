#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/base/DateTime.h"

namespace engine {

// The device's wall clock and time zone: where DateTime::Now() and the local-time conversions read. The game
// uses the system's; tests install a ManualDeviceClock to set the device's time and zone. Main thread only.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // The current universal time in ticks.
  virtual int64_t UtcNowTicks() const = 0;
  // Local time minus universal time at the given universal instant, in ticks (+9 h in Seoul, -5 h or -4 h in
  // New York depending on the date).
  virtual int64_t UtcOffsetTicks(int64_t utcTicks) const = 0;

  int64_t UtcToLocalTicks(int64_t utcTicks) const { return utcTicks + UtcOffsetTicks(utcTicks); }
  // The universal instant of a local wall-clock time, by the rules for repeated and skipped times in DateTime.h.
  int64_t LocalToUtcTicks(int64_t localTicks) const;

  static const DeviceClock& Current();
  // Installs a clock for the whole process; null puts the system's back.
  static void Set(std::shared_ptr<const DeviceClock> clock);
};

// The system's clock, in the time zone of the TZ environment variable (or the machine's when it is unset). A
// change of TZ takes effect at the next reading.
class SystemDeviceClock final : public DeviceClock {
 public:
  int64_t UtcNowTicks() const override;
  int64_t UtcOffsetTicks(int64_t utcTicks) const override;
};

// A clock that only moves when told. Its zone is a fixed offset when one is set, otherwise the system's (so a
// test can set TZ for real daylight-saving rules).
class ManualDeviceClock final : public DeviceClock {
 public:
  explicit ManualDeviceClock(DateTime utcNow = DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc))
      : utcTicks_(utcNow.Ticks()) {}

  void SetUtcNow(DateTime utc) { utcTicks_ = utc.Ticks(); }
  // Sets the clock so that the local time now reads `local` (in this clock's zone).
  void SetLocalNow(DateTime local);
  void Advance(TimeSpan span) { utcTicks_ += span.Ticks(); }
  void SetFixedOffset(TimeSpan offset) { fixedOffset_ = offset.Ticks(); }
  void UseSystemTimeZone() { fixedOffset_.reset(); }

  int64_t UtcNowTicks() const override { return utcTicks_; }
  int64_t UtcOffsetTicks(int64_t utcTicks) const override;

 private:
  int64_t utcTicks_;
  std::optional<int64_t> fixedOffset_;
};

}  // namespace engine
