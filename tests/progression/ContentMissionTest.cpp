// The content mission over the shipped tables: its unlock and record, the source of each kind, the reports,
// the claim with its event and the reward steps its clears fill.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/ClassData.h"
#include "player/MagicStoneAbility.h"
#include "player/ManagerData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/ProgressionFixture.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Content = MissionSystem::ContentMissionType;

const Tables& Shipped() { return curvetest::ShippedTables(); }

// The fixture joins real systems through Neighbours, so a test changes a watched value (a level, a
// currency, a ratio) and reads the effect on the saved record through Record(), Progress() and
// Cleared(). Tests open the content and run missions.Init() themselves, because several of them
// prepare the saved record first.
class ContentMission : public progressiontest::ProgressionFixture {
 public:
  void SetUp() override {
    ProgressionFixture::SetUp();
    GameSystems::Current().UserData = &user;
    GameSystems::Current().MissionSystem = &missions;
    for (int key : {1, 2, 3}) user.Tutorial.Add(key);
    MissionSystem::Neighbours n;
    n.tables = &Shipped();
    n.user = &user;
    n.contents = &contents;
    n.economy = &economy;
    n.students = &students;
    n.shop = &shop;
    n.managers = &managers;
    n.feedback = &feedback;
    // Reads the member at call time, so a test can flip roomOpen after the neighbours are set.
    n.promoteRoomOpen = [this](int) { return roomOpen; };
    missions.SetNeighbours(n);
    missions.OnContentMissionReport.Connect(
        [this](const MissionSystem::ContentMissionReport& r) { reports.push_back(r); });
    EnterStage(1);
  }

