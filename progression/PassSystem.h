#pragma once

#include <memory>

#include "engine/reactive/ObservableValue.h"
#include "player/PassData.h"

namespace Kestrune {

// The magic pass. So far the rank and the claim records that its red dot reads; ranking by fame and claiming
// come with the pass.
class PassSystem {
 public:
  // The pass content was open at the last Init.
  bool isContentOpen = false;
  // The player's pass rank.
  engine::ObservableValue<int> rankProp{0};
  // The current stage's pass record.
  std::shared_ptr<PassData> userData;

  void Init() {}
  bool IsPremium() const { return userData && userData->isPremium; }
  // A rank is reached that was not claimed yet, on the free track or, with the premium pass, on the premium one.
  bool HasReward() const {
    if (!isContentOpen || !userData) return false;
    const int rank = rankProp.Value();
    return rank != userData->normalRewardedRank || (userData->isPremium && rank != userData->premiumRewardedRank);
  }
};

}  // namespace Kestrune
