// The sudden events over a small table: the cool-down, the first event, the weighted pick with its segment
// weights, the support's rolled rewards, the rally's run and reward time, the holds, and the restore from the
// saved record; with the academy reward, the draws, the content flags, the tutorial and the abilities set by hand.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/StudentTables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/UserSegmentSystem.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using engine::BigInteger;
using Count = Config::RecordCountKeys;

// Everything the event system asks of the outside is a callback into a field of this fixture, read
// at the time of the call. A test builds its tables, calls Create, and then steers the system by
// changing fields, queueing draws and ticking seconds.
class SuddenEventTest : public ::testing::Test {
 protected:
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  void DefineRow(const std::string& key, int ratio, int value) { curvetest::DefineRow(tables, key, ratio, value); }
  // Adds one kind of event: its weight in the pick, the seconds its offer stands, and the seconds
  // it runs once accepted. The row is returned so that the caller can add rewards or students.
  // Rows are added before tables.Load.
  Sudden_EventData& Event(int index, int weight, int accept, int progress) {
    auto& r = AddRow(Table<Sudden_Event>(), index);
    r.set_index(index), r.set_appearance_percent(weight), r.set_accept_time(accept), r.set_progress_time(progress);
    return r;
  }
  // Kind 1 is the rally, 2 the support and 3 the shuttle. A cool-down of 0 leaves its Define row
  // out altogether, which is how the test of a missing cool-down gets its table.
  void BuildTables(int cooltime = 600) {
    Event(1, 50, 60, 300);
    auto& support = Event(2, 30, 60, 0);
    // The three lists belong together by position. Money is rolled from 100 to 200 as a percentage
    // of the academy reward, while cash has equal bounds and is a plain amount of 5.
    support.set_currency_index({Config::IdMoney, Config::IdCash});
    support.set_reward_value_min({100, 5});
    support.set_reward_value_max({200, 5});
    Event(3, 20, 45, 0).set_student_recruit_count(10);
    if (cooltime != 0) DefineRow("sudden_event_cooltime", 1, cooltime);
    // The segment weights 10, 70, 20 add up to 100 like the row weights 50, 30, 20, so a pick
    // between all three kinds has the same total in both sets and differs just in its limits.
    DefineRow("ad_segment_sudden_event01_percent", 1, 10);
    DefineRow("ad_segment_sudden_event02_percent", 1, 70);
    DefineRow("ad_segment_sudden_event03_percent", 1, 20);
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());
  }

  void SetUp() override {
    // Stage 2 is the default because stage 1 holds events back until the first has been counted or
    // its mission has moved on.
    user.mainData->CurStageIdx = 2;
    stage = std::make_shared<StageData>();
    stage->StageIdx = 2;
    stage->SuddenEventData = std::make_shared<SuddenEventData>();
    stage->FamePoint.SetValue(345);
    user.mainData->StageData = stage;
    // The global systems point at this fixture's user. TearDown puts an empty GameSystems back, or
    // the pointer would outlive the user.
    GameSystems::Current().UserData = &user;
    for (auto& f : flags) f = std::make_shared<engine::ObservableValue<bool>>(true);

    SuddenEventSystem::Neighbours n;
    // Bounds are recorded before a draw is handed out, so tests can check how often and over what
    // range the system drew. With no draw queued the answer is min, which makes an unplanned roll
    // predictable.
    n.range = [this](int min, int max) {
      ranges.emplace_back(min, max);
      if (draws.empty()) return min;
      const int d = draws.front();
      draws.pop_front();
      return d;
    };
    n.academyReward = [this] { return academy; };
    n.isTutorialActive = [this] { return tutorial; };
    // Only the three event contents have a flag here; any other key gets a null pointer.
    n.openProperty = [this](ContentsOpenIndex key) {
      switch (key) {
        case ContentsOpenIndex::SuddenEventFame: return flags[0];
        case ContentsOpenIndex::SuddenEventSupport: return flags[1];
        case ContentsOpenIndex::SuddenEventShuttle: return flags[2];
        default: return std::shared_ptr<engine::ObservableValue<bool>>();
      }
    };
    n.ability = [this](AbilityType type) { return abilities[type]; };
    // The callbacks have to be in place before Create, which already reads the open flags and runs
    // a tick.
    events.SetNeighbours(std::move(n));
    // The analytics record is shared between tests, so it is emptied here to let a test count its
    // own events.
    KrAnalyticsProp::ClearRecord();
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    GameSystems::Current() = GameSystems();
  }

  SuddenEventData& Data() { return *stage->SuddenEventData; }
  // Past the first event, so picks are weighted.
  void PastTheFirst() { user.AddRecordCount(Count::FirstSuddenEvent, 1); }
  // An event made now, with the draw d, from a clean record whose last event was `last`.
  int PickWith(int d, int last = -1) {
    Data().ResetData();
    Data().lastIndex = last;
    events.IsActive.SetValue(false);
    draws = {d};
    events.StartFirstEvent();
    return events.IsActive.Value() ? Data().index : -1;
  }
  void Tick(int seconds) {
    for (int i = 0; i < seconds; ++i) events.UpdateOneSeconds();
  }

  Tables tables;
  UserDataSystem user;
  std::shared_ptr<StageData> stage;
  // The system takes tables and user at construction, so both must stay declared above it.
  SuddenEventSystem events{tables, user};
  std::shared_ptr<engine::ObservableValue<bool>> flags[3];
  std::deque<int> draws;
  std::vector<std::pair<int, int>> ranges;
  BigInteger academy{1000};
  bool tutorial = false;
  std::map<AbilityType, int> abilities;
  std::vector<std::string> warnings;
  int logId = 0;
};

