// The arithmetic of the seasonal screens: the end reward's first step not completed, the offline popup's gem
// price and amounts, and a mission item's bar.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/tables/SeasonalTables.h"
#include "engine/base/BigInteger.h"
#include "seasonal/PopupSeasonalEnd.h"
#include "seasonal/screens/ItemSeasonalMission.h"
#include "seasonal/screens/PopupSeasonalOfflineReward.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Checks static helpers that need no popup, scene or loaded tables: each takes plain numbers, or
// rows built in the test, and returns its result. Truncation and edge inputs are the point, so
// many expected values sit right at a boundary. Amounts are whole numbers, which makes the order
// of multiplying and dividing part of the result.
TEST(SeasonalEndReward, TheLastStepCountsOnlyOnceItsTargetIsReached) {
  // Steps 1 to 5 with targets 100, 200, ... 500.
  std::vector<std::unique_ptr<Seasonal_StepData>> owned;
  // FinalStep takes bare pointers, so owned has to keep the rows alive until the last call.
  std::vector<const Seasonal_StepData*> rows;
  for (int s = 1; s <= 5; ++s) {
    auto row = std::make_unique<Seasonal_StepData>();
    row->set_theme_index(10001), row->set_step(s), row->set_step_target_value(BigInteger(100 * s));
    rows.push_back(row.get());
    owned.push_back(std::move(row));
  }
  struct Case {
    int stageStep;
    int64_t money;
    int finalStep;
  };
  // Stage step 6 with money 10 gives 5: a step past the table falls back to the last row, whose
  // target of 500 is not met. Earlier targets are not looked at again, or 10 would give step 1.
  for (const Case& c : {Case{5, 500, 6}, Case{5, 900, 6}, Case{5, 499, 5}, Case{3, 250, 3}, Case{1, 0, 1},
                        Case{6, 500, 6}, Case{6, 10, 5}}) {
    EXPECT_EQ(PopupSeasonalEnd::FinalStep(rows, c.stageStep, BigInteger(c.money)), c.finalStep)
        << "step " << c.stageStep << " with " << c.money;
  }
  EXPECT_EQ(PopupSeasonalEnd::FinalStep({}, 3, BigInteger(0)), 3) << "no rows: the stage's step as it stands";
}

TEST(SeasonalOfflinePopup, TheGemOptionCostsPerWholeFiveMinutesAndAtLeastOneGem) {
  struct Case {
    int seconds, cost, price;
  };
  // 899 s holds two whole blocks of 300 s, so 2 × 10 = 20. 200 s holds none and still costs 1,
  // while a cost of 0 stays 0, so the floor is not a plain minimum on the product.
  for (const Case& c : {Case{200, 10, 1}, Case{600, 10, 20}, Case{299, 10, 1}, Case{300, 10, 10}, Case{899, 10, 20},
                        Case{0, 10, 1}, Case{7200, 10, 240}, Case{600, 0, 0}})
    EXPECT_EQ(PopupSeasonalOfflineReward::GemPrice(c.seconds, c.cost), c.price) << c.seconds << " s at " << c.cost;
}

TEST(SeasonalOfflinePopup, TheNormalAmountIsThePerMinuteIncomeOverTheTimeAtTheGoldShare) {
  // 120 a minute for 7200 s at one half: 120 × 7200 / 60 × 500 / 1000.
  EXPECT_EQ(PopupSeasonalOfflineReward::NormalReward(BigInteger(120), 7200, 500), BigInteger(7200));
  // Every step truncates: 7 × 90 / 60 = 10 (not 10.5), then × 333 / 1000 = 3.
  EXPECT_EQ(PopupSeasonalOfflineReward::NormalReward(BigInteger(7), 90, 333), BigInteger(3));
  EXPECT_EQ(PopupSeasonalOfflineReward::NormalReward(BigInteger(0), 7200, 500), BigInteger(0));
}

TEST(SeasonalMissionItem, TheBarFillsInHundredthsOfTheGoal) {
  EXPECT_FLOAT_EQ(ItemSeasonalMission::Ratio(BigInteger(1500), BigInteger(10000)), 0.15f);
  EXPECT_FLOAT_EQ(ItemSeasonalMission::Ratio(BigInteger(3), BigInteger(5)), 0.6f);
  // The hundredths are cut before they become a float: 100 / 3 = 33, so 0.33 and not 0.3333.
  EXPECT_FLOAT_EQ(ItemSeasonalMission::Ratio(BigInteger(1), BigInteger(3)), 0.33f) << "truncated hundredths";
  EXPECT_FLOAT_EQ(ItemSeasonalMission::Ratio(BigInteger(7), BigInteger(5)), 1.4f) << "pushed progress may pass the goal";
  EXPECT_FLOAT_EQ(ItemSeasonalMission::Ratio(BigInteger(0), BigInteger(0)), 1.0f) << "no goal reads full, no division";
}

}  // namespace
}  // namespace Kestrune
