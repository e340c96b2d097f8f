// Student feedback over small tables: the ratio and its recruiting band, the comment rolls and what is kept, the
// bubbles with a camera set by hand and the bubble delivered (or its student gone) by hand, the texts of every
// kind, and the manager hint.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameFeedbackBubble.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Define.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Localize.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Text.h"
#include "game/GameRootLanguage.h"
#include "game/GameSystems.h"
#include "player/FeedBackData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;

// Drives a FeedbackSystem over tables built in memory, with its links to the rest of the game
// replaced by callbacks that the fixture controls. SetUp fills and loads the tables, points
// GameSystems::Current() at the fixture's own user data, missions and managers, and installs the
// callbacks. A test then calls Create(), queues random numbers in `draws`, asks for a comment or
// hint, and plays the loader itself by passing a Bubble() to the onReady stored in `plays`. Static
// fields and the global GameSystems outlive a test, so TearDown must put them back.
class FeedbackTest : public ::testing::Test {
 protected:
  // A table type is added on its first use. The list holds shared pointers, so a reference
  // returned earlier stays valid while further tables are added.
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  // The ratio comes before the value: (key, 2, 7) reads as 7 / 2 = 3.5 where the system applies
  // the ratio.
  void DefineRow(const std::string& key, int ratio, int value) { curvetest::DefineRow(tables, key, ratio, value); }
  void Text(const std::string& key, const std::string& en) { curvetest::TextRow(tables, key, en); }
  // `percent` is compared with a draw from 0 to 99 and the comment is made when the draw is lower,
  // so 100 always passes and 0 never does. `ments` holds text keys, not the texts themselves.
  void Kind(int type, int percent, std::vector<std::string> ments) {
    auto& r = AddRow(Table<Student_Feedback>(), type);
    r.set_index(type), r.set_feedback_percent(percent), r.set_ment(std::move(ments));
  }
  // Both bounds belong to the band: a ratio of 50 selects 50 to 79, and 100 selects 80 to 100.
  void Band(int idx, int min, int max, int value) {
    auto& r = AddRow(Table<Student_Feedback_Efficiency>(), idx);
    r.set_index(idx), r.set_min_efficiency(min), r.set_max_efficiency(max), r.set_efficiency_value(value);
  }