// The first event skips the weighted pick: it is a support, and its offer of 60 seconds stands for
// 120. Create's own tick counts as the first idle second, so 598 more bring the timer to 599 and
// the next one starts the event.
TEST_F(SuddenEventTest, TheFirstEventComesOnThe600thIdleSecondAsASupportStandingTwiceItsTime) {
  BuildTables();
  academy = BigInteger::Pow(BigInteger(10), 30);
  events.Create();
  EXPECT_TRUE(events.IsContentOpen());
  EXPECT_TRUE(events.startSuddenEvent);
  EXPECT_EQ(events.coolTimer, 1) << "Create runs one tick";
  Tick(598);
  EXPECT_FALSE(events.IsActive.Value());
  draws = {150};
  Tick(1);
  ASSERT_TRUE(events.IsActive.Value()) << "the 600th idle second";
  EXPECT_EQ(events.coolTimer, 0);
  EXPECT_EQ(Data().index, SuddenEventSystem::SuddenEventTypeReward);
  EXPECT_EQ(Data().lastIndex, 2);
  EXPECT_EQ(user.GetRecordCount(Count::FirstSuddenEvent), 1);
  EXPECT_EQ(events.RemainTime.Value(), 120);
  EXPECT_EQ(Data().remainTime, 120);
  EXPECT_FLOAT_EQ(events.curMaxTime, 120.0f);
  EXPECT_FLOAT_EQ(events.RemainPercent.Value(), 1.0f);
  EXPECT_FALSE(events.IsAccept.Value());
  EXPECT_TRUE(events.IsSupportEvent());
  // One recorded range means one draw: the kind was fixed and the cash bounds are equal, so just
  // the money was rolled.
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{100, 200}})) << "equal bounds are not drawn";
  ASSERT_EQ(Data().rewardList.size(), 2u);
  EXPECT_EQ(Data().rewardList[0].type, Config::TypeCurrency);
  EXPECT_EQ(Data().rewardList[0].idx, Config::IdMoney);
  EXPECT_EQ(Data().rewardList[0].value, BigInteger(15) * BigInteger::Pow(BigInteger(10), 29)) << "10^30 × 150 / 100, exactly";
  EXPECT_EQ(Data().rewardList[1].idx, Config::IdCash);
  EXPECT_EQ(Data().rewardList[1].value, BigInteger(5));

  // Unanswered it runs out; the record keeps its type and rewards, and the next cool-down starts.
  Tick(120);
  // At 0 the offer is still shown. It ends on the tick that takes the countdown below 0, so 120
  // seconds need 121 ticks.
  EXPECT_TRUE(events.IsActive.Value());
  EXPECT_EQ(events.RemainTime.Value(), 0);
  Tick(1);
  EXPECT_FALSE(events.IsActive.Value());
  EXPECT_FALSE(Data().isActive);
  EXPECT_EQ(Data().index, 2);
  EXPECT_EQ(Data().rewardList.size(), 2u);
  EXPECT_EQ(events.coolTimer, 0);
  // The money of a small academy is cut toward zero: 7 × 150 / 100 = 10.
  academy = BigInteger(7);
  // The last kind is left out of the next pick. Setting it to the rally leaves weights 30 and 20,
  // and a draw of 0 falls to the support.
  Data().lastIndex = 1;
  draws = {0, 150};  // the pick (only the support and the shuttle), then the roll
  events.StartFirstEvent();
  ASSERT_EQ(Data().index, 2);
  EXPECT_EQ(Data().rewardList[0].value, BigInteger(10));
  EXPECT_EQ(events.RemainTime.Value(), 60) << "later supports stand their own time";
}

