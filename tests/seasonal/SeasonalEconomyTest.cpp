// The seasonal facility economy over small tables: the curves and formulas as worked examples, the cached
// look-ups, the facility changes, and the guests, orders and milestones on a fake stage with scripted draws.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "player/ManagerData.h"
#include "seasonal/SeasonalFixture.h"
#include "seasonal/SeasonalStage.h"

namespace Kestrune::seasonaltest {
namespace {

// Checks the seasonal economy by building one fixed theme, attaching a fake stage and comparing
// results with numbers worked out by hand. The fakes only count or store what the system asks of
// them, so guests, timers and strikes can be read back afterwards. A test calls Build first, then
// may replace the neighbours to script trophies or random draws, and then calls the system
// directly. Timers never fire by themselves: a test runs the stored actions itself.
struct FakeFacility : ISeasonalFacility {
  int refreshes = 0, checks = 0, autoAnis = 0;
  void RefreshReward() override { ++refreshes; }
  void CheckReward() override { ++checks; }
  void PlayAutoAni() override { ++autoAnis; }
};

struct FakeGuest : ISeasonalGuest {
  std::vector<std::pair<int, BigInteger>> attacks;
  void Attack(int slotIdx, const BigInteger& reward) override { attacks.emplace_back(slotIdx, reward); }
};

struct FakeStage : ISeasonalStage {
  int spawned = 0, steps = 0, feeds = 0;
  std::vector<std::pair<float, std::function<void()>>> timers;
  std::map<int, FakeFacility> facilities;
  void SpawnGuest() override { ++spawned; }
  void After(float seconds, std::function<void()> action) override { timers.emplace_back(seconds, std::move(action)); }
  // Uses find and not the map's [] so that asking does not create an entry; a facility the test
  // has not added reads as not loaded.
  ISeasonalFacility* GetFacility(int idx) override {
    auto it = facilities.find(idx);
    return it == facilities.end() ? nullptr : &it->second;
  }
  void PlayMainObjStepAction() override { ++steps; }
  void PlayMainObjFeedAction() override { ++feeds; }
};

class SeasonalEconomyTest : public SeasonalFixture {
 protected:
  void Upgrade(int facility, int64_t income, std::vector<int> steps, std::vector<int> multiples, int64_t baseGold,
               int goldMultiple, int maxLevel, int baseTime = 300) {
    auto& r = AddRow(Table<Seasonal_Facility_Upgrade>(), facility);
    r.set_facility_index(facility), r.set_base_income(BigInteger(income)), r.set_level_step(std::move(steps));
    r.set_level_step_multiple(std::move(multiples)), r.set_upgrade_base_gold(BigInteger(baseGold));
    r.set_upgrade_gold_multiple(goldMultiple), r.set_max_level(maxLevel), r.set_base_time(baseTime);
  }
  void Enforce(int level, int facility, int64_t value) {
    auto& r = AddRow(Table<Seasonal_Facility_Enforce>(), level, facility);
    r.set_level(level), r.set_facility_index(facility), r.set_value(BigInteger(value));
  }
  void ManagerUpgrade(int level, int manager, int64_t value) {
    auto& r = AddRow(Table<Seasonal_Manager_Upgrade>(), level, manager);
    r.set_level(level), r.set_manager_index(manager), r.set_value(BigInteger(value));
  }
  // Theme 10001: facilities 101 (the Part's example curve), 102 ([1] x5), 103 (no steps, flat price) and 104
  // (no manager); managers 1101..1103 on them, 1108 global income, 1109 global speed.
  void Build() {
    Theme(10001);
    // The milestone targets are 100, 200 and 300, which the milestone test counts through.
    for (int s = 1; s <= 3; ++s) Step(10001, s, 100 * s);
    for (int f = 101; f <= 104; ++f) Facility(f, 10001);
    Manager(1101, 10001, 101, 1);
    Manager(1102, 10001, 102, 1);
    Manager(1103, 10001, 103, 1);
    Manager(1108, 10001, -1, 2);
    Manager(1109, 10001, -1, 3);
    Upgrade(101, 10, {3, 5}, {2, 3}, 100, 115, 6, 300);
    Upgrade(102, 10, {1}, {5}, 100, 100, 3, 10);
    Upgrade(103, 7, {}, {}, 50, 100, 4, 3);
    Upgrade(104, 1, {}, {}, 1, 100, 2, 3);
    Enforce(1, 101, 2);
    Enforce(2, 101, 3);
    ManagerUpgrade(1, 1101, 2);
    ManagerUpgrade(1, 1108, 3);
    // The global speed manager has stats 1, 2 and 0 at levels 0, 1 and 2; the 0 is there on
    // purpose, to test how a stat below 1 is read.
    ManagerUpgrade(0, 1109, 1);
    ManagerUpgrade(1, 1109, 2);
    ManagerUpgrade(2, 1109, 0);
    Define("seasonal_event_term", 7);
    LoadTables();
    seasonal.Init();
    seasonal.EnterSeasonal();
    // The stage is attached last, so its counters start at 0 for the test and hold nothing from
    // entering the event.
    seasonal.SetStage(&stage);
  }
  void SetUp() override {
    SeasonalFixture::SetUp();
    // The flag is read when the system asks, so setting it after the base set-up still counts for
    // the EnterSeasonal call in Build.
    openTutorialCleared = true;
  }
  std::shared_ptr<ManagerData> ManagerOf(int idx) { return seasonal.GetManagerData(idx); }

