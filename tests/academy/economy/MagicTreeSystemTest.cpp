// The magic tree's economy over a small table: the cool-downs, the weighted roll with its caps, daily limits and
// content gates, the opened box of the A/B group, the automatic harvest and its amounts, and the damaged or
// unusable data; with the clock, the draws, the academy income and the abilities set by hand.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/MagicTreeSystem.h"
#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/MagicTreeData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using engine::BigInteger;
using Count = Config::RecordCountKeys;

// These ids serve both as the currencies of the rows and as the values expected in the slots, so a
// row and its check always name a currency the same way.
constexpr int Money = Config::IdMoney, Gems = Config::IdCash, Potion = Config::IdPotion, Stone = 5;

// The percent is a weight and need not sum to 100: a draw runs over the sum of the rows that may
// be rolled at that moment. The value list holds the possible amounts, maxCount caps the row's
// currency within one tree, and dailyCount limits the row per day, with -1 for no limit.
struct Row {
  int index, percent, currency;
  std::vector<int> value;
  int maxCount, dailyCount;
};

class MagicTreeTest : public ::testing::Test {
 protected:
  // T picks the table to fill, Magic_Tree or AB_Magic_Tree. Rows go in as listed, without sorting,
  // and that order matters to the opened box, which takes the first row of the table.
  template <class T>
  void Rows(const std::vector<Row>& rows) {
    auto& t = curvetest::TableOf<T>(tables);
    for (const Row& r : rows) {
      auto& d = AddRow(t, r.index);
      d.set_index(r.index), d.set_percent(r.percent), d.set_currency_index(r.currency), d.set_value(r.value);
      d.set_max_count(r.maxCount), d.set_daily_count(r.dailyCount);
    }
  }
  // Sorted by weight the rows stand 4 (10), 2 (20), 3 (20), 1 (50): draws 10, 11, 31 and 51 take them in turn.
  void Build(std::vector<Row> rows = {{1, 50, Money, {300, 500, 800}, 3, -1},
                                      {2, 20, Gems, {5, 10}, 1, 3},
                                      {3, 20, Potion, {7}, 2, 5},
                                      {4, 10, Stone, {1, 2}, 1, 2}}) {
    // The rows and both times go in before Load. A test that also fills the A/B table therefore
    // does so before it calls Build.
    Rows<Magic_Tree>(rows);
    curvetest::DefineRow(tables, "magic_tree_cooltime", 1, 3600);
    curvetest::DefineRow(tables, "game_start_magictree_time", 1, 300);
    tables.Load();
  }

  // The system is already constructed when this runs, but the tables are still empty; a test calls
  // Build before it touches the tree. The stage index 2 and the fame 77 set here come back as
  // stage=2 and lv=77 in the harvest's analytics event.
  void SetUp() override {
    user.mainData->MagicTreeData = std::make_shared<MagicTreeData>();
    user.mainData->CurStageIdx = 2;
    stage = std::make_shared<StageData>();
    stage->FamePoint.SetValue(77);
    user.mainData->StageData = stage;
    // The tree's constructor takes no user, so the player is reached through this global, which
    // has to be set before the first Init or roll.
    GameSystems::Current().UserData = &user;

    MagicTreeSystem::Neighbours n;
    // One queue answers every kind of draw in the order the system asks: weights, amounts and the
    // harvested slot. A scripted value is returned as it stands, without a check against min and
    // max, so a script that slips by one entry gives a weight where an amount index is wanted. The
    // bounds are recorded even for unscripted draws, and max is exclusive.
    n.range = [this](int min, int max) {
      ranges.emplace_back(min, max);
      if (draws.empty()) return fallback ? fallback(min, max) : min;
      const int d = draws.front();
      draws.pop_front();
      return d;
    };
    // The clock is read anew at each call, so a test moves time by assigning to the fixture's now.
    n.now = [this] { return now; };
    n.academyReward = [this] { return academy; };
    // Looking up an ability that was not set inserts 0, which means no bonus and no cut.
    n.ability = [this](AbilityType type) { return abilities[type]; };
    n.noAds = [this] { return noAds; };
    n.isClearTuto = [this](int key) { return key == 9 && potionTutorial; };
    n.isOpen = [this](ContentsOpenIndex key) { return key == ContentsOpenIndex::MagicTreeGem && gemContent; };
    // The harvest's rewards are only recorded here, so the tests compare what would be paid and
    // the player's balance stays untouched.
    n.grant = [this](const Config::RewardInfo& r, engine::Transform*) { granted.push_back(r); };
    n.addPoint = [this] { ++points; };
    tree.SetNeighbours(std::move(n));
    // The analytics record is shared between tests, so events left by an earlier one would
    // otherwise be counted here.
    KrAnalyticsProp::ClearRecord();
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // Both the log callback and the global user pointer refer to this fixture, so they are taken
  // down before it is destroyed.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    GameSystems::Current() = GameSystems();
  }