  // Rows must all be added before tables.Load(), and the tables must be loaded before a test calls
  // Create(). Create() is left to the tests because several of them first change the list, the
  // bands or a flag that it reads.
  void SetUp() override {
    for (int type = 1; type <= 19; ++type) {
      const std::string k = "fb_" + std::to_string(type);
      // Kind 3 gets a chance of 0, so that even the lowest draw, 0, makes no comment of it. The
      // two texts start with A and B, which lets a test tell from the shown string which of them
      // was drawn.
      Kind(type, type == 3 ? 0 : 100, {k + "_a", k + "_b"});
      Text(k + "_a", "A{0}");
      Text(k + "_b", "B{0}");
    }
    Kind(20, 100, {});  // a kind with no comment texts
    // The bonus rises with the ratio: 0 below 50, 10 from 50, 20 from 80. Three different values
    // let a test recognise the selected band by its bonus alone.
    Band(1, 0, 49, 0);
    Band(2, 50, 79, 10);
    Band(3, 80, 100, 20);
    DefineRow("student_feedback_bubble_time", 2, 7);  // 3.5 s
    DefineRow("student_feedback_bubble_percent", 10, 30);  // the raw value: 30
    DefineRow("class_success_symbol_feedback", 5, 3);
    DefineRow("student_efficiency_apply_count", 1, 30);

    // The two classes have different managers, 7 and 8, so that the hint test can hold one below
    // its top level and the other at it.
    auto& c = AddRow(Table<Class_Info>(), 101);
    c.set_index(101), c.set_class_name("cls_101"), c.set_manager_index(7);
    auto& c2 = AddRow(Table<Class_Info>(), 102);
    c2.set_index(102), c2.set_class_name("cls_102"), c2.set_manager_index(8);
    auto& p = AddRow(Table<Student_Promote>(), 3);
    p.set_index(3), p.set_name("prm_3");
    auto& h = AddRow(Table<House_Info>(), 1001);
    h.set_index(1001), h.set_name("hse_1001");
    // Two cafeterias share index 1 and differ only in stage and name. A lookup by index alone
    // would confuse them, which the texts "Hall" and "Canteen" would reveal.
    auto& cafe = AddRow(Table<Cafeteria_Info>(), 1, 1);
    cafe.set_index(1), cafe.set_stage(1), cafe.set_name("caf_1");
    auto& otherCafe = AddRow(Table<Cafeteria_Info>(), 1, 2);
    otherCafe.set_index(1), otherCafe.set_stage(2), otherCafe.set_name("caf_1_s2");
    auto& lib = AddRow(Table<Library_Info>(), 2, 1);
    lib.set_index(2), lib.set_stage(1), lib.set_name("lib_2");
    auto& store = AddRow(Table<Store_Info>(), 4, 1);
    store.set_index(4), store.set_stage(1), store.set_name("sto_4");
    // Class 101 owns symbols 2 and 3, so its first symbol in row order is "sym_b". Symbol 1
    // belongs to class 102, so taking the first row regardless of class would give the wrong name.
    for (auto [idx, cls, name] : {std::tuple{1, 102, "sym_a"}, {2, 101, "sym_b"}, {3, 101, "sym_c"}}) {
      auto& s = AddRow(Table<Symbol_Info>(), idx);
      s.set_index(idx), s.set_symbol_class(cls), s.set_name(name);
    }
    // Manager 7 may reach level 5 and manager 8 level 3; the hint test compares the owned levels
    // with these.
    for (auto [idx, max] : {std::pair{7, 5}, std::pair{8, 3}}) {
      auto& m = AddRow(Table<Manager_Info>(), idx);
      m.set_index(idx), m.set_stage(1), m.set_class_index(idx == 7 ? 101 : 102), m.set_max_level(max);
    }
    for (auto [key, en] : std::vector<std::pair<const char*, const char*>>{
             {"cls_101", "Potions"}, {"prm_3", "Exam"}, {"hse_1001", "Tower"}, {"caf_1", "Hall"},
             {"caf_1_s2", "Canteen"}, {"lib_2", "Archive"}, {"sto_4", "Shop"}, {"sym_a", "Star"}, {"sym_b", "Orb"},
             {"str_admissions_office_title", "Gate"}, {"str_hat_title", "Hat"},
             {"str_house_management_office", "Office"}, {"str_manager_student_success_bubble_02", "up {0}"},
             {"str_no_manager_student_success_bubble_03", "none"}})
      Text(key, en);
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on tables that
    // failed to load.
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());

    // Static, hence shared by the whole test program. It is set here as well as by Create()
    // because some tests fill the feedback list before they call Create().
    FeedbackSystem::student_efficiency_apply_count = 30;
    // ShowFeedBack refuses a stage other than this one, so the tests pass stage 1 unless they
    // change it.
    user.mainData->CurStageIdx = 1;
    stage = std::make_shared<StageData>();
    stage->StageIdx = 1;
    stage->FeedBackData = std::make_shared<FeedBackData>();
    user.mainData->StageData = stage;
    // The global systems now point at members of this fixture; TearDown clears them before those
    // members are destroyed.
    GameSystems::Current().UserData = &user;
    GameSystems::Current().MissionSystem = &missions;
    missions.OnContentMissionReport.Connect(
        [this](const MissionSystem::ContentMissionReport& r) { contentReports.push_back(r); });
    GameSystems::Current().ManagerSystem = &managers;

    FeedbackSystem::Neighbours n;
    // Stands in for the random source. The bounds are recorded even when nothing is scripted, and
    // a scripted number is returned without a check against them. With the script empty it answers
    // `min`, which passes a comment roll of 100 percent and also the bubble draw, so a test that
    // wants no bubble must queue a high number.
    n.range = [this](int min, int max) {
      ranges.emplace_back(min, max);
      if (draws.empty()) return min;
      const int d = draws.front();
      draws.pop_front();
      return d;
    };
    // The result says whether there is a camera; the position is written in either case.
    n.cameraPosition = [this](engine::Vector3& out) {
      out = camera;
      return hasCamera;
    };
    // Loads nothing. The request is stored and reported as accepted, so the test decides when the
    // bubble arrives and what happens to the student in between.
    n.play = [this](engine::Vector3 position, engine::Transform* follow,
                    std::function<void(InGameFeedbackBubble*)> onReady) {
      plays.push_back({position, follow, std::move(onReady)});
      return true;
    };
    n.isApplyOpen = [this] { return applyOpen; };
    // Only key 4 can be answered as cleared, so asking for another tutorial would show up as a
    // cleared list.
    n.isClearTuto = [this](int key) { return key == 4 && tutorial4; };
    n.calcRecruitTime = [this] { ++recruitRecomputes; };
    feedback.SetNeighbours(std::move(n));

