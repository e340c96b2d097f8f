// The shop's offers with a life of their own, on a clock set by hand: manager offers, the step and 1+6
// packages across 09:00 and a Monday, the dated theme windows and a window's end, the attendance days, and the
// daily reset's rule for daily-limited packages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "engine/base/Log.h"
#include "game/GameClockTestSupport.h"
#include "game/TimeSystem.h"
#include "player/PackageData.h"
#include "player/PlayerDataWorld.h"
#include "player/PlayerTestSupport.h"
#include "player/ShopData.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using engine::DateTime;

// Runs the ShopSystem alone, without booting a game: the tables hold only the rows written in
// SetUp, and time moves only when a test calls SetNow or passes a time itself.
class ShopOffers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The packages that manager offers resolve to, each with a time of 1440 minutes, one day.
    for (int index : {13, 14, 15, 40, 41, 42}) Package(index, 1440);
    Package(35, 0);
    world.Manager(101, 1, 1, 1);
    // The last three numbers are the level, its cards and its potions. An offer adds up the rows
    // from the current level to just below its goal.
    world.ManagerUpgrade(101, 2, 10, 100);
    world.ManagerUpgrade(101, 3, 20, 200);
    world.ManagerUpgrade(101, 4, 30, 300);
    world.Manager(102, 2, 1, 1);
    world.ManagerUpgrade(102, 2, 0, 100);  // potions but no cards
    // The shop takes its last steps from the number of rows: five here, seven for the next table
    // and three for each theme.
    for (int step = 1; step <= 5; ++step) playertest::AddRow<Step_Package>(world.tables, std::to_string(step)).set_step(step);
    for (int step = 1; step <= 7; ++step)
      playertest::AddRow<Oneplussix_Package>(world.tables, std::to_string(step)).set_step(step);
    for (int day = 1; day <= 5; ++day)
      playertest::AddRow<Attendance_5day_Package>(world.tables, std::to_string(day)).set_day(day);
    // Theme 1: 12/1 to 12/15; theme 2: 12/15 to 1/1 (a row without dates after each window row).
    Theme(1, 1, "12/1/2026 9:00:00 AM", "12/15/2026 9:00:00 AM");
    Theme(1, 2, "", "");
    Theme(1, 3, "", "");
    Theme(2, 1, "12/15/2026 9:00:00 AM", "1/1/2027 9:00:00 AM");
    Theme(2, 2, "", "");
    Theme(2, 3, "", "");
    world.Define("manager_package_hurryup_time", 7200);
    // Each tuple is the row index, reward type, reward index and daily limit. Rows 36 and 29 sell
    // the package of their own number with a limit; row 12 sells package 1 without one, and row 1
    // has a limit but sells no package. The daily reset test relies on these differences.
    for (auto [index, type, reward, limit] : {std::tuple{1, 1, 2, 5}, {12, 3, 1, 0}, {36, 3, 36, 1}, {29, 3, 29, 1}}) {
      auto& row = playertest::AddRow<Shop_Data>(world.tables, std::to_string(index));
      row.set_index(index);
      row.set_reward_type(type);
      row.set_reward_index(reward);
      row.set_daily_limit(limit);
    }
    // Loaded only after all rows are written, and before the player's stage is set up.
    world.tables.Load();
    ASSERT_FALSE(world.tables.HasErrors());
    world.MainStage(1);
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  void Package(int index, int minutes) {
    auto& row = playertest::AddRow<Package_Data>(world.tables, std::to_string(index));
    row.set_index(index);
    row.set_time(minutes);
  }
  void Theme(int theme, int step, const std::string& start, const std::string& end) {
    auto& row = playertest::AddRow<Theme_Package>(world.tables, std::to_string(theme), std::to_string(step));
    row.set_theme(theme);
    row.set_step(step);
    row.set_start_date(start);
    row.set_end_date(end);
  }
  void SetNow(DateTime local) { clock.device->SetLocalNow(local); }
  ShopData& data() { return *world.user.ShopData; }
  StepPackageData& theme() { return *data().themePackData; }

  clocktest::ClockFixture clock{DateTime(2026, 12, 16, 14, 20, 0)};  // a Wednesday
  // Declared before shop, which takes the tables in its constructor. The tables are still empty
  // then, so each test calls shop.Init() itself once SetUp has filled them.
  playertest::PlayerDataWorld world;
  // The shop gets functions instead of pointers, so it asks for the player's current data at each
  // use.
  ShopSystem shop{world.tables, {[this] { return world.user.ShopData.get(); }, [this] { return &world.user.DailyAdsDict; }}};
  int logId = 0;
  std::vector<std::string> warnings;
};