// The pick adds up the weights in row order and takes the first kind whose running sum is not
// below the draw. With 50, 30, 20 the limits are 50, 80 and 100, so 50 is still the rally and 51
// the support. With the Define weights they are 10, 80 and 100. After a support the rally and
// shuttle give 50 and 70.
TEST_F(SuddenEventTest, ThePickWalksTheWeightsOfTheEnabledKinds) {
  BuildTables();
  events.Create();
  PastTheFirst();
  struct Case {
    int segment, last, d, picked, total;
  };
  const Case cases[] = {
      // 50, 30, 20: 0-50 the rally, 51-80 the support, 81-99 the shuttle.
      {-1, -1, 0, 1, 100}, {-1, -1, 50, 1, 100}, {-1, -1, 51, 2, 100}, {-1, -1, 80, 2, 100},
      {-1, -1, 81, 3, 100}, {-1, -1, 99, 3, 100},
      // Segments 0 to 20 take the Define weights 10, 70, 20; 21 does not.
      {5, -1, 10, 1, 100}, {5, -1, 11, 2, 100}, {5, -1, 80, 2, 100}, {5, -1, 81, 3, 100}, {0, -1, 11, 2, 100},
      {20, -1, 81, 3, 100}, {21, -1, 11, 1, 100},
      // After a support only the rally and the shuttle: 50, 20.
      {-1, 2, 50, 1, 70}, {-1, 2, 51, 3, 70},
  };
  for (const Case& c : cases) {
    user.UserSegmentType = static_cast<SegmentType>(c.segment);
    ranges.clear();
    EXPECT_EQ(PickWith(c.d, c.last), c.picked) << "segment " << c.segment << ", last " << c.last << ", d " << c.d;
    ASSERT_FALSE(ranges.empty());
    // The first range is the pick itself. A support adds a second one for its money roll, so the
    // whole list is not compared.
    EXPECT_EQ(ranges[0], (std::pair{0, c.total}));
  }
}

// A draw of 0 would meet a running sum of 0 at the first row, so a kind without weight has to be
// passed over before the comparison. The other two then have the limits 50 and 100.
TEST_F(SuddenEventTest, AKindOfWeightZeroIsNeverPickedWhileAnotherHasWeight) {
  Event(1, 0, 60, 300);
  Event(2, 50, 60, 0);
  Event(3, 50, 60, 0);
  DefineRow("sudden_event_cooltime", 1, 600);
  tables.Load();
  events.Create();
  PastTheFirst();
  EXPECT_EQ(PickWith(0), 2) << "d = 0 does not take the rally";
  EXPECT_EQ(PickWith(50), 2);
  EXPECT_EQ(PickWith(51), 3);
  // With no weight anywhere the first kind is taken, without a draw.
  for (auto& row : Table<Sudden_Event>().DataList()) row->set_appearance_percent(0);
  ranges.clear();
  EXPECT_EQ(PickWith(77), 1);
  EXPECT_TRUE(ranges.empty());
}