  MagicTreeData& Data() { return *user.mainData->MagicTreeData; }
  // The three slots as (currency, amount); currency 0 for an empty slot.
  std::vector<std::pair<int, int>> Slots() {
    std::vector<std::pair<int, int>> out;
    // The amount is narrowed to int, which suits the small amounts of the tables. The harvest's
    // huge sums are compared as big integers through granted instead.
    for (const auto& r : Data().rewardList) out.emplace_back(r.idx, static_cast<int>(r.value.ToInt64()));
    return out;
  }
  // Counts are kept by row index, not by currency: Daily(4) is the stone row of the default table,
  // although the stone currency is 5.
  int Daily(int index) const { return user.GetRecordCount(Count::MagicTreeDailyCount, index); }
  double SecondsLeft() { return (Data().refreshTime - now).TotalSeconds(); }
  std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : KrAnalyticsProp::Record())
      if (e.eventName == name) out.push_back(KrAnalyticsProp::Describe(e));
    return out;
  }

  Tables tables;
  ABTestSystem abTest;
  UserDataSystem user;
  std::shared_ptr<StageData> stage;
  // Members are constructed in the order of declaration, so this one has to stay below the tables
  // and the A/B test it is built from.
  MagicTreeSystem tree{tables, abTest};
  engine::DateTime now = engine::DateTime(2026, 3, 4, 12, 0, 0);
  std::deque<int> draws;
  // Answers a draw once `draws` is used up; unset: the lowest value.
  std::function<int(int, int)> fallback;
  std::vector<std::pair<int, int>> ranges;
  BigInteger academy{1000};
  std::map<AbilityType, int> abilities;
  // With both gates open the four default rows can all be rolled and the weights sum to 100, which
  // the draws in most tests rely on.
  bool noAds = false, potionTutorial = true, gemContent = true;
  std::vector<Config::RewardInfo> granted;
  int points = 0;
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(MagicTreeTest, TheFirstCoolDownIsTheStartersLaterOnesTheNormalCutByTheStonesAndTheCountTruncates) {
  Build();
  abilities[AbilityType::Main_Time_MagicTree] = 10;
  tree.Init();
  EXPECT_FLOAT_EQ(tree.coolTime, 270.0f) << "300 s less 10 %";
  EXPECT_DOUBLE_EQ(SecondsLeft(), 270.0);
  EXPECT_EQ(tree.RemainTime.Value(), 270);
  EXPECT_FALSE(tree.IsOn.Value());
  EXPECT_FALSE(tree.ingameLoadDone.Value());

  // Of the 270 s, 0.9 s are left. The whole seconds are cut off rather than rounded, and ready
  // follows that count, so the tree shows ready slightly before the refresh time itself.
  now = now.AddSeconds(269.1);
  tree.UpdateOneSeconds();
  EXPECT_EQ(tree.RemainTime.Value(), 0) << "0.9 s before the refresh reads 0";
  EXPECT_TRUE(tree.IsOn.Value()) << "and shows ready";

  tree.ResetMagicTreeCool();
  EXPECT_FALSE(tree.IsOn.Value());
  EXPECT_FLOAT_EQ(tree.coolTime, 3240.0f) << "3600 s with ability 14 at 10";
  EXPECT_EQ(tree.RemainTime.Value(), 3240);

  // A second Init of the same player rolls nothing new.
  const auto slots = Slots();
  const auto refresh = Data().refreshTime;
  tree.Init();
  EXPECT_EQ(Data().refreshTime, refresh);
  EXPECT_EQ(Slots(), slots);
}