  FakeStage stage;
};

TEST_F(SeasonalEconomyTest, TheCurvesFollowTheWorkedExamples) {
  Build();
  struct Case {
    int facility;
    std::vector<int64_t> incomes;
    std::vector<int64_t> prices;
  };
  // For 101 the base is 10, with x2 at level 3 and x3 at level 5. A step level adds the base and
  // then multiplies the whole: (20 + 10) x 2 = 60 and (80 + 10) x 3 = 270. Levels between add the
  // base times the latest multiple: 60 + 20 = 80 and 270 + 30 = 300. Prices grow by 115 percent a
  // level from the unrounded power, then lose the fraction: 100 x 1.15^3 = 152.08 gives 152,
  // whereas going on from the cut 132 would give 151.
  const Case cases[] = {
      {101, {10, 20, 60, 80, 270, 300}, {100, 115, 132, 152, 174}},
      {102, {50, 100, 150}, {100, 100, 100}},
      {103, {7, 14, 21, 28}, {50, 50, 50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facility);
    const auto& income = seasonal.facilityReward.at(c.facility);
    ASSERT_EQ(income.size(), c.incomes.size());
    for (size_t l = 0; l < c.incomes.size(); ++l) EXPECT_EQ(income.at(static_cast<int>(l) + 1), BigInteger(c.incomes[l]));
    for (size_t l = 0; l < c.prices.size(); ++l)
      EXPECT_EQ(seasonal.GetFacilityPrice(c.facility, static_cast<int>(l) + 1), BigInteger(c.prices[l]));
  }
  // A level past the curve and an unknown facility both answer 1, not 0 or a failure.
  EXPECT_EQ(seasonal.GetFacilityPrice(101, 99), BigInteger(1));
  EXPECT_EQ(seasonal.GetFacilityReward(101, 99), BigInteger(1));
  EXPECT_EQ(seasonal.GetFacilityReward(999, -1), BigInteger(1));
  EXPECT_EQ(seasonal.orderDict.size(), 3u) << "one order list per facility with a manager";
}

TEST_F(SeasonalEconomyTest, LookUpsAreCachedNoneIncludedUntilTheCachesAreCleared) {
  Build();
  EXPECT_EQ(seasonal.GetFacilityManagerIdx(101), 1101);
  EXPECT_EQ(seasonal.GetFacilityManagerIdx(104), -1);
  EXPECT_EQ(seasonal.GetGlobalRewardManagerIdx(), 1108);
  EXPECT_EQ(seasonal.GetGlobalSpeedManagerIdx(), 1109);
  EXPECT_EQ(seasonal.GetFacilityEnforceTd(101, 7), nullptr);
  // The cache key is level first, then facility, the reverse of the argument order in the call
  // above.
  EXPECT_EQ(seasonal.facilityEnforce.count({7, 101}), 1u) << "a none answer is kept";
  EXPECT_EQ(seasonal.GetFacilityData(555), nullptr);
  EXPECT_EQ(seasonal.facilityDataDict.count(555), 1u);
  ASSERT_NE(seasonal.GetFacilityTd(102), nullptr);
  EXPECT_EQ(seasonal.GetManagerStat(1101, 1), BigInteger(2));
  // There is no row for level 4, and none for manager -1 below; both give 1, which leaves a
  // product unchanged.
  EXPECT_EQ(seasonal.GetManagerStat(1101, 4), BigInteger(1));
  EXPECT_EQ(seasonal.GetManagerStat(-1, -1), BigInteger(1));
  seasonal.ClearCachingData();
  EXPECT_TRUE(seasonal.facilityDataDict.empty());
  EXPECT_EQ(seasonal.speedGlobalManagerIdx, -1);
}

TEST_F(SeasonalEconomyTest, TheRunTimeStaysWithinOneSecondAndItsBase) {
  Build();
  struct Case {
    int speedLevel;
    int askLevel;
    int trophy;
    int origin;
    float time;
  };
  // The base time is divided by the speed stat and then cut by the trophy percentage: 300 / 2 =
  // 150, less 20 percent is 120. An askLevel of -1 uses the manager's own level, while any other
  // value replaces it, so the last case reads level 2 although the manager is at level 1. With a
  // base of 1 s, 1 / 2 = 0.5 is raised to 1.
  const Case cases[] = {
      {0, -1, 0, 300, 300.0f},    // not recruited: no speed
      {0, -1, -50, 300, 300.0f},  // a negative bonus cannot lengthen it
      {0, -1, 50, 300, 150.0f},
      {1, -1, 0, 300, 150.0f},    // stat 2
      {1, 1, 20, 300, 120.0f},
      {1, -1, 0, 1, 1.0f},        // never below 1 s
      {1, 2, 0, 300, 300.0f},     // a stat of 0 reads as 1
  };
  int trophy = 0;
  SeasonalSystem::Neighbours n;
  n.isContentOpen = [] { return true; };
  // Captured by reference, so each case changes the bonus without setting the neighbours again.
  // Speed asks for trophy type 3, the reward for type 4.
  n.trophyValue = [&trophy](int type) { return type == 3 ? trophy : 0; };
  seasonal.SetNeighbours(n);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speedLevel << " " << c.askLevel << " " << c.trophy << " " << c.origin);
    ManagerOf(1109)->level.SetValue(c.speedLevel);
    trophy = c.trophy;
    EXPECT_FLOAT_EQ(seasonal.GetFacilityTime(c.origin, c.askLevel), c.time);
  }
  EXPECT_EQ(warnings.size(), 1u) << "the stat below 1 is told once";
}

TEST_F(SeasonalEconomyTest, TheRewardOfThePartsExampleIs7920) {
  // Income 300 (level 6 of 101), facility manager 2, global manager 3, enforce 2, revenue 2, trophy 10.
  Build();
  SeasonalSystem::Neighbours n;
  n.isContentOpen = [] { return true; };
  n.trophyValue = [](int type) { return type == 4 ? 10 : 0; };
  seasonal.SetNeighbours(n);
  auto facility = seasonal.GetFacilityData(101);
  facility->levelProp.SetValue(6);
  facility->upgradeProp.SetValue(1);
  ManagerOf(1101)->level.SetValue(1);
  ManagerOf(1108)->level.SetValue(1);
  seasonal.MultiRevenue.SetValue(2);
  // The factors multiply first, 300 x 2 x 3 x 2 x 2 = 7200, and the trophy then adds 10 percent,
  // 720.
  EXPECT_EQ(seasonal.GetFacilityReward(101), BigInteger(7920));
  // A given level replaces only the income, 60 at level 3; the other factors still multiply to 24,
  // so it is 1440 + 144 = 1584.
  EXPECT_EQ(seasonal.GetFacilityReward(101, 3), BigInteger(60 * 24 + 60 * 24 / 10));
  // Facility 102 is still at level 1 with income 50; the global manager's 3 and the revenue's 2
  // make 300, and the trophy makes it 330.
  EXPECT_EQ(seasonal.GetFacilityReward(102), BigInteger(330)) << "a manager without a row at its level counts 1";
  EXPECT_EQ(seasonal.GetFacilityReward(104), BigInteger(1)) << "a facility without a manager has no curve";
}

TEST_F(SeasonalEconomyTest, FacilityChangesOpenLevelUpgradeAndAutomate) {
  Build();
  std::vector<std::pair<int, int>> badges;
  int missions = 0;
  SeasonalSystem::Neighbours n;
  n.isContentOpen = [] { return true; };
  n.updateNotification = [&](int category, int sub) { badges.emplace_back(category, sub); };
  seasonal.SetNeighbours(n);
  seasonal.hooks.facilityUpgradeMission = [&] { ++missions; };
  // Creates the entry, so that GetFacility finds 102; 101 stays absent and plays the part of a
  // facility that is not loaded.
  stage.facilities[102];

  seasonal.CheckMaxGuest(true);
  EXPECT_EQ(seasonal.maxGuest, 1) << "the first facility always counts";
  // A rise of a single guest is spawned directly, with no need to run a timer; the scene-load test
  // below has a rise of three, which goes through timers.
  EXPECT_EQ(stage.spawned, 1);
  seasonal.OpenFacility(102);
  EXPECT_TRUE(seasonal.GetFacilityData(102)->isOpen.Value());
  EXPECT_EQ(seasonal.maxGuest, 2);
  EXPECT_EQ(stage.spawned, 2) << "one more guest at once";
  EXPECT_EQ(seasonal.productList, (std::vector<int>{101, 102}));

  EXPECT_EQ(seasonal.LevelUpFacility(102), 2);
  EXPECT_EQ(seasonal.LevelUpFacility(102), 3);
  // Dropped here so that the count below covers the refused level-up alone.
  warnings.clear();
  EXPECT_EQ(seasonal.LevelUpFacility(102), -1) << "max_level 3 is the top";
  EXPECT_EQ(seasonal.GetFacilityData(102)->levelProp.Value(), 3);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(seasonal.LevelUpFacility(777), -1);

  seasonal.UpgradeFacility(102);
  EXPECT_EQ(seasonal.GetFacilityData(102)->upgradeProp.Value(), 2);
  EXPECT_EQ(missions, 1);
  // The badge is raised with the facility's index as its sub-key, once for the one upgrade.
  EXPECT_EQ(badges, (std::vector<std::pair<int, int>>{{31, 102}}));

  seasonal.ApplyAutomate(102);
  EXPECT_TRUE(seasonal.GetFacilityData(102)->isAuto.Value());
  EXPECT_EQ(stage.facilities[102].checks, 1);
  EXPECT_EQ(stage.facilities[102].autoAnis, 1);
  seasonal.RefreshFacilityReward();
  EXPECT_EQ(stage.facilities[102].refreshes, 1) << "the open, loaded facilities only";
}

TEST_F(SeasonalEconomyTest, ASceneLoadSpawnsOneGuestASecondTiedToTheStage) {
  Build();
  seasonal.GetFacilityData(102)->isOpen.SetValue(true);
  seasonal.GetFacilityData(103)->isOpen.SetValue(true);
  seasonal.CheckMaxGuest(true);
  EXPECT_EQ(seasonal.maxGuest, 3);
  ASSERT_EQ(stage.timers.size(), 3u);
  // The three guests are due after 0, 1 and 2 seconds, so the first does not wait.
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(stage.timers[i].first, static_cast<float>(i));
  EXPECT_EQ(stage.spawned, 0);
  for (auto& t : stage.timers) t.second();
  EXPECT_EQ(stage.spawned, 3);
  seasonal.SetStage(nullptr);
  // The same stored action is run a second time: it looks for the stage when it fires, not when it
  // was queued.
  stage.timers[0].second();
  EXPECT_EQ(stage.spawned, 3) << "no stage, no guest";
}

TEST_F(SeasonalEconomyTest, TiedWaitPositionsAndFacilitiesAreDrawnEvenly) {
  Build();
  std::deque<int> draws;
  std::vector<std::pair<int, int>> asked;
  SeasonalSystem::Neighbours n;
  n.isContentOpen = [] { return true; };
  n.range = [&](int min, int max) {
    asked.emplace_back(min, max);
    // An empty script answers the lower bound, which is 0 here and so counts as a draw below 5.
    const int d = draws.empty() ? min : draws.front();
    if (!draws.empty()) draws.pop_front();
    return d;
  };
  seasonal.SetNeighbours(n);

  // Three tied positions: two even draws, so the last is taken half the time and each other a quarter.
  struct Case {
    std::deque<int> draws;
    int slot;
  };
  const Case slots[] = {{{9, 9}, 0}, {{0, 9}, 1}, {{9, 0}, 2}, {{0, 0}, 2}};
  for (const Case& c : slots) {
    seasonal.slotWaitList = {0, 0, 0};
    draws = c.draws;
    // The walk starts at slot 0 and draws at each tie. For {0, 9} the 0 moves it to slot 1 and the
    // 9 keeps it there; for {9, 0} it stays at 0 and then jumps to 2.
    EXPECT_EQ(seasonal.GetSmallSlotIdx(), c.slot);
    // Choosing a slot also books it, by raising its wait count by one.
    EXPECT_EQ(seasonal.slotWaitList[static_cast<size_t>(c.slot)], 1);
  }
  EXPECT_EQ(asked.front(), std::make_pair(0, 10));
  seasonal.slotWaitList = {1, 0, 0};
  draws = {0};
  // Slot 1 beats slot 0 outright, 0 against 1, so no draw is used there; the single 0 decides the
  // tie between slots 1 and 2.
  EXPECT_EQ(seasonal.GetSmallSlotIdx(), 2);
  seasonal.slotWaitList.clear();
  EXPECT_EQ(seasonal.GetSmallSlotIdx(), 0);

  // Two facilities with equal order counts, walked from the last: a draw below 5 switches to the first.
  seasonal.productList = {101, 102};
  FakeGuest guest;
  draws = {7};
  // Both counts are 0 and the walk begins at 102, so a draw of 7 keeps it.
  auto a = seasonal.CreateOrder(0, &guest);
  EXPECT_EQ(a->order, 102);
  EXPECT_EQ(a->arrIdx, 0);
  draws = {};
  auto b = seasonal.CreateOrder(1, &guest);
  EXPECT_EQ(b->order, 101) << "fewer orders";
  draws = {3};
  auto c = seasonal.CreateOrder(2, &guest);
  EXPECT_EQ(c->order, 101);
  // The index counts within the facility's own list: this is the second order for 101, though the
  // third overall.
  EXPECT_EQ(c->arrIdx, 1);
  EXPECT_EQ(seasonal.orderDict.at(101)->Count(), 2);
}

TEST_F(SeasonalEconomyTest, AServedOrderSendsTheGuestToStrikeAndBringsAnother) {
  Build();
  seasonal.productList = {101};
  // Slot 1 is booked by hand, since the order is created directly and not through GetSmallSlotIdx;
  // serving it must bring the count back to 0.
  seasonal.slotWaitList = {0, 1};
  FakeGuest guest;
  auto order = seasonal.CreateOrder(1, &guest);
  order->reward = BigInteger(55);
  seasonal.RemoveOrder(101, order);
  ASSERT_EQ(guest.attacks.size(), 1u);
  EXPECT_EQ(guest.attacks[0], std::make_pair(1, BigInteger(55)));
  EXPECT_EQ(seasonal.slotWaitList, (std::vector<int>{0, 0}));
  EXPECT_EQ(seasonal.orderDict.at(101)->Count(), 0);
  EXPECT_EQ(stage.spawned, 1);

  // Its list gone with a new stage: dropped without harm.
  auto stale = seasonal.CreateOrder(0, &guest);
  seasonal.ClearCachingData();
  seasonal.orderDict.clear();
  seasonal.RemoveOrder(101, stale);
  // Even with no list to remove the order from, a replacement guest is still asked for, so the
  // number of guests does not shrink.
  EXPECT_EQ(stage.spawned, 2);
}

TEST_F(SeasonalEconomyTest, TheMilestonePassesOneStepACallAndCompletesOnce) {
  Build();
  std::vector<std::pair<int, BigInteger>> achieved;
  SeasonalSystem::Neighbours n;
  n.isContentOpen = [] { return true; };
  n.addAchieve = [&](int kind, const BigInteger& v) { achieved.emplace_back(kind, v); };
  seasonal.SetNeighbours(n);
  SeasonalStageData& data = *StageData();
  // Clears what entering the event may have recorded, so the section counts below belong to this
  // test alone.
  KrAnalyticsProp::ClearRecord();

  seasonal.AddMileStone(BigInteger(50));
  EXPECT_EQ(stage.feeds, 1);
  EXPECT_EQ(data.mileStoneStep.Value(), 1);
  // 250 covers the targets of steps 1 (100) and 2 (200): one step only.
  seasonal.AddMileStone(BigInteger(200));
  EXPECT_EQ(data.mileStoneStep.Value(), 2);
  EXPECT_EQ(stage.steps, 1);
  // The base becomes the target just passed, 100, while the money keeps its full total of 250.
  EXPECT_EQ(seasonal.mileStoneBase, BigInteger(100));
  auto sections = Events("m_season_section");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(Param(sections[0], "section")->_value, 1) << "it names the step just completed";
  EXPECT_EQ(Param(sections[0], "auto_idx_1101")->_value, 0);
  EXPECT_EQ(Param(sections[0], "auto_idx_-1")->_value, 0) << "facility 104 has no manager";
  // Targets are compared with the running total, so 251 already exceeds step 2's target of 200 and
  // the smallest addition is enough to pass it.
  seasonal.AddMileStone(BigInteger(1));
  EXPECT_EQ(data.mileStoneStep.Value(), 3);
  EXPECT_EQ(stage.steps, 2);
  // The last step with its target met: completed once, no step action, then feeds.
  seasonal.AddMileStone(BigInteger(100));
  // The total is now 351, over the last target of 300. There is no step 4, so the flag marks the
  // end and later money only feeds.
  EXPECT_TRUE(seasonal.isStepComplete);
  EXPECT_EQ(stage.steps, 2);
  EXPECT_EQ(Events("m_season_section").size(), 3u);
  seasonal.AddMileStone(BigInteger(100));
  EXPECT_EQ(Events("m_season_section").size(), 3u);
  EXPECT_EQ(stage.feeds, 2);
  // 50 + 200 + 1 + 100 + 100: money keeps adding up after completion, and each of the five calls
  // reports to the achievements.
  EXPECT_EQ(data.mileStoneMoney.Value(), BigInteger(451));
  ASSERT_EQ(achieved.size(), 5u);
  EXPECT_EQ(achieved[0], std::make_pair(3, BigInteger(50)));
}

}  // namespace
}  // namespace Kestrune::seasonaltest
