// The stage's economy values over small tables, with the discount and bonus percentages injected.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/StageSupportManager.h"
#include "core/tables/Define.h"
#include "engine/base/Log.h"
#include "player/StageData.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using engine::BigInteger;
using TrophyType = TrophySystem::TrophyType;

// The fixture runs in two stages. SetUp fills the tables and builds the stage record, and Enter
// then loads the tables and initialises the stage. A test that needs another row or a changed
// saved level therefore makes that change before it calls Enter, while percentages can change at
// any time after it.
class EconomyTest : public ::testing::Test {
 protected:
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  // Stage 1: class 101 priced at 1001 for level 1, with tuition 999; a library, a store and a cafeteria with
  // objects paying 100 and 50; houses 1001 and 1002 under supervisor 1.
  void SetUp() override {
    // Both gold factors are 1.0, so the tests can expect the class's base price of 1001 unscaled
    // at level 1.
    auto& gold = AddRow(Table<Gold_Multiple>(), 1);
    gold.set_stage(1);
    gold.set_base_upgrade_gold(1.0f);
    gold.set_add_upgrade_gold(1.0f);
    auto& cls = AddRow(Table<Class_Info>(), 101);
    cls.set_index(101);
    cls.set_max_level(3);
    cls.set_base_upgrade_gold(1001);
    cls.set_base_tuition_gold(999);
    auto& step = AddRow(Table<Class_Step>(), 1, 101);
    step.set_class_index(101);
    step.set_step_level(1);
    auto& info = AddRow(Table<Stage_Info>(), 1);
    info.set_index(1);
    info.set_max_reputation(5000);
    auto& classTime = AddRow(Table<Class_Time>(), 101);
    // Two levels for the class time against three for the class itself: the tests ask for level 3
    // in both tables and expect -1 from each.
    classTime.set_class_index(101), classTime.set_max_level(2), classTime.set_base_upgrade_gold(2000);
    auto& lib = AddRow(Table<Library_Info>(), 1, 1);
    lib.set_index(1), lib.set_stage(1);
    auto& store = AddRow(Table<Store_Info>(), 1, 1);
    store.set_index(1), store.set_stage(1);
    auto& cafe = AddRow(Table<Cafeteria_Info>(), 1, 1);
    cafe.set_index(1), cafe.set_stage(1);
    AddRow(Table<Library_Time>(), 1).set_library_index(1);
    AddRow(Table<Store_Pay_Time>(), 1).set_store_index(1);
    AddRow(Table<Store_View_Time>(), 1).set_store_index(1);
    AddRow(Table<Cafeteria_Time>(), 1).set_cafeteria_index(1);
    for (int h : {1001, 1002}) AddRow(Table<House_Time>(), h).set_house_index(h);
    // The income list is read by level, starting at 1: object 1 pays 100, 200, 300 and object 2
    // pays 50, 100, 150. At level 1 the two together give the 150 that the total tests start from.
    for (int obj : {1, 2}) {
      const int income = obj == 1 ? 100 : 50;
      auto& l = AddRow(Table<Library_Upgrade>(), obj, 1);
      l.set_index(obj), l.set_library_index(1), l.set_max_level(3), l.set_income_gold({income, income * 2, income * 3});
      auto& s = AddRow(Table<Store_Upgrade>(), obj, 1);
      s.set_index(obj), s.set_store_index(1), s.set_max_level(3), s.set_income_gold({income, income * 2, income * 3});
      auto& c = AddRow(Table<Cafeteria_Upgrade>(), obj, 1);
      c.set_index(obj), c.set_cafeteria_index(1), c.set_max_level(3);
      c.set_income_gold({income, income * 2, income * 3});
    }
    auto& sup = AddRow(Table<House_Supervisor>(), 1, 1);
    sup.set_index(1), sup.set_stage(1), sup.set_house_index({1001, 1002}), sup.set_max_level(2);
    auto& houseObj = AddRow(Table<House_Upgrade>(), 10011);
    houseObj.set_index(10011), houseObj.set_house_index(1001), houseObj.set_max_level(2);
    houseObj.set_income_gold({7, 9});
    // House 1001 gets three bed rows and house 1002 none, so the bed test sees both a filled and
    // an empty list.
    for (int bed = 1; bed <= 3; ++bed) {
      auto& b = AddRow(Table<House_Bed>(), bed, 1001);
      b.set_bed(bed), b.set_house_index(1001);
    }
    // The pairs are order and type. Type 5 appears twice, at orders 3 and 5, to show which one
    // HouseOrder takes. Type 4 at order 4 counts as both a promote room and a study room.
    for (auto [order, type] : std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 5}, {4, 4}, {5, 5}, {6, 7}}) {
      auto& o = AddRow(Table<Student_Order>(), order, 1);
      o.set_order(order), o.set_stage(1), o.set_type(type);
    }
    // The class-result constants every stage entry reads.
    auto& define = Table<Define>();
    for (const char* key : {"student_class_fail_retry_percent", "student_class_fail_retry_count",
                            "class_success_color_01", "class_success_color_02", "class_success_color_03",
                            "exam_success_color_01", "exam_success_color_02", "exam_success_color_03",
                            "student_class_success_fail_count"}) {
      // Define is keyed by string, and its key list is filled by hand next to its rows. One key
      // and one row are added in each pass, so the two lists stay in step; adding a row without
      // its key would shift the later ones.
      define.FirstKey().push_back(key);
      auto& row = *static_cast<DefineData*>(define.AppendRow());
      row.set_index(key), row.set_ratio(1), row.set_value(1);
    }
    // The record holds one library, two houses and one supervisor, but no store or cafeteria
    // although both have table rows. The total test uses that difference to ask for places without
    // a record.
    stage = std::make_shared<StageData>();
    stage->StageIdx = 1;
    library = std::make_shared<LibraryData>();
    library->idx = 1;
    // Both library objects start bought, at level 1. Level 0 stands for an object not bought.
    for (int obj : {1, 2}) library->objDatas.push_back(std::make_shared<LibraryObjectData>(obj, 1));
    stage->LibraryDataList.push_back(library);
    for (int h : {1001, 1002}) {
      auto house = std::make_shared<HouseData>();
      house->idx = h;
      stage->HouseDataList.push_back(house);
    }
    supervisor = std::make_shared<SupervisorData>();
    supervisor->idx = 1;
    stage->SupervisorDataList.push_back(supervisor);
    // Warnings are collected so that tests can count them as well as read them. The callback holds
    // this, so TearDown has to unsubscribe it before the fixture is destroyed.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  // Loads the tables and sets the stage up.
  void Enter(int stageIdx = 1) {
    tables.Load();
    economy.SetBonusSources({[this](LegendManagerStat s) { return legend[s]; },
                             [this](TrophyType t) { return trophy[t]; }, [this](AbilityType a) { return stone[a]; }});
    economy.InitStageTableData(stageIdx);
  }

  Tables tables;
  std::shared_ptr<StageData> stage;
  std::shared_ptr<LibraryData> library;
  std::shared_ptr<SupervisorData> supervisor;
  // The current stage is given to the economy apart from the StageIdx in the stage record, so a
  // test that moves to another stage may have to change both.
  int curStage = 1;
  // The economy is built from tables, so tables must stay declared above it. The stage is handed
  // over as a callback because SetUp creates it after this member is constructed.
  StageSupportManager economy{tables, [this] { return stage; }, [this] { return curStage; }};
  std::map<LegendManagerStat, int> legend;
  std::map<TrophyType, int> trophy;
  std::map<AbilityType, int> stone;
  std::vector<std::string> warnings;
  int logId = 0;
};

