// Class success chances, promotion chances, class symbols and the class-result values over small tables, with
// the manager, legend and trophy percentages injected and the mission reports read back from the missions.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/StageSupportManager.h"
#include "core/tables/Define.h"
#include "core/tables/TableValidator.h"
#include "engine/base/Log.h"
#include "game/GameSystems.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "progression/MissionSystem.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using TrophyType = TrophySystem::TrophyType;
using ContentType = MissionSystem::ContentMissionType;

// Fixture whose tables start out filled but unloaded. A test adds any further rows first and then
// calls Enter, which loads the tables and enters stage 1. Class records and bonus percentages can
// still change afterwards, because the manager reaches them through callbacks at the time of each
// call.
class ClassSuccessTest : public ::testing::Test {
 protected:
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  void Class(int idx, int baseSuccess, int manager) {
    auto& c = AddRow(Table<Class_Info>(), idx);
    c.set_index(idx), c.set_max_level(50), c.set_base_success_percent(baseSuccess), c.set_manager_index(manager);
    c.set_base_tuition_gold(1000);
  }
  // The level comes first in this key and the class second, while Class_Special is keyed the other
  // way round. Lookups must use the same order, as in GetData({11, 101}) for class 101's step that
  // starts at 11.
  void Step(int classIdx, int level, int fail) {
    auto& s = AddRow(Table<Class_Step>(), level, classIdx);
    s.set_step_level(level), s.set_class_index(classIdx), s.set_fail_percent(fail);
  }
  void Special(int classIdx, int level, int value) {
    auto& s = AddRow(Table<Class_Special>(), classIdx, level);
    s.set_class_index(classIdx), s.set_class_level(level), s.set_value(value);
  }
  // A row's stat 1 comes back as the reward percentage and its stat 2 as the focus value. The
  // required number is compared with the class's step to decide whether the level is unlocked.
  void SymbolLevel(int symbol, int level, int reward, int focus, int required) {
    auto& u = AddRow(Table<Symbol_Upgrade>(), level, symbol);
    u.set_level(level), u.set_symbol_index(symbol), u.set_symbol_stat_1_value(reward);
    u.set_symbol_stat_2_value(focus), u.set_required_class_special(required);
  }
  // Needs the stage made in SetUp, since the record joins its class list. Only levelProp[0]
  // carries the class step, and the other two entries stay at 1. The success percent is left at
  // -1, which means not computed yet.
  std::shared_ptr<ClassData> Record(int idx, int step, bool open = true) {
    auto c = std::make_shared<ClassData>();
    c->idx = idx;
    c->isOpen.SetValue(open);
    for (int i = 0; i < 3; ++i) c->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(i ? 1 : step));
    stage->ClassDataList.push_back(c);
    return c;
  }
  // Define is keyed by text, so the key and the row are appended side by side. Both must be added
  // together, or keys and rows stop matching by position.
  void AddDefine(const std::string& key, int ratio, int value) {
    auto& table = Table<Define>();
    table.FirstKey().push_back(key);
    auto& d = *static_cast<DefineData*>(table.AppendRow());
    d.set_index(key), d.set_ratio(ratio), d.set_value(value);
  }

  // Stage 1: classes 101 (base 100), 102 (base 20) and 103 (base 50), each with steps at 1 (fail 0), 11 (+30)
  // and 21 (+10); class 104 with a symbol. Category 10 is promoted in room 1 from 101, 102 and 103.
  void SetUp() override {
    AddRow(Table<Gold_Multiple>(), 1).set_stage(1);
    AddRow(Table<Stage_Info>(), 1).set_index(1);
    // Each manager index is the class index less 94, so 101 has manager 7 and 104 has manager 10.
    // The test that checks which manager was asked relies on this offset.
    Class(101, 100, 7), Class(102, 20, 8), Class(103, 50, 9), Class(104, 100, 10);
    // Fail percentages add up along the steps: a class at step 25 has passed the rows at 1, 11 and
    // 21 and fails at 0 + 30 + 10 = 40.
    for (int c : {101, 102, 103, 104}) Step(c, 1, 0), Step(c, 11, 30), Step(c, 21, 10);
    // Specials add up by level too. Class 102 at step 25 has 3 + 5 = 8, at step 10 only 3, and
    // below 10 nothing. Classes 103 and 104 have no specials at all.
    Special(101, 1, 50), Special(102, 10, 3), Special(102, 20, 5);
    auto& category = AddRow(Table<Student_Category>(), 10);
    category.set_index(10), category.set_name("str_student_10"), category.set_stage(1);
    category.set_change_location_type(2), category.set_change_location(1), category.set_base_percent(80);
    category.set_promote_class_index({101, 102, 103});
    auto& room = AddRow(Table<Student_Promote>(), 1);
    room.set_index(1), room.set_name("str_promote_1"), room.set_stage(1), room.set_base_percent(40);
    room.set_promote_class_index({101, 102, 103});
    auto& field = AddRow(Table<Student_Promote>(), 2);
    field.set_index(2), field.set_name("str_promote_2"), field.set_stage(2), field.set_base_percent(70);
    // Class 201 has no Class_Info row and no specials curve here, so it contributes -1 to this
    // lane's sum once its record is open.
    field.set_promote_class_index({102, 201});
    auto& symbol = AddRow(Table<Symbol_Info>(), 41);
    symbol.set_index(41), symbol.set_symbol_class(104);
    // Level 1 needs step 1, level 2 step 3; level 3 is never unlocked by the step.
    SymbolLevel(41, 0, 0, 0, -1), SymbolLevel(41, 1, 10, 2, 1), SymbolLevel(41, 2, 20, 4, 3);
    // The negative requirement must not count as reached, although any step is numerically above
    // -5. Otherwise a symbol bought to level 2 would stop applying at step 50.
    SymbolLevel(41, 3, 30, 6, -5);
    // The stored value is divided by the ratio: 305 / 10 gives 30.5, and the count below gives
    // 1.9, which is cut to 1.
    AddDefine("student_class_fail_retry_percent", 10, 305);
    AddDefine("student_class_fail_retry_count", 10, 19);
    // A ratio of 10 shows that the colour thresholds ignore it: the value read is 80, where a
    // division would give 8.
    AddDefine("class_success_color_01", 10, 80);
    AddDefine("class_success_color_02", 1, 60);
    AddDefine("class_success_color_03", 1, 40);
    AddDefine("exam_success_color_01", 1, 80);
    AddDefine("exam_success_color_02", 1, 50);
    // No row for student_class_success_fail_count is added here, so entering the stage logs a
    // warning unless the test adds that row before Enter.
    AddDefine("exam_success_color_03", 1, 30);

    stage = std::make_shared<StageData>();
    stage->StageIdx = 1;
    GameSystems::Current().MissionSystem = &missions;
    missions.OnContentMissionReport.Connect(
        [this](const MissionSystem::ContentMissionReport& r) { contentReports.push_back(r); });
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override {
    // The log callback captures this fixture, so it has to be removed before the fixture is
    // destroyed. The global mission pointer is cleared for the same reason, as it points at a
    // member.
    engine::Log::Unsubscribe(logId);
    GameSystems::Current().MissionSystem = nullptr;
  }

  // Loading comes first because the stage setup reads the rows. The legend and trophy callbacks
  // look into their maps on every call, and a missing entry reads as 0, so a test sets only the
  // bonuses it needs.
  void Enter() {
    tables.Load();
    economy.SetBonusSources({[this](LegendManagerStat s) { return legend[s]; },
                             [this](TrophyType t) { return trophy[t]; }, [](AbilityType) { return 0; },
                             [this](int managerIdx) {
                               // The index is recorded because the answer is the same for
                               // whichever manager is asked. The list shows who was asked and how
                               // often.
                               managerAsks.push_back(managerIdx);
                               return manager;
                             }});
    economy.InitStageTableData(1);
  }
  int Warnings(const std::string& part) const {
    int n = 0;
    for (const std::string& w : warnings) n += w.find(part) != std::string::npos;
    return n;
  }

  Tables tables;
  std::shared_ptr<StageData> stage;
  // Built from the tables, so it must stay declared after them. The stage pointer is still null at
  // this point, which works because the callback fetches it when called, after SetUp has filled
  // it.
  StageSupportManager economy{tables, [this] { return stage; }, [] { return 1; }};
  MissionSystem missions;
  std::vector<MissionSystem::ContentMissionReport> contentReports;
  std::map<LegendManagerStat, int> legend;
  std::map<TrophyType, int> trophy;
  int manager = 0;
  std::vector<int> managerAsks;
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(ClassSuccessTest, TheChanceIsBasePlusManagerLegendAndTrophyLessTheStepsFailClampedTo0To100) {
  struct Case {
    int classIdx, step, manager, legend, trophy;
    int stored;
  };
  // Fail 0 at step 1, 30 from step 11, 40 from step 21; -1 below the first step.
  Enter();
  // The first case gives 100 + 10 + 5 - 30 = 85 and the second 115, cut to 100. Class 102 at step
  // 21 gives 20 - 40 = -20, raised to 0. At step 0 the fail value of -1 is subtracted, so 50
  // becomes 51.
  for (const Case& c : {Case{101, 11, 10, 0, 5, 85}, Case{101, 1, 10, 0, 5, 100}, Case{102, 21, 0, 0, 0, 0},
                        Case{103, 0, 0, 0, 0, 51}, Case{103, 21, 20, 15, 5, 50}, Case{103, 11, -60, 0, 0, 0}}) {
    // Classes 101 and 103 occur in several cases. Emptying the list leaves one record per index,
    // and the new record starts again at -1.
    stage->ClassDataList.clear();
    auto record = Record(c.classIdx, c.step);
    manager = c.manager;
    legend[LegendManagerStat::ClassSuccess] = c.legend;
    trophy[TrophyType::Main_Success_Class] = c.trophy;
    std::vector<int> seen;
    auto sub = record->successProp.Subscribe([&](int v) { seen.push_back(v); });
    managerAsks.clear();
    // A manager value of -1 means none is given, so the bonus source is asked for it.
    economy.CalculateSuccessPercent(c.classIdx, -1);
    EXPECT_EQ(record->successProp.Value(), c.stored) << c.classIdx << " at " << c.step;
    EXPECT_EQ(seen, (std::vector<int>{-1, c.stored})) << "observers are told";
    // The class's own manager was asked, once.
    EXPECT_EQ(managerAsks, (std::vector<int>{c.classIdx - 94}));
  }
}

TEST_F(ClassSuccessTest, AManagerValueGivenIsUsedWithoutAskingAndAClassWithoutInfoRowStartsAt100) {
  auto record = Record(101, 11);
  auto unlisted = Record(199, 5);
  Enter();
  manager = 50;
  // The given 12 replaces the injected 50: 100 + 12 - 30 = 82.
  economy.CalculateSuccessPercent(101, 12);
  EXPECT_EQ(record->successProp.Value(), 82);
  EXPECT_TRUE(managerAsks.empty());
  // No Class_Info row: base 100, no steps (fail -1), nobody to ask.
  economy.CalculateSuccessPercent(199, -1);
  // Subtracting the fail value of -1 gives 101, which the upper limit brings back to 100.
  EXPECT_EQ(unlisted->successProp.Value(), 100);
  EXPECT_TRUE(managerAsks.empty());
  // No record: nothing happens.
  economy.CalculateSuccessPercent(102, -1);
  EXPECT_TRUE(managerAsks.empty());
}

TEST_F(ClassSuccessTest, TheStudyPercentIsComputedOnFirstUseThenKeptUntilRecomputed) {
  auto record = Record(101, 11);
  Enter();
  EXPECT_EQ(economy.GetClassStudyPercent(102), -1) << "no record";
  EXPECT_EQ(record->successProp.Value(), -1);
  EXPECT_EQ(economy.GetClassStudyPercent(101), 70);
  legend[LegendManagerStat::ClassSuccess] = 10;
  EXPECT_EQ(economy.GetClassStudyPercent(101), 70) << "kept";
  // Three queries led to one ask. The class without a record returned before asking, and the
  // second query for 101 used the stored value.
  EXPECT_EQ(managerAsks.size(), 1u);
  // Closing a class sets it back to -1; the next use computes it again.
  record->successProp.SetValue(-1);
  EXPECT_EQ(economy.GetClassStudyPercent(101), 80);
  EXPECT_EQ(economy.GetClassFailPercent(101, 25), 40);
  EXPECT_EQ(economy.GetClassFailPercent(101, 0), -1);
}

TEST_F(ClassSuccessTest, APromotionChanceIsZeroWhileAListedClassIsClosedAndReportsItsUnclampedSum) {
  auto c101 = Record(101, 5);
  auto c102 = Record(102, 25);
  // Class 103 has no record: it does not close the promotion.
  Enter();
  EXPECT_EQ(economy.GetClassSpecialValue(101), 50);
  // Both rows up to step 25 count, 3 + 5. A step below the first row gives 0, whereas a class
  // without a curve gives -1, and that -1 goes into promotion sums as it is.
  EXPECT_EQ(economy.GetClassSpecialValue(102), 8);
  EXPECT_EQ(economy.GetClassSpecialValue(103), 0) << "no record";
  EXPECT_EQ(economy.GetClassSpecialValue(102, 9), 0) << "below the first special";
  EXPECT_EQ(economy.GetClassSpecialValue(199, 9), -1) << "no curve";
  EXPECT_EQ(economy.GetStudentBasePercent(10), 80);
  EXPECT_EQ(economy.GetStudentSpecialValue(10), 58);

  // 80 + 58 = 138 reported, 100 answered; every call reports again.
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 100);
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 100);
  legend[LegendManagerStat::PromoteSuccess] = -100;
  economy.cheatPromoteSuccess = -30;
  // 80 + 58 - 100 - 30 = 8. With the legend bonus at -200 the sum is -92, which is answered as 0
  // but reported as -92.
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 8);
  legend[LegendManagerStat::PromoteSuccess] = -200;
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 0);
  ASSERT_EQ(contentReports.size(), 4u);
  const std::vector<std::string> values = {"138", "138", "8", "-92"};
  for (size_t i = 0; i < values.size(); ++i) {
    const auto& r = contentReports[i];
    EXPECT_EQ(r.type, ContentType::PromoteRateTarget);
    EXPECT_EQ(r.idx, 10);
    EXPECT_EQ(r.value.ToString(), values[i]);
    EXPECT_EQ(r.subIdx, -1);
  }

  // A closed listed class: 0 whatever the bonuses, and nothing reported.
  legend.clear();
  economy.cheatPromoteSuccess = 500;
  c102->isOpen.SetValue(false);
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 0);
  EXPECT_EQ(contentReports.size(), 4u);
  c102->isOpen.SetValue(true);
  c101->isOpen.SetValue(false);
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 0);
}

