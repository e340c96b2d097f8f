// The lucky-bead rules on a small table and a seeded source: the layout drawn from the round's own rows, the
// pick agreeing with its draw whatever the layout showed, the bank merged by currency, round rewards once per
// period and the one continue of a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/tables/MinigameTables.h"
#include "core/tables/TableValidator.h"
#include "core/tables/Tables.h"
#include "engine/base/Random.h"
#include "minigames/LuckyBeedRun.h"
#include "player/MiniGameData.h"

namespace Kestrune {
namespace {

using State = MiniGameLuckyBeedState;
using Result = LuckyBeedRun::PickResult;

constexpr int kMoney = 1, kCash = 2, kMagicStone = 5, kPotion = 6;

// Three rounds: round 1 with five currency rows and no fail face, round 2 with a fail face and a round reward,
// round 3 without money or cash, so a layout drawn from the wrong round shows.
class LuckyBeedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRounds(5, 10, 15);
    Load<Minigame_Lucky_Beed_Currency>(R"({"columns": ["round", "currency_index", "currency_value"], "rows": [
      [1, 1, [150]], [1, 2, [250]], [1, 5, [100]], [1, 6, [300]], [1, 3, [100]],
      [2, 1, [100]], [2, 2, [100]], [2, 5, [100]], [2, 6, [100]],
      [3, 5, [200]], [3, 6, [400]], [3, 3, [200]], [3, 4, [400]]]})");
    random.Seed(7);
    data.state = State::Progress;
  }

  // The three rounds with these fail chances; round 2 shows a fail face and pays 25 cash once.
  void SetRounds(int fail1, int fail2, int fail3) {
    Load<Minigame_Lucky_Beed>(
        R"({"columns": ["round", "unlucky_beed", "fail_beed_percent", "round_reward_type", "round_reward_index",
        "round_reward_value"], "rows": [[1, 0, )" +
        std::to_string(fail1) + R"(, [0], [0], [0]], [2, 1, )" + std::to_string(fail2) +
        R"(, [1, 1], [2, 5], [25, 3]], [3, 1, )" + std::to_string(fail3) + R"(, [0], [0], [0]]]})");
  }

  template <class T>
  void Load(const std::string& text) {
    auto table = std::make_shared<T>();
    std::vector<TableError> readErrors;
    ASSERT_TRUE(ReadTableText(text, *table, readErrors)) << (readErrors.empty() ? "" : readErrors[0].ToString());
    tables.AddTable(typeid(T), table);
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());
  }

  // A pick of the first bead that wins or loses as asked, whatever the seed: the chance is set to 0 or 100.
  Result PickAs(bool win, int idx = 0) {
    SetRounds(win ? 0 : 100, win ? 0 : 100, win ? 0 : 100);
    return run.Pick(idx);
  }

  Tables tables;
  engine::Random random;
  MiniGameLuckyBeedData data;
  LuckyBeedRun run{data, tables, random, 4};
  const engine::BigInteger income{1000};
};

TEST_F(LuckyBeedRunTest, ALayoutKeepsBeadCountRowsOfItsRoundAndScalesMoneyByIncome) {
  std::set<std::vector<int>> orders;
  for (int draw = 0; draw < 40; ++draw) {
    data.curReward.clear();
    ASSERT_TRUE(run.LayOut(income));
    ASSERT_EQ(data.curReward.size(), 4u);
    std::vector<int> order;
    for (const Config::RewardInfo& r : data.curReward) {
      EXPECT_EQ(r.type, 1);
      order.push_back(r.idx);
      // 150 % of the income for money, the row's value / 100 (rounded down) for the others.
      const std::map<int, int> expected = {{kMoney, 1500}, {kCash, 2}, {kMagicStone, 1}, {kPotion, 3}, {3, 1}};
      EXPECT_EQ(r.value, expected.at(r.idx)) << "currency " << r.idx;
    }
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 4u) << "a row is used once";
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 5u) << "rows removed and shuffled at random";
  EXPECT_TRUE(data.failIndex.empty()) << "round 1 lays out no fail face";

  data.round = 2;
  data.curReward.clear();
  ASSERT_TRUE(run.LayOut(income));
  ASSERT_EQ(data.failIndex.size(), 1u);
  EXPECT_GE(data.failIndex[0], 0);
  EXPECT_LT(data.failIndex[0], 4);
}

