#pragma once

#include <vector>

namespace Kestrune {

// The pass of a stage.
class PassData {
 public:
  int stage = 1;
  bool isPremium = false;
  // Highest rank collected on the normal and the premium track.
  int normalRewardedRank = 0;
  int premiumRewardedRank = 0;
  // Ranks whose advertising reward was collected.
  std::vector<int> adsViewRankList;
};

}  // namespace Kestrune
