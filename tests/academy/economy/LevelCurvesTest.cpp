// The level curves over small tables built in memory: the worked examples, the sentinels, and what a build
// reports and leaves out when a row breaks the limits of the data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "academy/economy/LevelCurves.h"
#include "academy/economy/CurveFixtures.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using engine::BigInteger;

// Builds level curves from small hand-made tables and compares the getters' answers with numbers
// worked out by hand. A test adds its rows, calls Load(), runs the build for one stage and only
// then asks: a build leaves its result in state that outlives the call, and building another stage
// replaces it. Tables with the same kind of curve share one typed test, and small adapter structs
// give their differently named functions common names. Later tests reduce the reported errors to
// table, row and column, and check that only the broken part of a curve is missing.
std::vector<std::string> PricesOf(int from, int to, auto price) {
  std::vector<std::string> out;
  for (int level = from; level <= to; ++level) out.push_back(price(level).ToString());
  return out;
}
using Texts = std::vector<std::string>;

// ---------------------------------------------------------------- slots

template <class T>
struct SlotCase;
// Gives the functions of this table the names used by the typed test below; a further slot table
// would need only its own specialisation and a place in SlotTables.
template <>
struct SlotCase<Admissions_Office> {
  static std::vector<TableError> Build(const Admissions_Office* t, int stage) {
    return Admissions_OfficeExtension::InitStageAdmission(t, stage);
  }
  static const BigInteger& Price(const Admissions_Office* t, int slot, int level) {
    return Admissions_OfficeExtension::GetLevelUpPrice(t, slot, level);
  }
  static float Time(const Admissions_Office* t, int slot, int level) {
    return Admissions_OfficeExtension::GetLevelTime(t, slot, level);
  }
  static int Hurdle(const Admissions_Office* t, int slot, int level) {
    return Admissions_OfficeExtension::GetLevelHurdle(t, slot, level);
  }
};
// The same adapter for the second slot table. Both must behave alike, since a single test body
// runs over them.
template <>
struct SlotCase<Sorting_Hat> {
  static std::vector<TableError> Build(const Sorting_Hat* t, int stage) {
    return Sorting_HatExtension::InitStageSortingHat(t, stage);
  }
  static const BigInteger& Price(const Sorting_Hat* t, int slot, int level) {
    return Sorting_HatExtension::GetLevelUpPrice(t, slot, level);
  }
  static float Time(const Sorting_Hat* t, int slot, int level) { return Sorting_HatExtension::GetLevelTime(t, slot, level); }
  static int Hurdle(const Sorting_Hat* t, int slot, int level) {
    return Sorting_HatExtension::GetLevelHurdle(t, slot, level);
  }
};

template <class T>
class SlotCurve : public ::testing::Test {};
using SlotTables = ::testing::Types<Admissions_Office, Sorting_Hat>;
// The test is instantiated once for each table in the list.
TYPED_TEST_SUITE(SlotCurve, SlotTables);

// A slot with six levels, a first price of 100 growing by 15 percent, and a time of 5.00 seconds
// falling by 0.20 a level. The row is returned so that a test can overwrite single values before
// Load(). The key is the index first, then the stage.
template <class T>
typename T::Row& SlotRow(T& t, int index, int stage) {
  auto& r = AddRow(t, index, stage);
  r.set_index(index);
  r.set_stage(stage);
  r.set_max_level(6);
  r.set_base_upgrade_gold(100);
  r.set_upgrade_gold_multiple(115);
  r.set_base_time(500);
  r.set_upgrade_time(20);
  return r;
}

// Covers the whole life of a slot curve: two slots built for stage 1, questions outside their
// levels, then a build for stage 2 that replaces them.
TYPED_TEST(SlotCurve, PricesGrowByThePercentTheTopIsMinusOneAndTimesFallByWholeHundredths) {
  using C = SlotCase<TypeParam>;
  TypeParam t;
  auto& listed = SlotRow(t, 1, 1);
  // The two lists are read in pairs: level 3 needs 40 points and level 5 needs 90.
  listed.set_level_hurdle({3, 5});
  listed.set_hurdle_point({40, 90});
  // Slot 1 takes 300 percent instead of 115 on reaching the price of level 4.
  SlotRow(t, 2, 1).set_multiple_hurdle_level({4});
  t.DataList()[1]->set_multiple_hurdle_level_value({300});
  // The same index on another stage, with a price of 7 that cannot be mistaken for stage 1's 100.
  SlotRow(t, 1, 2).set_base_upgrade_gold(7);
  t.Load();
  EXPECT_TRUE(C::Build(&t, 1).empty());

  // Each price is cut to a whole number and the next grows from the cut value: 100, 115, 132.25 to
  // 132, 151.8 to 151, 173.65 to 173. Carrying the fractions along would give 152 at level 4. In
  // slot 1 level 4 is 132 x 3 = 396, then 455.4 is cut to 455. Level 6 is the top and cannot be
  // raised, and level 7 does not exist; both answer -1.
  auto prices = [&](int slot) { return PricesOf(1, 7, [&](int l) { return C::Price(&t, slot, l); }); };
  // The row of index 1 is slot 0.
  EXPECT_EQ(prices(0), (Texts{"100", "115", "132", "151", "173", "-1", "-1"}));
  // A level listed with its own multiple changes that level; the next grows from it by the ordinary one.
  EXPECT_EQ(prices(1), (Texts{"100", "115", "132", "396", "455", "-1", "-1"}));
  // The top level has a time although it has no price: 5.0 - 0.2 x 5 = 4.0 at level 6.
  for (int level = 1; level <= 6; ++level)
    EXPECT_FLOAT_EQ(C::Time(&t, 0, level), 5.0f - 0.2f * static_cast<float>(level - 1)) << level;
  // Levels count from 1, so 0 lies outside as much as 7 does.
  EXPECT_EQ(C::Time(&t, 0, 7), -1.0f);
  EXPECT_EQ(C::Time(&t, 0, 0), -1.0f);
  EXPECT_EQ(C::Hurdle(&t, 0, 3), 40);
  EXPECT_EQ(C::Hurdle(&t, 0, 5), 90);
  EXPECT_EQ(C::Hurdle(&t, 0, 4), 0) << "a level without hurdle";
  // A slot the stage does not have.
  EXPECT_EQ(C::Price(&t, 2, 1), -1);
  EXPECT_EQ(C::Time(&t, 2, 1), -1.0f);
  // For hurdles the two answers differ in meaning: 0 is a level without a hurdle, -1 a slot that
  // does not exist.
  EXPECT_EQ(C::Hurdle(&t, 2, 1), -1);

  // Stage 2 has only one slot: slot 1 of stage 1 is gone.
  EXPECT_TRUE(C::Build(&t, 2).empty());
  // Slot 0 is now the row of stage 2, which is the second row with index 1 in the table.
  EXPECT_EQ(C::Price(&t, 0, 1), 7);
  EXPECT_EQ(C::Price(&t, 1, 1), -1);
  EXPECT_EQ(C::Time(&t, 1, 1), -1.0f);
  // Stage 1 had 40 points at this level. The new row lists none, and nothing of the old hurdles
  // remains.
  EXPECT_EQ(C::Hurdle(&t, 0, 3), 0);
}

