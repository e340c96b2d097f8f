/*
 * Drives small player records directly and pins their start values, the cached counts of the
 * feedback history and what a reset leaves behind. The feedback tests share one static limit in
 * FeedbackSystem, which decides how long a history may grow, so the test that needs one holds a
 * guard object for it. Kinds are sorted into good and bad by that system, and the counts are
 * checked against that split.
 */
#include <gtest/gtest.h>

#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "player/FeedBackData.h"
#include "player/MarketingData.h"
#include "player/MissionData.h"
#include "player/PassData.h"
#include "player/StudentLevelData.h"
#include "player/SuddenEventData.h"

namespace Kestrune {
namespace {

// Sets the feedback limit for one test and puts the value before creation (0) back afterwards.
class FeedbackLimit {
 public:
  // The limit is static, so it outlives the test; the destructor restores 0 even when a failed
  // ASSERT leaves the test early.
  explicit FeedbackLimit(int limit) { FeedbackSystem::student_efficiency_apply_count = limit; }
  ~FeedbackLimit() { FeedbackSystem::student_efficiency_apply_count = 0; }
};

constexpr int kGood = 1;  // class good
constexpr int kBad = 5;   // class bad

SaveFeedBackData Entry(int type, int ment = 0) { return SaveFeedBackData{type, ment, 0, 0, 0}; }

TEST(FeedbackSystem, GoodKindsAreOneToFourAndFifteenToSeventeen) {
  std::vector<int> good;
  for (int type = 0; type <= 20; ++type)
    if (FeedbackSystem::IsGoodFeedback(type)) good.push_back(type);
  EXPECT_EQ(good, (std::vector<int>{1, 2, 3, 4, 15, 16, 17}));
}

TEST(FeedBackData, ABoundedHistoryNewestFirstWhoseCountsFollowTheList) {
  FeedbackLimit limit(10);
  // A record as a load leaves it: 10 entries, oldest last (a bad one), counts not taken yet.
  FeedBackData f;
  // Entries 0 to 5 are good and 6 to 9 bad, each numbered by mentIdx; adding to the list directly
  // leaves both counts at their unset value, -1.
  for (int i = 0; i < 10; ++i) f.saveFeedList.Add(Entry(i < 6 ? kGood : kBad, i));
  // The history is full, so the new entry goes in at index 0 and number 9 drops out: good 6 + 1 =
  // 7, bad 4 - 1 = 3.
  f.AddFeedBack(true, Entry(kGood, 100));
  EXPECT_EQ(f.saveFeedList.Count(), 10);
  EXPECT_EQ(f.saveFeedList[0].mentIdx, 100);
  EXPECT_EQ(f.saveFeedList[9].mentIdx, 8) << "the oldest entry left";
  EXPECT_EQ(f.GoodCount(), 7);
  EXPECT_EQ(f.BadCount(), 3);

  // The same with both counts taken beforehand.
  FeedBackData g;
  for (int i = 0; i < 10; ++i) g.saveFeedList.Add(Entry(i < 6 ? kGood : kBad, i));
  EXPECT_EQ(g.GoodCount(), 6);
  EXPECT_EQ(g.BadCount(), 4);
  g.AddFeedBack(true, Entry(kGood));
  EXPECT_EQ(g.GoodCount(), 7);
  EXPECT_EQ(g.BadCount(), 3);

  // Below the limit nothing leaves.
  FeedBackData h;
  h.AddFeedBack(false, Entry(8));
  h.AddFeedBack(true, Entry(17));
  EXPECT_EQ(h.saveFeedList.Count(), 2);
  EXPECT_EQ(h.GoodCount(), 1);
  EXPECT_EQ(h.BadCount(), 1);

  h.ClearFeedBack();
  EXPECT_EQ(h.saveFeedList.Count(), 0);
  // The fields are read directly here: clearing leaves a known 0, not the -1 that asks for a
  // recount.
  EXPECT_EQ(h.goodCount, 0);
  EXPECT_EQ(h.badCount, 0);
}

TEST(FeedBackData, BeforeTheFeedbackSystemSetsTheLimitNothingIsKept) {
  // Fails first if another test left a limit behind, which would void the checks below.
  ASSERT_EQ(FeedbackSystem::student_efficiency_apply_count, 0);
  FeedBackData f;
  f.AddFeedBack(true, Entry(kGood));
  f.AddFeedBack(false, Entry(kBad));
  EXPECT_EQ(f.saveFeedList.Count(), 0);
  EXPECT_EQ(f.GoodCount(), 0);
  EXPECT_EQ(f.BadCount(), 0);
}

TEST(FeedBackData, CountsAreCountedOnceAndThenCached) {
  FeedBackData f;
  for (int i = 0; i < 3; ++i) f.saveFeedList.Add(Entry(kGood));
  f.saveFeedList.Add(Entry(kBad));
  EXPECT_EQ(f.goodCount, -1);
  EXPECT_EQ(f.GoodCount(), 3);
  f.saveFeedList.Add(Entry(kGood));  // changed directly: the cache does not follow
  EXPECT_EQ(f.GoodCount(), 3);
  EXPECT_EQ(f.BadCount(), 1);
  // A write of an unset count still stores the value written.
  FeedBackData g;
  g.saveFeedList.Add(Entry(kBad));
  // Written before any read, so 9 must win over the 1 that counting the list would give.
  g.SetBadCount(9);
  EXPECT_EQ(g.BadCount(), 9);
}

TEST(StageSideRecords, StartValues) {
  MarketingData m;
  ASSERT_EQ(m.countList.size(), 2u);
  EXPECT_EQ(m.countList[0]->Value(), 0);
  EXPECT_EQ(m.countList[1]->Value(), 0);
  // Two separate objects, or a change to one count would show in the other.
  EXPECT_NE(m.countList[0], m.countList[1]);
  EXPECT_EQ(m.applyIndex, -1);
  EXPECT_FALSE(m.IsRunMarketing());
  m.applyIndex = 0;
  EXPECT_TRUE(m.IsRunMarketing());
  EXPECT_EQ(m.endTime.Ticks() + m.nextResetTime.Ticks(), 0);

  SuddenEventData e;
  EXPECT_EQ(e.lastIndex, -1);
  EXPECT_EQ(e.index, 0);
  EXPECT_FALSE(e.isActive || e.getRewardTime || e.isAccept);

  MissionData mission;
  EXPECT_EQ(mission.activeOrder.Value(), -1);
  EXPECT_EQ(mission.activeType.Value(), -1);
  EXPECT_EQ(mission.activeValue.Value(), 0);

  PassData pass;
  EXPECT_EQ(pass.stage, 1);
  EXPECT_FALSE(pass.isPremium);
  EXPECT_EQ(pass.normalRewardedRank + pass.premiumRewardedRank, 0);
  EXPECT_TRUE(pass.adsViewRankList.empty());

  StudentLevelData level;
  EXPECT_EQ(level.exp.Value(), 0);
  EXPECT_EQ(level.rewardList.Count(), 0);
}

TEST(SuddenEventData, ResetDataEndsTheEventAndKeepsTheLastIndexAndFameRange) {
  SuddenEventData e;
  e.isActive = e.getRewardTime = e.isAccept = true;
  e.remainTime = 30;
  e.index = 4;
  e.lastIndex = 3;
  e.targetFameMin = 10;
  e.targetFameMax = 20;
  e.rank = 2;
  e.rewardList.emplace_back(1, 1, engine::BigInteger(5));
  e.ResetData();
  EXPECT_FALSE(e.isActive || e.getRewardTime || e.isAccept);
  EXPECT_EQ(e.remainTime, 0);
  // A reset puts index at -1, not at its start value 0.
  EXPECT_EQ(e.index, -1);
  EXPECT_TRUE(e.rewardList.empty());
  EXPECT_EQ(e.rank, 0);
  EXPECT_EQ(e.lastIndex, 3);
  EXPECT_EQ(e.targetFameMin, 10);
  EXPECT_EQ(e.targetFameMax, 20);
}

}  // namespace
}  // namespace Kestrune
