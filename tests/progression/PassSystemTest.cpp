// The magic pass: the rank following fame, and the claim walks over the free and premium tracks with their ad
// ranks, on fixture rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tables/MissionTables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/PlayerDataWorld.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "progression/PassSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// One rank row: its fame, whether it is an ad rank, and its free and premium rewards (type -1: none).
struct Rank {
  int exp;
  bool ad;
  int freeType, freeIdx, freeValue;
  int premiumType, premiumIdx, premiumValue;
};

// Copies one fixture rank into a table row. The rank number and stage come from the caller, since
// Rank holds neither, and the ad flag is written as 1 or 0.
void Fill(Pass_RankData& row, int rank, int stage, const Rank& r) {
  row.set_rank_value(rank);
  row.set_stage(stage);
  row.set_rankup_pass_exp(r.exp);
  row.set_is_ad_reward(r.ad ? 1 : 0);
  row.set_rank_reward_basic_type(r.freeType);
  row.set_rank_reward_basic_index(r.freeIdx);
  row.set_rank_reward_basic_value(r.freeValue);
  row.set_rank_reward_premium_type(r.premiumType);
  row.set_rank_reward_premium_index(r.premiumIdx);
  row.set_rank_reward_premium_value(r.premiumValue);
}

// A row's rank is its position in the list, and the stage is fixed at 1. Each row sits behind its
// own unique_ptr, so its address stays the same while the vector grows and when it is returned;
// View relies on that.
std::vector<std::unique_ptr<Pass_RankData>> Rows(const std::vector<Rank>& ranks) {
  std::vector<std::unique_ptr<Pass_RankData>> rows;
  for (size_t i = 0; i < ranks.size(); ++i) {
    rows.push_back(std::make_unique<Pass_RankData>());
    Fill(*rows.back(), static_cast<int>(i), 1, ranks[i]);
  }
  return rows;
}

// The pointers are borrowed: the vector passed in must outlive the view, which is why the tests
// keep it in a local.
std::vector<const Pass_RankData*> View(const std::vector<std::unique_ptr<Pass_RankData>>& rows) {
  std::vector<const Pass_RankData*> view;
  for (const auto& row : rows) view.push_back(row.get());
  return view;
}

// Joins the rewards as type:index=value with one space between them, in list order. A single
// string compare therefore checks amounts, merging and order together, as in "1:2=10 1:1=400".
std::string Text(const std::vector<Config::RewardInfo>& list) {
  std::string out;
  for (const auto& r : list)
    out += (out.empty() ? "" : " ") + std::to_string(r.type) + ":" + std::to_string(r.idx) + "=" + r.value.ToString();
  return out;
}

// Ranks 0 to 5; rank 3 an ad rank. Free: gems 10 a rank (rank 2 money 4); premium: gems 30 a rank (rank 4 an
// item).
const std::vector<Rank> kLadder = {
    {0, false, -1, -1, -1, -1, -1, -1},   {0, false, 1, 2, 10, 1, 2, 30},  {40, false, 1, 1, 4, 1, 2, 30},
    {80, true, 1, 2, 10, 1, 2, 30},       {120, false, 1, 2, 10, 2, 7, 1}, {160, false, 1, 1, 6, 1, 2, 30},
};