  // Replaces the StageData object, so a reference taken earlier from Stage() or Record() no longer
  // refers to the current stage. The index and the new data are in place before the systems
  // initialise, because economy reads both through its lambdas.
  void EnterStage(int idx) {
    user.mainData->CurStageIdx = idx;
    user.mainData->StageData = std::make_shared<StageData>();
    user.mainData->StageData->InitStageData(idx, Shipped());
    economy.InitStageTableData(idx);
    contents.Init();
    managers.Init();
  }
  void OpenContent() { contents.GetOpenProperty(ContentsOpenIndex::ContentMission)->SetValue(true); }
  StageData& Stage() { return *user.mainData->StageData; }
  MissionData& Record() { return *Stage().contentMissionData; }
  BigInteger Progress() { return Record().activeValue.Value(); }
  bool Cleared() { return missions.conMission->isClear.Value(); }
  // Makes `row` the current content mission at `progress` and attaches its source.
  void Put(const Content_Mission_DataData& row, int progress = 0) {
    // Keeps the address of the row, not a copy. The row must be a named object that outlives its
    // use as the current mission; a temporary passed here would leave td dangling. Type and
    // progress are set before subscribing, since attaching a source can already move the progress.
    missions.conMission->td = &row;
    Record().activeType.SetValue(row.content_mission_type());
    Record().activeValue.SetValue(BigInteger(progress));
    missions.SubscribeContentMission();
  }
  static Content_Mission_DataData Row(Content type, int object, int goal) {
    Content_Mission_DataData row;
    row.set_order(1), row.set_stage(1);
    row.set_content_mission_type(static_cast<int>(type));
    row.set_content_mission_object_index(object);
    row.set_content_mission_goal(goal);
    row.set_mission_reward_type(Config::TypeCurrency), row.set_mission_reward_index(Config::IdCash);
    row.set_mission_reward_value(10);
    return row;
  }
  // Clears and claims the current mission.
  void ClearAndClaim() {
    // The amount is meant to overshoot the goal. The assertion below returns from this helper
    // alone: on failure the claim is skipped, but the calling test carries on.
    missions.ContentMissionCheat(BigInteger(100000));
    ASSERT_TRUE(Cleared());
    missions.NextContentMission();
  }
  // Counts warning lines that contain the text; a line holding it twice still counts once.
  int Warnings(const std::string& part) const {
    int n = 0;
    for (const auto& w : warnings) n += w.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  // Members are built in declaration order, and the systems below take references to user,
  // tutorial or both, so these two must stay above them.
  UserDataSystem user;
  TutorialSystem tutorial;
  ContentsOpenSystem contents{Shipped(), user, tutorial};
  // The lambdas fetch the stage on every call, so the object EnterStage swaps in is seen without
  // rebuilding economy.
  StageSupportManager economy{Shipped(), [this] { return user.mainData->StageData; },
                              [this] { return user.mainData->CurStageIdx; }};
  StudentSystem students{Shipped(), user};
  ShopSystem shop{Shipped(), {}};
  ManagerSystem managers{Shipped(), user};
  FeedbackSystem feedback{Shipped(), user};
  MissionSystem missions;
  std::vector<MissionSystem::ContentMissionReport> reports;
  bool roomOpen = true;
};

// ---- Unlock and record

TEST_F(ContentMission, ALockedChainWaitsForItsContentAndStartsCountingTheMomentItOpens) {
  // A fresh record starts at order 1 even while locked; the row's source waits.
  missions.Init();
  ASSERT_FALSE(missions.conMission->SlotEnable.Value());
  ASSERT_NE(missions.conMission->td, nullptr);
  EXPECT_EQ(Record().activeOrder.Value(), 1);
  EXPECT_EQ(Record().activeType.Value(), static_cast<int>(Content::ManagerLevelTarget));
  // A locked chain has its row and record filled in, yet holds no subscription.
  EXPECT_EQ(missions.conMission->disposables.Count(), 0u);

  // Stage 1's first content mission asks for manager 101 at level 2; the player owns it at level 2 already.
  managers.GetManagerData(101)->level.SetValue(2);
  // The level was raised before this line, so the progress of 2 below must come from reading the
  // present value at attach time, not from a change notification.
  OpenContent();
  EXPECT_TRUE(missions.conMission->SlotEnable.Value());
  EXPECT_TRUE(Cleared()) << "the source attached as the content opened";
  EXPECT_EQ(Progress(), BigInteger(2));
  EXPECT_FALSE(missions.isComplete.Value());
}

TEST_F(ContentMission, ASavedMatchingTypeKeepsItsProgressAndAFinishedChainHasNoTypeNorSource) {
  OpenContent();
  // A fixed start time lets the test tell a kept record (equal) from a restarted one (later).
  const engine::DateTime started(2026, 1, 2, 3, 4, 5);
  Record().activeOrder.SetValue(5);  // UseGem 100
  Record().activeType.SetValue(static_cast<int>(Content::UseGem));
  Record().activeValue.SetValue(BigInteger(40));
  Record().activeStartTime = started;
  missions.Init();
  // Order 5 is a UseGem row and the saved type agrees, so the 40 gems already counted survive
  // Init.
  EXPECT_EQ(Progress(), BigInteger(40));
  EXPECT_EQ(Record().activeStartTime, started);
  EXPECT_EQ(missions.conMission->disposables.Count(), 1u);

  // A saved type that is not the row's starts the row afresh.
  Record().activeType.SetValue(static_cast<int>(Content::GoodRate));
  missions.Init();
  EXPECT_EQ(Record().activeType.Value(), static_cast<int>(Content::UseGem));
  EXPECT_EQ(Progress(), BigInteger(0));
  EXPECT_GT(Record().activeStartTime, started);

  // Past the stage's last row: no type, no progress, no source; the stage slots alone decide the completion.
  Record().activeOrder.SetValue(6);
  // A leftover progress of 7 shows that the finished chain resets the value instead of merely
  // ignoring it.
  Record().activeValue.SetValue(BigInteger(7));
  missions.Init();
  EXPECT_EQ(missions.conMission->td, nullptr);
  EXPECT_EQ(Record().activeType.Value(), -1);
  EXPECT_EQ(Progress(), BigInteger(0));
  EXPECT_EQ(missions.conMission->disposables.Count(), 0u);
  EXPECT_FALSE(missions.isComplete.Value()) << "stage 1's slots still have missions";
  // With the slot queues emptied and the content chain already finished, running the content init
  // again is enough to turn isComplete true.
  for (auto& queue : missions.missionQueue) queue.clear();
  missions.InitContentMission();
  EXPECT_TRUE(missions.isComplete.Value());

  // The next stage's fresh record starts its own chain at order 1, step 1.
  EnterStage(2);
  // EnterStage ran contents.Init() again, so the content is opened once more before the new
  // stage's chain starts.
  OpenContent();
  missions.Init();
  EXPECT_EQ(Record().activeOrder.Value(), 1);
  ASSERT_NE(missions.conMission->td, nullptr);
  EXPECT_EQ(missions.conMission->td->stage(), 2);
  EXPECT_EQ(Stage().contentMissionRewardStep.Value(), 1);
  EXPECT_EQ(missions.contentMissionCount.Value(), 0);
}

// ---- The sources

TEST_F(ContentMission, EachKindTurnsItsWatchedValueIntoProgress) {
  OpenContent();
  missions.Init();
  struct Case {
    const char* name;
    Content type;
    int object, goal;
    std::function<void()> before;  // what stands when the source attaches
    BigInteger atOnce;             // progress right after attaching
    std::function<void()> act;     // then this happens
    BigInteger after;
    bool cleared;
  };
  // Creates the entry only when it is absent, so a second call raises the level on the same object
  // that stood there when the source attached.
  auto ability = [this](int level) {
    auto& list = user.MagicStoneAbilityList;
    if (!list.count(1)) list[1] = std::make_shared<MagicStoneAbility>(1, 0);
    list[1]->level.SetValue(level);
  };
  // The two levels are added: 1 + 1 gives 2 at attach, and 3 + 4 gives 7, which is held at the
  // goal of 5.
  auto symbols = [this](int a, int b) {
    Stage().GetClassData(101)->symbolLevel.SetValue(a);
    Stage().GetClassData(102)->symbolLevel.SetValue(b);
  };
  // The cases run in order on one fixture and leave their values behind, so each sets up what it
  // depends on. The "stone ability missing" case asks for 7 because the helper creates only 1. In
  // the ratio case 72.9 is cut to 72 at attach, and the later 99 changes nothing, since that kind
  // does not follow the ratio.
  const std::vector<Case> cases = {
      {"stone ability missing", Content::MagicStoneLevelUpTarget, 7, 2, [] {}, BigInteger(0), [] {}, BigInteger(0),
       false},
      {"stone ability rises", Content::MagicStoneLevelUpTarget, 1, 3, [&] { ability(1); }, BigInteger(1),
       [&] { ability(3); }, BigInteger(3), true},
      {"symbols summed", Content::SymbolLevelTotal, -1, 5, [&] { symbols(1, 1); }, BigInteger(2),
       [&] { symbols(3, 4); }, BigInteger(5), true},
      {"manager owned", Content::ManagerLevelTarget, 102, 3,
       [this] { managers.GetManagerData(102)->level.SetValue(1); }, BigInteger(1),
       [this] { managers.GetManagerData(102)->level.SetValue(3); }, BigInteger(3), true},
      {"manager not owned", Content::ManagerLevelTarget, 103, 3, [] {}, BigInteger(0),
       [this] { managers.GetManagerData(103)->level.SetValue(5); }, BigInteger(0), false},
      {"gems spent", Content::UseGem, -1, 100, [this] { user.Cash.SetValue(500); }, BigInteger(0),
       [this] {
         // Only drops count: 500 to 440 adds 60, the rise to 640 adds nothing, and the drop to 590
         // adds 50. The total of 110 is capped at the goal of 100.
         user.Cash.SetValue(440);  // spend 60
         user.Cash.SetValue(640);  // buy 200
         user.Cash.SetValue(590);  // spend 50
       },
       BigInteger(100), true},
      {"potions spent", Content::UsePotion, -1, 10, [this] { user.Potion.SetValue(30); }, BigInteger(0),
       [this] {
         // 30 to 26 counts 4, short of the goal of 10, so this source is still attached when the
         // case ends.
         user.Potion.SetValue(26);
         user.Cash.SetValue(0);  // gems are not potions
       },
       BigInteger(4), false},
      {"good ratio once", Content::GoodRate, -1, 80, [this] { feedback.FeedBackRatio.SetValue(72.9f); },
       BigInteger(72), [this] { feedback.FeedBackRatio.SetValue(99.0f); }, BigInteger(72), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const Content_Mission_DataData row = Row(c.type, c.object, c.goal);
    Put(row);
    EXPECT_EQ(Progress(), c.atOnce);
    c.act();
    EXPECT_EQ(Progress(), c.after);
    EXPECT_EQ(Cleared(), c.cleared);
    if (c.cleared) {
      EXPECT_EQ(missions.conMission->disposables.Count(), 0u) << "a clear leaves no source";
    }
    // An uncleared case still has its source. It is dropped here, while its row exists and before
    // the next case's setup changes values it may be watching.
    missions.conMission->disposables.Clear();
  }
}

TEST_F(ContentMission, TheStudentWaitEndsOnlyWithItsOwnCategory) {
  OpenContent();
  missions.Init();
  // Without the student system the stage's own records are looked up.
  MissionSystem::Neighbours n;
  n.tables = &Shipped(), n.user = &user, n.contents = &contents, n.economy = &economy;
  missions.SetNeighbours(n);
  const Content_Mission_DataData row = Row(Content::StudentExpTarget, 5, 50);
  Put(row);
  EXPECT_EQ(Progress(), BigInteger(0));
  auto other = std::make_shared<StudentLevelData>();
  other->idx = 4;
  // Adding category 4 and then changing its experience covers both ways an unrelated record could
  // wrongly end the wait.
  Stage().StudentDataDict.Add(4, other);
  other->exp.SetValue(80);
  EXPECT_EQ(Progress(), BigInteger(0)) << "another category's record does not end the wait";
  auto own = std::make_shared<StudentLevelData>();
  own->idx = 5;
  // The experience is set before the record is added, so the 20 expected below is read on arrival
  // rather than from a later change.
  own->exp.SetValue(20);
  Stage().StudentDataDict.Add(5, own);
  EXPECT_EQ(Progress(), BigInteger(20));
  EXPECT_EQ(missions.conMission->disposables.Count(), 1u) << "the wait gave way to the record's watch";
  // 60 passes the goal of 50, so progress stops at 50 and the mission clears.
  own->exp.SetValue(60);
  EXPECT_EQ(Progress(), BigInteger(50));
  EXPECT_TRUE(Cleared());
}

TEST_F(ContentMission, ReportsKeepTheBestRatioAndTakeThePromotionChanceWhichMayFall) {
  OpenContent();
  missions.Init();
  const Content_Mission_DataData rate = Row(Content::GoodRate, -1, 80);
  // Zeroed before attaching, because a ratio source takes its first progress from this value.
  feedback.FeedBackRatio.SetValue(0.0f);
  Put(rate);
  std::vector<BigInteger> seen;
  // 65 after 70 leaves 70 in place; 80 then reaches the goal.
  for (int ratio : {70, 65, 80}) {
    missions.UpdateContentMission(Content::GoodRate, 0, BigInteger(ratio), -1);
    seen.push_back(Progress());
  }
  EXPECT_EQ(seen, (std::vector<BigInteger>{BigInteger(70), BigInteger(70), BigInteger(80)}));
  EXPECT_TRUE(Cleared());
  EXPECT_EQ(reports.size(), 3u) << "every report is told";

  const Content_Mission_DataData promote = Row(Content::PromoteRateTarget, 10, 90);
  Put(promote);
  // Emptied after Put, so the total of 8 further down is exactly the six steps plus the two
  // reports sent after the clear.
  reports.clear();
  struct Step {
    int category, chance;
    bool open;
    int progress;
  };
  // Goal 90, category 10. The chance goes to 60 and falls to 40; category 11 is ignored, so 40
  // stays; a closed room gives 0; -20 is raised to 0; 120 is capped at 90 and clears the mission.
  const Step steps[] = {{10, 60, true, 60}, {10, 40, true, 40}, {11, 85, true, 40},
                        {10, 75, false, 0},  {10, -20, true, 0}, {10, 120, true, 90}};
  for (const Step& s : steps) {
    roomOpen = s.open;
    missions.UpdateContentMission(Content::PromoteRateTarget, s.category, BigInteger(s.chance), -1);
    EXPECT_EQ(Progress(), BigInteger(s.progress)) << s.category << " at " << s.chance;
  }
  EXPECT_TRUE(Cleared());
  missions.UpdateContentMission(Content::PromoteRateTarget, 10, BigInteger(10), -1);
  EXPECT_EQ(Progress(), BigInteger(90)) << "a cleared mission keeps what cleared it";
  missions.UpdateContentMission(Content::GoodRate, 0, BigInteger(99), -1);
  EXPECT_EQ(reports.size(), 8u) << "a cleared mission's reports are still told";

  // The chance is asked for again whenever a listed class's step level changes; the answer comes as a report.
  Put(promote);
  // Cleared after attaching, so what is found below was caused by the class changes that follow.
  reports.clear();
  for (int idx : {101, 102, 103}) Stage().GetClassData(idx)->isOpen.SetValue(true);
  Stage().GetClassData(102)->levelProp[Config::ClassLevelIndexStep]->SetValue(5);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().type, Content::PromoteRateTarget);
  EXPECT_EQ(reports.back().idx, 10);
  // The chance is computed from the class data, so the expected progress is taken from the last
  // report and capped at the goal of 90.
  EXPECT_EQ(Progress(), reports.back().value > BigInteger(90) ? BigInteger(90) : reports.back().value);
}

// ---- Claim and steps

TEST_F(ContentMission, StepsOfTwoAndThreeClearsPayOnceEachAndTheClaimLogsItsEvent) {
  OpenContent();
  missions.Init();
  ASSERT_NE(missions.rewardTd, nullptr);
  EXPECT_EQ(missions.rewardTd->content_mission_reward_count(), 2);
  EXPECT_EQ(missions.contentMissionCount.Value(), 0);

  // Backdates the start by 42 seconds. The event's time must then be at least 42, and the upper
  // bound of 47 leaves five seconds for a slow run. This has to precede the claim, which moves the
  // record on to the next mission.
  Record().activeStartTime = engine::DateTime::Now().AddTicks(-42 * engine::TimeSpan::TicksPerSecond);
  ClearAndClaim();
  std::vector<KrAnalyticsEvent> events;
  for (const auto& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_content_mission_clear") events.push_back(e);
  ASSERT_EQ(events.size(), 1u);
  const auto& p = events[0].parameters;
  ASSERT_EQ(p.size(), 4u);
  const std::vector<std::string> names = {"stage", "lv", "idx", "time2"};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(p[i]._key, names[i]);
  EXPECT_EQ(p[0]._value, 1);
  // Still 1, although the record has already moved to order 2 by the time the event is read.
  EXPECT_EQ(p[2]._value, 1);
  EXPECT_GE(p[3]._value, 42);
  EXPECT_LE(p[3]._value, 47);
  EXPECT_EQ(Record().activeOrder.Value(), 2);
  EXPECT_EQ(Record().activeType.Value(), static_cast<int>(Content::StudentExpTarget));
  EXPECT_EQ(Progress(), BigInteger(0));

  // One clear of two: a direct call pays nothing yet (the saved order, 2, already equals the step's count).
  const int step = Stage().contentMissionRewardStep.Value();
  missions.GetContentReward({});
  EXPECT_EQ(Stage().contentMissionRewardStep.Value(), step);

  ClearAndClaim();
  EXPECT_EQ(missions.contentMissionCount.Value(), 2);
  // Two clears meet the first step's count of 2. Paying moves the step to 2 and the count restarts
  // at 0, because it covers only clears since the last paid step.
  missions.GetContentReward({});
  EXPECT_EQ(Stage().contentMissionRewardStep.Value(), 2);
  EXPECT_EQ(missions.contentMissionCount.Value(), 0);
  ASSERT_NE(missions.rewardTd, nullptr);
  EXPECT_EQ(missions.rewardTd->content_mission_reward_count(), 3);
  missions.GetContentReward({});
  EXPECT_EQ(Stage().contentMissionRewardStep.Value(), 2) << "the step reward pays once";

  // Step 2 pays 100 gems after three more clears; the chain is then used up and step 3 has no row.
  for (int i = 0; i < 3; ++i) ClearAndClaim();
  // The steps need 2 + 3 clears, which is the whole chain of five, so the last step fills just as
  // the missions run out.
  EXPECT_EQ(missions.contentMissionCount.Value(), 3);
  EXPECT_EQ(Record().activeType.Value(), -1);
  EXPECT_EQ(missions.conMission->td, nullptr);
  // Read after the claims, so rewards from the missions themselves cannot blur the 100 gems of the
  // step.
  const BigInteger gems = user.GetCurrency(Config::IdCash);
  missions.GetContentReward({});
  EXPECT_EQ(user.GetCurrency(Config::IdCash), gems + 100);
  EXPECT_EQ(missions.rewardTd, nullptr);
  // With no reward row left, a further call must return without paying.
  missions.GetContentReward({});
  EXPECT_EQ(user.GetCurrency(Config::IdCash), gems + 100);

  // A claim without a clear does nothing.
  const int order = Record().activeOrder.Value();
  missions.NextContentMission();
  EXPECT_EQ(Record().activeOrder.Value(), order);
}

TEST_F(ContentMission, ASavedStepAheadOfTheOrderCountsZeroWithOneWarning) {
  OpenContent();
  // Step 2 presumes two earlier clears, but order 2 means only one: 1 - 2 is -1, which is shown as
  // 0 and warned about.
  Stage().contentMissionRewardStep.SetValue(2);
  Record().activeOrder.SetValue(2);
  missions.Init();
  EXPECT_EQ(missions.contentMissionCount.Value(), 0);
  EXPECT_EQ(Warnings("stage 1 saved content reward step 2"), 1);
  EXPECT_EQ(Warnings("Missions:"), 1);
  missions.GetContentReward({});
  EXPECT_EQ(Stage().contentMissionRewardStep.Value(), 2);
}

TEST_F(ContentMission, AClaimAClearOrANewInitLeavesNoSourceBehind) {
  OpenContent();
  Record().activeOrder.SetValue(5);  // UseGem 100
  user.Cash.SetValue(1000);
  missions.Init();
  // Taken with one source attached. Later checks compare against this figure, so other observers
  // of the currency do not matter.
  const size_t watchers = user.Cash.ObserverCount();
  missions.Init();
  EXPECT_EQ(user.Cash.ObserverCount(), watchers) << "a second Init replaces the source";
  // 1000 to 890 spends 110, enough for the goal of 100.
  user.Cash.SetValue(890);
  EXPECT_EQ(Progress(), BigInteger(100));
  EXPECT_TRUE(Cleared());
  EXPECT_EQ(user.Cash.ObserverCount(), watchers - 1) << "the clear drops it";
  // Order 5 is the stage's last row, so this claim finds no next mission to attach a source for.
  missions.NextContentMission();
  EXPECT_EQ(user.Cash.ObserverCount(), watchers - 1) << "the used-up chain watches nothing";
  EXPECT_EQ(Record().activeType.Value(), -1);
}

}  // namespace
}  // namespace Kestrune