// The percentages are added first, then limited to 99, and the cut is truncated before it is taken
// off. For 60 + 40 the sum 100 becomes 99, the cut is 1001 x 99 / 100 = 990, and 11 remains. There
// is no lower limit at 0 here: -10 gives a cut of -100 and the price rises to 1101.
TEST_F(EconomyTest, APriceLosesItsSummedDiscountWhichStopsAt99PercentAndAMissingPriceStaysMissing) {
  Enter();
  struct Case {
    int legendPercent, trophyPercent;
    const char* level1;
  };
  // 1001 x 15 / 100 truncates to 150.
  for (const Case& c : {Case{0, 0, "1001"}, Case{10, 5, "851"}, Case{99, 0, "11"}, Case{60, 40, "11"},
                        Case{150, 0, "11"}, Case{-10, 0, "1101"}}) {
    legend[LegendManagerStat::DiscountClassUpgrade] = c.legendPercent;
    trophy[TrophyType::Main_Cost_Room] = c.trophyPercent;
    EXPECT_EQ(economy.GetClassUpPrice(101, 1).ToString(), c.level1) << c.legendPercent << " + " << c.trophyPercent;
    // The top level has no price, whatever the discount.
    EXPECT_EQ(economy.GetClassUpPrice(101, 3), -1) << c.legendPercent << " + " << c.trophyPercent;
  }
  // Another source, another getter: the time discount is the trophy plus the legend's DiscountTime.
  legend = {{LegendManagerStat::DiscountClassUpgrade, 50}, {LegendManagerStat::DiscountTime, 20}};
  trophy = {{TrophyType::Main_Cost_Room, 5}};
  // 50 + 5 makes 55 percent, and 1001 x 55 / 100 truncates to 550. The 20 of DiscountTime must not
  // leak into this price.
  EXPECT_EQ(economy.GetClassUpPrice(101, 1), 1001 - 550);
  // 20 + 5 makes 25 percent of 2000, which is 500. The class upgrade's 50 must not leak into the
  // time price.
  EXPECT_EQ(economy.GetClassTimePrice(101, 1), 2000 - 500);
  EXPECT_EQ(economy.GetClassTimePrice(101, 3), -1);
  // The fixture has no promote rows, so both promote getters answer -1, the same mark as for a
  // level without a price.
  EXPECT_EQ(economy.GetPromoteLevelPrice(2, 1, 1), -1);
  EXPECT_EQ(economy.GetPromoteMaxLevel(2, 1), -1);
}