// In the first case rank 1 gives 10 gems and rank 2 gives money 4 × 100 = 400, then rank 3 stops
// the free walk at mark 2. Premium adds 30 gems at ranks 1, 2, 3 and 5, so 10 + 120 = 130, and the
// item of rank 4. Once the ad rank is passed, ranks 1, 3 and 4 give 30 gems and ranks 2 and 5 give
// (4 + 6) × 100 = 1000.
TEST(PassClaimWalk, TheTracksStopAtAnUnwatchedAdRankAndMergeByTypeAndIndex) {
  const auto rows = Rows(kLadder);
  struct Case {
    bool premium, noAds;
    std::vector<int> watched;
    int rank;
    std::string rewards;
    int normalAfter, premiumAfter;
    const char* why;
  };
  // Money rewards read ×100 (the income).
  const Case cases[] = {
      {false, false, {}, 5, "1:2=10 1:1=400", 2, 0, "free 1 and 2, stopped before the ad rank"},
      {true, false, {}, 5, "1:2=130 1:1=400 2:7=1", 2, 5, "and premium 1 to 5, which has no ad ranks"},
      {false, true, {}, 5, "1:2=30 1:1=1000", 5, 0, "a no-ads owner walks through"},
      {false, false, {3}, 5, "1:2=30 1:1=1000", 5, 0, "the ad was watched"},
      {false, false, {}, 2, "1:2=10 1:1=400", 2, 0, "only up to the rank reached"},
      {false, false, {}, 9, "1:2=10 1:1=400", 2, 0, "a rank past the rows reads the rows there are"},
  };
  // Every case starts from a fresh record, because a saving walk moves the marks and the next case
  // would otherwise begin where this one stopped.
  for (const Case& c : cases) {
    PassData record;
    record.isPremium = c.premium;
    record.adsViewRankList = c.watched;
    const auto list = PassSystem::ClaimWalk(View(rows), c.rank, record, c.noAds, BigInteger(100), true);
    EXPECT_EQ(Text(list), c.rewards) << c.why;
    EXPECT_EQ(record.normalRewardedRank, c.normalAfter) << c.why;
    EXPECT_EQ(record.premiumRewardedRank, c.premiumAfter) << c.why;
  }

  // Without saving, the record is left as it was; a second walk from what was saved goes on from there.
  PassData record;
  record.isPremium = true;
  EXPECT_EQ(Text(PassSystem::ClaimWalk(View(rows), 5, record, false, BigInteger(100), false)),
            "1:2=130 1:1=400 2:7=1");
  EXPECT_EQ(record.normalRewardedRank, 0);
  EXPECT_EQ(record.premiumRewardedRank, 0);
  // With the free mark at 2 and the ad of rank 3 watched, ranks 3 and 4 give 20 gems and rank 5
  // gives 6 × 100 = 600. The premium mark is already at 5, so that track adds nothing.
  record.normalRewardedRank = 2;
  record.premiumRewardedRank = 5;
  record.adsViewRankList = {3};
  EXPECT_EQ(Text(PassSystem::ClaimWalk(View(rows), 5, record, false, BigInteger(100), true)), "1:2=20 1:1=600");
}

// Runs a PassSystem over fixture tables and a player whose fame the tests move by hand. Each test
// calls Start once, then changes fame, flags or the record and reads the rank back.
class PassRank : public ::testing::Test {
 protected:
  void SetUp() override {
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
    });
    GameSystems::Current().ContentsOpenSystem = &contents;
    // The callback reads noAds at each call, so a test can flip the flag midway without running
    // Init again.
    pass.ownsNoAds = [this] { return noAds; };
  }
  // The log callback captures this fixture, so it has to be gone before the fixture is destroyed.
  void TearDown() override { engine::Log::Unsubscribe(logId_); }

  // Stage `stage`'s rows, the pass content open, and Init run at `fame`.
  void Start(int stage, int fame, const std::vector<Rank>& ranks, int rowsStage) {
    // The rows go under rowsStage, which may differ from the stage being played; that is how a
    // test gets a stage that has no rows.
    for (size_t i = 0; i < ranks.size(); ++i) {
      auto& row = playertest::AddRow<Pass_Rank>(w.tables, std::to_string(i), std::to_string(rowsStage));
      Fill(row, static_cast<int>(i), rowsStage, ranks[i]);
    }
    w.tables.Load();
    w.MainStage(stage, fame);
    w.user.mainData->StageData->PassData->stage = stage;
    contents.GetOpenProperty(ContentsOpenIndex::MagicPass)->SetValue(true);
    // Init comes last, when the loaded rows, the fame, the record's stage and the open flag are
    // all in place for it to compute the first rank.
    pass.Init();
  }
  StageData& Stage() { return *w.user.mainData->StageData; }

  // The order of declaration matters: contents is built from w.tables, w.user and tutorial, so
  // these must be constructed before it and destroyed after it.
  playertest::PlayerDataWorld w;
  TutorialSystem tutorial;
  ContentsOpenSystem contents{w.tables, w.user, tutorial};
  PassSystem pass;
  bool noAds = false;
  std::vector<std::string> warnings;

 private:
  int logId_ = 0;
};

