// The recruit pace, the marketing campaigns, the catnap limits, the student levels and the result emojis over small
// tables, with the game clock, the feedback bonus, the draws, the camera and the tutorial set by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/EmojiSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/economy/StudentSystem.h"
#include "academy/world/InGameStudyResultUI.h"
#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/StudentTables.h"
#include "engine/base/DateTime.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSystems.h"
#include "minigames/MiniGameReports.h"
#include "minigames/MiniGameSystem.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;

// The recruit and marketing systems work on the same stage data here. A campaign writes its index
// there and then has the pace worked out again, so a test can go through the marketing system or
// set the index itself and call CalcRecruitTime.
class EconomyPaceTest : public ::testing::Test {
 protected:
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  void DefineRow(const std::string& key, int ratio, int value) { curvetest::DefineRow(tables, key, ratio, value); }
  // The type is the currency paid, or -1 for the campaign that the mini-game missions count as an
  // ad. A limit of -1 means no daily limit.
  void Campaign(int index, int time, int efficiency, int type, int limit, int value) {
    auto& r = AddRow(Table<School_Marketing>(), index);
    r.set_index(index), r.set_time(time), r.set_efficiency_value(efficiency), r.set_type(type);
    r.set_daily_limit(limit), r.set_value(value);
  }
  // The row key is level first, stage second.
  void Pace(int level, int stage, int minute) {
    auto& r = AddRow(Table<Student_Recruit>(), level, stage);
    r.set_level(level), r.set_stage(stage), r.set_minute_student(minute);
  }

  void SetUp() override {
    // The four rows differ in what the tests need: 1 and 2 are counted and paid in different
    // currencies, 3 takes away the whole pace, and 4 has neither a price nor a limit.
    Campaign(1, 600, 50, Config::IdMoney, 3, 100);
    Campaign(2, 300, 100, Config::IdCash, 2, 5);
    Campaign(3, 900, -100, Config::IdCash, -1, 20);
    Campaign(4, 60, 25, -1, -1, 0);
    Pace(1, 1, 4);
    // Level 2 brings no students, the case in which a time per student can't be worked out by
    // dividing.
    Pace(2, 1, 0);
    DefineRow("student_sleep_percent", 1, 20);
    DefineRow("student_sleep_time", 2, 11);
    DefineRow("student_sleep_max_count", 1, 3);
    DefineRow("student_sleep_class_max_count", 1, 1);
    DefineRow("class_student_exp_charge", 1, 3);
    DefineRow("student_success_emoji_percent", 1, 30);
    DefineRow("student_fail_emoji_percent", 1, 60);
    DefineRow("student_retry_emoji_percent", 1, 100);
    DefineRow("student_emoji_time", 2, 5);  // 2.5, cut to 2
    // Category 1 is where students start (no exp), 2 and 4 gain it up to 50 and 30, 3 has no reward rows.
    for (auto [idx, change] : {std::pair{1, -1}, {2, 1}, {3, 1}, {4, 1}}) {
      auto& r = AddRow(Table<Student_Category>(), idx);
      r.set_index(idx), r.set_stage(idx == 4 ? 2 : 1), r.set_change_location_type(change);
    }
    // The cap of a category is its highest reward level. The rows of category 4 come as 30 and
    // then 5, so taking the last row instead of the highest would give a wrong cap.
    for (auto [level, idx] : {std::pair{10, 2}, {50, 2}, {30, 4}, {5, 4}}) {
      auto& r = AddRow(Table<Student_Upgrade_Reward>(), level, idx);
      r.set_level(level), r.set_student_index(idx);
    }
    tables.Load();
    // Without this check a table that failed to load would show up later as puzzling wrong numbers
    // in the tests.
    ASSERT_FALSE(tables.HasErrors());

    user.mainData->CurStageIdx = 1;
    stage = std::make_shared<StageData>();
    stage->StageIdx = 1;
    stage->MarketingData = std::make_shared<MarketingData>();
    user.mainData->StageData = stage;
    recruit.feedbackAddValue = [this] { return feedback; };
    // The second neighbour closes the loop: the marketing system calls it when the campaign
    // changes, and the recruit pace follows without a further call.
    marketing.SetNeighbours({[this] { return now; }, [this] { recruit.CalcRecruitTime(); }});
    // These global pointers lead to members of this fixture. TearDown puts an empty GameSystems in
    // their place before the members are destroyed.
    GameSystems::Current().UserData = &user;
    GameSystems::Current().MissionSystem = &missions;
    GameSystems::Current().MiniGameSystem = &minigames;
    // The record is static and outlives a test, so it is emptied for the test that counts events.
    KrAnalyticsProp::ClearRecord();
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    GameSystems::Current() = GameSystems();
    // The flag is static. Left set by one test, it would keep the tutorial from starting in a
    // later one.
    TutorialSystem::tutorialSleepStop = false;
  }
  MarketingData& Data() { return *stage->MarketingData; }
  const School_MarketingData& Row(int index) { return *tables.GetTable<School_Marketing>()->GetData(index); }
  // Row indices start at 1 and the counters at 0, so row 1 has its count in place 0. This holds
  // because the table's rows are numbered without gaps.
  int Count(int index) { return Data().countList[static_cast<size_t>(index - 1)]->Value(); }