// 10^30 is far above the 64-bit limit of about 9.2 x 10^18, and a double could not hold its digits
// exactly. 15 percent of it is 15 x 10^28, which leaves 85 x 10^28. With a step 2 row present, the
// price at level 1 is that step's evolve gold instead of the 1001.
TEST_F(EconomyTest, AnEvolvePriceBeyond64BitsLosesItsDiscountExactly) {
  auto& next = AddRow(Table<Class_Step>(), 2, 101);
  next.set_class_index(101);
  next.set_step_level(2);
  next.set_evolve_gold(BigInteger::Pow(BigInteger(10), 30));
  Enter();
  trophy[TrophyType::Main_Cost_Room] = 15;
  EXPECT_EQ(economy.GetClassUpPrice(101, 1).ToString(), "850000000000000000000000000000");
}

// The bonus is worked out alone, truncated toward zero and then added. For 10 percent, 999 x 10 /
// 100 gives 99 and the reward is 1098. For -50 it gives -499 and the reward is 500, where scaling
// 999 by 50 percent directly would give 499. A sum of -170 is held at -100, so a reward does not
// go below 0.
TEST_F(EconomyTest, ARewardGainsItsSummedBonusWhichStopsAtMinus100Percent) {
  Enter();
  struct Case {
    int legendPercent, trophyPercent;
    const char* tuition;
  };
  for (const Case& c : {Case{0, 0, "999"}, Case{10, 0, "1098"}, Case{5, 5, "1098"}, Case{-50, 0, "500"},
                        Case{-100, 0, "0"}, Case{-150, -20, "0"}}) {
    legend[LegendManagerStat::ClassReward] = c.legendPercent;
    trophy[TrophyType::Main_Reward_Room] = c.trophyPercent;
    EXPECT_EQ(economy.GetClassReward(101, 1).ToString(), c.tuition) << c.legendPercent << " + " << c.trophyPercent;
    EXPECT_EQ(economy.GetClassReward(101, 4), -1) << "a level without tuition";
  }
}