    // The callback captures this fixture, so it has to be unsubscribed before the fixture goes.
    // Only warnings are kept; other log types pass by.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // Runs while the members still exist, so nothing global is left pointing at them for the next
  // test.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    GameSystems::Current() = GameSystems();
    FeedbackSystem::student_efficiency_apply_count = 0;
    FeedbackSystem::student_feedback_bubble_time = 0;
  }

  // A student with its result point one unit above it.
  InGameStudent* Student(engine::Vector3 at, int grade = 2, int color = 3) {
    engine::GameObject* go = engine::GameObject::Create("Student");
    auto* s = go->AddComponent<InGameStudent>();
    go->transform()->SetPosition(at);
    engine::GameObject* point = engine::GameObject::Create("Result");
    point->transform()->SetParent(go->transform(), false);
    // With `at` = (0, -1, -5) the result point lands on (0, 0, -5), level with the camera and 5
    // units in front of it.
    point->transform()->SetLocalPosition({0, 1, 0});
    s->studyResultTrans = point->transform();
    s->Grade = grade;
    s->colorIdx = color;
    return s;
  }
  // A pooled bubble as the template makes it.
  InGameFeedbackBubble* Bubble() {
    engine::GameObject* go = engine::GameObject::Create("Bubble");
    auto* b = go->AddComponent<InGameFeedbackBubble>();
    // Each pair carries the address of the bubble's field, so the loop both creates the face
    // object and stores it in the component.
    for (auto [name, field] : {std::pair{"Good", &b->goolObj}, {"Bad", &b->badObj}, {"Angry", &b->angryObj}}) {
      engine::GameObject* face = engine::GameObject::Create(name);
      face->transform()->SetParent(go->transform(), false);
      *field = face;
    }
    engine::GameObject* label = engine::GameObject::Create("Label");
    label->transform()->SetParent(go->transform(), false);
    b->text = label->AddComponent<engine::Text>();
    return b;
  }
  // Makes one kept comment without a bubble. A call uses up exactly the three numbers queued here,
  // even with no student; a leftover 100 would become the next comment's roll and fail it, as 100
  // is not below 100 percent.
  void Comment(int type, bool expect = true) {
    draws.push_back(0);  // comment roll
    draws.push_back(0);  // which ment
    draws.push_back(100);  // no bubble
    EXPECT_EQ(feedback.ShowFeedBack(1, type, nullptr, 101), expect) << type;
  }
  // The kinds of the kept comments, oldest first.
  std::vector<int> Types() const {
    std::vector<int> out;
    for (const auto& e : stage->FeedBackData->saveFeedList) out.push_back(e.type);
    return out;
  }

  // One request for a bubble, as the system made it. `follow` is a plain pointer and dangles once
  // the student is destroyed, so it may be compared only while the student lives.
  struct Played {
    engine::Vector3 position;
    engine::Transform* follow;
    std::function<void(InGameFeedbackBubble*)> onReady;
  };

  // Declared first, so it is constructed before the other members and destroyed after them.
  engine::HeadlessHost host;
  Tables tables;
  UserDataSystem user;
  std::shared_ptr<StageData> stage;
  MissionSystem missions;
  std::vector<MissionSystem::ContentMissionReport> contentReports;
  // This and `feedback` must follow `tables` and `user`, which they are constructed from. Both are
  // built while the tables are still empty; SetUp fills them later.
  ManagerSystem managers{tables, user};
  FeedbackSystem feedback{tables, user};
  std::deque<int> draws;
  std::vector<std::pair<int, int>> ranges;
  engine::Vector3 camera{0, 0, -10};
  bool hasCamera = true;
  std::vector<Played> plays;
  bool applyOpen = true;
  // When false, Create() empties the kept list.
  bool tutorial4 = true;
  int recruitRecomputes = 0;
  std::vector<std::string> warnings;
  int logId = 0;
};