  Tables tables;
  UserDataSystem user;
  std::shared_ptr<StageData> stage;
  int feedback = 0;
  engine::DateTime now{2026, 12, 20, 10, 0, 0};
  RecruitSystem recruit{tables, user};
  // The marketing data is asked for through a function and not held, so it follows the stage, and
  // a missing stage gives null.
  MarketingSystem marketing{tables, [this] { return stage ? stage->MarketingData.get() : nullptr; }};
  MissionSystem missions;
  ABTestSystem ab;
  MiniGameSystem minigames{tables, ab};
  minigametest::MiniGameReports minigameReports{minigames};
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(EconomyPaceTest, ThePaceIsTheRowsStudentsRaisedByTheCampaignAndTheFeedback) {
  // The percentages are added before they are applied: campaign 1 with a feedback of 10 gives 4 *
  // (1 + 0.6) = 6.4 students a minute, so 60 / 6.4 = 9.375 seconds for one. Campaign 9 has no row
  // and counts as none.
  struct Case {
    int applyIndex, feedback;
    float perMinute, seconds;
  };
  for (const Case& c :
       {Case{1, 10, 6.4f, 9.375f}, Case{-1, 0, 4.0f, 15.0f}, Case{2, 0, 8.0f, 7.5f}, Case{9, 0, 4.0f, 15.0f}}) {
    // The index is written directly, without the marketing system, so the pace has to be worked
    // out by hand in the next steps.
    Data().applyIndex = c.applyIndex;
    feedback = c.feedback;
    recruit.CalcRecruitTime();
    EXPECT_FLOAT_EQ(recruit.recruitStudent, c.perMinute) << "campaign " << c.applyIndex;
    EXPECT_FLOAT_EQ(recruit.recruitTime.Value(), c.seconds) << "campaign " << c.applyIndex;
  }
  // A campaign index without a row is passed over quietly; it does not log.
  EXPECT_TRUE(warnings.empty());

  // A level without row keeps the pace it had.
  stage->RecruitLevel.SetValue(7);
  // A feedback of 50 would show in recruitAddValue if it were asked, so the 0 below proves that
  // the calculation ends at the missing row. The 15 seconds are left from the last case above.
  feedback = 50;
  recruit.CalcRecruitTime();
  EXPECT_FLOAT_EQ(recruit.recruitTime.Value(), 15.0f);
  EXPECT_FLOAT_EQ(recruit.recruitAddValue.Value(), 0.0f) << "not even the bonus is asked";
}

TEST_F(EconomyPaceTest, APaceOfNoStudentsStopsRecruitingWithAWarning) {
  recruit.CalcRecruitTime();
  ASSERT_FLOAT_EQ(recruit.recruitTime.Value(), 15.0f);
  // The campaign takes away all 4 students a minute. Dividing 60 by that pace has no usable
  // result, so a time of 0 stands for "no recruiting".
  Data().applyIndex = 3;  // -100 %
  recruit.CalcRecruitTime();
  EXPECT_FLOAT_EQ(recruit.recruitTime.Value(), 0.0f);
  Data().applyIndex = -1;
  stage->RecruitLevel.SetValue(2);  // 0 students a minute
  recruit.CalcRecruitTime();
  EXPECT_FLOAT_EQ(recruit.recruitTime.Value(), 0.0f);
  // Each of the two stops logs once, and the text names the level and stage so that the row can be
  // found.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("level 2, stage 1"), std::string::npos) << warnings[1];
  recruit.Init();
  EXPECT_FLOAT_EQ(recruit.recruitAddValue.Value(), 0.0f);
}

TEST_F(EconomyPaceTest, ACampaignCountsDownInWholeSecondsAndEndsAtTheFirstTickAtOrAfterItsEnd) {
  // Create brings the list of counters up to the number of rows, and with no campaign running it
  // leaves the remaining time at -1.
  marketing.Create();
  EXPECT_EQ(Data().countList.size(), 4u) << "one counter per row";
  EXPECT_FALSE(marketing.IsRun.Value());
  EXPECT_EQ(marketing.remainTime.Value(), -1);

  marketing.ApplyMarketing(Row(1));
  EXPECT_TRUE(marketing.IsRun.Value());
  EXPECT_EQ(Data().applyIndex, 1);
  EXPECT_EQ(marketing.remainTime.Value(), 600);
  // The pace is 4 * 1.5 = 6 students a minute, so 10 seconds each. No test code calls
  // CalcRecruitTime here; the apply does it through the neighbour.
  EXPECT_FLOAT_EQ(recruit.recruitTime.Value(), 10.0f) << "the pace follows at once";
  // The argument -1 asks for the running campaign's row. Comparing addresses shows that it is the
  // table's own row.
  EXPECT_EQ(marketing.GetTd(-1), &Row(1));

  now = engine::DateTime(2026, 12, 20, 10, 0, 0).AddMilliseconds(400);  // 599.6 s left
  marketing.UpdateOneSeconds();
  // Of 599.6 seconds, 599 are shown: the part of a second is dropped, not rounded.
  EXPECT_EQ(marketing.remainTime.Value(), 599);
  // One millisecond is left. The whole seconds are already 0, yet the campaign still runs, so the
  // end is decided by the clock and not by the number shown.
  now = engine::DateTime(2026, 12, 20, 10, 9, 59).AddMilliseconds(999);
  marketing.UpdateOneSeconds();
  EXPECT_TRUE(marketing.IsRun.Value());
  now = engine::DateTime(2026, 12, 20, 10, 10, 0);
  marketing.UpdateOneSeconds();
  EXPECT_FALSE(marketing.IsRun.Value());
  EXPECT_EQ(Data().applyIndex, -1);
  EXPECT_EQ(marketing.remainTime.Value(), -1);
  EXPECT_EQ(marketing.GetTd(-1), nullptr);

  const auto events = KrAnalyticsProp::Record();
  // One event for the whole run: the start is reported, the ticks and the end are not.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].eventName, "m_marketing");
}

TEST_F(EconomyPaceTest, CountedRowsStopAtTheirDailyLimitAndUncountedOnesFeedTheMissions) {
  marketing.Create();
  for (int i = 0; i < 3; ++i) {
    // The check comes before each use and is still true with two used out of three. It turns false
    // once the count has reached the limit.
    EXPECT_TRUE(marketing.IsEnableMarketingCount(Row(1))) << i;
    marketing.ApplyMarketing(Row(1));
  }
  EXPECT_EQ(Count(1), 3);
  EXPECT_FALSE(marketing.IsEnableMarketingCount(Row(1))) << "a fourth time";
  std::vector<MissionSystem::MissionReport> reports;
  // The listener is connected after the three uses of row 1, so the five reports counted below are
  // those of row 3.
  missions.OnMissionReport.Connect([&reports](const MissionSystem::MissionReport& r) { reports.push_back(r); });
  EXPECT_TRUE(reports.empty());

  for (int i = 0; i < 5; ++i) marketing.ApplyMarketing(Row(3));
  EXPECT_TRUE(marketing.IsEnableMarketingCount(Row(3))) << "no daily limit, whatever its price";
  // A row without a limit does not count its uses, so its counter stays at 0 after five of them.
  EXPECT_EQ(Count(3), 0);
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0].missionType, MissionSystem::MissionType::MarketingCount);
  marketing.ApplyMarketing(Row(4));
  marketing.ApplyMarketing(Row(2));

  using M = MiniGameSystem::MiniGameMissionType;
  std::vector<M> kinds;
  for (const auto& r : minigameReports.reports) kinds.push_back(r.missionType);
  // The kind follows the row's type, not whether it is counted: rows 2 and 3 are both paid in cash
  // and both report as gem. The order is three of row 1, five of row 3, then rows 4 and 2.
  EXPECT_EQ(kinds, (std::vector<M>{M::PlayMarketingGold, M::PlayMarketingGold, M::PlayMarketingGold,
                                   M::PlayMarketingGem, M::PlayMarketingGem, M::PlayMarketingGem, M::PlayMarketingGem,
                                   M::PlayMarketingGem, M::PlayMarketingAds, M::PlayMarketingGem}));

  marketing.ResetCount();
  EXPECT_EQ(Count(1), 0);
  EXPECT_EQ(Count(2), 0);
  EXPECT_TRUE(marketing.IsEnableMarketingCount(Row(1)));
  // The reset falls at 9:00. It is already 10:00 on the 20th, so the next one is on the 21st.
  EXPECT_EQ(Data().nextResetTime, engine::DateTime(2026, 12, 21, 9, 0, 0));
}

