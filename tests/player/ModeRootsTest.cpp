/*
 * Checks the main and seasonal mode roots of a player in memory: their start values, where the
 * total fame comes from, and how the seasonal step and reward histories are trimmed. A new main
 * root owns a stage from the start, whereas a new seasonal root has none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"

namespace Kestrune {
namespace {

TEST(UserDataMain, StartValues) {
  UserDataMain main;
  // Looks at the object through its interface; the dynamic_cast back also requires that interface
  // to be polymorphic.
  const IUserDataMode& mode = main;
  EXPECT_NE(dynamic_cast<const UserDataMain*>(&mode), nullptr);
  EXPECT_EQ(main.CurStageIdx, -1);
  ASSERT_NE(main.StageData, nullptr);
  EXPECT_EQ(main.StageData->StageIdx, 0);
  ASSERT_NE(main.MagicTreeData, nullptr);
  ASSERT_NE(main.PiggyBankData, nullptr);
  EXPECT_TRUE(main.ManagerList.empty());
  EXPECT_TRUE(main.LegendManagerAbilityDict.empty());
  EXPECT_EQ(main.BoostEndTime.Ticks(), 0);
  EXPECT_EQ(main.DoubleEndTime.Ticks(), 0);
}

TEST(UserDataMain, TotalFameIsTheCurrentStagesWhateverTheArgument) {
  UserDataMain main;
  main.StageData->FamePoint.SetValue(42);
  EXPECT_EQ(main.GetTotalFame(5), 42);
  EXPECT_EQ(main.GetTotalFame(0), 42);
  // Holds the old stage past the move, so its 42 can be read afterwards. The new total is 7, not
  // 49: fame is not summed over stages.
  auto old = main.StageData;
  main.StageData = std::make_shared<StageData>();  // a stage move
  main.StageData->FamePoint.SetValue(7);
  EXPECT_EQ(main.GetTotalFame(1), 7);
  EXPECT_EQ(old->FamePoint.Value(), 42);
  // Without a stage the total is 0 rather than a null dereference.
  main.StageData.reset();
  EXPECT_EQ(main.GetTotalFame(1), 0);
}

TEST(UserDataSeasonal, StartValues) {
  UserDataSeasonal seasonal;
  EXPECT_EQ(seasonal.themeIdx, -1);
  EXPECT_EQ(seasonal.lastThemeIdx, -1);
  EXPECT_EQ(seasonal.themeIter, 0);
  EXPECT_EQ(seasonal.count, 0);
  EXPECT_EQ(seasonal.StageData, nullptr) << "no stage until an event is entered";
  EXPECT_TRUE(seasonal.lastStepList.empty() && seasonal.lastRewardList.empty());
}

TEST(UserDataSeasonal, TheHistoriesKeepTheNewestFivePairs) {
  UserDataSeasonal seasonal;
  // One call more than the history holds, so step 1 drops out. Each pair stores the second
  // argument first: SaveLastStep(2, 3) becomes {3, 2}.
  for (int step = 1; step <= 6; ++step) seasonal.SaveLastStep(step, 3);
  std::vector<engine::Vector2Int> expected{{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}};
  EXPECT_EQ(seasonal.lastStepList, expected);
  // The two histories are separate lists, so saving steps leaves the rewards empty.
  EXPECT_TRUE(seasonal.lastRewardList.empty());

  seasonal.SaveLastReward(9, 1);
  seasonal.SaveLastReward(10, 2);
  EXPECT_EQ(seasonal.lastRewardList, (std::vector<engine::Vector2Int>{{1, 9}, {2, 10}}));
  // A longer list (as a hand-edited save could hold) is brought back to five.
  for (int i = 0; i < 6; ++i) seasonal.lastRewardList.push_back({0, i});
  // Two saved pairs and six added ones make eight, and this call makes nine. Four must go at once,
  // so removing a single pair per call would not be enough.
  seasonal.SaveLastReward(11, 4);
  ASSERT_EQ(seasonal.lastRewardList.size(), 5u);
  EXPECT_EQ(seasonal.lastRewardList.back(), (engine::Vector2Int{4, 11}));
}

// Reading an observable that held no value would fail, so the checks below read the stage's own
// observables and those of a new facility and mission.
TEST(SeasonalStageData, ANewRecordHasAValueInEveryObservable) {
  SeasonalStageData s;
  EXPECT_EQ(s.countNum, -1);
  EXPECT_EQ(s.Money.Value(), 0);
  EXPECT_EQ(s.material.Value(), 0);
  EXPECT_EQ(s.mileStoneMoney.Value(), 0);
  // Starts at 1, not 0, as do the elixir level and the facility's level and upgrade.
  EXPECT_EQ(s.mileStoneStep.Value(), 1);
  EXPECT_FALSE(s.isDouble.Value());
  EXPECT_FALSE(s.openNoAds);
  EXPECT_TRUE(s.facilityData.empty() && s.managerList.empty() && s.missionData.empty());
  ASSERT_NE(s.elixirSupplyData, nullptr);
  EXPECT_EQ(s.elixirSupplyData->Level.Value(), 1);
  EXPECT_EQ(s.elixirSupplyData->CoolTime.Ticks(), 0);
  ASSERT_NE(s.goldSupplyData, nullptr);
  EXPECT_EQ(s.goldSupplyData->DailyCount.Value(), 0);
  EXPECT_FALSE(s.goldSupplyData->isWait.Value());

  SeasonalFacilityData f;
  EXPECT_FALSE(f.isOpen.Value());
  EXPECT_EQ(f.levelProp.Value(), 1);
  EXPECT_EQ(f.upgradeProp.Value(), 1);
  EXPECT_EQ(f.cardProp.Value() + f.clickCount.Value(), 0);
  EXPECT_FALSE(f.isAuto.Value());
  SeasonalMissionData m;
  // -1 marks a mission without a type, which keeps 0 free as a type number.
  EXPECT_EQ(m.type, -1);
  EXPECT_EQ(m.index.Value(), 0);
  EXPECT_EQ(m.saveValue.Value(), 0);
}

}  // namespace
}  // namespace Kestrune