// The first Create() keeps the stored comments and the second, with the tutorial open again, drops
// them.
TEST_F(FeedbackTest, CreateReadsTheDefinesAndEmptiesTheListUntilTutorialFourIsCleared) {
  // An entry reads kind, text number, target index, grade, colour. Kind 1 is good and kind 5 bad,
  // so the two give 1 of 2, a ratio of 50 and the bonus of 10.
  stage->FeedBackData->saveFeedList.Add({1, 0, 101, 1, 1});
  stage->FeedBackData->saveFeedList.Add({5, 0, 101, 1, 1});
  feedback.Create();
  EXPECT_FLOAT_EQ(FeedbackSystem::student_feedback_bubble_time, 3.5f) << "value over ratio";
  EXPECT_EQ(feedback.student_feedback_bubble_percent, 30) << "the raw value";
  EXPECT_EQ(feedback.class_success_symbol_feedback, 3);
  EXPECT_EQ(FeedbackSystem::student_efficiency_apply_count, 30);
  EXPECT_EQ(stage->FeedBackData->saveFeedList.Count(), 2);
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 50.0f) << "the ratio is recomputed from the kept list";
  EXPECT_EQ(feedback.GetRecruitAddValue(), 10);

  tutorial4 = false;
  feedback.Create();
  EXPECT_EQ(stage->FeedBackData->saveFeedList.Count(), 0);
  EXPECT_EQ(stage->FeedBackData->GoodCount() + stage->FeedBackData->BadCount(), 0);
  // An empty list counts as fully satisfied: the ratio is 100, with no division by a count of
  // zero.
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 100.0f);
  EXPECT_TRUE(warnings.empty());
}

// The band is chosen in two ways: a new comment moves it and has the recruiting time recomputed if
// it changed, while GetRecruitAddValue() picks one silently when none is selected yet.
TEST_F(FeedbackTest, TheRatioPicksItsBandAndTheRecruitingPaceFollowsOnlyWhenTheBandChanges) {
  feedback.Create();
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 100.0f);
  EXPECT_EQ(feedback.efcData, nullptr) << "an empty list selects no band";
  EXPECT_EQ(recruitRecomputes, 0);
  EXPECT_EQ(feedback.GetRecruitAddValue(), 20) << "asked for, the band holding 100 is selected";
  EXPECT_EQ(recruitRecomputes, 0) << "a selection on request recomputes nothing";

  // What is expected after a comment of kind `type`; `recomputes` is the running total, not the
  // number caused by this step.
  struct Step {
    int type;
    float ratio;
    int bonus, recomputes;
  };
  // 1 good, then bad ones and good ones: 50, 33.3, 50, 60, 66.7, 71.4, 75, 77.8, 80.
  const Step steps[] = {{1, 100, 20, 0},  {5, 50, 10, 1},  {9, 33.333332f, 0, 2}, {15, 50, 10, 3},
                        {16, 60, 10, 3},  {2, 66.66667f, 10, 3}, {4, 71.42857f, 10, 3}, {17, 75, 10, 3},
                        {1, 77.77778f, 10, 3}, {1, 80, 20, 4}};
  // The first step adds nothing to the total because the request above had already selected the
  // top band. The band then goes from 20 to 10, 0, 10 and 20, four changes; the comments that take
  // the ratio from 50 up to 77.8 stay in the middle band. Kinds 5 and 9 are the bad ones.
  for (const Step& s : steps) {
    Comment(s.type);
    EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), s.ratio) << "after type " << s.type;
    EXPECT_EQ(feedback.GetRecruitAddValue(), s.bonus) << "at " << s.ratio;
    EXPECT_EQ(recruitRecomputes, s.recomputes) << "at " << s.ratio;
  }
  ASSERT_FALSE(contentReports.empty());
  EXPECT_EQ(contentReports.back().type, MissionSystem::ContentMissionType::GoodRate);
  EXPECT_EQ(contentReports.back().value, engine::BigInteger(80));
  // Index 2 is the report of the third comment, when 1 of 3 was good: 33.33 is sent as 33.
  EXPECT_EQ(contentReports[2].value, engine::BigInteger(33)) << "the ratio cut to a whole percent";
}

TEST_F(FeedbackTest, ThreeGoodAndOneBadGiveSeventyFiveAndTheMiddleBand) {
  for (auto [type, good] : {std::pair{1, true}, {5, false}, {2, true}, {4, true}})
    stage->FeedBackData->AddFeedBack(good, {type, 0, 101, 1, 1});
  feedback.Create();
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 75.0f);
  EXPECT_EQ(feedback.GetRecruitAddValue(), 10);
  // No band was selected before, so finding one during Create() counts as a change and recomputes
  // once.
  EXPECT_EQ(recruitRecomputes, 1);
}