TEST_F(EconomyPaceTest, TheIconRollSucceedsOnceAfterTheFirstCampaignThenFollowsTheRunningRow) {
  marketing.Create();
  EXPECT_EQ(marketing.GetEffectPercent(), 0) << "nothing runs";
  marketing.ApplyMarketing(Row(1));
  marketing.showFirstAnim = true;
  // The flag is used up by this one call, which returns a chance far above 100. The next call is
  // back to the 50 of the running row.
  EXPECT_EQ(marketing.GetEffectPercent(), 1000);
  EXPECT_EQ(marketing.GetEffectPercent(), 50);
  // Apart from -1, the argument is a position from 0, so 3 is the row with index 4. Positions
  // outside the table give null.
  EXPECT_EQ(marketing.GetTd(3), &Row(4));
  EXPECT_EQ(marketing.GetTd(4), nullptr);
  EXPECT_EQ(marketing.GetTd(-2), nullptr);
}

TEST_F(EconomyPaceTest, CreateKeepsSavedCountsEndsACampaignThatEndedWhileClosedAndMendsAnEndTooFarAhead) {
  // This is done before Create, as a loaded save would have it. Create may add missing counters
  // but must not touch those already there.
  Data().countList[1]->SetValue(2);
  Data().applyIndex = 2;
  // The end lies a minute before the clock, so no tick ever saw it. Create has to notice it.
  Data().endTime = engine::DateTime(2026, 12, 20, 9, 59, 0);
  marketing.Create();
  ASSERT_EQ(Data().countList.size(), 4u);
  EXPECT_EQ(Count(2), 2) << "a saved count is kept";
  EXPECT_FALSE(marketing.IsRun.Value()) << "it ended while the game was closed";
  EXPECT_EQ(Data().applyIndex, -1);

  Data().applyIndex = 2;
  Data().endTime = engine::DateTime(2026, 12, 20, 10, 4, 0);  // 240 of its 300 s left
  marketing.Create();
  EXPECT_TRUE(marketing.IsRun.Value());
  EXPECT_EQ(marketing.remainTime.Value(), 240);
  EXPECT_TRUE(warnings.empty());

  // No campaign can have more time left than its row gives, so an end later than that is cut to
  // now plus 300 seconds. Otherwise a damaged save would keep the bonus for good.
  Data().endTime = engine::DateTime(9000, 1, 1, 0, 0, 0);  // a damaged save
  marketing.Create();
  EXPECT_EQ(marketing.remainTime.Value(), 300);
  EXPECT_EQ(Data().endTime, now.AddSeconds(300));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("campaign 2"), std::string::npos) << warnings[0];
}