TEST_F(EconomyTest, TotalsAreSummedOnceUpToTheFirstObjectNotBoughtAndGainTheirBonusAtEveryCall) {
  Enter();
  // The library's own stone and the room trophy add up to 30 percent, and 30 percent of 150 is the
  // 45 expected below.
  stone[AbilityType::Main_Reward_Library] = 10;
  trophy[TrophyType::Main_Reward_Room] = 20;
  std::vector<std::string> seen;
  // Skip(1) drops the first value delivered, so seen records just the later changes. The single
  // entry 150 shows that the stored total is the plain sum, without the bonus of 45.
  auto sub = library->totalReward.AsObservable().Skip(1).Subscribe(
      [&](const BigInteger& v) { seen.push_back(v.ToString()); });
  EXPECT_EQ(economy.GetLibraryTotalReward(1), 150 + 45);
  EXPECT_EQ(seen, (std::vector<std::string>{"150"}));
  // The stored total is used as it is until a purchase re-sums it; a bonus change shows at once.
  library->objDatas[1]->Level.SetValue(3);
  // Object 2 has just moved to level 3, yet the next total is still built on the stored 150: 150 x
  // 120 / 100 = 180. Only the bonus part has followed its change.
  stone[AbilityType::Main_Reward_Library] = 0;
  EXPECT_EQ(economy.GetLibraryTotalReward(1), 180);
  economy.CalculateLibraryTotalReward(1);
  EXPECT_EQ(economy.GetLibraryTotalReward(1), (100 + 150) * 120 / 100);
  // A first object not bought ends the sum at once, whatever the later ones.
  library->objDatas[0]->Level.SetValue(0);
  // Object 2 is still at level 3 and would pay 150, but it stands behind object 1 at level 0, so
  // the new sum is 0.
  economy.CalculateLibraryTotalReward(1);
  EXPECT_EQ(economy.GetLibraryTotalReward(1), 0);

  // Without a record: a house answers -1, the others 0.
  EXPECT_EQ(economy.GetHouseTotalReward(1003), -1);
  EXPECT_EQ(economy.GetCafeteriaTotalReward(1), 0);
  EXPECT_EQ(economy.GetLibraryTotalReward(2), 0);
  EXPECT_EQ(economy.GetStoreTotalReward(1), 0);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(EconomyTest, ASavedLevelAboveTheTopIsPaidAtTheTopWithOneWarning) {
  // The level is set before Enter, as a saved record would bring it. The table's top is 3, so
  // object 1 pays its level 3 income of 300 and object 2 adds its 50.
  library->objDatas[0]->Level.SetValue(7);
  Enter();
  EXPECT_EQ(economy.GetLibraryTotalReward(1), 300 + 50);
  economy.CalculateLibraryTotalReward(1);
  EXPECT_EQ(library->totalReward.Value(), 350);
  // The total has been summed twice by now, and still there is one warning. The assertion also
  // guards the index into warnings below.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("library 1: object 1 is saved at level 7"), std::string::npos) << warnings[0];
  EXPECT_EQ(economy.GetHouseObjectMaxLevel(99), -1);
  EXPECT_EQ(economy.GetHouseObjectMaxLevel(99), -1);
  EXPECT_EQ(warnings.size(), 2u) << "a missing row is reported once a stage";
  EXPECT_EQ(economy.GetHouseObjectMaxLevel(10011), 2);
  EXPECT_EQ(economy.GetLibraryObjectMaxLevel(2), 3);
  EXPECT_EQ(economy.GetStoreObjectMaxLevel(1, 2, 9), 3);
}

// The flag is an AND over the open houses, their bed and time flags and the supervisor's flag, so
// with no house open it is true. After the case with everything at the top, each further case
// takes away one condition.
TEST_F(EconomyTest, TheDormitoryFlagNeedsEveryOpenHouseAndItsSupervisorAtTheTop) {
  Enter();
  EXPECT_TRUE(economy.IsHouseMaxLevelProp.Value()) << "no house is open";
  auto h1 = stage->GetHouseData(1001), h2 = stage->GetHouseData(1002);
  h1->isOpen.SetValue(true);
  h2->isOpen.SetValue(true);
  struct Case {
    bool bed1, time1, bed2, time2, supervisorMax, expected;
  };
  for (const Case& c : {Case{true, true, true, true, true, true}, Case{true, false, true, true, true, false},
                        Case{true, true, false, true, true, false}, Case{true, true, true, true, false, false}}) {
    h1->IsBedMaxProp.SetValue(c.bed1), h1->IsTimeLevelMaxProp.SetValue(c.time1);
    h2->IsBedMaxProp.SetValue(c.bed2), h2->IsTimeLevelMaxProp.SetValue(c.time2);
    supervisor->IsMaxLevelProp.SetValue(c.supervisorMax);
    // The check runs after the five flags of a case are in place, so the value read below belongs
    // to the whole case and not to a half-set one.
    economy.CheckHouseMaxLevel();
    EXPECT_EQ(economy.IsHouseMaxLevelProp.Value(), c.expected);
  }
  // A closed house does not count; a supervisor without record is passed over.
  h2->isOpen.SetValue(false);
  h1->IsBedMaxProp.SetValue(true), h1->IsTimeLevelMaxProp.SetValue(true);
  // The last case left the supervisor below its top, which alone kept the flag false. With the
  // record gone, nothing but the open house 1001 decides, and the flag turns true.
  stage->SupervisorDataList.clear();
  economy.CheckHouseMaxLevel();
  EXPECT_TRUE(economy.IsHouseMaxLevelProp.Value());
}

// Two kinds of duplicate are resolved in opposite ways. Two rows with the same order keep the
// first and give a warning; two orders with the same type 5 leave the later one in HouseOrder
// without a warning.
TEST_F(EconomyTest, TheRouteTableMaxFameAndTheCountedLevels) {
  auto& again = AddRow(Table<Student_Order>(), 2, 1);
  again.set_order(2), again.set_stage(1), again.set_type(6);
  Enter();
  EXPECT_EQ(economy.HouseOrder, 5) << "the later row of type 5";
  EXPECT_EQ(economy.PromoteFieldOrder, -1);
  EXPECT_TRUE(economy.IsStudyRoom(2)) << "the first row of order 2 (a class) is kept";
  EXPECT_FALSE(economy.IsNoWaitRoom(2));
  EXPECT_TRUE(economy.IsPromoteRoom(4));
  EXPECT_TRUE(economy.IsStudyRoom(4));
  EXPECT_TRUE(economy.IsNoWaitRoom(6));
  // Order 1 has type 1, order 3 has type 5 and order 9 has no row; none of them is a study or
  // promote room.
  for (int order : {1, 3, 9}) {
    EXPECT_FALSE(economy.IsStudyRoom(order) || economy.IsPromoteRoom(order)) << order;
  }
  EXPECT_FALSE(economy.IsNoWaitRoom(9));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Student_Order: order 2"), std::string::npos);
  EXPECT_EQ(economy.MaxFame, 5000);
  // The top level is one more than the number of bed rows: three rows give 4, and a house without
  // any gives 1. The library's seats follow the same pattern with no seat rows.
  EXPECT_EQ(economy.GetHouseBedMaxLevel(1001), 4);
  EXPECT_EQ(economy.GetHouseBedMaxLevel(1002), 1);
  EXPECT_EQ(economy.GetLibrarySeatMaxLevel(1), 1);
  EXPECT_EQ(economy.GetTimeFacility(Config::FacilityType::Store, 1, 1), -1.0f);
  EXPECT_EQ(economy.GetTimeFacility(Config::FacilityType::AdmissionHat, 0, 1), -1.0f);
  EXPECT_EQ(economy.GetClassRoomByIdx(101), nullptr) << "no academy stage is loaded";

  // Stage 2 has no Stage_Info row, no orders and no Gold_Multiple row: the last row stands in for it.
  warnings.clear();
  curStage = 2;
  // A second init must replace what stage 1 left behind: the fame limit falls from 5000 to 0,
  // HouseOrder returns to -1, and order 2 is no longer a study room. The missing orders and gold
  // row give no warning of their own, so Stage_Info is the one reported.
  economy.InitStageTableData(2);
  EXPECT_EQ(economy.MaxFame, 0);
  EXPECT_EQ(economy.HouseOrder, -1);
  EXPECT_FALSE(economy.IsStudyRoom(2));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Stage_Info: stage 2"), std::string::npos);
  // Addresses are compared, so the economy must point at the table's own row and not at a copy.
  EXPECT_EQ(economy.goldMultipleData(), tables.GetTable<Gold_Multiple>()->DataList().back().get());
}

TEST_F(EconomyTest, RoomLogsCarryStageAndFameFirstAndOnlyTheBuyLogLeavesStage1) {
  Enter();
  std::vector<KrAnalyticsEvent> events;
  // The listener list is shared beyond this test and the callback refers to the local events, so
  // the connection is closed again further down, before the last checks.
  const int conn = KrAnalyticsProp::Listeners().Connect([&](const KrAnalyticsEvent& e) { events.push_back(e); });
  stage->FamePoint = 42;
  // The same four calls are sent on both stages, so the difference in the events comes from the
  // stage alone. Class 102 has no row in the tables; the logs take the index as it is given.
  auto send = [&] {
    economy.SendOpenRoomLog(Config::FacilityType::Class, 102);
    economy.SendSlotLog(Config::FacilityType::Class, 102, 3);
    economy.SendUpgradeLog(Config::FacilityType::House, 1001, 4, 2);
    economy.SendTimeLog(Config::FacilityType::Class, 102, 5);
  };
  send();
  const int64_t cls = static_cast<int64_t>(Config::FacilityType::Class);
  const int64_t house = static_cast<int64_t>(Config::FacilityType::House);
  using Params = std::vector<std::pair<std::string, int64_t>>;
  // The parameters are compared as ordered lists, so a changed position fails as well as a changed
  // name or value. The lv entry is the stage's fame, 42.
  const std::vector<std::pair<std::string, Params>> expected{
      {"m_room_buy", {{"stage", 1}, {"lv", 42}, {"type", cls}, {"idx", 102}}},
      {"m_room_slot", {{"stage", 1}, {"lv", 42}, {"type", cls}, {"idx", 102}, {"slot", 3}}},
      {"m_room_upgrade", {{"stage", 1}, {"lv", 42}, {"type", house}, {"idx", 1001}, {"upgrade", 4}, {"supply", 2}}},
      {"m_room_time", {{"stage", 1}, {"lv", 42}, {"type", cls}, {"idx", 102}, {"sec", 5}}},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].eventName, expected[i].first);
    Params got;
    for (const auto& p : events[i].parameters) got.emplace_back(p._key, p._value);
    EXPECT_EQ(got, expected[i].second) << expected[i].first;
  }

  events.clear();
  // Both the current stage and the record's StageIdx move to 2, so the test does not depend on
  // which of them a log reads.
  curStage = 2;
  stage->StageIdx = 2;
  send();
  KrAnalyticsProp::Listeners().Disconnect(conn);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].eventName, "m_room_buy");
  EXPECT_EQ(events[0].parameters[0]._value, 2);
}

// Enter is not called, so raising the event needs neither loaded tables nor an initialised stage.
// The event carries no data, and two loads must count as two, without merging.
TEST_F(EconomyTest, ALoadedBubbleRaisesItsEventForEachLoad) {
  int bubbles = 0;
  auto sub = economy.OpenBubbleLoadedEvent.Subscribe([&](const engine::Unit&) { ++bubbles; });
  economy.NotifyOpenBubbleLoaded();
  economy.NotifyOpenBubbleLoaded();
  EXPECT_EQ(bubbles, 2);
}

}  // namespace
}  // namespace Kestrune
