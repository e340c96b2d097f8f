#pragma once

#include <functional>

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class MarketingData;
class School_MarketingData;
class Tables;

// The recruit campaigns of the main stage. So far only their daily reset; campaigns and the per-second tick
// come with the economy.
class MarketingSystem {
 public:
  // A campaign runs; the stage recomputes its recruit time on every change. No campaign runs yet.
  engine::ObservableValue<bool> IsRun{false};

  // `userData` answers the current main stage's marketing record (null when there is none): stage moves and
  // loads replace it. `tables` must outlive the system.
  MarketingSystem(const Tables& tables, std::function<MarketingData*()> userData)
      : tables_(tables), userData_(std::move(userData)) {}

  // The next reset becomes the coming 09:00, and the counts of the School_Marketing rows with a daily limit
  // (not -1) go back to 0; counts of the rows without one are kept.
  void ResetCount();
  // The campaigns come with the economy; nothing to set up yet.
  void Create() {}
  // The one-second tick of a running campaign; campaigns come with the economy, so for now nothing runs.
  void UpdateOneSeconds() {}
  // The running campaign's School_Marketing row (with -1); none while no campaign runs, which is always so far.
  const School_MarketingData* GetTd(int index) const {
    (void)index;
    return nullptr;
  }
  // The running campaign's recruit bonus, percent; 0 without one.
  int GetEffectPercent() const { return 0; }

 private:
  const Tables& tables_;
  std::function<MarketingData*()> userData_;
};

}  // namespace Kestrune