TEST_F(SuddenEventTest, TheFirstEventWhileTheSupportIsLockedMakesNoneButIsCounted) {
  BuildTables();
  flags[1]->SetValue(false);
  events.Create();
  EXPECT_EQ(events.unlockEvent, (std::vector<bool>{true, false, true}));
  // The first event has to be a support, which is locked, so nothing appears. The attempt is still
  // counted, and that is what lets the next cool-down end in a weighted pick instead of trying the
  // support again.
  events.StartFirstEvent();
  EXPECT_FALSE(events.IsActive.Value());
  EXPECT_EQ(user.GetRecordCount(Count::FirstSuddenEvent), 1);
  EXPECT_EQ(events.coolTimer, 1);
  // With the support locked the running sums are 50 and 70, so 60 falls to the shuttle. The 599
  // ticks follow one second already counted.
  draws = {60};
  Tick(599);
  ASSERT_TRUE(events.IsActive.Value()) << "the next cool-down gives a weighted pick";
  EXPECT_EQ(Data().index, 3) << "50 and 20: d 60 is the shuttle";
  EXPECT_EQ(events.RemainTime.Value(), 45);

  // The support opens later: its watch unlocks it, and the kind counts from then on.
  flags[1]->SetValue(true);
  EXPECT_EQ(events.unlockEvent, (std::vector<bool>{true, true, true}));
}

TEST_F(SuddenEventTest, NothingRunsUntilAKindIsOpenAndAClosedOneOpensWithItsContent) {
  BuildTables();
  for (auto& f : flags) f->SetValue(false);
  events.Create();
  EXPECT_FALSE(events.IsContentOpen());
  // 700 seconds are more than a whole cool-down, but the timer stays at 0 while no kind is open.
  // The 600 ticks after the opening therefore start from nothing.
  Tick(700);
  EXPECT_EQ(events.coolTimer, 0);
  flags[2]->SetValue(true);
  EXPECT_TRUE(events.IsContentOpen());
  PastTheFirst();
  Tick(600);
  EXPECT_TRUE(events.IsShuttleEvent()) << "the only open kind";
  EXPECT_EQ(events.GetShuttleStudentCount(), 10);
  // The ability is added to the 10 students of the row at each call, giving 14 for an event that
  // is already showing.
  abilities[AbilityType::Main_Reward_SchoolBus] = 4;
  EXPECT_EQ(events.GetShuttleStudentCount(), 14);
}

TEST_F(SuddenEventTest, AnAcceptedRallyRunsItsTimeLessTheStonesThenWaitsForItsResult) {
  BuildTables();
  events.Create();
  PastTheFirst();
  ASSERT_EQ(PickWith(0), 1);
  EXPECT_TRUE(events.IsRallyEvent());
  // The ability is a percentage of the time passed in: 10 percent of 300 is 30 seconds. It belongs
  // to kind 1, so kind 3 gets 0.
  abilities[AbilityType::Main_Time_SuddenEvent1] = 10;
  EXPECT_EQ(events.GetAbilityTime(1, 300), 30);
  EXPECT_EQ(events.GetAbilityTime(3, 300), 0);
  Tick(5);
  // Accepting replaces the 55 seconds left of the offer with the run time. One second is added
  // because a tick follows at once: 300 + 1 - 30 = 271, then 270 is shown. The call also stores
  // both rewards and the fame range in the record.
  events.StartFameEvent(BigInteger(500), BigInteger(900), 105, 130);
  EXPECT_TRUE(events.IsAccept.Value());
  EXPECT_TRUE(Data().isAccept);
  EXPECT_FLOAT_EQ(events.curMaxTime, 271.0f) << "300 + 1 - 30";
  EXPECT_EQ(events.RemainTime.Value(), 270) << "after the immediate tick";
  EXPECT_EQ(Data().targetFameMin, 105);
  EXPECT_EQ(Data().targetFameMax, 130);
  ASSERT_EQ(Data().rewardList.size(), 2u);
  EXPECT_EQ(Data().rewardList[0].value, BigInteger(500));
  EXPECT_EQ(Data().rewardList[1].value, BigInteger(900));

  Tick(270);
  EXPECT_FALSE(events.GetRewardTime.Value());
  // As with an offer, the run ends on the tick below 0. An accepted rally is not closed then but
  // switches to reward time, and it stays active until GetReward.
  Tick(1);
  EXPECT_TRUE(events.GetRewardTime.Value());
  EXPECT_TRUE(Data().getRewardTime);
  EXPECT_TRUE(events.IsActive.Value()) << "the result waits";
  Tick(3);
  EXPECT_EQ(events.RemainTime.Value(), -4) << "the countdown goes on below 0";
  EXPECT_EQ(Data().remainTime, -4);
  EXPECT_FLOAT_EQ(events.RemainPercent.Value(), -4.0f / 271.0f);
  EXPECT_EQ(events.coolTimer, 1) << "the cool-down stands while an event is shown";

  // Collecting clears the event: flags, countdown, bar and index. The last index has to survive,
  // since the next pick uses it to leave the rally out.
  events.GetReward(true);
  EXPECT_FALSE(events.IsActive.Value());
  EXPECT_FALSE(events.GetRewardTime.Value());
  EXPECT_FALSE(events.IsAccept.Value());
  EXPECT_EQ(events.RemainTime.Value(), 0);
  EXPECT_FLOAT_EQ(events.RemainPercent.Value(), 0.0f);
  EXPECT_EQ(Data().index, -1);
  EXPECT_EQ(Data().lastIndex, 1);
  EXPECT_EQ(Data().targetFameMin, 105) << "the fame range stays";
  // One event is sent for the whole rally, carrying the stage, the fame 345 as lv, and the kind.
  const auto& sent = KrAnalyticsProp::Record();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(KrAnalyticsProp::Describe(sent[0]), "Analytics event m_sudden_event stage=2 lv=345 idx=1 types=1");
}

