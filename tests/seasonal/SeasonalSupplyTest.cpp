// The seasonal supplies, the offline income check and the daily reset over small tables on a manual clock: the
// per-minute income and the gold lump as worked examples, the supply watches, taking each supply, the no-ads
// offer after a supply, and the offline popup's thresholds.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "player/ManagerData.h"
#include "player/ShopData.h"
#include "seasonal/SeasonalFixture.h"

namespace Kestrune::seasonaltest {
namespace {

// Runs SeasonalSystem on small tables, with its surroundings replaced by lambdas that answer from
// fixture fields or record what they are asked to do. Build adds the rows, loads the tables, hands
// over the lambdas and then calls Init and EnterSeasonal; a test goes on to change facility and
// manager values and moves time with UpdateOneSecond or the manual clock. Rewards land in flights,
// package popups in packagePopups and offline popups in the popup fields. Actions that wait for a
// free screen stay queued until RunQueue is called.
class SeasonalSupplyTest : public SeasonalFixture {
 protected:
  void Upgrade(int facility, int64_t income, std::vector<int> steps, int baseTime) {
    auto& r = AddRow(Table<Seasonal_Facility_Upgrade>(), facility);
    r.set_facility_index(facility), r.set_base_income(BigInteger(income)), r.set_level_step(steps);
    // One multiple of 1 per step keeps the two lists the same length.
    r.set_level_step_multiple(std::vector<int>(steps.size(), 1)), r.set_upgrade_base_gold(BigInteger(10));
    r.set_upgrade_gold_multiple(100), r.set_max_level(50), r.set_base_time(baseTime);
  }
  // At one exp a supply, exp is the number of supplies that completes the level: 2 for level 1 in
  // Build. On the top level it is the value the exp stops at.
  void Elixir(int level, int count, int exp) {
    auto& r = AddRow(Table<Seasonal_Elixir_Supply>(), level);
    r.set_level(level), r.set_elixir_count(count), r.set_exp(exp);
  }
  void Build(bool offlineKeys = true) {
    Theme(10001);
    Step(10001, 1, 100);
    Step(10001, 2, 200);
    for (int f = 101; f <= 103; ++f) Facility(f, 10001);
    Manager(1101, 10001, 101, 1);
    Manager(1102, 10001, 102, 1);
    Manager(1103, 10001, 103, 1);
    Manager(1108, 10001, -1, 2);
    Manager(1109, 10001, -1, 3);
    // Reward 7 in 29 s, sped up ten times by the speed manager: 2.9 s a run.
    Upgrade(101, 7, {}, 29);
    // Both supplies hang on facility 102: opening it activates the elixir, and its first level
    // step, 5, is the gold condition.
    Upgrade(102, 10, {5}, 10);
    Upgrade(103, 10, {}, 10);
    auto& speed = AddRow(Table<Seasonal_Manager_Upgrade>(), 1, 1109);
    speed.set_level(1), speed.set_manager_index(1109), speed.set_value(BigInteger(10));
    Elixir(1, 20, 2);
    Elixir(2, 40, 3);
    Define("seasonal_event_term", 7);
    // The multiple of 30 enters the gold lump as 210 × 30 / 60 = 105. An offer stands for 20 s and
    // is followed by 60 s of cool-down, up to 3 times a day or 5 for no-ads owners.
    Define("seasonal_gold_supply_multiple", 30);
    Define("seasonal_gold_supply_time", 20);
    Define("seasonal_gold_supply_cooltime", 60);
    Define("seasonal_gold_supply_daily_limit", 3);
    Define("seasonal_gold_supply_daily_limit_noads", 5);
    Define("elixir_get_after_cooltime", 600);
    if (offlineKeys) {
      Define("seasonal_offline_reward_min_time", 300, 100);
      Define("seasonal_offline_reward_max_time", 7200, 100);
    }
    LoadTables();

    SeasonalSystem::Neighbours n;
    n.isContentOpen = [] { return true; };
    // Reads the field at each call, so a test can change mode after Build. ownsNoAds below works
    // the same way.
    n.gameType = [this] { return mode; };
    n.isTutorialClearOrActive = [](int) { return true; };
    n.refreshHud = [] { return false; };
    n.waitNoPopup = [this](std::function<void(std::function<void()>)> action, int order) {
      queued.push_back({std::move(action), order});
    };
    n.ownsNoAds = [this] { return noAds; };
    // Stands in for a popup that may already be open: a resume adds its seconds and its close
    // callback to the shown one, while any other call counts as a new opening. popupShown is not
    // cleared again, so after the first opening onPause alone decides.
    n.offlinePopup = [this](int seconds, std::function<void()> onClose, bool onPause) {
      if (onPause && popupShown) {
        popupSeconds += seconds;
        popupCloses.push_back(onClose);
        return true;
      }
      popupShown = true;
      popupSeconds = seconds;
      popupCloses = {onClose};
      ++popupOpens;
      return true;
    };
    n.flyReward = [this](int currency, const BigInteger& amount, std::function<void()> onEnd) {
      flights.emplace_back(currency, amount);
      // Ends the flight at once, so whatever follows a reward has happened by the time
      // GetSupplyReward returns.
      if (onEnd) onEnd();
    };
    n.openPackagePopup = [this](int package, int location, std::function<void()> onClose) {
      packagePopups.emplace_back(package, location);
      if (onClose) onClose();
    };
    seasonal.SetNeighbours(std::move(n));
    seasonal.Init();
    mode = GameType::Seasonal;
    seasonal.EnterSeasonal();
  }
  // The pointer is dereferenced unchecked, so idx has to be one of the facilities from Build, 101
  // to 103.
  SeasonalFacilityData& Fac(int idx) { return *seasonal.GetFacilityData(idx); }
  // One facility automated with its gold condition met, the reward counted, and the supplies looked at.
  void GoldReady() {
    seasonal.GetManagerData(1109)->level.SetValue(1);
    Fac(101).isAuto.SetValue(true);
    Fac(102).levelProp.SetValue(5);
    // The watch for the gold supply also wants a counted reward, and the reward comes from
    // automated facilities. So the automation is set first, then the reward is counted, then the
    // supplies are checked.
    seasonal.CalculateGoldSupplyReward();
    seasonal.CheckSupply();
  }