TEST_F(EconomyPaceTest, TheCatnapLimitsHoldForTheAcademyAndEachCountedRoom) {
  SleepSystem sleep{tables};
  // An entry from before Init, to show that Init empties the rooms.
  sleep.classSleepCount[101] = 5;
  sleep.Init();
  EXPECT_FLOAT_EQ(sleep.student_sleep_percent, 20.0f);
  // The row holds 11 over 2, and the half is kept here, unlike the emoji time, which is cut to
  // whole seconds.
  EXPECT_FLOAT_EQ(sleep.student_sleep_time, 5.5f);
  EXPECT_EQ(sleep.student_sleep_max_count, 3);
  EXPECT_EQ(sleep.student_sleep_class_max_count, 1);
  EXPECT_TRUE(sleep.classSleepCount.empty());

  // A room is counted once it has an entry in this map. Adding a nap to a room without one leaves
  // the map alone.
  sleep.classSleepCount[101] = 0;
  sleep.classSleepCount[102] = 0;
  sleep.AddSleepCount(101, 1);
  EXPECT_FALSE(sleep.IsSleepCountEnable(101)) << "one per class";
  EXPECT_TRUE(sleep.IsSleepCountEnable(102));
  sleep.AddSleepCount(102, 1);
  // Room 5 has no entry, so its nap goes to the academy's total only. The total is now 3, the
  // academy's limit, and that alone refuses every room, even 103, which has no naps.
  sleep.AddSleepCount(5, 1);  // a room that is not counted
  EXPECT_EQ(sleep.totalSleepCount, 3);
  for (int facility : {101, 102, 103, 5}) EXPECT_FALSE(sleep.IsSleepCountEnable(facility)) << facility;
  sleep.AddSleepCount(5, -1);
  // With the total down to 2, a room without an entry is held by the academy limit alone, while
  // 101 is still full by its own.
  EXPECT_TRUE(sleep.IsSleepCountEnable(103));
  EXPECT_FALSE(sleep.IsSleepCountEnable(101));

  sleep.AddSleepCount(102, -1);
  // A second end for the same nap would take the room to -1 and let it hold one nap too many
  // later.
  sleep.AddSleepCount(102, -1);
  EXPECT_EQ(sleep.classSleepCount[102], 0) << "never below 0";

  sleep.ClearSystem();
  EXPECT_EQ(sleep.totalSleepCount, 0);
  EXPECT_TRUE(sleep.classSleepCount.empty()) << "the rooms enter again when they open";
  // Both the total and the rooms were cleared, so a late end must be ignored here as well.
  sleep.AddSleepCount(101, -1);  // a nap that ends after the mode was left
  EXPECT_EQ(sleep.totalSleepCount, 0);
}