TEST_F(ClassSuccessTest, APromoteFieldLaneSumsItsOwnRowAndReportsNothing) {
  Record(102, 25);
  auto c201 = Record(201, 1, false);
  Enter();
  // Lane 2 lists 102 and 201; 201 is closed.
  EXPECT_EQ(economy.GetPromoteFieldPercent(2), 0);
  c201->isOpen.SetValue(true);
  // 70 + 8 (102) - 1 (201 has no specials curve on stage 1) = 77.
  EXPECT_EQ(economy.GetPromoteFieldPercent(2), 77);
  legend[LegendManagerStat::PromoteSuccess] = 20;
  economy.cheatPromoteSuccess = 5;
  // 77 + 20 + 5 = 102, limited to 100.
  EXPECT_EQ(economy.GetPromoteFieldPercent(2), 100);
  // The 25 is the legend and cheat bonus together and the 8 comes from class 102. Classes 101 and
  // 103 have no record, so they add 0 and do not close the lane.
  EXPECT_EQ(economy.GetPromoteFieldPercent(1), 40 + 25 + 0 + 8);
  EXPECT_TRUE(contentReports.empty());
}

TEST_F(ClassSuccessTest, MissingCategoryPromotionAndDefineRowsReadZeroAndAreReportedOnce) {
  Enter();
  EXPECT_EQ(Warnings("table Define"), 1) << "the result window has no Define row";
  EXPECT_EQ(Warnings("student_class_success_fail_count"), 1);
  EXPECT_EQ(StageSupportManager::student_class_success_fail_count, 0);
  economy.InitStageTableData(1);
  EXPECT_EQ(Warnings("student_class_success_fail_count"), 1) << "once, not at every stage entry";

  // Drops the warnings from stage entry so that the total below counts only the two missing rows.
  // Each row is asked for twice and warned about once.
  warnings.clear();
  EXPECT_EQ(economy.GetStudentBasePercent(77), 0);
  EXPECT_EQ(economy.GetStudentPromotePercent(77), 0);
  EXPECT_EQ(economy.GetPromoteFieldPercent(77), 0);
  EXPECT_EQ(economy.GetPromoteFieldPercent(77), 0);
  EXPECT_EQ(Warnings("Student_Category: category 77"), 1);
  EXPECT_EQ(Warnings("Student_Promote: promotion 77"), 1);
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(contentReports.empty());
}