  bool noAds = false;
  bool popupShown = false;
  int popupSeconds = 0;
  int popupOpens = 0;
  std::vector<std::function<void()>> popupCloses;
  std::vector<std::pair<int, BigInteger>> flights;
  std::vector<std::pair<int, int>> packagePopups;
};

TEST_F(SeasonalSupplyTest, TheAutomatedIncomeOfAMinuteAndTheGoldLumpFollowTheWorkedExample) {
  Build();
  EXPECT_EQ(seasonal.GetOfflineReward(), BigInteger(0)) << "nothing automated";
  seasonal.GetManagerData(1109)->level.SetValue(1);
  Fac(101).isAuto.SetValue(true);
  EXPECT_FLOAT_EQ(seasonal.GetFacilityTime(29), 2.9f);
  // The run time is cut to whole seconds: 2.9 s becomes 2 s, which makes 30 runs a minute, and 30
  // × 7 = 210. Dividing by 2.9 would give about 144.
  EXPECT_EQ(seasonal.GetOfflineReward(), BigInteger(210));
  seasonal.CalculateGoldSupplyReward();
  EXPECT_EQ(seasonal.goldSupplyReward.Value(), BigInteger(105));
  Fac(103).isAuto.SetValue(true);
  // 103: reward 10 in 1 s (10 s sped up ten times): 600 a minute.
  EXPECT_EQ(seasonal.GetOfflineReward(), BigInteger(810));
}

TEST_F(SeasonalSupplyTest, TheWatchesLookAgainOnlyWhenWhatIsMissingChanges) {
  Build();
  seasonal.CheckSupply();
  EXPECT_FALSE(seasonal.IsActiveElixirSupply.Value()) << "facility 102 is closed";
  EXPECT_FALSE(seasonal.IsActiveGoldSupply.Value());
  EXPECT_FALSE(seasonal.IsActiveSupply(SeasonalSystem::SupplyType::Elixir));

  SetNow(DateTime(2026, 12, 18, 12, 0, 0));
  // CheckSupply is not called again: the watch it left on the facility has to react to the value
  // itself.
  Fac(102).isOpen.SetValue(true);
  EXPECT_TRUE(seasonal.IsActiveElixirSupply.Value());
  EXPECT_TRUE(seasonal.isReadyElixirSupply.Value());
  // The cool-down time is set to the present moment, so the first elixir is ready at once and not
  // after 600 s.
  EXPECT_EQ(StageData()->elixirSupplyData->CoolTime, DateTime(2026, 12, 18, 12, 0, 0));

  // Gold: no automation, then the level of position 1 short of its first step, then no reward yet.
  seasonal.GetManagerData(1109)->level.SetValue(1);
  Fac(103).isAuto.SetValue(true);
  EXPECT_FALSE(seasonal.IsActiveGoldSupply.Value()) << "102 is below level 5";
  EXPECT_FALSE(seasonal.IsActiveSupply(SeasonalSystem::SupplyType::Gold));
  Fac(102).levelProp.SetValue(4);
  EXPECT_FALSE(seasonal.IsActiveGoldSupply.Value());
  Fac(102).levelProp.SetValue(5);
  EXPECT_FALSE(seasonal.IsActiveGoldSupply.Value()) << "the reward is not counted yet";
  // The two answers differ here on purpose: IsActiveSupply looks at automation and level, while
  // IsActiveGoldSupply also waits for the reward.
  EXPECT_TRUE(seasonal.IsActiveSupply(SeasonalSystem::SupplyType::Gold)) << "the point's own rule asks no reward";
  seasonal.CalculateGoldSupplyReward();
  EXPECT_TRUE(seasonal.IsActiveGoldSupply.Value());
}

TEST_F(SeasonalSupplyTest, TheGoldOfferStandsLapsesAndStopsAtTheDailyLimit) {
  Build();
  GoldReady();
  ASSERT_TRUE(seasonal.IsActiveGoldSupply.Value());
  // This reference is read again after DailyReset, so the reset has to change this object in place
  // and not replace it.
  SeasonalGoldSupplyData& gold = *StageData()->goldSupplyData;
  seasonal.UpdateOneSecond();
  EXPECT_TRUE(gold.isWait.Value()) << "an offer stands";
  EXPECT_EQ(gold.RemainTime.Value(), 20);

  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Gold, nullptr);
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(flights[0], std::make_pair(7, BigInteger(105)));
  EXPECT_FALSE(gold.isWait.Value());
  EXPECT_EQ(gold.RemainTime.Value(), 60) << "the extra second is consumed by the immediate tick";
  EXPECT_EQ(gold.DailyCount.Value(), 1);