// Supervisors are asked for by their row index, here 1, and not by a slot counted from 0. Unlike a
// slot's, their top level carries a price.
TEST(SupervisorCurve, PricesGrowThroughMultiplyTheTopLevelIsPricedAndTimesUseTheFloatHundredth) {
  House_Supervisor t;
  auto& r = AddRow(t, 1, 1);
  r.set_index(1);
  r.set_stage(1);
  r.set_max_level(4);
  r.set_base_upgrade_gold(1000);
  r.set_upgrade_gold_multiple(150);
  r.set_base_time(1000);
  r.set_upgrade_time(50);
  r.set_level_hurdle({2});
  r.set_hurdle_point({30});
  t.Load();
  EXPECT_TRUE(House_SupervisorExtension::InitStageHouseSupervisor(&t, 1).empty());
  // Growth of 150 percent: 1000, 1500, 2250, 3375. Level 4 is the top and still priced; only level
  // 5 answers -1.
  EXPECT_EQ(PricesOf(1, 5, [&](int l) { return House_SupervisorExtension::GetLevelUpPrice(&t, 1, l); }),
            (Texts{"1000", "1500", "2250", "3375", "-1"}));
  // 1000 hundredths less 50 for each level above the first.
  const float expected[] = {10.0f, 9.5f, 9.0f, 8.5f};
  for (int level = 1; level <= 4; ++level)
    EXPECT_FLOAT_EQ(House_SupervisorExtension::GetLevelTime(&t, 1, level), expected[level - 1]);
  EXPECT_EQ(House_SupervisorExtension::GetLevelHurdle(&t, 1, 2), 30);
  EXPECT_EQ(House_SupervisorExtension::GetLevelHurdle(&t, 1, 3), 0);
  // There is no supervisor 2, so the answer is -1 rather than the 0 of a level without a hurdle.
  EXPECT_EQ(House_SupervisorExtension::GetLevelHurdle(&t, 2, 3), -1);
}

// ---------------------------------------------------------------- classes

struct ClassTables {
  // The tables that a class curve is built from belong together: steps, specials and times refer
  // to a class by the index of its row here.
  Class_Info info;
  Class_Step steps;
  Class_Special specials;
  Class_Time times;
  // A single row, not a table. It needs no Load() and is handed directly to the class build.
  Gold_MultipleData gold;

  Class_InfoData& Class(int index, int maxLevel) {
    auto& r = AddRow(info, index);
    r.set_index(index);
    r.set_max_level(maxLevel);
    return r;
  }
  // The level is the first key and the class the second, the reverse of Special() below.
  Class_StepData& Step(int classIdx, int level) {
    auto& r = AddRow(steps, level, classIdx);
    r.set_class_index(classIdx);
    r.set_step_level(level);
    return r;
  }
  Class_TimeData& Time(int classIdx, int maxLevel) {
    auto& r = AddRow(times, classIdx);
    r.set_class_index(classIdx);
    r.set_max_level(maxLevel);
    return r;
  }
  // A bonus that applies from `level` upwards and adds to those of lower levels.
  void Special(int classIdx, int level, int value) {
    auto& r = AddRow(specials, classIdx, level);
    r.set_class_index(classIdx);
    r.set_class_level(level);
    r.set_value(value);
  }
  // Call it after the last row has been added and before Build(). `gold` has nothing to load.
  void Load() {
    info.Load();
    steps.Load();
    specials.Load();
    times.Load();
  }
  // Runs the four builds and joins their errors in this order: class, step, time, special. The
  // tests that index into the result rely on it.
  std::vector<TableError> Build(int stage) {
    std::vector<TableError> all = Class_InfoExtension::InitStageClass(&info, stage, &steps, &gold);
    for (auto& e : Class_StepExtension::InitStageClassStep(&steps, stage, &info)) all.push_back(e);
    for (auto& e : Class_TimeExtension::InitStageTime(&times, stage, &info)) all.push_back(e);
    for (auto& e : Class_SpecialExtension::InitStageClassSpecial(&specials, stage, &info)) all.push_back(e);
    return all;
  }
};

// The worked example: G = (1.5, 2.0), steps at 1 and 4.
void WorkedExample(ClassTables& c) {
  // The first factor applies to a class's base price, 100 x 1.5 = 150, the second to a step's
  // increment, 10 x 2.0 = 20 a level.
  c.gold.set_base_upgrade_gold(1.5f);
  c.gold.set_add_upgrade_gold(2.0f);
  auto& cls = c.Class(101, 7);
  cls.set_base_upgrade_gold(100);
  cls.set_base_tuition_gold(10);
  // Tuition normally rises by 2 a level.
  cls.set_add_tuition_gold_level(2);
  auto& s1 = c.Step(101, 1);
  s1.set_add_upgrade_gold(10);
  // Added in place of the ordinary 2 on the way from level 3 to the next step at level 4.
  s1.set_plus_earn_gold(5);
  s1.set_fail_percent(4);
  auto& s4 = c.Step(101, 4);
  // The price paid at level 3 to enter the step at level 4. It replaces that level's ordinary
  // price and takes no part in the later ones.
  s4.set_evolve_gold(BigInteger(1000));
  s4.set_add_upgrade_gold(20);
  s4.set_fail_percent(3);
  // The time curve has its own top level, 4, independent of the 7 levels of the class.
  c.Time(101, 4).set_base_upgrade_gold(1000);
  c.times.DataList().back()->set_upgrade_gold_multiple(120);
  c.times.DataList().back()->set_get_point_level({2});
  // Paired with the list above: level 2 gives 7 points.
  c.times.DataList().back()->set_get_point_value({7});
  c.times.DataList().back()->set_base_time(1000);
  c.times.DataList().back()->set_upgrade_time(100);
  // The second special lies above the class's top level of 7, so a question about level 8 can
  // still tell the sum from a single value.
  c.Special(101, 5, 10);
  c.Special(101, 8, 15);
}