TEST_F(ShopOffers, ManagerOffersOpenResolveAndGo) {
  shop.Init();
  EXPECT_EQ(ShopSystem::manager_package_hurryup_time, 7200);
  shop.AddManagerPackage(102, 2);
  EXPECT_EQ(shop.GetManagerPackageData(102), nullptr) << "no cards to offer";
  shop.AddManagerPackage(101, 2);
  const auto offer = shop.GetManagerPackageData(101);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->pIdx, 13);
  EXPECT_EQ(offer->cardCount, 10);
  EXPECT_EQ(offer->potionCount, 100);
  // To level 5 from 3: levels 3 and 4.
  shop.AddManagerPackage(101, 3);
  EXPECT_EQ(shop.GetManagerPackageData(101)->pIdx, 40);
  // 20 cards of level 3 and 30 of level 4. The new offer replaces the old one of this manager, so
  // the count below stays at one.
  EXPECT_EQ(shop.GetManagerPackageData(101)->cardCount, 50);
  EXPECT_EQ(data().ManagerPackages.Count(), 1);

  // Loaded offers come without their package, which the set-up resolves; an unknown manager's offer goes.
  auto loaded = std::make_shared<ManagerPackageData>();
  loaded->mIdx = 101;
  loaded->curLevel = 2;
  auto stray = std::make_shared<ManagerPackageData>();
  stray->mIdx = 999;
  stray->curLevel = 2;
  data().ManagerPackages.Clear();
  // The unknown manager stands first, so removing it must not make the set-up miss the offer after
  // it.
  data().ManagerPackages.Add(stray);
  data().ManagerPackages.Add(loaded);
  shop.InitManagerPackage();
  ASSERT_EQ(data().ManagerPackages.Count(), 1);
  EXPECT_EQ(data().ManagerPackages[0]->pIdx, 13);
  shop.RemoveManagerPack(101);
  EXPECT_TRUE(data().ManagerPackages.Empty());

  // Only levels 2 and 3 have a goal; for other levels the answer is -1 and there is no package to
  // offer.
  for (auto [level, goal] : {std::pair{2, 3}, {3, 5}, {1, -1}, {4, -1}})
    EXPECT_EQ(ShopSystem::GetManagerPackGoalLevel(level), goal) << level;
  ASSERT_NE(shop.GetManagerPackTd(3, 3), nullptr);
  EXPECT_EQ(shop.GetManagerPackTd(3, 3)->index(), 42);
  EXPECT_EQ(shop.GetManagerPackTd(4, 2), nullptr);
}