  for (int taken = 2; taken <= 3; ++taken) {
    // Leaves one second of cool-down, so the next tick brings the following offer without 60
    // calls.
    gold.RemainTime.SetValue(1);
    seasonal.UpdateOneSecond();
    ASSERT_TRUE(gold.isWait.Value());
    seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Gold, nullptr);
  }
  EXPECT_EQ(gold.DailyCount.Value(), 3);
  // The third of 3 daily offers parks the timer at the largest int. The next tick must not count
  // it down, or the parked state would be lost.
  EXPECT_EQ(gold.RemainTime.Value(), INT32_MAX) << "no more offers today";
  seasonal.UpdateOneSecond();
  EXPECT_EQ(gold.RemainTime.Value(), INT32_MAX);
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Gold, nullptr);
  EXPECT_EQ(flights.size(), 3u) << "nothing without a standing offer";

  seasonal.DailyReset();
  EXPECT_EQ(gold.DailyCount.Value(), 0);
  EXPECT_TRUE(gold.isWait.Value()) << "a new offer starts at once";
  EXPECT_EQ(gold.RemainTime.Value(), 20);

  // A standing offer left alone lapses into the cool-down; the popup's close without taking restarts it.
  for (int s = 0; s < 20; ++s) seasonal.UpdateOneSecond();
  EXPECT_FALSE(gold.isWait.Value());
  EXPECT_EQ(gold.RemainTime.Value(), 60);
  gold.isWait.SetValue(true);
  seasonal.ResetGoldSupplyTime();
  EXPECT_FALSE(gold.isWait.Value());
  EXPECT_EQ(gold.RemainTime.Value(), 60);
}

