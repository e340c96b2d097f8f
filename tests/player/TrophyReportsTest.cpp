// The achievement progress kept until the achievements come: a long run's reports stay a few, one per kind,
// each the sum of what was reported of it.
#include <gtest/gtest.h>

#include "engine/base/BigInteger.h"
#include "progression/TrophySystem.h"

namespace Kestrune {
namespace {

using Achieve = TrophySystem::AchieveType;

TEST(TrophyReportsTest, ALongRunKeepsOneSummedReportPerKind) {
  TrophySystem trophies;
  // Ten simulated hours of a busy academy grade up far more students than this.
  for (int i = 0; i < 100000; ++i) trophies.AddAchieve(Achieve::StudentGradeUp, engine::BigInteger(1));
  trophies.AddAchieve(Achieve::UseGem, engine::BigInteger(5));
  trophies.AddAchieve(Achieve::StudentGradeUp, engine::BigInteger(2));
  const engine::BigInteger large = *engine::BigInteger::TryParse("12345678901234567890");
  trophies.AddAchieve(Achieve::UseGem, large);
  ASSERT_EQ(trophies.achieveReports.size(), 2u);
  EXPECT_EQ(trophies.achieveReports[0].type, Achieve::StudentGradeUp);
  EXPECT_EQ(trophies.achieveReports[0].amount, engine::BigInteger(100002));
  EXPECT_EQ(trophies.achieveReports[1].type, Achieve::UseGem);
  EXPECT_EQ(trophies.achieveReports[1].amount, large + engine::BigInteger(5));
}

}  // namespace
}  // namespace Kestrune