TEST_F(FeedbackTest, NoBandHoldingTheRatioGivesNoBonus) {
  // The row is edited after loading, before Create() looks for a band.
  Table<Student_Feedback_Efficiency>().DataList()[2]->set_min_efficiency(90);  // 80 to 89 in no band
  // Four good and one bad give exactly 80, just above the middle band and now below the top one.
  for (int type : {1, 2, 3, 4, 5}) stage->FeedBackData->AddFeedBack(type != 5, {type, 0, 101, 1, 1});
  feedback.Create();
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 80.0f);
  EXPECT_EQ(feedback.efcData, nullptr);
  EXPECT_EQ(feedback.GetRecruitAddValue(), 0);
}

TEST_F(FeedbackTest, TheCommentRollAgainstTheKindsPercent) {
  feedback.Create();
  struct Case {
    int type, draw;
    bool made;
  };
  // Kind 3 has a chance of 0, the others 100; row 21 does not exist.
  for (const Case& c : {Case{3, 0, false}, Case{1, 99, true}, Case{1, 0, true}, Case{21, 0, false}}) {
    // In order: the comment roll, the text number, and a bubble draw too high to show one.
    // Assigning the whole queue also discards what a failed roll left unused by the previous case.
    draws = {c.draw, 1, 100};
    ranges.clear();
    EXPECT_EQ(feedback.ShowFeedBack(1, c.type, nullptr, 101), c.made) << c.type << " drawing " << c.draw;
    // Kind 21 has no row and so no percent to roll against; the test leaves open whether a number
    // was drawn for it.
    if (c.type != 21) {
      ASSERT_FALSE(ranges.empty());
      EXPECT_EQ(ranges[0], (std::pair{0, 100}));
    }
    if (c.made) {
      // The upper bound is exclusive, so 2 stands for text 0 or 1.
      EXPECT_EQ(ranges[1], (std::pair{0, 2})) << "one of the kind's two texts";
    }
  }
  EXPECT_EQ(Types(), (std::vector<int>{1, 1}));
  EXPECT_EQ(stage->FeedBackData->saveFeedList[0].mentIdx, 1);

  ranges.clear();
  EXPECT_FALSE(feedback.ShowFeedBack(2, 1, nullptr, 101)) << "another stage than the current one";
  EXPECT_TRUE(ranges.empty()) << "nothing is drawn";

  // Kind 20 passes its roll but has no text to choose from. The call fails with a warning that
  // names the row, and the list keeps its two entries.
  draws = {0};
  EXPECT_FALSE(feedback.ShowFeedBack(1, 20, nullptr, 101));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("row 20"), std::string::npos) << warnings[0];
  EXPECT_EQ(Types().size(), 2u);
}

TEST_F(FeedbackTest, TheEntryKeepsTheStudentAndTheListItsLimit) {
  feedback.Create();
  InGameStudent* student = Student({100, 100, 0}, 4, 2);
  // The 1 in the middle selects the second text and comes back as the entry's text number.
  draws = {0, 1, 100};
  ASSERT_TRUE(feedback.ShowFeedBack(1, 13, student, 2));
  // Kind 13, text 1, target 2, then the student's grade 4 and colour 2.
  EXPECT_EQ(stage->FeedBackData->saveFeedList[0], (SaveFeedBackData{13, 1, 2, 4, 2}));

  // 30 entries at most: the 31st drops the oldest (the library comment) and its count.
  for (int i = 0; i < 29; ++i) Comment(1);
  // One library comment and 29 others fill the list exactly, so nothing has been dropped yet.
  EXPECT_EQ(stage->FeedBackData->saveFeedList.Count(), 30);
  EXPECT_EQ(stage->FeedBackData->BadCount(), 1);
  Comment(1);
  EXPECT_EQ(stage->FeedBackData->saveFeedList.Count(), 30);
  EXPECT_EQ(stage->FeedBackData->BadCount(), 0);
  EXPECT_EQ(stage->FeedBackData->GoodCount(), 30);
  // Before the drop 29 of 30 were good, about 96.7; without the old bad entry it is 30 of 30.
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 100.0f);
}

TEST_F(FeedbackTest, WhileApplyFeedbackIsClosedCommentsAreRolledAndShownButNotKept) {
  applyOpen = false;
  feedback.Create();
  InGameStudent* student = Student({0, -1, -5});
  // Roll passed, first text, and a bubble draw of 1, below the chance of 30.
  draws = {0, 0, 1};
  EXPECT_TRUE(feedback.ShowFeedBack(1, 5, student, 101));
  EXPECT_EQ(stage->FeedBackData->saveFeedList.Count(), 0);
  // Kind 5 is a bad comment and would have brought the ratio to 0 had it been kept.
  EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 100.0f);
  EXPECT_EQ(plays.size(), 1u) << "the bubble shows all the same";
}