TEST_F(SeasonalSupplyTest, NoAdsOwnersHaveTheHigherLimit) {
  Build();
  noAds = true;
  GoldReady();
  SeasonalGoldSupplyData& gold = *StageData()->goldSupplyData;
  for (int taken = 1; taken <= 3; ++taken) {
    gold.RemainTime.SetValue(1);
    seasonal.UpdateOneSecond();
    seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Gold, nullptr);
  }
  // With the ordinary limit of 3 the timer would now stand at INT32_MAX. A cool-down of 60 shows
  // that the limit of 5 applies.
  EXPECT_EQ(gold.RemainTime.Value(), 60);
  EXPECT_TRUE(packagePopups.empty()) << "never offered to its owners";
}

TEST_F(SeasonalSupplyTest, TheElixirGrowsItsLevelBelowTheTopAndKeepsItsExpThere) {
  Build();
  Fac(102).isOpen.SetValue(true);
  seasonal.CheckSupply();
  SeasonalElixirSupplyData& elixir = *StageData()->elixirSupplyData;
  seasonal.isReadyElixirSupply.SetValue(true);
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  EXPECT_EQ(flights.back(), std::make_pair(8, BigInteger(20)));
  // Level 1 asks for 2 exp and a supply gives 1, so the level changes with the second supply,
  // which also sets the exp back to 0.
  EXPECT_EQ(elixir.Exp, 1);
  EXPECT_EQ(elixir.Count, 1);
  EXPECT_FALSE(seasonal.isReadyElixirSupply.Value());
  EXPECT_EQ(seasonal.elixirSupplyCooltime.Value(), 600);
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  EXPECT_EQ(flights.size(), 1u) << "not ready";

  // Ten minutes are the 600 s of the cool-down. Moving the clock changes nothing by itself; the
  // tick afterwards notices that the time is up.
  Advance(engine::TimeSpan(0, 10, 0));
  seasonal.UpdateOneSecond();
  ASSERT_TRUE(seasonal.isReadyElixirSupply.Value());
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  EXPECT_EQ(elixir.Level.Value(), 2);
  EXPECT_EQ(elixir.Exp, 0);
  // Level 2 is the last row, with exp 3. Five supplies would make 5, but the exp stops at 3 and
  // the level stays.
  for (int i = 0; i < 5; ++i) {
    seasonal.isReadyElixirSupply.SetValue(true);
    seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  }
  EXPECT_EQ(elixir.Level.Value(), 2) << "the top level";
  EXPECT_EQ(elixir.Exp, 3) << "kept at the row's exp";
  EXPECT_EQ(flights.back(), std::make_pair(8, BigInteger(40)));
}

