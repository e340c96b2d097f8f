#pragma once

#include <map>
#include <vector>

#include "services/KrAnalyticsProp.h"

namespace Kestrune {

// The player's groups in the game's A/B tests. For now it only answers what `activeABTests` holds; drawing and
// recording the groups comes with the outside services.
class ABTestSystem {
 public:
  enum class ABTest { abtest_tree = 0, abtest_offline = 1, abtest_mini = 2, abtest_stage = 3, abtest_gem01 = 4 };

  // The group of every test the player is in: 0 is group A, 1 group B and so on.
  std::map<ABTest, int> activeABTests;
  // The player's test groups as analytics parameters; none while no test is drawn.
  std::vector<KrParameter> ABTestParameters;

  // Drawing the groups comes with the outside services; until then the player is in no test.
  void Init() {}

  // The player's group in `test`; -1 when the test is off for the player.
  int CheckABTest(ABTest test, bool forceFind) const;
};

}  // namespace Kestrune