TEST_F(EconomyPaceTest, TheLastMarkerIsTheNewestStillThereAndTheFirstNapOfStageTwoStartsTheTutorial) {
  engine::HeadlessHost host;
  SleepSystem sleep{tables};
  int stageIdx = 1;
  bool quiet = true;
  std::vector<int> cleared = {9};
  std::vector<int> started;
  // In order: the current stage, whether the popups at the start of the stage are done, whether a
  // tutorial is cleared, and the start of one. The first three read the variables above at the
  // time of the call, so assigning to them steers the system.
  sleep.SetNeighbours({[&] { return stageIdx; }, [&] { return quiet; },
                       [&](int key) { return std::find(cleared.begin(), cleared.end(), key) != cleared.end(); },
                       [&](int key) { started.push_back(key); }});
  sleep.Init();
  EXPECT_EQ(sleep.GetLastSleepRt(), nullptr);
  auto* a =
      dynamic_cast<engine::RectTransform*>(engine::GameObject::CreateWith<engine::RectTransform>("a")->transform());
  auto* b =
      dynamic_cast<engine::RectTransform*>(engine::GameObject::CreateWith<engine::RectTransform>("b")->transform());
  sleep.AddSleepSlot(a);
  sleep.AddSleepSlot(b);
  EXPECT_EQ(sleep.GetLastSleepRt(), b);
  // The marker is destroyed without RemoveSleepSlot, so its entry is still in the list and has to
  // be recognised as dead.
  engine::DestroyImmediate(b->gameObject());
  EXPECT_EQ(sleep.GetLastSleepRt(), a) << "a destroyed marker is passed over";
  sleep.RemoveSleepSlot(engine::Ref<engine::RectTransform>(a));
  EXPECT_EQ(sleep.GetLastSleepRt(), nullptr);
  EXPECT_TRUE(started.empty()) << "stage 1";

  stageIdx = 2;
  quiet = false;
  // The tutorial needs three things together: stage 2, no popups left and key 9 cleared. This call
  // and the next each lack one of them.
  sleep.AddSleepSlot(a);
  EXPECT_TRUE(started.empty()) << "the start-of-stage popups are not done";
  quiet = true;
  cleared = {};
  sleep.AddSleepSlot(a);
  EXPECT_TRUE(started.empty()) << "the success-rate tutorial is not cleared";
  cleared = {9};
  sleep.AddSleepSlot(a);
  EXPECT_EQ(started, std::vector<int>{5});
  // The system sets this static flag itself when it starts the tutorial, and while it is set
  // further naps start nothing.
  EXPECT_TRUE(TutorialSystem::tutorialSleepStop);
  sleep.AddSleepSlot(a);
  EXPECT_EQ(started, std::vector<int>{5}) << "once, while the stop flag is set";
  TutorialSystem::tutorialSleepStop = false;
  // With the flag gone, the cleared key 5 is what keeps the tutorial from coming back.
  cleared = {9, 5};
  sleep.AddSleepSlot(a);
  EXPECT_EQ(started, std::vector<int>{5});
}