TEST_F(SeasonalSupplyTest, TheNoAdsOfferFollowsASupplyOnceADay) {
  Build();
  Fac(102).isOpen.SetValue(true);
  seasonal.CheckSupply();
  seasonal.isReadyElixirSupply.SetValue(true);
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  ASSERT_EQ(queued.size(), 1u);
  // The offer is queued with order 1 and not opened directly, so packagePopups stays empty until
  // the queue runs.
  EXPECT_EQ(queued[0].second, 1);
  RunQueue();
  EXPECT_EQ(packagePopups, (std::vector<std::pair<int, int>>{{4, 1}}));
  EXPECT_TRUE(StageData()->openNoAds);
  seasonal.isReadyElixirSupply.SetValue(true);
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  EXPECT_TRUE(queued.empty()) << "once between resets";

  // Clears the day's mark, without which the next supply would queue nothing.
  seasonal.ResetSeasonalNoAds();
  auto sale = std::make_shared<PackageData>(5, 0, tables);
  // With package 5 among the active ones the offer switches from package 4 to it; the location
  // stays 1.
  user.ShopData->ActivePackages.Add(sale);
  seasonal.isReadyElixirSupply.SetValue(true);
  seasonal.GetSupplyReward(SeasonalSystem::SupplyType::Elixir, nullptr);
  RunQueue();
  EXPECT_EQ(packagePopups.back(), std::make_pair(5, 1)) << "the sale when the shop holds it";
}

TEST_F(SeasonalSupplyTest, TheOfflinePopupOpensFromTheMinimumAndAResumeExtendsIt) {
  Build();
  seasonal.GetManagerData(1109)->level.SetValue(1);
  Fac(101).isAuto.SetValue(true);
  const DateTime away(2026, 12, 18, 11, 0, 0);
  Data().LastLoginTime = away;
  int closes = 0;
  auto onClose = [&closes] { ++closes; };

  // One second under the minimum of 300 shows nothing, while exactly 300 is enough.
  SetNow(away.AddSeconds(299));
  EXPECT_FALSE(seasonal.CheckOfflineReward(onClose, false));
  SetNow(away.AddSeconds(300));
  mode = GameType::Main;
  EXPECT_FALSE(seasonal.CheckOfflineReward(onClose, false)) << "the seasonal mode only";
  mode = GameType::Seasonal;
  EXPECT_TRUE(seasonal.CheckOfflineReward(onClose, false));
  EXPECT_EQ(popupSeconds, 300);
  EXPECT_EQ(popupOpens, 1);
  EXPECT_EQ(seasonal.GetOfflineMinTime(), 300) << "the row's value, not divided by its ratio";
  EXPECT_EQ(seasonal.GetOfflineMaxTime(), 7200);

  // Neither the clock nor the login time has moved, so the same 300 s are reported again and the
  // popup's total becomes 600. The check itself therefore does not update the login time.
  EXPECT_TRUE(seasonal.CheckOfflineReward(onClose, true));
  EXPECT_EQ(popupOpens, 1);
  EXPECT_EQ(popupSeconds, 600);
  EXPECT_EQ(popupCloses.size(), 2u);

  // The time away still suffices, so the refusal comes from the income alone.
  Fac(101).isAuto.SetValue(false);
  EXPECT_FALSE(seasonal.CheckOfflineReward(onClose, false)) << "no automated income";
}

TEST_F(SeasonalSupplyTest, MissingOfflineKeysShowNothingWithOneWarning) {
  Build(false);
  seasonal.GetManagerData(1109)->level.SetValue(1);
  Fac(101).isAuto.SetValue(true);
  Data().LastLoginTime = DateTime(2026, 12, 17, 0, 0, 0);
  // Drops whatever Build logged, so that the count below covers the two checks alone.
  warnings.clear();
  EXPECT_FALSE(seasonal.CheckOfflineReward({}, false));
  // The second call has to be refused as well, but without a warning of its own, since the check
  // may run many times in a session.
  EXPECT_FALSE(seasonal.CheckOfflineReward({}, false));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("seasonal_offline_reward_min_time"), std::string::npos);
  EXPECT_EQ(popupOpens, 0);
}

}  // namespace
}  // namespace Kestrune::seasonaltest