TEST_F(FeedbackTest, ABubbleNeedsItsDrawACameraAndAStudentNearIt) {
  feedback.Create();
  struct Case {
    const char* what;
    int bubbleDraw;
    bool camera;
    engine::Vector3 studentAt;  // the result point is one unit higher; the camera stands at (0, 0, -10)
    bool bubble;
  };
  // The first case meets all conditions and each later one spoils a single condition, so a missing
  // bubble points to its cause.
  const Case cases[] = {
      {"near, drawn below the chance", 29, true, {0, -1, -5}, true},  // 25
      {"drawn at the chance", 30, true, {0, -1, -5}, false},
      {"no camera", 1, false, {0, -1, -5}, false},
      {"13 units away", 1, true, {0, -1, 3}, false},                  // 169
  };
  for (const Case& c : cases) {
    plays.clear();
    hasCamera = c.camera;
    draws = {0, 0, c.bubbleDraw};
    const int before = stage->FeedBackData->saveFeedList.Count();
    EXPECT_TRUE(feedback.ShowFeedBack(1, 1, Student(c.studentAt), 101)) << c.what;
    // The comment does not depend on its bubble: it is stored in all four cases.
    EXPECT_EQ(stage->FeedBackData->saveFeedList.Count(), before + 1) << c.what << ": the comment is kept";
    EXPECT_EQ(plays.size(), c.bubble ? 1u : 0u) << c.what;
  }
  ASSERT_EQ(ranges[2], (std::pair{1, 101})) << "the bubble draw runs from 1 to 100";

  // 12 to the side and 5 forward: 169 squared, no bubble; 12 and 1: 145, a bubble.
  for (auto [at, bubble] : {std::pair{engine::Vector3{12, -1, -5}, false}, {engine::Vector3{12, -1, -9}, true}}) {
    plays.clear();
    draws = {0, 0, 1};
    // Sideways distance counts together with depth. Both students are 12 to the side, and only the
    // depth of 5 or 1 decides.
    feedback.ShowFeedBack(1, 1, Student(at), 101);
    EXPECT_EQ(plays.size(), bubble ? 1u : 0u) << at.x << "," << at.z;
  }
}

TEST_F(FeedbackTest, ADeliveredBubbleReplacesTheHintAndAGoneStudentSendsItBack) {
  feedback.Create();
  InGameStudent* student = Student({0, -1, -5});
  InGameFeedbackBubble* hint = Bubble();
  int hintReturned = 0;
  // Returning to the pool is observed through this callback, as the test has no real pool.
  hint->actionOnReturn = [&] { ++hintReturned; };
  student->SetSuccessRateBubble(hint);

  // Text 1 is "B{0}", and kind 17 fills it with a symbol of the class, so "BOrb" is expected
  // below.
  draws = {0, 1, 1};
  ASSERT_TRUE(feedback.ShowFeedBack(1, 17, student, 101));
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].follow, student->GetResultTrans());
  InGameFeedbackBubble* bubble = Bubble();
  // Delivery does the work: it sends the old hint back, sets text and face, and starts following
  // the result point. Until this call the hint is still in place.
  plays[0].onReady(bubble);
  EXPECT_EQ(hintReturned, 1) << "the success-rate hint goes";
  EXPECT_EQ(student->successRateBubble.Get(), nullptr);
  EXPECT_EQ(bubble->text->text(), "BOrb") << "the first symbol of class 101";
  EXPECT_TRUE(bubble->goolObj->activeSelf());
  EXPECT_FALSE(bubble->badObj->activeSelf());
  EXPECT_EQ(bubble->followTrans.Get(), student->GetResultTrans());
  EXPECT_TRUE(bubble->autoRemove);
  // The define's 7 / 2, read by Create().
  EXPECT_FLOAT_EQ(bubble->targetTime, 3.5f);

  // A bad comment whose student leaves before its bubble has loaded.
  draws = {0, 0, 1};
  ASSERT_TRUE(feedback.ShowFeedBack(1, 5, student, 101));
  // Destroyed at once rather than at the end of a frame, so the student is already gone when the
  // stored callback runs.
  engine::DestroyImmediate(student->gameObject());
  InGameFeedbackBubble* late = Bubble();
  int lateReturned = 0;
  late->actionOnReturn = [&] { ++lateReturned; };
  plays[1].onReady(late);
  EXPECT_EQ(lateReturned, 1) << "back to the pool at once";
  EXPECT_FALSE(late->isSet);
}