// Over the sorted rows the running sums are 10, 30, 50 and 100. A draw equal to a sum still
// belongs to that row: 10 gives stones and 11 gives gems, 30 gives gems and 31 gives potions.
TEST_F(MagicTreeTest, TheRollTakesTheFirstSortedRowWhoseWeightReachesTheDrawAndAnAmountFromItsList) {
  Build();
  struct Case {
    int d;
    int currency;
  };
  for (const Case c : {Case{0, Stone}, Case{10, Stone}, Case{11, Gems}, Case{30, Gems}, Case{31, Potion},
                       Case{51, Money}, Case{99, Money}}) {
    // Without this the counts of earlier passes would add up, the stone row would reach its daily
    // limit of 2, and the later draws would run over a smaller sum.
    user.RecordCount.clear();
    draws = {c.d, 1, 0, 0, 0, 0};
    tree.ResetMagicTreeCool();
    EXPECT_EQ(Data().rewardList[0].type, Config::TypeCurrency);
    EXPECT_EQ(Data().rewardList[0].idx, c.currency) << "draw " << c.d;
  }
  ASSERT_GE(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], std::make_pair(0, 100)) << "d in [0, W)";

  // Three money slots: each amount drawn from the value list, each slot counted.
  user.RecordCount.clear();
  ranges.clear();
  // The values go in pairs of weight and amount index: 60 lands on money and 2 picks 800, then 0
  // picks 300 and 1 picks 500. Three money slots are just within the cap of 3.
  draws = {60, 2, 60, 0, 60, 1};
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Money, 800}, {Money, 300}, {Money, 500}}));
  EXPECT_EQ(ranges[1], std::make_pair(0, 3));
  EXPECT_EQ(Daily(1), 3);
}

TEST_F(MagicTreeTest, AZeroWeightRowIsNeverDrawnWhileAnotherHasWeight) {
  Build({{1, 50, Money, {100}, 3, -1}, {2, 0, Stone, {1}, 3, -1}});
  // The zero-weight row has a running sum of 0, so a draw of 0 would already reach it by a plain
  // comparison. This is the one draw that shows such a row is left out.
  draws = {0, 0, 0};
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Money, 100}, {Money, 100}, {Money, 100}}));
  EXPECT_EQ(Daily(2), 0);
}

TEST_F(MagicTreeTest, ACappedCurrencyIsDrawnAgainUntilAThousandRedrawsFail) {
  Build();
  // Gems (cap 1) then gems again: re-drawn to money.
  draws = {11, 0, 11, 60, 0, 11, 11, 51, 0};
  // Slot 0 takes 11 and amount 0. Slot 1 rejects 11, then takes 60 and amount 0. Slot 2 rejects 11
  // twice, then takes 51 and amount 0. A rejected weight uses up no amount draw.
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Gems, 5}, {Money, 300}, {Money, 300}}));
  EXPECT_EQ(Daily(2), 1) << "the rejected draws count nothing";

  // Every draw lands on gems: the 1,001st draw of the second slot stands.
  user.RecordCount.clear();
  ranges.clear();
  // The bound 100 tells weight draws from amount draws, so the weights must sum to 100 for all
  // three slots. They do because the gem count starts again at 0: it stands at 2 before the last
  // slot, still below the daily limit of 3.
  fallback = [](int min, int max) { return max == 100 ? 11 : min; };
  tree.ResetMagicTreeCool();
  // After the last redraw the slot keeps the capped currency instead of staying empty.
  EXPECT_EQ(Data().rewardList[1].idx, Gems);
  size_t weightDraws = 0;
  for (const auto& r : ranges) weightDraws += r == std::make_pair(0, 100);
  EXPECT_EQ(weightDraws, 1u + 1001u + 1001u);
}

TEST_F(MagicTreeTest, GemsWaitForTheirContentPotionsForTutorialNineAndDailyLimitsHoldUntilTheReset) {
  Build();
  gemContent = false;
  potionTutorial = false;
  // IsEnable applies the content gates as well as the daily limit, and the roll leaves out the
  // same rows, which is why the sum of the weights below drops to 60.
  EXPECT_FALSE(tree.IsEnable(2));
  EXPECT_FALSE(tree.IsEnable(3));
  EXPECT_TRUE(tree.IsEnable(1));
  EXPECT_FALSE(tree.IsEnable(99)) << "a missing row";
  // Without them the sorted rows are 4 (10) and 1 (50): W = 60.
  draws = {11, 0, 11, 0, 11, 0};
  tree.ResetMagicTreeCool();
  EXPECT_EQ(ranges[0], std::make_pair(0, 60));
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Money, 300}, {Money, 300}, {Money, 300}}));
  gemContent = potionTutorial = true;
  EXPECT_TRUE(tree.IsEnable(2));
  EXPECT_TRUE(tree.IsEnable(3));

  // Row 4 (stones, daily 2, cap 1): once per tree, twice a day, then not again until the reset.
  user.RecordCount.clear();
  // In the first two passes 0 takes the stones and 51 takes money twice. In the third the stone
  // row has used its two for the day, so gems (20), potions (20) and money (50) remain: 0 takes
  // gems, and 51 passes 40 and lands on money.
  for (int n = 0; n < 3; ++n) {
    draws = {0, 0, 51, 0, 51, 0};
    tree.ResetMagicTreeCool();
  }
  EXPECT_EQ(Daily(4), 2);
  EXPECT_FALSE(tree.IsEnable(4));
  EXPECT_EQ(Data().rewardList[0].idx, Gems) << "with row 4 gone, d = 0 takes the lightest left";
  tree.DailyReset();
  EXPECT_EQ(Daily(4), 0);
  EXPECT_EQ(Daily(1), 0);
  EXPECT_TRUE(tree.IsEnable(4));
}

