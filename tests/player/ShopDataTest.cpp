/*
 * Checks the time arithmetic of shop packages and the lookups of the shop holder against a clock
 * that stands at noon until a test moves it. The fixture loads three package rows; the tests build
 * packages from them, advance the clock and hand the current instant to UpdateRemainTime before
 * reading the remaining seconds again. The last test works on the lists of a ShopData and compares
 * the packages it finds by pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/tables/CatalogueTables.h"
#include "game/TimeSystem.h"
#include "player/PlayerTestSupport.h"
#include "player/ShopData.h"

namespace Kestrune {
namespace {

using engine::DateTime;

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row 1 lasts an hour; rows 2 and 3 cover zero and negative minutes, the two values at which a
    // package gets no end.
    for (auto [index, minutes] : {std::pair{1, 60}, {2, 0}, {3, -5}}) {
      auto& r = playertest::AddRow<Package_Data>(tables, std::to_string(index));
      r.set_index(index);
      r.set_time(minutes);
    }
    tables.Load();
  }
  DateTime Now() const { return TimeSystem::GetCurTime(); }

  // Lives as long as the fixture, so Now() and a package that starts "now" read the same instant.
  playertest::FixedClock clock{DateTime(2025, 3, 10, 12, 0, 0)};
  Tables tables;
};

TEST_F(PackageTest, APackageStartsNowOrAtItsTicksAndEndsAfterItsRowsMinutes) {
  // A start of 0 ticks means the current time: 12:00 plus 60 minutes ends at 13:00, with 3600
  // seconds left.
  PackageData now(1, 0, tables);
  EXPECT_EQ(now.Index, 1);
  EXPECT_EQ(now.StartTime, Now());
  EXPECT_EQ(now.EndTime, Now().AddMinutes(60));
  EXPECT_EQ(now.RemainTimeProperty.Value(), 3600);

  const DateTime start = DateTime(2025, 3, 10, 11, 30, 0);
  PackageData earlier(1, start.Ticks(), tables);
  EXPECT_EQ(earlier.StartTime, start);
  EXPECT_EQ(earlier.EndTime, DateTime(2025, 3, 10, 12, 30, 0));
  // Half of the hour from 11:30 is already gone at 12:00.
  EXPECT_EQ(earlier.RemainTimeProperty.Value(), 1800);

  // The shop's second step; the fraction of a second is dropped.
  clock.AdvanceSeconds(10.5);
  earlier.UpdateRemainTime(Now());
  // At 12:00:10.5 there are 1789.5 seconds left until 12:30.
  EXPECT_EQ(earlier.RemainTimeProperty.Value(), 1789);
  // Counted from the instant the tick read once for all its records, not from another reading of the clock.
  earlier.UpdateRemainTime(DateTime(2025, 3, 10, 12, 20, 0));
  // The clock still stands at 12:00:10.5, so 600 can come only from the instant passed in.
  EXPECT_EQ(earlier.RemainTimeProperty.Value(), 600);
  clock.SetLocalNow(DateTime(2025, 3, 10, 12, 30, 0));
  earlier.UpdateRemainTime(Now());
  EXPECT_EQ(earlier.RemainTimeProperty.Value(), 0);
  clock.AdvanceSeconds(1);
  earlier.UpdateRemainTime(Now());
  EXPECT_EQ(earlier.RemainTimeProperty.Value(), 0) << "ended";
}

TEST_F(PackageTest, APackageWithoutAPositiveTimeNeverEnds) {
  // Index 99 has no row at all and must behave like the rows without positive minutes.
  for (int idx : {2, 3, 99}) {
    PackageData p(idx, 0, tables);
    EXPECT_EQ(p.StartTime.Ticks(), 0) << idx;
    EXPECT_EQ(p.EndTime.Ticks(), 0) << idx;
    p.UpdateRemainTime(Now());
    EXPECT_EQ(p.RemainTimeProperty.Value(), 0) << idx;
  }
}

TEST_F(PackageTest, ABoughtPairPackageKeepsItsLastRemainingTime) {
  PairPackageData pair(1, 4, false, 0, tables);
  EXPECT_EQ(pair.PackageIndex, 1);
  EXPECT_EQ(pair.Index, 4);
  EXPECT_TRUE(pair.IsPurchasablePackage());
  EXPECT_EQ(pair.RemainTimeProperty.Value(), 3600);
  clock.AdvanceSeconds(100);
  pair.UpdateRemainTime(Now());
  EXPECT_EQ(pair.RemainTimeProperty.Value(), 3500);
  pair.IsPurchase.SetValue(true);
  EXPECT_FALSE(pair.IsPurchasablePackage());
  clock.AdvanceSeconds(100);
  pair.UpdateRemainTime(Now());
  // Counting on would have given 3400; the purchase freezes the value of the last update.
  EXPECT_EQ(pair.RemainTimeProperty.Value(), 3500);

  // Built as already bought: the end time is still set, but the remaining time stays 0 instead of
  // 3600.
  PairPackageData bought(1, 5, true, 0, tables);
  EXPECT_EQ(bought.EndTime, Now().AddMinutes(60));
  EXPECT_EQ(bought.RemainTimeProperty.Value(), 0);

  ManagerPackageData manager;
  EXPECT_EQ(manager.pIdx, -1);
  manager.endTime = Now().AddSeconds(90);
  manager.UpdateRemainTime(Now());
  EXPECT_EQ(manager.remainTime.Value(), 90);
  clock.AdvanceSeconds(91);
  manager.UpdateRemainTime(Now());
  EXPECT_EQ(manager.remainTime.Value(), 0);
}

TEST_F(PackageTest, ShopDataStartsEmptyAndFindsItsPackages) {
  ShopData shop;
  EXPECT_EQ(shop.ActivePackages.Count() + shop.PurchasePackages.Count() + shop.ManagerPackages.Count() +
                shop.PairPackages.Count(),
            0);
  ASSERT_NE(shop.attPackData, nullptr);
  EXPECT_EQ(shop.attPackData->rewardedStep, 0);
  EXPECT_EQ(shop.attPackData->previewStage, 1);
  EXPECT_EQ(shop.attPackData->nextDay.Ticks(), 0);
  ASSERT_NE(shop.themePackData, nullptr);
  EXPECT_EQ(shop.themePackData->Index, -1);
  EXPECT_EQ(shop.themePackData->Step, 0);
  EXPECT_TRUE(shop.stepPackData.empty() && shop.trialList.empty());

  // Starts out non-null so that the failed lookup can be seen to clear it.
  std::shared_ptr<PackageData> found = std::make_shared<PackageData>(2, 0, tables);
  EXPECT_FALSE(shop.TryGetPackage(1, found));
  EXPECT_EQ(found, nullptr);
  auto first = std::make_shared<PackageData>(1, 0, tables);
  auto second = std::make_shared<PackageData>(1, 0, tables);
  shop.ActivePackages.Add(std::make_shared<PackageData>(2, 0, tables));
  shop.ActivePackages.Add(first);
  shop.ActivePackages.Add(second);
  ASSERT_TRUE(shop.TryGetPackage(1, found));
  EXPECT_EQ(found, first);

  auto a = std::make_shared<PairPackageData>(1, 1, false, 0, tables);
  auto b = std::make_shared<PairPackageData>(1, 2, false, 0, tables);
  shop.PairPackages.Add(a);
  shop.PairPackages.Add(b);
  std::shared_ptr<PairPackageData> pair;
  ASSERT_TRUE(shop.TryGetPairPackage(1, 2, pair));
  EXPECT_EQ(pair, b);
  // Reversed arguments: (1, 2) exists but (2, 1) must not match it, and the earlier result is
  // cleared.
  EXPECT_FALSE(shop.TryGetPairPackage(2, 1, pair));
  EXPECT_EQ(pair, nullptr);
}

}  // namespace
}  // namespace Kestrune