TEST_F(ClassSuccessTest, TheClassResultValuesAreReadAtEveryStageEntry) {
  // Has to come before Enter, which loads the tables and reads the constants.
  AddDefine("student_class_success_fail_count", 1, 10);
  Enter();
  EXPECT_FLOAT_EQ(economy.student_class_fail_retry_percent, 30.5f);
  EXPECT_EQ(economy.student_class_fail_retry_count, 1) << "1.9 truncated";
  EXPECT_EQ(StageSupportManager::class_success_color_01, 80) << "the raw value, not divided";
  EXPECT_EQ(StageSupportManager::class_success_color_02, 60);
  EXPECT_EQ(StageSupportManager::class_success_color_03, 40);
  EXPECT_EQ(StageSupportManager::exam_success_color_01, 80);
  EXPECT_EQ(StageSupportManager::exam_success_color_02, 50);
  EXPECT_EQ(StageSupportManager::exam_success_color_03, 30);
  EXPECT_EQ(StageSupportManager::student_class_success_fail_count, 10);
  EXPECT_EQ(economy.cheatPromoteSuccess, 0);
  // Changes the loaded row in place, so entering the stage again is enough to pick it up: 25 / 10
  // = 2.5, cut to 2.
  tables.GetTable<Kestrune::Define>()->GetData("student_class_fail_retry_count")->set_value(25);
  economy.InitStageTableData(1);
  EXPECT_EQ(economy.student_class_fail_retry_count, 2);
  EXPECT_EQ(Warnings("table Define"), 0);
}