TEST_F(EconomyPaceTest, StudentExpStaysWithinZeroAndTheCapAndEveryCallCountsTheAchievement) {
  StudentSystem students{tables, user};
  std::vector<int> badges, announced;
  std::vector<MiniGameSystem::MiniGameMissionType> minigame;
  int gradeUps = 0;
  // In order: the badge of a new record, the mini-game mission, the achievement and the
  // announcement. The third counts one achievement type and ignores the others.
  students.SetNeighbours(
      {[&](const StudentLevelData& d) { badges.push_back(d.idx); },
       [&](MiniGameSystem::MiniGameMissionType t) { minigame.push_back(t); },
       [&](TrophySystem::AchieveType t) { gradeUps += t == TrophySystem::AchieveType::StudentGradeUp; },
       [&](int idx) { announced.push_back(idx); }});
  students.Init();
  EXPECT_EQ(students.expClass, 3);

  // The first exp of a category makes its record, even at 0, with its badge and its announcement, once.
  students.AddStudentExp(2, 0, false);
  ASSERT_NE(students.GetData(2), nullptr);
  EXPECT_EQ(students.GetData(2)->exp.Value(), 0);
  EXPECT_EQ(badges, std::vector<int>{2});
  EXPECT_EQ(announced, std::vector<int>{2});

  struct Step {
    int exp;
    bool promote;
    int expected;
  };
  // The exp after each step is kept within 0 and 50: 0 + 3 = 3, then -7 becomes 0, then 45, then
  // 54 becomes 50, where it stays.
  for (const Step& step :
       {Step{3, false, 3}, Step{-10, false, 0}, Step{45, true, 45}, Step{9, false, 50}, Step{1, true, 50}}) {
    students.AddStudentExp(2, step.exp, step.promote);
    EXPECT_EQ(students.GetData(2)->exp.Value(), step.expected) << step.exp;
  }
  students.AddExpClass(2);
  EXPECT_EQ(students.GetData(2)->exp.Value(), 50) << "at the cap already";
  EXPECT_EQ(badges, std::vector<int>{2});
  // One call made the record, five were steps and one came from AddExpClass: 7 in all, two of
  // which changed nothing because the cap was reached.
  EXPECT_EQ(gradeUps, 7) << "every call counts, at the cap too";
  // Two of the steps were promotions, and the one at the cap reports as well.
  EXPECT_EQ(minigame,
            (std::vector<MiniGameSystem::MiniGameMissionType>(2, MiniGameSystem::MiniGameMissionType::PassPromotion)));

  // A first record past the cap starts at the cap; a category of starting students or without a row gains none.
  students.AddStudentExp(4, 100, false);
  EXPECT_EQ(students.GetData(4)->exp.Value(), 30);
  students.AddStudentExp(1, 5, false);
  students.AddStudentExp(99, 5, false);
  EXPECT_EQ(students.GetData(1), nullptr);
  EXPECT_EQ(students.GetData(99), nullptr);
  // The count rises by one, for category 4. The calls for 1 and 99 end before the achievement, so
  // they leave no trace at all.
  EXPECT_EQ(gradeUps, 8);
  EXPECT_TRUE(warnings.empty());

  // A category without reward rows is capped at 0, and says so once.
  students.AddExpClass(3);
  students.AddExpClass(3);
  // The record is made all the same, with an exp of 0, since there is no level to gain towards.
  EXPECT_EQ(students.GetData(3)->exp.Value(), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("category 3"), std::string::npos) << warnings[0];

  // The list goes by the category's stage, so it includes category 1, although its students gain
  // no exp.
  EXPECT_EQ(students.GetStageStudentList(1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(students.GetStageStudentList(2), std::vector<int>{4});
  EXPECT_TRUE(students.GetStageStudentList(7).empty());
}

TEST_F(EconomyPaceTest, AResultEmojiShowsWhenTheDrawIsWithinItsChanceAndItsEndRunsOnce) {
  engine::HeadlessHost host;
  EmojiSystem emoji{tables};
  int drawn = 0;
  int plays = 0;
  bool canMake = true;
  engine::GameObject* made = nullptr;
  engine::Vector3 camera{0, 0, 0};
  bool hasCamera = true;
  // In order: the draw, the camera's position (false when there is none) and the maker of the
  // emoji. The maker hands the component to onReady before it returns, and returns false when it
  // could not make one.
  emoji.SetNeighbours({[&] { return drawn; },
                       [&](engine::Vector3& at) {
                         at = camera;
                         return hasCamera;
                       },
                       [&](engine::Vector3, engine::Transform*, std::function<void(InGameStudyResultUI*)> onReady) {
                         if (!canMake) return false;
                         ++plays;
                         made = engine::GameObject::Create("emoji");
                         onReady(made->AddComponent<InGameStudyResultUI>());
                         return true;
                       }});
  emoji.Init();
  EXPECT_EQ(emoji.student_emoji_time, 2);
  engine::GameObject* student = engine::GameObject::Create("student");

  // A draw equal to the chance still shows the emoji, so 30 passes and 31 misses for a success.
  struct Roll {
    bool success, retry;
    int draw;
    bool shown;
  };
  // Success 30, fail 60, retry 100 (retry wins over success).
  for (const Roll& roll : {Roll{true, false, 30, true}, Roll{true, false, 31, false}, Roll{false, false, 60, true},
                           Roll{false, false, 61, false}, Roll{true, true, 100, true}, Roll{false, false, 1, true}}) {
    drawn = roll.draw;
    plays = 0;
    int ends = 0;
    EXPECT_EQ(emoji.ShowEmoji(student->transform(), roll.success, roll.retry, [&] { ++ends; }), roll.shown)
        << roll.draw;
    EXPECT_EQ(plays, roll.shown ? 1 : 0);
    if (!roll.shown) {
      // The caller waits for this end to go on, so it has to run even when nothing is shown.
      EXPECT_EQ(ends, 1) << "a miss ends at once";
      continue;
    }
    auto* ui = made->GetComponent<InGameStudyResultUI>();
    const std::string& state = ui->PlayedState();
    if (roll.retry) {
      EXPECT_EQ(state, "Retry");
    } else {
      const std::string prefix = roll.success ? "Clear_0" : "Fail_0";
      ASSERT_EQ(state.substr(0, prefix.size()), prefix) << state;
      // The state's last digit picks one of four variants, so the test accepts 1 to 4.
      EXPECT_GE(state.back(), '1');
      EXPECT_LE(state.back(), '4');
    }
    EXPECT_TRUE(ui->autoRemove);
    EXPECT_FLOAT_EQ(ui->targetTime, 2.0f);
    EXPECT_EQ(ends, 0);
    // Slightly more than the 2 seconds, so that the time has surely run out.
    host.StepSeconds(2.1);
    EXPECT_EQ(ends, 1) << "the end runs after the emoji's time";
    // Switching the object off is another way to reach the end, as the last part of this test
    // shows. After the time has already run out it must not call the end again.
    made->SetActive(false);
    engine::DestroyImmediate(made);
    EXPECT_EQ(ends, 1) << "once";
  }

  // An emoji that cannot be made still lets the caller go on.
  canMake = false;
  // A draw of 1 is within the chance, so the false result below comes from the maker and not from
  // the roll.
  drawn = 1;
  int ends = 0;
  EXPECT_FALSE(emoji.ShowEmoji(student->transform(), true, false, [&] { ++ends; }));
  EXPECT_EQ(ends, 1);

  // Returned to its pool before its time, an emoji ends all the same.
  canMake = true;
  ends = 0;
  EXPECT_TRUE(emoji.ShowEmoji(student->transform(), true, false, [&] { ++ends; }));
  // No time has passed here, so the end can come from nothing but the switching off. Destroying
  // the object afterwards must not run it again.
  made->SetActive(false);
  EXPECT_EQ(ends, 1);
  engine::DestroyImmediate(made);
  EXPECT_EQ(ends, 1);
}

TEST_F(EconomyPaceTest, TheFullLineEmojiShowsOnlyNearTheCamera) {
  engine::HeadlessHost host;
  EmojiSystem emoji{tables};
  engine::Vector3 camera{0, 0, 0};
  bool hasCamera = true;
  std::vector<std::string> shown;
  emoji.SetNeighbours({[] { return 1; },
                       [&](engine::Vector3& at) {
                         at = camera;
                         return hasCamera;
                       },
                       [&](engine::Vector3, engine::Transform*, std::function<void(InGameStudyResultUI*)> onReady) {
                         auto* ui = engine::GameObject::Create("emoji")->AddComponent<InGameStudyResultUI>();
                         onReady(ui);
                         // The state is read after onReady, because that is where the emoji system
                         // starts the animation.
                         shown.push_back(ui->PlayedState());
                         return true;
                       }});
  emoji.Init();
  engine::GameObject* student = engine::GameObject::Create("student");
  // 12 units away in all three coordinates together (144) is seen, 13 (169) is not.
  student->transform()->SetPosition({0, 12, 0});
  camera = {0, 0, 0};
  emoji.ShowFullLineEmoji(student->transform());
  EXPECT_EQ(shown, std::vector<std::string>{"Surprise"});
  // The squares add up to 25 + 144 = 169, which is 13 units away, so nothing is added to the list.
  student->transform()->SetPosition({5, 12, 0});
  emoji.ShowFullLineEmoji(student->transform());
  camera = {0, 0, -10};
  // The camera is at z -10 and the student at 2, so they are 12 units apart along z alone.
  student->transform()->SetPosition({0, 0, 2});  // z counts: 144
  emoji.ShowFullLineEmoji(student->transform());
  EXPECT_EQ(shown.size(), 2u);
  hasCamera = false;
  // The student has not moved and was near enough a moment ago, so it is the missing camera that
  // keeps the emoji away.
  emoji.ShowFullLineEmoji(student->transform());
  EXPECT_EQ(shown.size(), 2u) << "no game mode with a camera";
}

}  // namespace
}  // namespace Kestrune