TEST(ClassCurve, TheWorkedExampleEvolvesAtAStepAndTheTopRepeatsItsTuition) {
  ClassTables c;
  WorkedExample(c);
  c.Load();
  EXPECT_TRUE(c.Build(1).empty());
  auto price = [&](int l) { return Class_InfoExtension::GetLevelPrice(&c.info, 101, l); };
  auto tuition = [&](int l) { return Class_InfoExtension::GetLevelReward(&c.info, 101, l); };
  // Level 1 is 100 x 1.5 = 150 and level 2 adds 20. Level 3 shows the evolve price of 1000. Level
  // 4 goes on from the ordinary 170 to 190, and from there step 4's increment, 20 x 2.0 = 40,
  // gives 230 and 270. The top level 7 has no price, and levels 0 and 8 lie outside.
  EXPECT_EQ(PricesOf(0, 8, price), (Texts{"-1", "150", "170", "1000", "190", "230", "270", "-1", "-1"}));
  // 10, 12 and 14 rise by 2, entering step 4 adds 5 to make 19, then 21 and 23. The top level
  // keeps 23, so it is a valid level for tuition although it has no price.
  EXPECT_EQ(PricesOf(0, 8, tuition), (Texts{"-1", "10", "12", "14", "19", "21", "23", "23", "-1"}));
  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(&c.info, 102, 1), -1);
}

TEST(ClassCurve, StepsSumTheirFailPercentAndRangesEndAtTheNextStep) {
  ClassTables c;
  WorkedExample(c);
  // Beyond the class's top level of 7; step lookups go by the step rows and are not cut off there.
  c.Step(101, 21).set_fail_percent(2);
  c.Load();
  c.Build(1);
  const Class_Step* t = &c.steps;
  using Class_StepExtension::GetFailPercent;
  using Class_StepExtension::GetLevelRange;
  // The percents add up over the steps reached: 4 below level 4, then 4 + 3 = 7, and 4 + 3 + 2 = 9
  // from level 21.
  EXPECT_EQ(GetFailPercent(t, 101, 3), 4);
  EXPECT_EQ(GetFailPercent(t, 101, 4), 7);
  EXPECT_EQ(GetFailPercent(t, 101, 30), 9);
  EXPECT_EQ(GetFailPercent(t, 101, 0), -1) << "below the first step";
  EXPECT_EQ(GetFailPercent(t, 102, 3), -1) << "a class not cached";
  // Level 5 belongs to the step that began at 4, the second row added. The row itself is returned,
  // not a copy.
  EXPECT_EQ(Class_StepExtension::GetStepData(t, 101, 5), c.steps.DataList()[1].get());
  EXPECT_EQ(Class_StepExtension::GetStepData(t, 101, 0), nullptr);
  EXPECT_EQ(Class_StepExtension::GetStepData(t, 102, 5), nullptr);
  // The end is exclusive: 4 is where the next step begins.
  EXPECT_EQ(GetLevelRange(t, 101, 2), std::make_pair(1, 4));
  EXPECT_EQ(GetLevelRange(t, 101, 25), std::make_pair(21, 31)) << "the last step runs ten levels";
  // Below the first step there is no start, but the end still names the level where the first step
  // begins. An unknown class gives -1 for both.
  EXPECT_EQ(GetLevelRange(t, 101, 0), std::make_pair(-1, 1));
  EXPECT_EQ(GetLevelRange(t, 102, 2), std::make_pair(-1, -1));
  // Level 3 is the last one because a step begins at 4; level 4 itself is the first of its step.
  EXPECT_TRUE(Class_StepExtension::IsStepLastLevel(t, 101, 3));
  EXPECT_FALSE(Class_StepExtension::IsStepLastLevel(t, 101, 4));
  EXPECT_FALSE(Class_StepExtension::IsStepLastLevel(t, 102, 3));

  using Class_SpecialExtension::GetPromotePercent;
  EXPECT_EQ(GetPromotePercent(&c.specials, 101, 4), 0) << "below the first special";
  // Only the special of level 5 counts here; at level 8 both do, 10 + 15 = 25.
  EXPECT_EQ(GetPromotePercent(&c.specials, 101, 7), 10);
  EXPECT_EQ(GetPromotePercent(&c.specials, 101, 8), 25);
  EXPECT_EQ(GetPromotePercent(&c.specials, 102, 8), -1);
}

TEST(ClassCurve, TheTimeCurveRepeatsItsTopPriceAndAnswersFameOfCachedClassesOnly) {
  ClassTables c;
  WorkedExample(c);
  // A time curve of a single level, the smallest one possible: there is nothing to raise.
  c.Class(102, 5);
  c.Step(102, 1);
  c.Time(102, 1);
  // Present in the tables but not part of stage 1, which tells answers taken from the build apart
  // from answers read straight from the table.
  c.Class(201, 5);
  c.Step(201, 1);
  c.Time(201, 3);
  c.Load();
  EXPECT_TRUE(c.Build(1).empty());
  const Class_Time* t = &c.times;
  // Growth of 120 percent gives 1000, 1200 and 1440. Level 4 is the top and repeats 1440 rather
  // than growing to 1728; level 5 answers -1.
  EXPECT_EQ(PricesOf(1, 5, [&](int l) { return Class_TimeExtension::GetTimePrice(t, 101, l); }),
            (Texts{"1000", "1200", "1440", "1440", "-1"}));
  // Ten seconds less one for each level above the first, the top level included.
  const float seconds[] = {10.0f, 9.0f, 8.0f, 7.0f};
  for (int level = 1; level <= 4; ++level) EXPECT_FLOAT_EQ(Class_TimeExtension::GetTimeValue(t, 101, level), seconds[level - 1]);
  EXPECT_EQ(Class_TimeExtension::GetTimeValue(t, 101, 5), -1.0f);
  // The point list names level 2 only, so level 3 answers 0. A class that was not built answers
  // -1, so here the two cases can be told apart.
  EXPECT_EQ(Class_TimeExtension::GetFamePointLevel(t, 101, 2), 7);
  EXPECT_EQ(Class_TimeExtension::GetFamePointLevel(t, 101, 3), 0) << "a level without entry";
  EXPECT_EQ(Class_TimeExtension::GetFamePointLevel(t, 201, 3), -1) << "a class of another stage";
  EXPECT_EQ(Class_TimeExtension::GetMaxLevel(t, 201), 3) << "read from the table, whichever stage";
  EXPECT_EQ(Class_TimeExtension::GetMaxLevel(t, 999), -1);
  // One level only: the class is there but has no price or time.
  EXPECT_EQ(Class_TimeExtension::GetTimePrice(t, 102, 1), -1);
  EXPECT_EQ(Class_TimeExtension::GetTimeValue(t, 102, 1), -1.0f);
  // The class was built, so a missing entry is 0, although its price and time are -1.
  EXPECT_EQ(Class_TimeExtension::GetFamePointLevel(t, 102, 1), 0);
}

// ---------------------------------------------------------------- time curves

