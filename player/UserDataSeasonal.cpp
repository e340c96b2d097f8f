/*
 * Both histories share one helper that appends, then trims from the front; repeated entries are
 * kept.
 */
#include "player/UserDataSeasonal.h"

namespace Kestrune {

namespace {
void Keep(std::vector<engine::Vector2Int>& list, int theme, int step) {
  list.push_back({theme, step});
  while (list.size() > UserDataSeasonal::LastListLimit) list.erase(list.begin());
}
}  // namespace

// The step comes in first but is stored second, as y.
void UserDataSeasonal::SaveLastStep(int step, int themeIdx) { Keep(lastStepList, themeIdx, step); }
void UserDataSeasonal::SaveLastReward(int step, int themeIdx) { Keep(lastRewardList, themeIdx, step); }

}  // namespace Kestrune