TEST_F(ClassSuccessTest, ASymbolStopsApplyingOnceTheStepUnlocksALevelNotBoughtYet) {
  auto record = Record(104, 2);
  Enter();
  struct Case {
    int step, bought;
    bool active;
    int reward, focus;
  };
  // A symbol applies while the level after the bought one is still locked. At step 3 level 2 is
  // unlocked, so a symbol at level 1 gives nothing until level 2 is bought, and then gives 20 and
  // 4. Level 3 has no level after it and stays active.
  for (const Case& c : {Case{0, 0, true, 0, 0}, Case{1, 0, false, 0, 0}, Case{2, 1, true, 10, 2},
                        Case{3, 1, false, 0, 0}, Case{3, 2, true, 20, 4}, Case{50, 2, true, 20, 4},
                        Case{50, 3, true, 30, 6}}) {
    record->levelProp[0]->SetValue(c.step);
    record->symbolLevel.SetValue(c.bought);
    EXPECT_EQ(economy.IsActiveSymbol(104), c.active) << "step " << c.step << ", level " << c.bought;
    EXPECT_EQ(economy.GetSymbolValueReward(104), c.reward) << "step " << c.step << ", level " << c.bought;
    EXPECT_EQ(economy.GetSymbolValueFocus(104), c.focus) << "step " << c.step << ", level " << c.bought;
  }
  EXPECT_FALSE(economy.IsActiveSymbol(101)) << "no symbol";
  EXPECT_FALSE(economy.IsActiveSymbol(105)) << "no record";

  // A level the table lacks (a damaged save): active, both stats 0, one warning a stage.
  record->symbolLevel.SetValue(9);
  EXPECT_TRUE(economy.IsActiveSymbol(104));
  EXPECT_EQ(economy.GetSymbolValueReward(104), 0);
  EXPECT_EQ(economy.GetSymbolValueFocus(104), 0);
  EXPECT_EQ(Warnings("Symbol_Upgrade: symbol 41 has no level 9"), 1);
}