template <class T>
struct TimeCase;
// Writes one adapter per time table. Table##Data is the table's row type, such as
// Cafeteria_TimeData, and the last argument is the column that names the facility. `Info` is the
// table through which the build learns which facilities belong to the stage.
#define KR_TIME_CASE(Table, Ns, BuildFn, Info, Facility)                                                        \
  template <>                                                                                                   \
  struct TimeCase<Table> {                                                                                      \
    using InfoTable = Info;                                                                                     \
    static std::vector<TableError> Build(const Table* t, int stage, const Info* i) { return Ns::BuildFn(t, stage, i); } \
    static const BigInteger& Price(const Table* t, int f, int l) { return Ns::GetPriceLevel(t, f, l); }        \
    static float Time(const Table* t, int f, int l) { return Ns::GetTimeLevel(t, f, l); }                      \
    static int Fame(const Table* t, int f, int l) { return Ns::GetFamePointLevel(t, f, l); }                   \
    static int Max(const Table* t, int f) { return Ns::GetMaxLevel(t, f); }                                    \
    static void SetFacility(Table##Data& r, int f) { r.set_##Facility(f); }                                   \
  };
// Houses have no facility table of their own in this list: they are found through
// House_Supervisor. The two store tables share Store_Info and the column store_index.
KR_TIME_CASE(Cafeteria_Time, Cafeteria_TimeExtension, InitStageCafeteriaTime, Cafeteria_Info, cafeteria_index)
KR_TIME_CASE(House_Time, House_TimeExtension, InitStageHouseTime, House_Supervisor, house_index)
KR_TIME_CASE(Library_Time, Library_TimeExtension, InitStageLibraryTime, Library_Info, library_index)
KR_TIME_CASE(Store_Pay_Time, Store_Pay_TimeExtension, InitStage, Store_Info, store_index)
KR_TIME_CASE(Store_View_Time, Store_View_TimeExtension, InitStage, Store_Info, store_index)
#undef KR_TIME_CASE

// The stage's facility `index` (a house for the supervisors' table).
void AddFacility(Cafeteria_Info& t, int index, int stage) {
  auto& r = AddRow(t, index, stage);
  r.set_index(index);
  r.set_stage(stage);
}
void AddFacility(Library_Info& t, int index, int stage) {
  auto& r = AddRow(t, index, stage);
  r.set_index(index);
  r.set_stage(stage);
}
void AddFacility(Store_Info& t, int index, int stage) {
  auto& r = AddRow(t, index, stage);
  r.set_index(index);
  r.set_stage(stage);
}
// A house is tied to its stage by the supervisor who lists it. The stage number also serves as the
// supervisor's index, which keeps the rows of two stages apart.
void AddFacility(House_Supervisor& t, int index, int stage) {
  auto& r = AddRow(t, stage, stage);
  r.set_index(stage);
  r.set_stage(stage);
  r.set_house_index({index});
}

template <class T>
class TimeCurve : public ::testing::Test {};
using TimeTables = ::testing::Types<Cafeteria_Time, House_Time, Library_Time, Store_Pay_Time, Store_View_Time>;
TYPED_TEST_SUITE(TimeCurve, TimeTables);

// Runs over all five time tables. The top level is priced here, and an unknown facility gives 0
// for fame, not -1 as in the class curve.
TYPED_TEST(TimeCurve, PricesRunToTheTopLevelTimesFallAndFameIsNeverMinusOne) {
  using C = TimeCase<TypeParam>;
  typename C::InfoTable infos;
  AddFacility(infos, 1001, 1);
  AddFacility(infos, 2001, 2);
  infos.Load();
  TypeParam t;
  // Both facilities get the same numbers, so a difference in the answers can only come from the
  // stage they belong to.
  for (int facility : {1001, 2001}) {
    auto& r = AddRow(t, facility);
    C::SetFacility(r, facility);
    r.set_max_level(4);
    r.set_base_upgrade_gold(200);
    r.set_upgrade_gold_multiple(150);
    r.set_base_time(1000);
    r.set_upgrade_time(50);
    // Level 2 gives 5 points and level 4 gives 8; levels 1 and 3 have no entry.
    r.set_get_point_level({2, 4});
    r.set_get_point_value({5, 8});
  }
  t.Load();
  EXPECT_TRUE(C::Build(&t, 1, &infos).empty());
  // 200 x 1.5 = 300, then 450 and 675. Level 4 is the top and has its own price; the first -1
  // comes at level 5.
  EXPECT_EQ(PricesOf(1, 5, [&](int l) { return C::Price(&t, 1001, l); }), (Texts{"200", "300", "450", "675", "-1"}));
  const float seconds[] = {10.0f, 9.5f, 9.0f, 8.5f};
  for (int level = 1; level <= 4; ++level) EXPECT_FLOAT_EQ(C::Time(&t, 1001, level), seconds[level - 1]);
  EXPECT_EQ(C::Time(&t, 1001, 5), -1.0f);
  // A level with an entry, one without, and a facility that was not built. The last two both
  // answer 0, so fame cannot show whether a facility is known; the price can.
  EXPECT_EQ(C::Fame(&t, 1001, 2), 5);
  EXPECT_EQ(C::Fame(&t, 1001, 3), 0);
  EXPECT_EQ(C::Fame(&t, 2001, 2), 0) << "a facility not cached";
  EXPECT_EQ(C::Price(&t, 2001, 1), -1);
  // The highest level does not depend on the build. Only a facility with no row at all gives -1.
  EXPECT_EQ(C::Max(&t, 2001), 4) << "read from the table";
  EXPECT_EQ(C::Max(&t, 3001), -1);
}

// ---------------------------------------------------------------- objects

template <class T>
struct ObjectCase;
// The same idea for objects, which are asked for by facility, object and level. Reward, hurdle and
// fame join the price, and List returns the objects of the stage last built, by reference.
#define KR_OBJECT_CASE(Table, Ns, BuildFn, Info, Facility)                                                      \
  template <>                                                                                                   \
  struct ObjectCase<Table> {                                                                                    \
    using InfoTable = Info;                                                                                     \
    static std::vector<TableError> Build(const Table* t, int stage, const Info* i) { return Ns::BuildFn(t, stage, i); } \
    static const BigInteger& Price(const Table* t, int f, int o, int l) { return Ns::GetObjPriceLevel(t, f, o, l); } \
    static const BigInteger& Reward(const Table* t, int f, int o, int l) { return Ns::GetObjRewardLevel(t, f, o, l); } \
    static int Hurdle(const Table* t, int f, int o, int l) { return Ns::GetObjHurdleFameLevel(t, f, o, l); }   \
    static int Fame(const Table* t, int f, int o, int l) { return Ns::GetObjFameLevel(t, f, o, l); }           \
    static const std::vector<const Table##Data*>& List(const Table* t) { return Ns::GetCurStageDataList(t); }  \
    static void SetFacility(Table##Data& r, int f) { r.set_##Facility(f); }                                   \
  };
// Only the names differ between the four tables, apart from the growth of House_Upgrade, which the
// test treats separately.
KR_OBJECT_CASE(Cafeteria_Upgrade, Cafeteria_UpgradeExtension, InitStageCafeteriaUpgrade, Cafeteria_Info,
               cafeteria_index)
KR_OBJECT_CASE(House_Upgrade, House_UpgradeExtension, InitStageHouseUpgrade, House_Supervisor, house_index)
KR_OBJECT_CASE(Library_Upgrade, Library_UpgradeExtension, InitStageLibraryUpgrade, Library_Info, library_index)
KR_OBJECT_CASE(Store_Upgrade, Store_UpgradeExtension, InitStage, Store_Info, store_index)
#undef KR_OBJECT_CASE

template <class T>
class ObjectCurve : public ::testing::Test {};
using ObjectTables = ::testing::Types<Cafeteria_Upgrade, House_Upgrade, Library_Upgrade, Store_Upgrade>;
// One run of the test per object table.
TYPED_TEST_SUITE(ObjectCurve, ObjectTables);

// Levels start at 0, the purchase itself, and the object's own levels follow from 1 to its
// highest.
TYPED_TEST(ObjectCurve, LevelZeroIsThePurchaseAndTheListFollowsTheStage) {
  using C = ObjectCase<TypeParam>;
  // House_Upgrade states its growth in percent, the other three as a plain factor. The same column
  // therefore takes 150 in one case and 2 in the others.
  constexpr bool percent = std::is_same_v<TypeParam, House_Upgrade>;
  typename C::InfoTable infos;
  AddFacility(infos, 1001, 1);
  AddFacility(infos, 2001, 2);
  infos.Load();
  TypeParam t;
  int key = 0;
  // The running key keeps the rows distinct, so an object index may occur again at another
  // facility, as index 1 does here.
  auto object = [&](int facility, int index) -> typename TypeParam::Row& {
    auto& r = AddRow(t, ++key, facility);
    C::SetFacility(r, facility);
    r.set_index(index);
    r.set_max_level(3);
    r.set_unlock_gold(500);
    r.set_base_upgrade_gold(100);
    r.set_upgrade_gold_multiple(percent ? 150 : 2);
    // One income for each of levels 1 to 3. The purchase has none, so its reward is 0.
    r.set_income_gold({10, 20, 30});
    // Points for levels 1 and 2 only; level 0 uses unlock_point_hurdle instead.
    r.set_hurdle_point({4, 6});
    r.set_unlock_point_hurdle(3);
    r.set_unlock_get_point(9);
    return r;
  };
  // The other stage's object comes first and object 2 before object 1, so a list that kept
  // everything or sorted by index would not match.
  object(2001, 1);
  object(1001, 2);
  object(1001, 1);
  t.Load();
  EXPECT_TRUE(C::Build(&t, 1, &infos).empty());
  const auto& list = C::List(&t);
  // The object of facility 2001 is left out, as it belongs to stage 2.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], t.DataList()[1].get()) << "the facility's objects in row order";
  EXPECT_EQ(list[1], t.DataList()[2].get());

  // Level 0 costs the unlock price of 500. After that growth starts at 100: 150 and 225 by
  // percent, 200 and 400 by the factor 2.
  EXPECT_EQ(PricesOf(0, 4, [&](int l) { return C::Price(&t, 1001, 1, l); }),
            percent ? (Texts{"500", "100", "150", "225", "-1"}) : (Texts{"500", "100", "200", "400", "-1"}));
  // Outside its levels a reward is 0 and not -1, so it can be added up without a check.
  EXPECT_EQ(PricesOf(0, 4, [&](int l) { return C::Reward(&t, 1001, 1, l); }), (Texts{"0", "10", "20", "30", "0"}));
  // Level 0 takes the unlock hurdle of 3, level 2 the second entry of hurdle_point.
  EXPECT_EQ(C::Hurdle(&t, 1001, 1, 0), 3);
  EXPECT_EQ(C::Hurdle(&t, 1001, 1, 2), 6);
  EXPECT_EQ(C::Hurdle(&t, 1001, 1, 3), 0) << "beyond hurdle_point";
  // Fame is given for the purchase alone; raising the object gives none.
  EXPECT_EQ(C::Fame(&t, 1001, 1, 0), 9);
  EXPECT_EQ(C::Fame(&t, 1001, 1, 1), 0);
  // The price is the one answer of these three that shows that the object is not part of the
  // stage.
  EXPECT_EQ(C::Price(&t, 2001, 1, 0), -1);
  EXPECT_EQ(C::Reward(&t, 2001, 1, 1), 0);
  EXPECT_EQ(C::Fame(&t, 2001, 1, 0), 0);

  // Another stage: the same list object now holds its objects only.
  EXPECT_TRUE(C::Build(&t, 2, &infos).empty());
  // The address must not change: a caller may hold on to the reference across builds, but sees new
  // contents in it after each one.
  ASSERT_EQ(&C::List(&t), &list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], t.DataList()[0].get());
  EXPECT_EQ(C::Price(&t, 1001, 1, 0), -1);
  EXPECT_EQ(C::Price(&t, 2001, 1, 0), 500);
}

// A table level has no price here, only seats: level n has those of the first n - 1 rows.
TEST(CafeteriaTableCurve, TableLevelsAddTheSeatsOfTheRowsBelow) {
  Cafeteria_Info infos;
  AddFacility(infos, 1, 1);
  AddFacility(infos, 2, 2);
  infos.Load();
  Cafeteria_Table t;
  int table = 0;
  for (int seats : {2, 2, 4}) {
    // The table number is the first key and the cafeteria the second.
    auto& r = AddRow(t, ++table, 1);
    r.set_table(table);
    r.set_cafeteria_index(1);
    r.set_seat_can_student(seats);
  }
  t.Load();
  EXPECT_TRUE(Cafeteria_TableExtension::InitStageCafeteriaTable(&t, 1, &infos).empty());
  std::vector<int> seats;
  for (int level = 0; level <= 5; ++level) seats.push_back(Cafeteria_TableExtension::GetAdditionalSeatLevel(&t, 1, level));
  // Level 1 adds nothing, level 2 the first row's 2, level 3 makes 2 + 2 = 4 and level 4 makes 4 +
  // 4 = 8. Level 0 and level 5 lie outside and give 0, the same answer as level 1.
  EXPECT_EQ(seats, (std::vector<int>{0, 0, 2, 4, 8, 0}));
  // One more than the three rows, because level 1 comes before the first of them.
  EXPECT_EQ(Cafeteria_TableExtension::GetMaxLevel(&t, 1), 4);
  // Cafeteria 2 belongs to stage 2 and has no tables, which gives -1 rather than 0.
  EXPECT_EQ(Cafeteria_TableExtension::GetAdditionalSeatLevel(&t, 2, 1), -1);
  EXPECT_EQ(Cafeteria_TableExtension::GetMaxLevel(&t, 2), -1);
}

// ---------------------------------------------------------------- promotion

struct PromoteTables {
  // The rooms and the categories that lead to them are separate tables; the build takes both.
  Student_Promote promote;
  Student_Category categories;
  // A promotion room with two curves. Time has 3 levels and falls from 10 seconds by 1 each;
  // persons have 4 levels and rise from 2 by 1. The two prices grow in different ways: time by 150
  // percent throughout, persons by a separate plain factor for each raise.
  Student_PromoteData& Row(int index, int stage) {
    auto& r = AddRow(promote, index);
    r.set_index(index);
    r.set_stage(stage);
    r.set_time_max_level(3);
    r.set_time_base_value(1000);
    r.set_time_upgrade_value(100);
    r.set_time_base_upgrade_gold(300);
    r.set_time_upgrade_gold(150);
    r.set_person_max_level(4);
    r.set_person_base_value(2);
    r.set_person_upgrade_value(1);
    r.set_person_base_upgrade_gold(1000);
    // Two factors are enough for four levels: the first price needs none and the top level has no
    // price.
    r.set_person_upgrade_gold({2, 3});
    r.set_exp_base_value(12);
    return r;
  }
  // `type` 2 marks a promotion, and `location` is then the index of the promotion room.
  void Category(int index, int type, int location, IntList classes) {
    auto& r = AddRow(categories, index);
    r.set_index(index);
    r.set_change_location_type(type);
    r.set_change_location(location);
    r.set_promote_class_index(std::move(classes));
  }
};

TEST(PromoteCurve, TimeAndPersonCurvesAndTheClassesAPromotionNeeds) {
  PromoteTables p;
  p.Row(1, 1);
  p.Row(2, 2);
  // Of the three categories only this one is a promotion to a room of stage 1. The next has
  // another type, and the last leads to the room of stage 2.
  p.Category(10, 2, 1, {101, 102});
  p.Category(11, 1, 1, {103});
  p.Category(12, 2, 2, {201});
  p.promote.Load();
  p.categories.Load();
  const Student_Promote* t = &p.promote;
  EXPECT_TRUE(Student_PromoteExtension::InitStagePromote(t, 1, &p.categories).empty());
  using namespace Student_PromoteExtension;
  // 300 x 1.5 = 450 and 675. The time curve prices its top level 3, so -1 comes only at level 4.
  EXPECT_EQ(PricesOf(1, 4, [&](int l) { return GetTimeLevelPrice(t, 1, l); }), (Texts{"300", "450", "675", "-1"}));
  // 1000, then x 2 = 2000 and x 3 = 6000. Here the top level 4 has no price, unlike the time
  // curve.
  EXPECT_EQ(PricesOf(1, 4, [&](int l) { return GetPersonLevelPrice(t, 1, l); }), (Texts{"1000", "2000", "6000", "-1"}));
  EXPECT_FLOAT_EQ(GetTimeLevelValue(t, 1, 1), 10.0f);
  EXPECT_FLOAT_EQ(GetTimeLevelValue(t, 1, 3), 8.0f);
  EXPECT_EQ(GetTimeLevelValue(t, 1, 4), -1.0f);
  std::vector<int> persons;
  for (int level = 1; level <= 5; ++level) persons.push_back(GetPersonLevelValue(t, 1, level));
  // The number of persons does exist at the top level, 2 + 3 = 5, although that level has no
  // price.
  EXPECT_EQ(persons, (std::vector<int>{2, 3, 4, 5, -1}));
  EXPECT_EQ(GetTimeMaxLevel(t, 2), 3) << "read from the table";
  EXPECT_EQ(GetPersonMaxLevel(t, 2), 4);
  // Like the two maximum levels, this is read from the row whatever stage was built; -1 means that
  // there is no such room.
  EXPECT_EQ(GetPromoteExp(t, 2), 12);
  EXPECT_EQ(GetPromoteExp(t, 3), -1);
  EXPECT_EQ(GetTimeLevelPrice(t, 2, 1), -1) << "another stage's room";
  EXPECT_EQ(GetPersonLevelValue(t, 2, 1), -1);

  // The addresses are compared to show that no copy is made, so the result is valid only as long
  // as the table's row.
  EXPECT_EQ(&GetClassStudentPromote(t, 10), &p.categories.GetData(10)->promote_class_index()) << "the row's own list";
  EXPECT_TRUE(GetClassStudentPromote(t, 11).empty()) << "not a promotion";
  EXPECT_TRUE(GetClassStudentPromote(t, 12).empty()) << "promoted on another stage";
}

// The next person price is computed in double and turned back into a BigInteger. Above 2^53, about
// 9.007 x 10^15, a double cannot hold every whole number. The test fixes this rounding, so
// replacing the step with exact arithmetic would change prices and fail here.
TEST(PromoteCurve, APersonPriceBeyondTwoToThe53LosesItsLowDigitsInTheDoubleStep) {
  PromoteTables p;
  auto& r = p.Row(1, 1);
  r.set_person_base_upgrade_gold(999999999);
  r.set_person_upgrade_gold({999999999, 3});
  p.promote.Load();
  Student_PromoteExtension::InitStagePromote(&p.promote, 1, &p.categories);
  // The exact product is 999999998000000001. Near 10^18 neighbouring doubles are 128 apart, so
  // this odd number cannot be one of them.
  const BigInteger exact = BigInteger(999999999) * BigInteger(999999999);
  const BigInteger& price = Student_PromoteExtension::GetPersonLevelPrice(&p.promote, 1, 2);
  EXPECT_NE(price, exact);
  EXPECT_EQ(price, BigInteger(999999999.0 * 999999999.0));
  // The next price starts from the rounded one, so the difference is carried on and not made good.
  EXPECT_EQ(Student_PromoteExtension::GetPersonLevelPrice(&p.promote, 1, 3), BigInteger(price.ToDouble() * 3));
}

// ---------------------------------------------------------------- before any build

// Runs in a fresh copy of the test program (the threadsafe death-test style starts it anew), so no other test
// has built a curve there.
TEST(LevelCurvesDeathTest, EveryGetterAnswersItsSentinelBeforeAnyBuild) {
  // Set before the death test runs, as the style decides how the child process is started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child counts wrong answers and ends with that count, so exit code 0 means that all the
  // checks held. The null table shows that a getter can answer without one before a build. Prices
  // and times give -1, while rewards and the fame of facilities give 0. A failed check appears
  // only in the exit code; to find it, run the checks one by one.
  EXPECT_EXIT(
      {
        int wrong = 0;
        auto check = [&](bool ok) { wrong += ok ? 0 : 1; };
        check(Admissions_OfficeExtension::GetLevelUpPrice(nullptr, 0, 1) == -1);
        check(Admissions_OfficeExtension::GetLevelTime(nullptr, 0, 1) == -1.0f);
        check(Admissions_OfficeExtension::GetLevelHurdle(nullptr, 0, 1) == -1);
        check(Sorting_HatExtension::GetLevelUpPrice(nullptr, 0, 1) == -1);
        check(House_SupervisorExtension::GetLevelTime(nullptr, 1, 1) == -1.0f);
        check(Class_InfoExtension::GetLevelPrice(nullptr, 101, 1) == -1);
        check(Class_InfoExtension::GetLevelReward(nullptr, 101, 1) == -1);
        check(Class_StepExtension::GetFailPercent(nullptr, 101, 1) == -1);
        check(Class_StepExtension::GetStepData(nullptr, 101, 1) == nullptr);
        check(Class_StepExtension::GetLevelRange(nullptr, 101, 1) == std::make_pair(-1, -1));
        check(Class_SpecialExtension::GetPromotePercent(nullptr, 101, 1) == -1);
        check(Class_TimeExtension::GetTimePrice(nullptr, 101, 1) == -1);
        check(Class_TimeExtension::GetFamePointLevel(nullptr, 101, 1) == -1);
        check(Class_TimeExtension::GetMaxLevel(nullptr, 101) == -1);
        check(Cafeteria_TimeExtension::GetPriceLevel(nullptr, 1, 1) == -1);
        check(House_TimeExtension::GetTimeLevel(nullptr, 1001, 1) == -1.0f);
        check(Library_TimeExtension::GetFamePointLevel(nullptr, 1, 1) == 0);
        check(Store_View_TimeExtension::GetMaxLevel(nullptr, 1) == -1);
        check(House_UpgradeExtension::GetObjPriceLevel(nullptr, 1001, 10011, 0) == -1);
        check(Library_UpgradeExtension::GetObjRewardLevel(nullptr, 1, 1, 1) == 0);
        check(Store_UpgradeExtension::GetObjHurdleFameLevel(nullptr, 1, 1, 0) == 0);
        check(Cafeteria_UpgradeExtension::GetCurStageDataList(nullptr).empty());
        check(Cafeteria_TableExtension::GetAdditionalSeatLevel(nullptr, 1, 1) == -1);
        check(Student_PromoteExtension::GetPersonLevelPrice(nullptr, 1, 1) == -1);
        check(Student_PromoteExtension::GetClassStudentPromote(nullptr, 10).empty());
        std::exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- bad rows

struct Problem {
  // The place an error points to, without its message, so a change of wording does not break the
  // tests. `row` is the position in the table counted from 0, not the key, and -1 when there is no
  // row to name.
  std::string table;
  int row;
  std::string column;
};
// Keeps the order of the errors, which the tests below check by position.
std::vector<Problem> Problems(const std::vector<TableError>& errors) {
  std::vector<Problem> out;
  for (const auto& e : errors) out.push_back({e.table, e.row, e.column});
  return out;
}
// Compares all three parts, so a report on the right row but the wrong column fails.
MATCHER_P3(IsProblem, table, row, column, "") { return arg.table == table && arg.row == row && arg.column == column; }

// Three separate builds with lists that are too short: slots, cafeteria objects and promotions. In
// each one the values that do not need the missing entry must survive.
TEST(LevelCurveReports, AShortParallelListIsReportedOnceAndOnlyTheUnpairedLevelsAreLeftOut) {
  Admissions_Office slots;
  auto& s = SlotRow(slots, 1, 1);
  // Two levels but one value: level 3 has its 200 percent, level 4 has nothing to pair with.
  s.set_multiple_hurdle_level({3, 4});
  s.set_multiple_hurdle_level_value({200});
  // The second short list in the same row, to show that each list is reported for itself.
  s.set_level_hurdle({2, 3});
  s.set_hurdle_point({11});
  // A second slot with one level only. It is reported as well, but stays usable.
  SlotRow(slots, 2, 1).set_max_level(1);
  slots.Load();
  auto errors = Problems(Admissions_OfficeExtension::InitStageAdmission(&slots, 1));
  // One error per short list, however many levels lack a partner, and one for the single-level
  // slot. The first row's errors come first.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors[0], IsProblem("Admissions_Office", 0, "multiple_hurdle_level_value"));
  EXPECT_THAT(errors[1], IsProblem("Admissions_Office", 0, "hurdle_point"));
  EXPECT_THAT(errors[2], IsProblem("Admissions_Office", 1, "max_level"));
  // Level 4 has no multiple: its price and every later one are left out; the times and level 3 stay.
  EXPECT_EQ(PricesOf(1, 4, [&](int l) { return Admissions_OfficeExtension::GetLevelUpPrice(&slots, 0, l); }),
            (Texts{"100", "115", "230", "-1"}));
  // The price list broke off at level 4, but the time runs on to the top: 5.0 - 0.2 x 5.
  EXPECT_FLOAT_EQ(Admissions_OfficeExtension::GetLevelTime(&slots, 0, 6), 4.0f);
  EXPECT_EQ(Admissions_OfficeExtension::GetLevelHurdle(&slots, 0, 2), 11);
  // The unpaired level reads as one without a hurdle, not as an error value.
  EXPECT_EQ(Admissions_OfficeExtension::GetLevelHurdle(&slots, 0, 3), 0);
  // A slot of one level: it works, and cannot be raised.
  EXPECT_EQ(Admissions_OfficeExtension::GetLevelUpPrice(&slots, 1, 1), -1);
  // The base time of 500 hundredths, unchanged at level 1.
  EXPECT_FLOAT_EQ(Admissions_OfficeExtension::GetLevelTime(&slots, 1, 1), 5.0f);

  Cafeteria_Info infos;
  AddFacility(infos, 1, 1);
  infos.Load();
  Cafeteria_Upgrade objects;
  auto& o = AddRow(objects, 1, 1);
  o.set_index(1);
  o.set_cafeteria_index(1);
  o.set_max_level(3);
  o.set_base_upgrade_gold(100);
  o.set_upgrade_gold_multiple(2);
  // One income for three levels: levels 2 and 3 have none.
  o.set_income_gold({5});
  auto& again = AddRow(objects, 1, 1);
  again.set_index(1);
  again.set_cafeteria_index(1);
  // A price of its own, so that the result shows which of the two equal rows was used.
  again.set_base_upgrade_gold(999);
  objects.Load();
  errors = Problems(Cafeteria_UpgradeExtension::InitStageCafeteriaUpgrade(&objects, 1, &infos));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], IsProblem("Cafeteria_Upgrade", 0, "income_gold"));
  EXPECT_THAT(errors[1], IsProblem("Cafeteria_Upgrade", 1, "index"));
  // 100 x 2 x 2 from the first row. Had the repeat replaced it, the price would start from 999.
  EXPECT_EQ(Cafeteria_UpgradeExtension::GetObjPriceLevel(&objects, 1, 1, 3), 400) << "the prices stay";
  EXPECT_EQ(Cafeteria_UpgradeExtension::GetObjRewardLevel(&objects, 1, 1, 1), 5);
  // The unpaired levels give 0, the same as a level that does not exist.
  EXPECT_EQ(Cafeteria_UpgradeExtension::GetObjRewardLevel(&objects, 1, 1, 2), 0);
  EXPECT_EQ(Cafeteria_UpgradeExtension::GetCurStageDataList(&objects).size(), 1u) << "the repeat is left out";

  PromoteTables p;
  // One factor where the four levels need two.
  p.Row(1, 1).set_person_upgrade_gold({2});
  p.promote.Load();
  errors = Problems(Student_PromoteExtension::InitStagePromote(&p.promote, 1, &p.categories));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], IsProblem("Student_Promote", 0, "person_upgrade_gold"));
  EXPECT_EQ(Student_PromoteExtension::GetPersonLevelPrice(&p.promote, 1, 2), 2000);
  // The first factor still gives 2000 at level 2; level 3 would need the second, so the prices end
  // there.
  EXPECT_EQ(Student_PromoteExtension::GetPersonLevelPrice(&p.promote, 1, 3), -1);
  EXPECT_EQ(Student_PromoteExtension::GetPersonLevelValue(&p.promote, 1, 4), 5) << "the values need no factor";
}

