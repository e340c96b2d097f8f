#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/KrAnalyticsProp.h"

namespace Kestrune {

class Tables;
class UserDataSystem;

// The player's groups in the game's five A/B tests. Each test has two Define rows, name + "_test" (a switch:
// 1 or more runs the test with recorded groups) and name + "_ab" (the group for everybody while the switch is
// off, the group a new player gets while it is on); the groups drawn at a player's first start are recorded in
// the save and kept.
class ABTestSystem {
 public:
  enum class ABTest { abtest_tree = 0, abtest_offline = 1, abtest_mini = 2, abtest_stage = 3, abtest_gem01 = 4 };
  static constexpr int kTestCount = 5;

  // The group of every test: 0 is group A, 1 group B and so on.
  std::map<ABTest, int> activeABTests;
  // One text parameter "ab_test{n}" per test the player is in, in test order.
  std::vector<KrParameter> ABTestParameters;

  // Recomputes every group and parameter from Define and the player's records (the root's tables and player
  // data). The first of the systems' initialisation at start-up and at each stage change.
  void Init();
  void Init(const Tables& tables, UserDataSystem& user);

  // The player's group in `test`; for a test not drawn yet 0, or with `forceFind` the test drawn now alone
  // (then -1 when its recorded group is -1).
  int CheckABTest(ABTest test, bool forceFind);
  int CheckABTest(ABTest test, bool forceFind) const;

  // "0" for -1, else the letter of the group ("A" for 0).
  static std::string GetLogString(int value);
  // The test's name, as its Define rows begin.
  static const char* Name(ABTest test);

 private:
  // One test as Init draws it; the group, -1 for a recorded -1.
  int Draw(ABTest test, const Tables& tables, UserDataSystem& user, bool firstStart);
};

}  // namespace Kestrune