TEST_F(LuckyBeedRunTest, ARoundWithFewerRowsThanBeadsLaysOutNoBeads) {
  LuckyBeedRun five{data, tables, random, 5};
  data.round = 2;
  EXPECT_FALSE(five.LayOut(income));
  EXPECT_TRUE(data.curReward.empty());
  EXPECT_EQ(five.Pick(0), Result::Refused) << "no pick on beads without rewards";
}

TEST_F(LuckyBeedRunTest, TheDataCheckNamesARoundWithFewerRowsThanTheBoardsFourBeads) {
  std::vector<std::string> found;
  for (const TableError& e : ValidateTables(tables))
    if (e.table == "Minigame_Lucky_Beed") found.push_back(e.column + ": " + e.message);
  // Round 1 has five rows, rounds 2 and 3 four: the fixture passes...
  EXPECT_EQ(found, std::vector<std::string>{});
  // ...until round 2 loses one.
  Load<Minigame_Lucky_Beed_Currency>(R"({"columns": ["round", "currency_index", "currency_value"], "rows": [
    [1, 1, [150]], [1, 2, [250]], [1, 5, [100]], [1, 6, [300]],
    [2, 1, [100]], [2, 2, [100]], [2, 5, [100]],
    [3, 5, [200]], [3, 6, [400]], [3, 3, [200]], [3, 4, [400]]]})");
  found.clear();
  for (const TableError& e : ValidateTables(tables))
    if (e.table == "Minigame_Lucky_Beed") found.push_back(e.column + ": " + e.message);
  EXPECT_EQ(found, std::vector<std::string>{"round: the round has 3 bead currencies for 4 beads"});
}

TEST_F(LuckyBeedRunTest, APickFollowsItsDrawAndTheLayoutIsRewrittenToAgree) {
  struct Case {
    int round;
    bool win;
    bool pickShowsFail;
    size_t facesAfter;
  } cases[] = {
      {2, true, true, 1},    // 0 %: the face moves off the picked bead
      {2, false, false, 1},  // 100 %: the face moves onto the picked bead
      {2, false, true, 1},   // 100 % on the face: it stays
      {1, false, false, 1},  // no face laid out: the picked bead alone shows one
  };
  for (const Case& c : cases) {
    data = MiniGameLuckyBeedData();
    data.state = State::Progress;
    data.round = c.round;
    ASSERT_TRUE(run.LayOut(income));
    const int pick = c.pickShowsFail ? data.failIndex.at(0) : (data.failIndex.empty() ? 2 : (data.failIndex[0] + 1) % 4);
    const Config::RewardInfo under = data.curReward[pick];
    EXPECT_EQ(PickAs(c.win, pick), c.win ? Result::Won : Result::Lost) << "round " << c.round;
    if (c.win) {
      // The bank holds the bead's reward and the round's layout is cleared for the next one.
      ASSERT_EQ(data.rewardList.size(), 1u);
      EXPECT_EQ(data.rewardList[0].idx, under.idx);
      EXPECT_EQ(data.rewardList[0].value, under.value);
      EXPECT_TRUE(data.curReward.empty());
      EXPECT_EQ(data.lastChoice, -1);
      EXPECT_EQ(data.state, State::Progress);
    } else {
      EXPECT_EQ(data.failIndex.size(), c.facesAfter);
      EXPECT_NE(std::find(data.failIndex.begin(), data.failIndex.end(), pick), data.failIndex.end());
      EXPECT_TRUE(data.rewardList.empty());
      EXPECT_EQ(data.lastChoice, pick);
      EXPECT_EQ(data.state, State::Fail);
      EXPECT_EQ(run.Pick((pick + 1) % 4), Result::Refused) << "a failed run takes no pick";
    }
  }
}