// Puts one sound class beside three broken ones in the same stage. Each is damaged in another
// place, so the checks can show how far the damage reaches: the whole class, its prices alone, or
// the prices from one level on.
TEST(LevelCurveReports, AClassWithoutItsFirstStepOrTimeRowOrWithAProductBeyond32BitsIsLeftOutAlone) {
  ClassTables c;
  WorkedExample(c);
  c.Class(102, 5).set_base_upgrade_gold(10);
  c.Step(102, 2);  // no step at level 1, and no Class_Time row
  c.Class(103, 5).set_base_upgrade_gold(2000000000);  // 1.5 x 2e9 is beyond 32 bits
  c.Step(103, 1);
  c.Time(103, 2);
  auto& big = c.Class(104, 5);
  big.set_base_upgrade_gold(10);
  big.set_base_tuition_gold(1);
  // The first price does not use this increment, so the damage begins only at level 2.
  c.Step(104, 1).set_add_upgrade_gold(1500000000);  // 2.0 x 1.5e9
  c.Time(104, 2);
  c.Load();
  const std::vector<TableError> errors = c.Build(1);
  auto problems = Problems(errors);
  // One error for each fault. Class 102 accounts for two of them, its missing first step and its
  // missing time row.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_THAT(problems[0], IsProblem("Class_Info", 1, "index"));
  EXPECT_THAT(problems[1], IsProblem("Class_Info", 2, "base_upgrade_gold"));
  // Row 4 is the fifth step added, after two for class 101 and one each for 102 and 103.
  EXPECT_THAT(problems[2], IsProblem("Class_Step", 4, "add_upgrade_gold"));
  // A missing row has no position, hence -1; the message has to name the class instead, which the
  // next check looks for.
  EXPECT_THAT(problems[3], IsProblem("Class_Time", -1, "class_index"));
  EXPECT_NE(errors[3].message.find("102"), std::string::npos);

  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(&c.info, 101, 1), 150) << "the rest of the stage is built";
  // Without a step at level 1 nothing is built for the class, so even level 2, where it does have
  // a step, answers -1.
  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(&c.info, 102, 2), -1);
  EXPECT_EQ(Class_InfoExtension::GetLevelReward(&c.info, 102, 2), -1);
  EXPECT_EQ(Class_TimeExtension::GetTimeValue(&c.times, 102, 1), -1.0f);
  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(&c.info, 103, 1), -1);
  // Only the prices of class 103 are lost. Its base tuition was left at 0, so 0 here is a real
  // value, and -1 would mean that the class is missing.
  EXPECT_EQ(Class_InfoExtension::GetLevelReward(&c.info, 103, 4), 0) << "the tuition needs no product";
  // Class 104 is priced at level 1; the increment towards level 2 cannot be formed.
  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(&c.info, 104, 1), 15);
  // The one price it has is 10 x 1.5 = 15; the prices stop at the first one that needs the
  // increment.
  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(&c.info, 104, 2), -1);
  // The tuition runs to the top level 5 and stays at 1, as no rise per level was set.
  EXPECT_EQ(Class_InfoExtension::GetLevelReward(&c.info, 104, 5), 1);
}