TEST_F(SuddenEventTest, AnUnansweredRallyEndsAndTutorialsAndTheManagerUnlockHoldTheCountdown) {
  BuildTables();
  events.Create();
  PastTheFirst();
  ASSERT_EQ(PickWith(0), 1);
  Tick(10);
  EXPECT_EQ(events.RemainTime.Value(), 50);
  // 30 ticks under the tutorial and 30 under the manager unlock leave the countdown at 50. Both
  // are longer than half the time left, so together they would have ended the offer if they had
  // counted.
  tutorial = true;
  Tick(30);
  tutorial = false;
  events.IsPlayManagerUnlock = true;
  Tick(30);
  events.IsPlayManagerUnlock = false;
  EXPECT_EQ(events.RemainTime.Value(), 50);
  Tick(50);
  EXPECT_TRUE(events.IsActive.Value());
  Tick(1);
  EXPECT_FALSE(events.IsActive.Value()) << "not accepted: no reward time";
  EXPECT_FALSE(events.GetRewardTime.Value());
  // An offer that runs out keeps its kind in the record, unlike a collected rally, whose index
  // goes back to -1. No analytics event is sent for it.
  EXPECT_EQ(Data().index, 1);
  EXPECT_TRUE(KrAnalyticsProp::Record().empty());
}

TEST_F(SuddenEventTest, CreateRestoresTheSavedEventAndMeasuresTheBarAgainstTheTimeLeft) {
  BuildTables();
  PastTheFirst();
  Data().isActive = true;
  Data().index = 3;
  Data().lastIndex = 3;
  // Create adds a second to the saved 50 to make up for the tick it runs itself, so no time is
  // lost by restoring. The bar's full time is that 51, and not the 45 seconds of the shuttle's
  // row.
  Data().remainTime = 50;
  events.coolTimer = 123;
  events.Create();
  EXPECT_EQ(events.coolTimer, 123) << "not reset";
  EXPECT_TRUE(events.IsActive.Value());
  EXPECT_FLOAT_EQ(events.curMaxTime, 51.0f);
  EXPECT_EQ(events.RemainTime.Value(), 50) << "one more second, then the tick";
  EXPECT_FLOAT_EQ(events.RemainPercent.Value(), 50.0f / 51.0f);

  // A rally waiting for its result is shown though its offer flag is off.
  Data() = SuddenEventData();
  Data().getRewardTime = true;
  Data().index = 1;
  Data().remainTime = -8;
  events.Create();
  EXPECT_TRUE(events.IsActive.Value());
  EXPECT_TRUE(events.GetRewardTime.Value());
  EXPECT_EQ(events.RemainTime.Value(), -8);

  // A saved type the table no longer has ends at its countdown, unanswered.
  Data() = SuddenEventData();
  Data().isActive = true;
  // Accepted is set on purpose: an accepted rally would pass to reward time at its end, but kind 9
  // has no row and simply closes.
  Data().isAccept = true;
  Data().index = 9;
  Data().remainTime = 2;
  events.Create();
  Tick(2);
  EXPECT_TRUE(events.IsActive.Value());
  Tick(1);
  EXPECT_FALSE(events.IsActive.Value());
  EXPECT_FALSE(events.GetRewardTime.Value());
}

