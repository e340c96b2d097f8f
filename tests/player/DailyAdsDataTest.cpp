/*
 * Checks the counter that limits ad views and free boxes: how a use moves the count, starts a wait
 * and, once the count is spent, puts the next use off to nine o'clock. The fixture fixes the clock
 * and fills small tables, so expected times and waits are exact. Tests build a counter, call
 * UseCount or RefreshCoolTime with the shared tables and ability system, move the clock by hand
 * and read the fields back. The end of a wait alone does not refill a spent counter; Reset does.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "academy/economy/MagicStoneSystem.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Define.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/MagicStoneAbility.h"
#include "player/PlayerTestSupport.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using Key = Config::DailyAdsKeys;

// The member order matters: magicStone is built from tables and abilities, so both must be
// declared before it.
class DailyAdsDataTest : public ::testing::Test {
 protected:
  // The base wait is 600 seconds, and ability 13 takes 0, 10 or 25 percent off it at levels 0, 1
  // and 2. Rows must be added before Load, and a load error ends the test here, before its body
  // runs.
  void SetUp() override {
    auto& cool = playertest::AddRow<Define>(tables, "freebox_cooltime");
    cool.set_index("freebox_cooltime");
    cool.set_ratio(1);
    cool.set_value(600);
    for (auto [level, value] : {std::pair{0, 0}, {1, 10}, {2, 25}}) {
      auto& r = playertest::AddRow<MagicStone_Ability>(tables, std::to_string(level), "13");
      r.set_level(level);
      r.set_ability_type(13);
      r.set_value(value);
    }
    auto& type = playertest::AddRow<MagicStone_Ability_Type>(tables, "13");
    type.set_index(13);
    type.set_category(99);
    type.set_before_index(-1);
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());
  }
  // Replaces the entry in the list magicStone was built on, so the next RefreshCoolTime or
  // UseCount works with the new level. Until the first call the list is empty and the full wait
  // applies.
  void SetFreeBoxLevel(int level) { abilities[13] = std::make_shared<MagicStoneAbility>(13, level); }
  DateTime Now() const { return TimeSystem::GetCurTime(); }

  playertest::FixedClock clock{DateTime(2025, 3, 10, 12, 0, 0)};
  Tables tables;
  MagicStoneSystem::AbilityList abilities;
  MagicStoneSystem magicStone{tables, abilities};
};

TEST_F(DailyAdsDataTest, ConstructionAndInitSetTheCounterByItsDirection) {
  DailyAdsData down(Key::MainShopAdsGem, 3, -1, 60, 2);
  EXPECT_EQ(down.index, Key::MainShopAdsGem);
  EXPECT_EQ(down.maxCount, 3);
  EXPECT_EQ(down.curCount.Value(), 3);
  EXPECT_EQ(down.coolTime, 60);
  EXPECT_EQ(down.freeCount.Value(), 2);
  EXPECT_EQ(down.maxFreeCount, 2);
  EXPECT_EQ(down.dir, -1);
  down.Init(Key::MainShopAdsGold, 5, 0, 30, 0);
  EXPECT_EQ(down.curCount.Value(), 5) << "dir 0 counts down too";
  down.Init(Key::MainShopAdsGold, 5, 1, 30, 0);
  EXPECT_EQ(down.curCount.Value(), 0);

  DailyAdsData fresh;
  EXPECT_EQ(static_cast<int>(fresh.index), 0);
  EXPECT_EQ(fresh.dir, 1);
  // Having no wait reads as exactly 0, not as a negative number of seconds since some early date.
  EXPECT_EQ(fresh.GetRemainTime(), 0) << "never used";
  EXPECT_FALSE(fresh.IsCoolTime());
}

TEST_F(DailyAdsDataTest, ACountingDownCounterWaitsAfterEachUseAndForTheResetOnceSpent) {
  DailyAdsData d(Key::MainShopAdsGem, 3, -1, 60, 0);
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), 2);
  EXPECT_EQ(d.nextTime, Now().AddSeconds(60));
  EXPECT_FALSE(d.IsEnable()) << "waiting";
  clock.AdvanceSeconds(61);
  EXPECT_TRUE(d.IsEnable());
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), 1);
  EXPECT_EQ(d.nextTime, Now().AddSeconds(60));
  clock.AdvanceSeconds(61);
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), 0);
  // The last use ignores the 60 second wait: it falls on 10 March after noon, so the next time is
  // nine o'clock on the 11th.
  EXPECT_EQ(d.nextTime, DateTime(2025, 3, 11, 9, 0, 0));
  // One second past that time the wait is over, which leaves the empty count as the only reason to
  // refuse.
  clock.SetLocalNow(DateTime(2025, 3, 11, 9, 0, 1));
  EXPECT_FALSE(d.IsCoolTime());
  EXPECT_FALSE(d.IsEnable()) << "spent until the shop's daily reset";
  d.Reset();
  EXPECT_EQ(d.curCount.Value(), 3);
  EXPECT_EQ(d.nextTime.Ticks(), 0);
  EXPECT_TRUE(d.IsEnable());
}

TEST_F(DailyAdsDataTest, ACountingUpCounterStopsAtItsMaximum) {
  DailyAdsData d(Key::MainMiniGameChest, 2, 1, 30, 0);
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), 1);
  EXPECT_EQ(d.nextTime, Now().AddSeconds(30));
  clock.AdvanceSeconds(30);
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), 2);
  EXPECT_EQ(d.nextTime, DateTime(2025, 3, 11, 9, 0, 0));
  // Even days later the full counter stays closed, since passing time does not call Reset.
  clock.SetLocalNow(DateTime(2025, 3, 12, 0, 0, 0));
  EXPECT_FALSE(d.IsEnable());
  d.Reset();
  EXPECT_EQ(d.curCount.Value(), 0);
  EXPECT_TRUE(d.IsEnable());
}

TEST_F(DailyAdsDataTest, AFreeUseLeavesTheCounterAndTheWaitAlone) {
  DailyAdsData d(Key::MainShopFreeGem, 3, -1, 60, 1);
  EXPECT_TRUE(d.IsFreeCount());
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.freeCount.Value(), 0);
  EXPECT_FALSE(d.IsFreeCount());
  EXPECT_EQ(d.curCount.Value(), 3);
  EXPECT_EQ(d.nextTime.Ticks(), 0);
  // No clock step is needed before this use, because the free one started no wait. With the free
  // count at 0 it now takes from the counter, 3 to 2.
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), 2);
  d.Reset();
  EXPECT_EQ(d.freeCount.Value(), 1);
}

// A maximum of 1 makes a single use run out in either direction. Nine o'clock sharp already
// belongs to the next day's wait, while a millisecond earlier still gets the same morning; the
// last case crosses into a new year.
TEST_F(DailyAdsDataTest, RunningOutWaitsForTheNextNineOClock) {
  struct Case {
    DateTime at;
    DateTime next;
  };
  for (const Case& c : {Case{DateTime(2025, 3, 10, 8, 59, 0), DateTime(2025, 3, 10, 9, 0, 0)},
                        Case{DateTime(2025, 3, 10, 8, 59, 59, 999), DateTime(2025, 3, 10, 9, 0, 0)},
                        Case{DateTime(2025, 3, 10, 9, 0, 0), DateTime(2025, 3, 11, 9, 0, 0)},
                        Case{DateTime(2025, 3, 10, 23, 59, 0), DateTime(2025, 3, 11, 9, 0, 0)},
                        Case{DateTime(2025, 12, 31, 10, 0, 0), DateTime(2026, 1, 1, 9, 0, 0)}}) {
    clock.SetLocalNow(c.at);
    DailyAdsData down(Key::MainShopAdsGem, 1, -1, 60, 0);
    down.UseCount(tables, magicStone);
    EXPECT_EQ(down.nextTime, c.next) << c.at.ToString();
    DailyAdsData up(Key::MainShopAdsGem, 1, 1, 60, 0);
    up.UseCount(tables, magicStone);
    EXPECT_EQ(up.nextTime, c.next) << c.at.ToString();
    EXPECT_EQ(ProjectUtility::GetNextResetTime(c.at), c.next);
  }
  // The second argument replaces the reset hour, here six instead of nine.
  EXPECT_EQ(ProjectUtility::GetNextResetTime(DateTime(2025, 3, 10, 5, 0, 0), 6), DateTime(2025, 3, 10, 6, 0, 0));
}

TEST_F(DailyAdsDataTest, TheFreeBoxWaitIsShortenedByItsAbility) {
  DailyAdsData box(Key::MainShopFreeBox, 3, -1, 0, 0);
  box.RefreshCoolTime(tables, magicStone);
  EXPECT_EQ(box.coolTime, 600) << "no ability";
  SetFreeBoxLevel(2);  // 25 %
  // With 500 seconds left and a new wait of 450, the end moves to 450 from now. The 300 second
  // case below is already shorter, so a refresh must not lengthen it.
  box.nextTime = Now().AddSeconds(500);
  box.RefreshCoolTime(tables, magicStone);
  EXPECT_EQ(box.coolTime, 450);
  EXPECT_EQ(box.nextTime, Now().AddSeconds(450)) << "a running wait is cut";
  box.nextTime = Now().AddSeconds(300);
  box.RefreshCoolTime(tables, magicStone);
  EXPECT_EQ(box.nextTime, Now().AddSeconds(300)) << "a shorter wait stays";

  // A use recomputes the wait first.
  SetFreeBoxLevel(1);  // 10 %
  box.nextTime = DateTime();
  box.UseCount(tables, magicStone);
  EXPECT_EQ(box.coolTime, 540);
  EXPECT_EQ(box.nextTime, Now().AddSeconds(540));

  // The fraction is dropped: 7 % of 601 is 42.07.
  auto& row = *tables.GetTable<Define>()->GetData("freebox_cooltime");
  // The loaded rows are edited in place, and the refresh reads them again. The box is still at
  // level 1, hence the key {1, 13}.
  row.set_value(601);
  auto& ability = *tables.GetTable<MagicStone_Ability>()->GetData({1, 13});
  ability.set_value(7);
  box.RefreshCoolTime(tables, magicStone);
  // The reduction is what gets truncated: 601 - 42 = 559. Truncating the result instead, 558.93,
  // would give 558.
  EXPECT_EQ(box.coolTime, 559);

  DailyAdsData other(Key::MainShopAdsGem, 3, -1, 60, 0);
  other.nextTime = Now().AddSeconds(500);
  other.RefreshCoolTime(tables, magicStone);
  EXPECT_EQ(other.coolTime, 60) << "only the free box";
  EXPECT_EQ(other.nextTime, Now().AddSeconds(500));
}

TEST_F(DailyAdsDataTest, RemainingTimeIsWholeSecondsAndNegativeOncePassed) {
  DailyAdsData d(Key::MainShopAdsGem, 3, -1, 60, 0);
  d.nextTime = Now().AddMilliseconds(10700);
  EXPECT_EQ(d.GetRemainTime(), 10);
  EXPECT_TRUE(d.IsCoolTime());
  clock.AdvanceSeconds(14.2);
  // 10.7 - 14.2 leaves -3.5 seconds, cut towards zero to -3; rounding down would give -4.
  EXPECT_EQ(d.GetRemainTime(), -3);
  EXPECT_FALSE(d.IsCoolTime());
  d.nextTime = DateTime::MaxValue();
  // The distance to the largest date exceeds an int in seconds, so it is held at INT_MAX instead
  // of wrapping.
  EXPECT_EQ(d.GetRemainTime(), INT_MAX);
}

TEST_F(DailyAdsDataTest, AddCountHasNoBoundButStopsAtThe32BitLimits) {
  DailyAdsData d(Key::MainShopFreeBox, 3, -1, 60, 0);
  d.AddCount(2);
  EXPECT_EQ(d.curCount.Value(), 5) << "above maxCount";
  d.AddCount(-9);
  EXPECT_EQ(d.curCount.Value(), -4);
  // From -4 the sum would fall below INT_MIN, so it stops there.
  d.AddCount(INT_MIN);
  EXPECT_EQ(d.curCount.Value(), INT_MIN);
  d.curCount.SetValue(INT_MAX - 1);
  d.AddCount(5);
  EXPECT_EQ(d.curCount.Value(), INT_MAX);
  d.dir = INT_MAX;  // a counting-up use at the limit does not wrap either
  d.maxCount = INT_MAX;
  d.UseCount(tables, magicStone);
  EXPECT_EQ(d.curCount.Value(), INT_MAX);
}

}  // namespace
}  // namespace Kestrune