// Uses the same supervisor table for two builds: the house's objects, where the second supervisor
// is a repeat, and the supervisors' own curves, where both count.
TEST(LevelCurveReports, AHouseOfTwoSupervisorsIsBuiltOnceAndAFactorBeyond32BitsStopsThePrices) {
  House_Supervisor supervisors;
  for (int s : {1, 2}) {
    auto& r = AddRow(supervisors, s, 1);
    r.set_index(s);
    r.set_stage(1);
    // Both supervisors list the same house, so a build that goes through them meets it twice.
    r.set_house_index({1001});
    r.set_max_level(3);
    r.set_base_upgrade_gold(100);
    // Only the second supervisor gets the oversized factor, so the first can show that it is not
    // affected.
    r.set_upgrade_gold_multiple(s == 1 ? 150 : 3000000);
  }
  supervisors.Load();
  House_Upgrade objects;
  auto& o = AddRow(objects, 10011);
  o.set_index(10011);
  o.set_house_index(1001);
  o.set_max_level(2);
  o.set_base_upgrade_gold(100);
  o.set_upgrade_gold_multiple(150);
  o.set_income_gold({1, 2});
  objects.Load();
  auto problems = Problems(House_UpgradeExtension::InitStageHouseUpgrade(&objects, 1, &supervisors));
  ASSERT_EQ(problems.size(), 1u);
  // The error names the supervisor table and its second row, where the repeat stands, although it
  // is the objects that are being built.
  EXPECT_THAT(problems[0], IsProblem("House_Supervisor", 1, "house_index"));
  // The object appears once, not once per supervisor.
  EXPECT_EQ(House_UpgradeExtension::GetCurStageDataList(&objects).size(), 1u);
  // Level 1 costs 100 and level 2 costs 100 x 1.5 = 150, which also confirms that the repeat left
  // the prices intact.
  EXPECT_EQ(House_UpgradeExtension::GetObjPriceLevel(&objects, 1001, 10011, 2), 150);

  problems = Problems(House_SupervisorExtension::InitStageHouseSupervisor(&supervisors, 1));
  ASSERT_EQ(problems.size(), 1u);
  // The repeated house is no fault in this build; the factor is its only error.
  EXPECT_THAT(problems[0], IsProblem("House_Supervisor", 1, "upgrade_gold_multiple"));
  // The first price needs no factor and stays; the one after it cannot be formed and answers -1.
  EXPECT_EQ(House_SupervisorExtension::GetLevelUpPrice(&supervisors, 2, 1), 100);
  EXPECT_EQ(House_SupervisorExtension::GetLevelUpPrice(&supervisors, 2, 2), -1);
  // 100, 150, 225: the first supervisor's curve is complete up to its top level 3.
  EXPECT_EQ(House_SupervisorExtension::GetLevelUpPrice(&supervisors, 1, 3), 225);
}

}  // namespace
}  // namespace Kestrune
