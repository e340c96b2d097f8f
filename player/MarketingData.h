#pragma once

#include <memory>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// The stage's marketing: what runs, until when, and how often each kind was used since the last reset.
class MarketingData {
 public:
  MarketingData();

  // Uses of each of the two marketing kinds since the last reset.
  std::vector<std::shared_ptr<engine::ObservableValue<int>>> countList;
  engine::DateTime endTime;
  // The marketing kind running; -1 when none.
  int applyIndex = -1;
  engine::DateTime nextResetTime;

  bool IsRunMarketing() const { return applyIndex != -1; }
};

}  // namespace Kestrune