TEST_F(ShopOffers, AStepPackageAtItsLastStepResetsTheNextMondayAtNine) {
  shop.Init();
  EXPECT_EQ(ShopSystem::StepPackageMaxStep, 5);
  EXPECT_EQ(ShopSystem::OnePlusSixMaxStep, 7);
  EXPECT_EQ(shop.AddStepPackageStep(30), -1) << "no record";
  shop.ActivePackage(30);
  // One short of the last step, so the next call reaches it and sets the reset time. From
  // Wednesday the 16th the next Monday is the 21st.
  data().stepPackData[30]->Step = 4;
  EXPECT_EQ(shop.AddStepPackageStep(30), 5);
  EXPECT_EQ(data().stepPackData[30]->ResetTime, DateTime(2026, 12, 21, 9, 0, 0));
  // A claim on a Monday, even before nine: a week ahead.
  SetNow(DateTime(2026, 12, 21, 8, 0, 0));
  shop.ActivePackage(32);
  data().stepPackData[32]->Step = 6;
  EXPECT_EQ(shop.AddStepPackageStep(32), 7);
  EXPECT_EQ(data().stepPackData[32]->ResetTime, DateTime(2026, 12, 28, 9, 0, 0));
  // Entered twice to show that the reset takes away one entry of the package and not all of them.
  data().PurchasePackages.Add(32);
  data().PurchasePackages.Add(32);

  shop.CheckStepPackageReset(DateTime(2026, 12, 21, 8, 59, 59));
  EXPECT_EQ(data().stepPackData[30]->Step, 5) << "before its reset";
  shop.CheckStepPackageReset(DateTime(2026, 12, 21, 9, 0, 0));
  EXPECT_EQ(data().stepPackData[30]->Step, 0);
  // A reset time of zero ticks means that none is set, so the reset clears it together with the
  // step.
  EXPECT_EQ(data().stepPackData[30]->ResetTime.Ticks(), 0);
  EXPECT_EQ(data().stepPackData[32]->Step, 7);
  shop.CheckStepPackageReset(DateTime(2026, 12, 28, 9, 0, 0));
  EXPECT_EQ(data().stepPackData[32]->Step, 0);
  EXPECT_EQ(data().PurchasePackages.Items(), std::vector<int>{32}) << "one purchase entry goes";

  // A saved record under another index is kept, ignored and named.
  auto odd = std::make_shared<StepPackageData>();
  odd->Index = 33;
  odd->Step = 3;
  // Long past, so the record would be reset at the check below if its index were accepted.
  odd->ResetTime = DateTime(2026, 12, 1, 9, 0, 0);
  data().stepPackData[33] = odd;
  shop.Init();
  shop.CheckStepPackageReset(DateTime(2027, 1, 1, 9, 0, 0));
  EXPECT_EQ(odd->Step, 3);
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) { return w.find("33") != std::string::npos; }));
}

TEST_F(ShopOffers, TheThemeFollowsTheDatedWindows) {
  // No window: -1 and -1.
  SetNow(DateTime(2026, 11, 20, 12, 0, 0));
  shop.Init();
  EXPECT_EQ(theme().Index, -1);
  EXPECT_EQ(shop.themePackageRemainTime.Value(), -1);

  SetNow(DateTime(2026, 12, 14, 9, 0, 0));
  shop.InitThemePackage();
  EXPECT_EQ(theme().Index, 1);
  EXPECT_EQ(theme().Step, 0);
  EXPECT_EQ(shop.themePackageEndTime, DateTime(2026, 12, 15, 9, 0, 0));
  shop.UpdateOneSecond();
  // Exactly one day before the window's end: 24 * 3600 seconds. The remaining time is filled in by
  // the one-second update.
  EXPECT_EQ(shop.themePackageRemainTime.Value(), 86400);
  EXPECT_EQ(ShopSystem::ThemeMaxStep, 3);

  // The window ends on the tick: the next theme starts at its first step.
  theme().Step = 3;
  EXPECT_TRUE(shop.IsThemePackageEnd());
  // A count left by theme 1, which the change of theme has to clear so that the new theme starts
  // without it.
  world.user.AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, 35);
  // The end of theme 1 is also the start of theme 2. An end no longer belongs to its window and a
  // start does, so at this moment only theme 2 fits.
  SetNow(DateTime(2026, 12, 15, 9, 0, 0));
  shop.UpdateOneSecond();
  EXPECT_EQ(theme().Index, 2);
  EXPECT_EQ(theme().Step, 0);
  EXPECT_EQ(world.user.GetRecordCount(Config::RecordCountKeys::OpenPackageIcon, 35), 0);
  EXPECT_EQ(shop.themePackageEndTime, DateTime(2027, 1, 1, 9, 0, 0));
  EXPECT_FALSE(shop.IsThemePackageEnd());

  // Bought and unfinished, theme 2 outlives its window; once all its steps are claimed it goes.
  data().PurchasePackages.Add(35);
  theme().Step = 1;
  // No window covers this date, so only the purchase and the unclaimed steps keep theme 2 alive.
  SetNow(DateTime(2027, 1, 2, 9, 0, 0));
  shop.InitThemePackage();
  EXPECT_EQ(theme().Index, 2);
  theme().Step = 3;
  shop.InitThemePackage();
  EXPECT_EQ(theme().Index, -1);
}