TEST_F(ClassSuccessTest, AnActiveSymbolRaisesTheClassTuition) {
  auto record = Record(104, 1);
  Enter();
  // The baseline is taken with no trophy bonus and an inactive symbol, since step 1 already
  // unlocks the level that is not bought.
  const engine::BigInteger tuition = economy.GetClassReward(104, 1);
  ASSERT_GT(tuition, 0);
  trophy[TrophyType::Main_Reward_Room] = 5;
  EXPECT_EQ(economy.GetClassReward(104, 1), tuition + tuition * 5 / 100) << "level 1 is unlocked but not bought";
  record->symbolLevel.SetValue(1);
  // The symbol's 10 and the trophy's 5 are added before they are applied. A tuition of 1000 would
  // become 1150, not the 1155 that two separate raises would give.
  EXPECT_EQ(economy.GetClassReward(104, 1), tuition + tuition * 15 / 100);
}

TEST_F(ClassSuccessTest, StepPassThroughsAndThePromotionRoomName) {
  Enter();
  // Step 15 has no row of its own, so the lookup answers with the row at or below it, the one
  // starting at 11. Step 0 lies below the first row and finds none.
  EXPECT_EQ(economy.GetStepTd(101, 15), Table<Class_Step>().GetData({11, 101}));
  EXPECT_EQ(economy.GetStepTd(101, 0), nullptr);
  // Step 10 is the last one before the row at 11 begins, while 11 itself opens a new range.
  EXPECT_TRUE(economy.IsStepLastLevel(101, 10));
  EXPECT_FALSE(economy.IsStepLastLevel(101, 11));
  // The pair holds the start of the current row and the start of the next one.
  EXPECT_EQ(economy.GetStepLevelRange(101, 15), std::make_pair(11, 21));
  EXPECT_EQ(economy.GetStepLevelRange(101, 40), std::make_pair(21, 31)) << "past the last step";
  EXPECT_EQ(economy.GetStepLevelRange(199, 4), std::make_pair(-1, -1));

  // Without a loaded Localize table a key reads "empty!!" + key, which shows the row chosen.
  EXPECT_EQ(economy.GetPromoteNameByClassIdx(103), "empty!!str_promote_1") << "the stage's category's room";
  // No category lists class 201, so the name comes from promotion row 2, even though that row
  // belongs to stage 2 and the current stage is 1.
  EXPECT_EQ(economy.GetPromoteNameByClassIdx(201), "empty!!str_promote_2") << "any promotion row listing it";
  EXPECT_EQ(economy.GetPromoteNameByClassIdx(104), "") << "nobody lists it";
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

TEST(EconomyConstants, TheValidatorNamesEachConstantTheEconomyReadsThatHasNoRow) {
  Tables tables;
  auto define = std::make_shared<Define>();
  define->FirstKey().push_back("student_class_fail_retry_count");
  // Key and row are again added as a pair. This is the one constant present, so the validator must
  // not name it.
  auto& row = *static_cast<DefineData*>(define->AppendRow());
  row.set_index("student_class_fail_retry_count"), row.set_ratio(1), row.set_value(1);
  tables.tableList.push_back(define);
  tables.Load();
  int missing = 0;
  ASSERT_NE(tables.GetTable<Define>(), nullptr);
  for (const TableError& e : ValidateTables(tables)) {
    // Other tables may have errors of their own, and only those about Define count here.
    if (e.table != "Define") continue;
    ++missing;
    EXPECT_EQ(e.message.find("'student_class_fail_retry_count'"), std::string::npos) << e.ToString();
  }
  // The nine class-result values, the feedback window and the four manager refund grades, less the one there.
  EXPECT_EQ(missing, 13);
}

}  // namespace
}  // namespace Kestrune
