#pragma once

// Helpers shared by the player-data tests: a device clock that stands still, and design tables built row by row.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/tables/Tables.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"

namespace playertest {

// Installs a device clock in a fixed zone (+09:00) that only moves when told, for the life of the object.
class FixedClock {
 public:
  explicit FixedClock(engine::DateTime local = engine::DateTime(2025, 3, 10, 12, 0, 0))
      : clock_(std::make_shared<engine::ManualDeviceClock>()) {
    clock_->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock_->SetLocalNow(local);
    engine::DeviceClock::Set(clock_);
  }
  ~FixedClock() { engine::DeviceClock::Set(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  void SetLocalNow(engine::DateTime local) { clock_->SetLocalNow(local); }
  void Advance(engine::TimeSpan span) { clock_->Advance(span); }
  void AdvanceSeconds(double seconds) { clock_->Advance(engine::TimeSpan::FromSeconds(seconds)); }

 private:
  std::shared_ptr<engine::ManualDeviceClock> clock_;
};

// The table of class T in `tables`, added empty when missing.
template <class T>
T& TableOf(Kestrune::Tables& tables) {
  if (T* t = tables.GetTableForce<T>()) return *t;
  auto made = std::make_shared<T>();
  T& table = *made;
  tables.tableList.push_back(std::move(made));
  return table;
}

// Appends a row under the given key texts; call Tables::Load once the rows are in.
template <class T>
typename T::Row& AddRow(Kestrune::Tables& tables, const std::string& firstKey, const std::string& secondKey = "") {
  T& table = TableOf<T>(tables);
  auto* row = static_cast<typename T::Row*>(table.AppendRow());
  table.FirstKey().push_back(firstKey);
  if (table.IsPairKey()) table.SecondKey().push_back(secondKey);
  return *row;
}

inline std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("KR_DATA_DIR")) return dir;
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
}

}  // namespace playertest