TEST_F(PassRank, TheRankFollowsFameRankByRankUntilTheLastWhereItStays) {
  Start(1, 40, kLadder, 1);
  ASSERT_TRUE(pass.isContentOpen);
  EXPECT_EQ(pass.passMaxRank, 5);
  // Ranks 0 and 1 need 0 fame, rank 2 needs exactly 40 and rank 3 needs 80, so fame 40 gives rank
  // 2.
  EXPECT_EQ(pass.rankProp.Value(), 2) << "fame equal to a row's need reaches it";
  EXPECT_EQ(pass.CurRankTd, pass.rankTdList[2]);
  EXPECT_TRUE(pass.HasReward());

  std::vector<int> seen;
  // Subscribing reports the current value at once, which is why the list below begins with 2
  // before any fame changes.
  auto watch = pass.rankProp.AsObservable().Subscribe([&](const int& rank) { seen.push_back(rank); });
  // Fame 130 covers the 120 of rank 4 but not the 160 of rank 5.
  Stage().FamePoint.SetValue(130);
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 1, 2, 3, 4})) << "0, then each rank reached in turn";
  EXPECT_FALSE(pass.IsMaxRank);
  Stage().FamePoint.SetValue(999);
  EXPECT_EQ(pass.rankProp.Value(), 5);
  EXPECT_TRUE(pass.IsMaxRank);
  Stage().FamePoint.SetValue(0);
  EXPECT_EQ(pass.rankProp.Value(), 5) << "the last rank is kept for the stage";
  watch.Dispose();

  // The claim at rank 5 with rank 3 unwatched: the ad gate holds the free track at rank 2.
  auto claim = pass.GetReward(true);
  ASSERT_TRUE(claim.has_value());
  EXPECT_EQ(Stage().PassData->normalRewardedRank, 2);
  EXPECT_TRUE(pass.CheckAdsHurdle());
  EXPECT_TRUE(pass.CheckCurHurdle(3)) << "rank 3 is the first unwatched ad rank";
  EXPECT_FALSE(pass.CheckCurHurdle(4)) << "rank 4 lies behind it";
  EXPECT_TRUE(pass.HasReward());
  noAds = true;
  EXPECT_FALSE(pass.CheckAdsHurdle()) << "no ad for a no-ads owner";
  noAds = false;
  pass.WatchRewardAds(3);
  pass.WatchRewardAds(3);
  // A repeated watch is stored again, so the list may hold duplicates; what counts is whether a
  // rank is in it.
  EXPECT_EQ(Stage().PassData->adsViewRankList.size(), 2u);
  EXPECT_TRUE(pass.IsWatchedRewardAds(3));
  EXPECT_FALSE(pass.CheckAdsHurdle());
  // This claim goes on from the saved mark 2, and with rank 3 watched it reaches 5.
  claim = pass.GetReward(true);
  ASSERT_TRUE(claim.has_value());
  EXPECT_EQ(Stage().PassData->normalRewardedRank, 5);
  EXPECT_FALSE(pass.HasReward());
  EXPECT_FALSE(pass.GetReward(true).has_value()) << "nothing left: none, not an empty list";
}

TEST_F(PassRank, RewardLessLastRanksAreWalkedSoTheBadgeGoesOff) {
  std::vector<Rank> ranks = kLadder;
  // Ranks 4 and 5 lose their free reward and rank 3 its ad, so the walk can run to the end but
  // finds nothing to pay on the last two ranks.
  ranks[4].freeType = ranks[5].freeType = -1;
  ranks[3].ad = false;
  Start(1, 999, ranks, 1);
  ASSERT_EQ(pass.rankProp.Value(), 5);
  const auto claim = pass.GetReward(true);
  ASSERT_TRUE(claim.has_value());
  // Two entries: the gems of ranks 1 and 3 merge into one, and the money of rank 2 is the other.
  EXPECT_EQ(claim->size(), 2u);
  EXPECT_EQ(Stage().PassData->normalRewardedRank, 5);
  EXPECT_FALSE(pass.HasReward()) << "left at rank 3, the badge would stay lit with every claim empty";
}

TEST_F(PassRank, AStageWithoutRowsStaysAtRankZeroWithAWarningAndALockedPassWaitsForItsContent) {
  Start(2, 500, kLadder, 1);
  EXPECT_EQ(pass.rankProp.Value(), 0);
  EXPECT_TRUE(pass.rankTdList.empty());
  EXPECT_FALSE(pass.HasReward());
  EXPECT_FALSE(pass.GetReward(true).has_value());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("stage 2"), std::string::npos) << warnings[0];

  // Locked: nothing computed until the content opens, then the rank follows the fame.
  contents.GetOpenProperty(ContentsOpenIndex::MagicPass)->SetValue(false);
  // Only the stage in the pass record changes here, not the player's stage. That is enough for the
  // rows of stage 1 to be found, and the fame of 500 then passes the last need of 160.
  w.user.mainData->StageData->PassData->stage = 1;
  pass.Init();
  EXPECT_FALSE(pass.isContentOpen);
  EXPECT_FALSE(pass.HasReward());
  contents.GetOpenProperty(ContentsOpenIndex::MagicPass)->SetValue(true);
  EXPECT_TRUE(pass.isContentOpen);
  EXPECT_EQ(pass.rankProp.Value(), 5);
}

}  // namespace
}  // namespace Kestrune