// Bubble texts are made once and kept: a kept one must still follow the stage's facility and the language.
TEST_F(FeedbackTest, ABubbleTextFollowsTheStageAndTheLanguage) {
  feedback.Create();
  // The loaded rows are read-only to callers, so the cast is needed to give the two texts a Korean
  // version after loading.
  const_cast<LocalizeData*>(tables.GetTable<Localize>()->GetData("fb_4_a"))->set_ko("K{0}");
  const_cast<LocalizeData*>(tables.GetTable<Localize>()->GetData("caf_1"))->set_ko("Sikdang");
  // The language is read through a global pointer to the user data. It refers to this fixture's
  // member and must be cleared at the end of the test.
  GameRootLanguage::SetUserData(&user);
  InGameStudent* student = Student({0, -1, -5});
  // Requests a kind 4 comment for cafeteria 1, delivers its bubble at once and returns the text on
  // it. The requests are cleared each time, so the next call sees only its own.
  auto shown = [&](int stage) -> std::string {
    draws = {0, 0, 1};
    if (!feedback.ShowFeedBack(stage, 4, student, 1) || plays.empty()) return "(none)";
    InGameFeedbackBubble* bubble = Bubble();
    plays.back().onReady(bubble);
    plays.clear();
    return bubble->text->text();
  };
  EXPECT_EQ(shown(1), "AHall");
  // Asked twice with nothing changed, so that the second answer can come from the kept text.
  EXPECT_EQ(shown(1), "AHall");
  // The stage has to change before the call, as ShowFeedBack refuses a stage that is not the
  // current one.
  user.mainData->CurStageIdx = 2;
  EXPECT_EQ(shown(2), "ACanteen");
  user.Language = Config::Language::ko;
  user.mainData->CurStageIdx = 1;
  EXPECT_EQ(shown(1), "KSikdang");
  user.Language = Config::Language::en;
  // Back to the first stage and language: the Korean text must not have replaced the English one
  // for good.
  EXPECT_EQ(shown(1), "AHall");
  GameRootLanguage::SetUserData(nullptr);
}

TEST_F(FeedbackTest, TextsNameTheFacilityOfTheirKind) {
  feedback.Create();
  // The meaning of `idx` depends on the kind: a class, a promotion room, a house, a cafeteria and
  // so on.
  struct Case {
    int type, idx;
    const char* text;  // of the kind's first comment, "A{0}"
    const char* target;
  };
  // Kinds 7, 8 and 10 have a fixed name and ignore the index. Kind 19 has no target, so its
  // placeholder stays in the text. The last three cases name a row that does not exist, such as
  // cafeteria 2 on stage 1, and give an empty text rather than one with a hole.
  const Case cases[] = {
      {1, 101, "APotions", "Potions"}, {9, 101, "APotions", "Potions"},   {2, 3, "AExam", "Exam"},
      {12, 3, "AExam", "Exam"},        {3, 1001, "ATower", "Tower"},      {4, 1, "AHall", "Hall"},
      {11, 1, "AHall", "Hall"},        {13, 2, "AArchive", "Archive"},    {15, 2, "AArchive", "Archive"},
      {14, 4, "AShop", "Shop"},        {16, 4, "AShop", "Shop"},          {17, 101, "AOrb", "Orb"},
      {18, 102, "AStar", "Star"},    {7, -1, "AGate", "Gate"},          {8, -1, "AHat", "Hat"},
      {10, 5, "AOffice", "Office"},    {19, 101, "A{0}", ""},             {1, 999, "", ""},
      {4, 2, "", ""},                  {17, 555, "", ""},
  };
  for (const Case& c : cases) {
    const std::string key = "fb_" + std::to_string(c.type) + "_a";
    EXPECT_EQ(feedback.GetFeedBackText(c.type, key, c.idx), c.text) << c.type << "/" << c.idx;
    EXPECT_EQ(feedback.GetTargetName(c.type, c.idx), c.target) << c.type << "/" << c.idx;
  }
  EXPECT_EQ(feedback.GetTargetName(0, 101), "");

  // The cafeteria row is the current stage's.
  user.mainData->CurStageIdx = 2;
  EXPECT_EQ(feedback.GetTargetName(4, 1), "Canteen");
  user.mainData->CurStageIdx = 1;
  // A target that is missing from the tables is passed over silently; only the stored entries
  // below produce warnings.
  EXPECT_TRUE(warnings.empty());

  // A stored entry: its kind's comment; an entry the table no longer knows gives nothing, with a warning.
  EXPECT_EQ(feedback.GetFeedBackText(SaveFeedBackData{1, 1, 101, 1, 1}), "BPotions");
  // Kind 1 has texts 0 and 1, so number 2 is one past the end.
  EXPECT_EQ(feedback.GetFeedBackText(SaveFeedBackData{1, 2, 101, 1, 1}), "");
  EXPECT_EQ(feedback.GetFeedBackText(SaveFeedBackData{31, 0, 101, 1, 1}), "");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("type 1 names ment 2"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("type 31 names ment 0"), std::string::npos) << warnings[1];
}