TEST_F(MagicTreeTest, ARowReachingItsDailyLimitMidRollIsNotRolledForTheNextSlot) {
  Build({{1, 50, Money, {100}, 3, -1}, {2, 50, Potion, {7}, 3, 2}});
  // A row with a single amount draws no amount index, so these are the three slots' weights. After
  // two potions the daily limit of 2 is reached and only the money row's 50 is left for the last
  // draw.
  draws = {60, 60, 0};
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Potion, 7}, {Potion, 7}, {Money, 100}}));
  EXPECT_EQ(ranges.back(), std::make_pair(0, 50)) << "the last slot draws over what is left";
  EXPECT_EQ(Daily(2), 2);
}

TEST_F(MagicTreeTest, TheOpenedBoxHoldsTheTablesFirstOfferUncountedAndTheCapsCountIt) {
  // The first row in table order is the gem row (cap 1), even though the weights sort it elsewhere.
  Build({{2, 20, Gems, {15, 30}, 1, 3}, {1, 50, Money, {300}, 3, -1}});
  // Init sets a refresh time and rolls once itself, so the daily counts are cleared before the
  // roll under test.
  tree.Init();
  const auto refresh = Data().refreshTime;
  user.RecordCount.clear();
  draws = {0, 60, 60};
  // The argument is the slot that holds the opened box. Called directly, this renews the rewards
  // but leaves the running cool-down alone.
  tree.MakeRewardList(1);
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Money, 300}, {Gems, 15}, {Money, 300}}));
  EXPECT_EQ(Daily(2), 0) << "the opened box counts nothing";
  EXPECT_EQ(Daily(1), 2);
  EXPECT_EQ(Data().refreshTime, refresh);
}

TEST_F(MagicTreeTest, GroupOneOfTheTreesTestReadsTheABTable) {
  Rows<AB_Magic_Tree>({{9, 10, Stone, {4}, 3, -1}});
  Build();
  EXPECT_EQ(tree.GetABTable(), tables.GetTable<Magic_Tree>());
  abTest.activeABTests[ABTestSystem::ABTest::abtest_tree] = 1;
  EXPECT_EQ(tree.GetABTable(), tables.GetTable<AB_Magic_Tree>());
  // No draws are scripted: with one row in the A/B table, the lowest draw gives the same result
  // for every slot, and the cap of 3 allows all of them.
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{Stone, 4}, {Stone, 4}, {Stone, 4}}));
  EXPECT_EQ(Daily(9), 3);
}