TEST_F(ShopOffers, AnUnfinishedBoughtThemeCountsDownToTheNextWindowsEnd) {
  SetNow(DateTime(2026, 12, 10, 12, 0, 0));
  shop.Init();
  ASSERT_EQ(theme().Index, 1);
  data().PurchasePackages.Add(35);
  theme().Step = 2;
  SetNow(DateTime(2026, 12, 16, 12, 0, 0));
  shop.InitThemePackage();
  EXPECT_EQ(theme().Index, 1);
  EXPECT_EQ(theme().Step, 2);
  // The theme stays at 1, but its own window is over, so the countdown runs to the end of the
  // window that is open now, that of theme 2.
  EXPECT_EQ(shop.themePackageEndTime, DateTime(2027, 1, 1, 9, 0, 0));
  EXPECT_TRUE(shop.IsBuyPackage(35));
}

TEST_F(ShopOffers, AttendanceDaysComeOneEachNineOClock) {
  shop.Init();
  EXPECT_FALSE(shop.CheckAttendanceReward()) << "not bought";
  data().PurchasePackages.Add(34);
  EXPECT_TRUE(shop.IsActiveAttendance());
  EXPECT_TRUE(shop.CheckAttendanceReward()) << "the first day at once";
  // The record must hold only what the claim below sends, since its size is checked.
  KrAnalyticsProp::ClearRecord();
  shop.GetTodayReward();
  EXPECT_EQ(data().attPackData->rewardedStep, 1);
  EXPECT_EQ(data().attPackData->nextDay, DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_FALSE(shop.CheckAttendanceReward()) << "the same day";
  ASSERT_EQ(KrAnalyticsProp::Record().size(), 1u);
  EXPECT_EQ(KrAnalyticsProp::Record()[0].eventName, "m_attd_reward");
  EXPECT_EQ(KrAnalyticsProp::Record()[0].parameters.back()._key, "day");
  EXPECT_EQ(KrAnalyticsProp::Record()[0].parameters.back()._value, 1);

  // A claim at 08:59 opens the next day at 09:00 that same day.
  SetNow(DateTime(2026, 12, 17, 8, 59, 0));
  EXPECT_FALSE(shop.CheckAttendanceReward());
  // Clears the wait so that a claim before 09:00 is possible. The next day then opens one minute
  // later, not a day and a minute later.
  data().attPackData->nextDay = DateTime();
  shop.GetTodayReward();
  EXPECT_EQ(data().attPackData->nextDay, DateTime(2026, 12, 17, 9, 0, 0));
  SetNow(DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_TRUE(shop.CheckAttendanceReward());
  // All five days are claimed, so the package is no longer active although its purchase entry is
  // still there.
  data().attPackData->rewardedStep = 5;
  EXPECT_FALSE(shop.CheckAttendanceReward()) << "every day claimed";
  EXPECT_FALSE(shop.IsActiveAttendance());
}

TEST_F(ShopOffers, TheDailyResetFreesOnlyPackagesWhoseOwnRowSellsThemWithALimit) {
  struct Case {
    std::vector<int> before;
    std::vector<int> after;
  };
  // A package is freed only if the Shop_Data row with its own number sells that package and has a
  // daily limit. All its entries go, so both 36s vanish, while 12 stays because row 12 sells
  // package 1.
  const std::vector<Case> cases = {
      {{36, 36, 12}, {12}},
      {{1, 36}, {1}},        // row 1 is the ad-gem counter: starter pack 1 stays bought
      {{29, 12, 29}, {12}},
      {{2, 3}, {2, 3}},      // no rows of their own
  };
  shop.Init();
  for (const Case& c : cases) {
    data().PurchasePackages.Clear();
    for (int p : c.before) data().PurchasePackages.Add(p);
    shop.DailyReset();
    // Compares the whole list, so the entries that stay must also keep their order.
    EXPECT_EQ(data().PurchasePackages.Items(), c.after);
  }
}

}  // namespace
}  // namespace Kestrune