TEST_F(FeedbackTest, TheManagerHintShowsWhileTheClassManagerCanStillRise) {
  feedback.Create();
  auto owned = std::make_shared<ManagerData>(7);
  // Level 2 of at most 5: this manager can still rise, so the hint may be shown.
  owned->level.SetValue(2);
  user.mainData->ManagerList.push_back(owned);
  auto capped = std::make_shared<ManagerData>(8);
  capped->level.SetValue(3);
  user.mainData->ManagerList.push_back(capped);

  InGameStudent* student = Student({0, -1, -5});
  draws = {2};
  feedback.PlaySuccessRateDown(student, 101);
  ASSERT_EQ(plays.size(), 1u);
  // Draws 1, 2 or 3, the number at the end of the text's key.
  EXPECT_EQ(ranges.back(), (std::pair{1, 4}));
  InGameFeedbackBubble* bubble = Bubble();
  plays[0].onReady(bubble);
  EXPECT_EQ(bubble->text->text(), "up {0}") << "manager text 02, its key cut to two digits";
  EXPECT_TRUE(bubble->badObj->activeSelf());
  EXPECT_FALSE(bubble->goolObj->activeSelf());
  // Delivery also registers the bubble as the student's success-rate hint, so a later comment
  // bubble can replace it.
  EXPECT_EQ(student->successRateBubble.Get(), bubble);
  EXPECT_FLOAT_EQ(bubble->targetTime, 3.5f);

  // A manager on the list with level 0 counts as not owned; the text then comes from the other set
  // of keys, here number 03.
  owned->level.SetValue(0);
  draws = {3};
  feedback.PlaySuccessRateDown(student, 101);
  ASSERT_EQ(plays.size(), 2u);
  InGameFeedbackBubble* second = Bubble();
  plays[1].onReady(second);
  EXPECT_EQ(second->text->text(), "none") << "no manager text while the level is 0";

  feedback.PlaySuccessRateDown(student, 102);  // at its max level
  feedback.PlaySuccessRateDown(student, 999);  // no class row
  hasCamera = false;
  feedback.PlaySuccessRateDown(student, 101);
  // None of the three calls above asked for a bubble, so the count is still that of the first two
  // hints.
  EXPECT_EQ(plays.size(), 2u);
}

TEST(FeedbackBubble, ItsFacesFollowHowItWasSetAndAnUnsetBubbleShowsNone) {
  engine::HeadlessHost host;
  engine::GameObject* go = engine::GameObject::Create("Bubble");
  // Inactive while the component is added and its faces are assigned, so that the activation below
  // finds them in place.
  go->SetActive(false);
  auto* b = go->AddComponent<InGameFeedbackBubble>();
  std::vector<engine::GameObject*> faces;
  for (const char* name : {"Good", "Bad", "Angry"}) {
    faces.push_back(engine::GameObject::Create(name));
    faces.back()->transform()->SetParent(go->transform(), false);
  }
  b->goolObj = faces[0], b->badObj = faces[1], b->angryObj = faces[2];
  auto shown = [&] {
    return std::vector<bool>{faces[0]->activeSelf(), faces[1]->activeSelf(), faces[2]->activeSelf()};
  };
  go->SetActive(true);
  // Active but never set: all the faces are switched off.
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  engine::Transform* target = engine::GameObject::Create("Target")->transform();
  b->Set(true, "hi", target, false);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  b->Set(false, "hm", target, true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  b->SetAngry("grr", target);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(b->isSet);
  EXPECT_EQ(b->followTrans.Get(), target);
  // Deactivating forgets the setting, so a reused bubble does not come back with the face of its
  // last use.
  go->SetActive(false);
  EXPECT_FALSE(b->isSet);
  go->SetActive(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  b->SetSuccessRate(target, "rise");
  // The success-rate hint uses the bad face, like an ordinary bad comment.
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace Kestrune