TEST_F(SuddenEventTest, OnStageOneEventsWaitForTheFirstUntilTheSecondMissionIsPastItsThirdStep) {
  BuildTables();
  user.mainData->CurStageIdx = 1;
  // The first mission is already at 5 and the second at 3. Events are still held, so it is the
  // second mission's step that counts, and 3 is not yet past it.
  for (int order : {5, 3}) {
    auto mission = std::make_shared<MissionData>();
    mission->activeOrder.SetValue(order);
    stage->MissionDataList.push_back(mission);
  }
  events.Create();
  EXPECT_FALSE(events.startSuddenEvent);
  Tick(700);
  EXPECT_EQ(events.coolTimer, 0);
  EXPECT_FALSE(events.IsActive.Value());

  // The mission that asks for the first event starts it at once, with a second of the next cool-down counted.
  events.StartFirstEvent();
  EXPECT_TRUE(events.IsSupportEvent());
  EXPECT_EQ(events.coolTimer, 1);

  // Once the first is counted, or the mission has moved on, events run from the start.
  events.Create();
  EXPECT_TRUE(events.startSuddenEvent);
  user.ResetRecordCount(Count::FirstSuddenEvent);
  stage->MissionDataList[1]->activeOrder.SetValue(4);
  events.Create();
  EXPECT_TRUE(events.startSuddenEvent);
}

// Without a cool-down value neither 2000 ticks nor a direct call makes an event. Create runs twice
// to show that the warning is not repeated.
TEST_F(SuddenEventTest, AMissingCoolDownIsReportedOnceAndMakesNoEvent) {
  BuildTables(0);
  events.Create();
  events.Create();
  Tick(2000);
  EXPECT_FALSE(events.IsActive.Value());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("sudden_event_cooltime"), std::string::npos) << warnings[0];
  events.StartFirstEvent();
  EXPECT_FALSE(events.IsActive.Value());
}

// An offer of 0 seconds is still shown once, since an event closes below 0 and not at 0. The next
// tick takes it to -1, where the bar would divide by a full time of 0.
TEST_F(SuddenEventTest, AnOfferOfNoTimeShowsAnEmptyBar) {
  Event(1, 0, 0, 300);
  Event(2, 100, 0, 0);
  Event(3, 0, 0, 0);
  DefineRow("sudden_event_cooltime", 1, 10);
  tables.Load();
  events.Create();
  PastTheFirst();
  ASSERT_EQ(PickWith(0), 2);
  Tick(1);
  EXPECT_FALSE(events.IsActive.Value());
  EXPECT_FLOAT_EQ(events.RemainPercent.Value(), 0.0f) << "a full time of 0 reads empty, not -1 / 0";
}

TEST_F(SuddenEventTest, AKindWithoutItsRowMakesNoEventAndBringsNoStudents) {
  Event(1, 50, 60, 300);
  DefineRow("sudden_event_cooltime", 1, 10);
  tables.Load();
  events.Create();
  // The unlock list has one entry for each table row, so it is shorter here than the three known
  // kinds.
  EXPECT_EQ(events.unlockEvent, (std::vector<bool>{true}));
  EXPECT_EQ(events.GetShuttleStudentCount(), 0);
  events.StartFirstEvent();
  EXPECT_FALSE(events.IsActive.Value()) << "the first event needs the support row";
  EXPECT_EQ(user.GetRecordCount(Count::FirstSuddenEvent), 1);
  // The failed first attempt was counted, so the second call makes a weighted pick, and the rally
  // is the one row to choose from.
  events.StartFirstEvent();
  EXPECT_TRUE(events.IsRallyEvent());
  // The record is given a kind without a row while the rally's offer is active. The accept must
  // then leave both the flag and the reward list untouched.
  Data().index = 4;
  events.StartFameEvent(BigInteger(1), BigInteger(2), 1, 2);
  EXPECT_FALSE(events.IsAccept.Value()) << "no row: nothing is accepted";
  EXPECT_TRUE(Data().rewardList.empty());
}

}  // namespace
}  // namespace Kestrune