TEST_F(LuckyBeedRunTest, MovingAFaceKeepsTheirNumberEvenWhenEveryOtherBeadShowsOne) {
  data.curReward.assign(4, Config::RewardInfo(1, kCash, engine::BigInteger(1)));
  data.failIndex = {0, 1, 2};
  run.ChangeSuccess(1);
  EXPECT_EQ(std::set<int>(data.failIndex.begin(), data.failIndex.end()), (std::set<int>{0, 2, 3}));
  run.ChangeFail(3);
  EXPECT_EQ(data.failIndex.size(), 3u);
  EXPECT_EQ(data.failIndex[0], 3);
  // Four faces on four beads: a win must still find its way off without drawing for ever.
  data.failIndex = {0, 1, 2, 3};
  run.ChangeSuccess(2);
  EXPECT_EQ(std::set<int>(data.failIndex.begin(), data.failIndex.end()), (std::set<int>{0, 1, 3}));
}

TEST_F(LuckyBeedRunTest, WinsOfOneCurrencyMergeInTheBank) {
  run.AddReward({1, kCash, engine::BigInteger(4)});
  run.AddReward({1, kMoney, engine::BigInteger(1000)});
  run.AddReward({1, kCash, engine::BigInteger(6)});
  ASSERT_EQ(data.rewardList.size(), 2u);
  EXPECT_EQ(data.rewardList[0].idx, kCash);
  EXPECT_EQ(data.rewardList[0].value, 10);
  EXPECT_EQ(data.rewardList[1].value, 1000);
}

TEST_F(LuckyBeedRunTest, TheNextRoundIsLaidOutFromItsOwnRows) {
  data.round = 2;
  ASSERT_TRUE(run.LayOut(income));
  ASSERT_EQ(PickAs(true), Result::Won);
  EXPECT_FALSE(run.IsLastRound());
  run.Next(income);
  EXPECT_EQ(data.round, 3);
  ASSERT_EQ(data.curReward.size(), 4u);
  for (const Config::RewardInfo& r : data.curReward) EXPECT_TRUE(r.idx != kMoney && r.idx != kCash) << r.idx;
  EXPECT_EQ(data.failIndex.size(), 1u) << "round 3's fail face";
  EXPECT_TRUE(run.IsLastRound());
  EXPECT_EQ(run.RoundCount(), 3);
}

TEST_F(LuckyBeedRunTest, ARoundRewardIsPaidOncePerPeriodAcrossRuns) {
  data.round = 1;
  EXPECT_FALSE(run.TakeRoundReward()) << "round 1 pays none";
  data.round = 2;
  const std::vector<Config::RewardInfo> reward = run.RoundReward();
  ASSERT_EQ(reward.size(), 2u);
  EXPECT_EQ(reward[1].idx, 5);
  EXPECT_EQ(reward[1].value, 3);
  EXPECT_TRUE(run.TakeRoundReward());
  EXPECT_EQ(data.Rewardedstep, 2);
  // A new run of the same period: the record is reset but keeps the step.
  data.round = 1;
  data.rewardList.clear();
  data.round = 2;
  EXPECT_FALSE(run.TakeRoundReward());
  data.round = 3;
  EXPECT_FALSE(run.TakeRoundReward());
  EXPECT_EQ(data.Rewardedstep, 2);
}

TEST_F(LuckyBeedRunTest, OneContinueARunAndItsPickCannotFail) {
  data.round = 2;
  ASSERT_TRUE(run.LayOut(income));
  ASSERT_EQ(PickAs(false, 1), Result::Lost);
  // An advert that did not pay leaves the failure standing: no continue, no pick.
  EXPECT_TRUE(run.CanContinue());
  EXPECT_EQ(run.Pick(2), Result::Refused);

  ASSERT_TRUE(run.Continue());
  EXPECT_EQ(data.adsCount, 1);
  EXPECT_EQ(data.state, State::Progress);
  EXPECT_EQ(run.FailPercent(), 0);
  EXPECT_EQ(run.Pick(1), Result::Refused) << "the failed bead stays shut";
  EXPECT_EQ(run.Pick(2), Result::Won) << "even at a 100 % chance";
  EXPECT_FALSE(run.Continue()) << "nothing to continue";

  run.Next(income);
  EXPECT_EQ(run.FailPercent(), 100) << "the continue held for its round only";
  ASSERT_EQ(run.Pick(0), Result::Lost);
  EXPECT_FALSE(run.CanContinue()) << "a second failure offers no continue";
}

}  // namespace
}  // namespace Kestrune