TEST_F(MagicTreeTest, TheHarvestPaysOneRewardWithoutNoAdsAllWithItAndRestartsTheTree) {
  Build();
  tree.Init();
  // Money amounts are hundredths of the academy income, so 800 means eight times it. An income of
  // 10^27 takes the result far beyond 64 bits.
  academy = BigInteger::Pow(BigInteger(10), 27);
  abilities[AbilityType::Main_Reward_MagicTree] = 10;
  abilities[AbilityType::Main_Time_MagicTree] = 10;
  // The rolled rewards are replaced by known ones, so the payout does not depend on what Init
  // drew.
  Data().rewardList = {Config::RewardInfo(Config::TypeCurrency, Gems, BigInteger(15)),
                       Config::RewardInfo(Config::TypeCurrency, Money, BigInteger(800)),
                       Config::RewardInfo(Config::TypeCurrency, Stone, BigInteger(1))};
  ranges.clear();
  // Without no-ads one draw chooses the slot to pay, here index 1, the money. It comes before the
  // draws of the new roll, which is why the first recorded range is checked.
  draws = {1};
  tree.GetAutoReward(nullptr);
  ASSERT_EQ(granted.size(), 1u);
  EXPECT_EQ(ranges[0], std::make_pair(0, 3));
  EXPECT_EQ(granted[0].idx, Money);
  // 800 × 10^27 / 100 = 8 × 10^27, plus 10 %: exact in big integers.
  EXPECT_EQ(granted[0].value, BigInteger(88) * BigInteger::Pow(BigInteger(10), 26));
  // The gem slot lay in the tree but was not paid, so gem and gem_yn stay 0: the event tells what
  // was harvested, not what was offered.
  EXPECT_EQ(Events("m_tree"),
            std::vector<std::string>{"Analytics event m_tree stage=2 lv=77 is_ad=0 gem=0 gold=1 gem_yn=0"});
  EXPECT_EQ(points, 1);
  EXPECT_FLOAT_EQ(tree.coolTime, 3240.0f);
  EXPECT_EQ(tree.RemainTime.Value(), 3240) << "restarted at once";
  EXPECT_FALSE(tree.IsOn.Value());

  granted.clear();
  KrAnalyticsProp::ClearRecord();
  noAds = true;
  Data().rewardList = {Config::RewardInfo(Config::TypeCurrency, Gems, BigInteger(15)),
                       Config::RewardInfo(), Config::RewardInfo(Config::TypeCurrency, Stone, BigInteger(10))};
  tree.GetAutoReward(nullptr);
  ASSERT_EQ(granted.size(), 2u) << "an empty slot pays nothing";
  // Gems and stones are fixed amounts: the academy income does not multiply them, while the
  // ability's 10 % still applies.
  EXPECT_EQ(granted[0].value, BigInteger(16)) << "15 + 15 × 10 / 100, truncated";
  EXPECT_EQ(granted[1].value, BigInteger(11));
  EXPECT_EQ(Events("m_tree"),
            std::vector<std::string>{"Analytics event m_tree stage=2 lv=77 is_ad=1 gem=1 gold=0 gem_yn=1"});
  ASSERT_EQ(Events("m_get_gem").size(), 1u) << "the gems logged at place tree";
  EXPECT_NE(Events("m_get_gem")[0].find("place=\"tree\""), std::string::npos) << Events("m_get_gem")[0];
  EXPECT_EQ(points, 2);
}

TEST_F(MagicTreeTest, UnusableDataLeavesEmptyRewardsOrSkipsTheRowWithAWarningNamingIt) {
  // Row 1 has no amounts and is skipped with the first warning. With the gem content closed no row
  // remains, which gives the second warning. Each comes once for the whole roll, not once for each
  // slot.
  Build({{1, 50, Money, {}, 3, -1}, {2, 20, Gems, {5}, 1, 3}});
  gemContent = false;
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Slots(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}}));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Magic_Tree row 1"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("Magic_Tree has no row"), std::string::npos) << warnings[1];
  EXPECT_FALSE(tree.IsOn.Value()) << "the cool-down still runs";

  // With the gems open, the row with amounts is rolled alone (its cap then stands after the re-draws).
  warnings.clear();
  gemContent = true;
  tree.ResetMagicTreeCool();
  EXPECT_EQ(Data().rewardList[0].idx, Gems);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(MagicTreeTest, ASavedRefreshTimeBeyondOneCoolDownIsBroughtBackWithAWarning) {
  Build();
  // Exactly one full cool-down ahead is still accepted; the correction starts beyond it.
  Data().refreshTime = now.AddSeconds(3600);
  tree.Init();
  EXPECT_TRUE(warnings.empty()) << "a full cool-down ahead is a tree just restarted";
  EXPECT_EQ(tree.RemainTime.Value(), 3600);

  Data().refreshTime = now.AddDays(400);
  tree.Init();
  // The time is brought back to one cool-down from now, not to now itself, so a bad saved date
  // does not make the tree ready at once.
  EXPECT_DOUBLE_EQ(SecondsLeft(), 3600.0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("refresh time"), std::string::npos);

  // A refresh time passed while the game was closed: ready at once.
  Data().refreshTime = now.AddSeconds(-5000);
  tree.Init();
  EXPECT_TRUE(tree.IsOn.Value());
}

}  // namespace
}  // namespace Kestrune
