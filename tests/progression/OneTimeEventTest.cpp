// The one-time point event over a small fixture: two event rows, four reward levels (0 to 3), a stage with one
// room of each kind, a device clock set by hand and no game root (the queued flows run at once, no HUD).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/ContentsOpenSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/PlayerDataWorld.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "progression/OneTimeEventSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Type = OneTimeEventSystem::AddPointType;

// Takes the one-time event from its start to its replacement, with time moved by hand and results
// read from the save records, warnings and logged calls. Points are banked in SavePoint, and
// FeedEnemy moves them into Point until a level is reached, which makes that level's step
// claimable. Claiming a step sets its flag in GetStepReward. When the time runs out or the last
// step is claimed, a new record goes to the front of the user's list. SetUp builds small tables
// with known numbers and leaves the call of Init to the tests, because several of them first
// prepare the state it finds.
class OneTimeEvent : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a zero offset local time equals UTC, so the expected end times do not depend on the
    // time zone of the machine.
    clock->SetFixedOffset(TimeSpan(0));
    clock->SetLocalNow(DateTime(2026, 3, 10, 15, 20, 0));
    engine::DeviceClock::Set(clock);
    // standardTime is static, so a value set by an earlier test would otherwise carry over into
    // this one.
    TimeSystem::standardTime = DateTime();
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
    });
    w.Define("onetime_event_term", 7);
    // The number in the key is the enum value plus one. MagicTree is logged as place 2 and takes
    // key 03, worth 3; PromoteStudent is place 4 and takes key 05, worth 1.
    const int points[] = {2, 1, 3, 2, 1, 2};
    for (int i = 0; i < 6; ++i) {
      const std::string key = "onetime_event_get_currency_0" + std::to_string(i + 1);
      // A derived fixture can name a key to leave out. Its constructor runs before SetUp, so the
      // name is already set here.
      if (key != missingKey) w.Define(key, points[i]);
    }
    for (int key : {1, 2}) {
      auto& row = playertest::AddRow<Onetime_Event>(w.tables, std::to_string(key));
      row.set_index(key);
      row.set_need_currency_index(99);
    }
    // Level 0 needs 4 points, then 5 and 6; level 2 is sold by shop row 17 and level 3 by 18.
    const int counts[] = {4, 5, 6, 7}, shops[] = {0, 0, 17, 18};
    // Level 1 pays money and gems; 2 the chosen legendary manager; 3 an item worth money, money and an item
    // that is not money.
    const std::vector<int> types[] = {{}, {1, 1}, {4}, {2, 1, 2}};
    // Types, indices and values run in parallel, one position per reward. Level 3 therefore holds
    // two of item 50, 10 of money and seven of item 51.
    const std::vector<int> indices[] = {{}, {1, 2}, {999}, {50, 1, 51}};
    const std::vector<int> values[] = {{}, {100, 5}, {3}, {2, 10, 7}};
    for (int level = 0; level <= 3; ++level) {
      auto& row = playertest::AddRow<Onetime_Event_Reward>(w.tables, std::to_string(level));
      row.set_level(level);
      row.set_mission_count(counts[level]);
      row.set_shop_index(shops[level]);
      row.set_reward_type(types[level]);
      row.set_reward_index(indices[level]);
      row.set_reward_value(values[level]);
    }
    // Item 50 counts as three incomes of money, so the two in level 3 come to 3 * 2 = 6 incomes.
    // Item 51 is the one that StepRewards skips.
    w.Item(50, 1, 3);
    w.Item(51, 2, 1);
    // The managers a step can grant. The 999 in the row of level 2 is neither of them, so an index
    // of 901 or 902 in a result cannot have come from the reward row.
    for (int legend : {901, 902}) playertest::AddRow<Legendary_Manager_Info>(w.tables, std::to_string(legend)).set_index(legend);
    for (int shop : {17, 18}) playertest::AddRow<Shop_Data>(w.tables, std::to_string(shop)).set_index(shop);
    w.tables.Load();
    // These two numbers come back in the analytics lines as stage=2 lv=50.
    w.MainStage(2, 50);
    StageData& stage = *w.user.mainData->StageData;
    auto room = std::make_shared<ClassData>();
    for (int i = 0; i < 3; ++i) room->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(1));
    // 19 is one short of a multiple of ten, so the next level up is one that earns a point.
    room->levelProp[Config::ClassLevelIndexStep]->SetValue(19);
    stage.ClassDataList.push_back(room);
    stage.HouseDataList.push_back(std::make_shared<HouseData>());
    stage.AdmissionData = std::make_shared<AdmissionData>();
    GameSystems::Current().ContentsOpenSystem = &contents;
    Open(true);
    // Notes the signal of a typed source, which is sent even when its points are then dropped, as
    // the MagicTree case shows.
    events.OnAddPoint.Connect([this](Type type) { typed.push_back(type); });
    KrAnalyticsProp::ClearRecord();
  }
  // The log subscription and the device clock are both global. The callback captures this fixture,
  // and a clock left in place would freeze the time for later tests.
  void TearDown() override {
    engine::Log::Unsubscribe(logId_);
    engine::DeviceClock::Set(nullptr);
  }

  void Open(bool open) { contents.GetOpenProperty(ContentsOpenIndex::OneTime)->SetValue(open); }
  std::vector<std::shared_ptr<OneTimeEventSaveData>>& Records() { return w.user.OneTimeEvents; }
  // Inserts at the front because the list is kept newest first. The returned pointer lets a test
  // check by identity whether Init resumed this very record.
  std::shared_ptr<OneTimeEventSaveData> Record(int idx, int row, DateTime end, std::vector<bool> steps) {
    auto record = std::make_shared<OneTimeEventSaveData>();
    record->Idx = idx;
    record->TableDataIndex = row;
    record->EndDate = end;
    record->GetStepReward = std::move(steps);
    Records().insert(Records().begin(), record);
    return record;
  }
  // Dereferences without a check, so an event has to be running before a test calls this.
  OneTimeEventSaveData& Cur() { return *events.CurUserData; }
  // The analytics events sent, as "name k=v ...".
  std::vector<std::string> Events(const std::string& prefix = "m_onetime") const {
    std::vector<std::string> out;
    for (const auto& line : w.calls)
      if (line.rfind("event " + prefix, 0) == 0) out.push_back(line.substr(6));
    // The loop above keeps lines that start with "event " plus the prefix, and drops those first
    // six characters from each.
    return out;
  }
  // A running event at `level` with `banked` points.
  void Running(int level, int banked) {
    // Init has to come first, since it provides the record that the next lines overwrite. The
    // calls are cleared last, so Events() afterwards shows only what the test itself caused.
    events.Init();
    Cur().Level.SetValue(level);
    Cur().Point.SetValue(0);
    Cur().SavePoint.SetValue(banked);
    w.calls.clear();
  }
  StageData& Stage() { return *w.user.mainData->StageData; }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playertest::PlayerDataWorld w;
  TutorialSystem tutorial;
  // Members are initialised in declaration order, so this one has to stay below the members it is
  // built from.
  ContentsOpenSystem contents{w.tables, w.user, tutorial};
  OneTimeEventSystem& events = w.oneTime;
  std::vector<Type> typed;
  std::vector<std::string> warnings;
  // A point row the fixture leaves out.
  std::string missingKey;

 private:
  int logId_ = 0;
};

// ---------------------------------------------------------------- choosing and starting

TEST_F(OneTimeEvent, TheFirstEventStartsSilentlyOnTheFirstRowAndEndsAtNineAfterTheTerm) {
  // The three times of day fall on the same date and must give the same end: 10 March plus 7 days,
  // at nine.
  struct Case {
    int hour, minute;
  } cases[] = {{15, 20}, {0, 0}, {23, 59}};
  for (const Case& c : cases) {
    // Removes the record of the previous case, which Init would otherwise find and resume.
    Records().clear();
    clock->SetLocalNow(DateTime(2026, 3, 10, c.hour, c.minute, 0));
    events.Init();
    ASSERT_NE(events.CurEvent, nullptr);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(events.CurUserData, Records()[0]);
    EXPECT_EQ(Cur().Idx, 1);
    EXPECT_EQ(Cur().TableDataIndex, 1) << "no row 0: the table's first";
    EXPECT_EQ(Cur().EndDate, DateTime(2026, 3, 17, 9, 0, 0)) << c.hour << ":" << c.minute;
    // Step 0 has no reward and counts as claimed from the start, so it cannot keep an event from
    // being finished.
    EXPECT_EQ(Cur().GetStepReward, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(events.MaxLevel, 3);
    EXPECT_EQ(events.CurRewardDict.size(), 4u);
    EXPECT_TRUE(events.IsEnableEnter());
  }
  // The last case left the clock at 23:59, so the time is put back before the remainder is
  // checked.
  clock->SetLocalNow(DateTime(2026, 3, 10, 15, 20, 0));
  events.UpdateOneSeconds();
  // Seven days less 15 hours plus 9 is 162 hours; less 20 minutes that is 9700 minutes, or 582000
  // seconds.
  EXPECT_EQ(events.RemindTimeProp.Value(), ((7 * 24 - 15 + 9) * 60 - 20) * 60);
}

// Init and five further starts make six events, one more than the list keeps. With two rows in the
// table, the row after 2 is 1 again.
TEST_F(OneTimeEvent, EventsCycleThroughTheRowsAndTheListKeepsTheNewestFive) {
  events.Init();
  std::vector<int> rows{Cur().TableDataIndex};
  for (int i = 0; i < 5; ++i) {
    events.StartNewOneTime();
    rows.push_back(Cur().TableDataIndex);
  }
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  ASSERT_EQ(Records().size(), 5u);
  std::vector<int> idx;
  for (const auto& r : Records()) idx.push_back(r->Idx);
  EXPECT_EQ(idx, (std::vector<int>{6, 5, 4, 3, 2})) << "newest first, the first event dropped";
}

// The saved record has Idx 3, so 3 afterwards means it was resumed and 4 means a new event took
// over. Having every step claimed ends an event even with time left. The expired record was on row
// 2, so its follower wraps to row 1; the unknown row 9 also leads to row 1, with a warning.
TEST_F(OneTimeEvent, AtStartUpARecordIsResumedEndedOrClearedAndTheNextTakesTheFollowingRow) {
  const DateTime later(2026, 3, 12, 9, 0, 0), past(2026, 3, 9, 9, 0, 0);
  struct Case {
    const char* what;
    int row;
    DateTime end;
    std::vector<bool> steps;
    int idx, nextRow;
    bool warned;
  } cases[] = {
      {"running", 1, later, {true, true, false, false}, 3, 1, false},
      {"expired and unfinished", 2, past, {true, false, false, false}, 4, 1, false},
      {"every step claimed", 1, later, {true, true, true, true}, 4, 2, false},
      {"its row gone", 9, later, {true, false, false, false}, 4, 1, true},
  };
  for (const Case& c : cases) {
    Records().clear();
    warnings.clear();
    auto saved = Record(3, c.row, c.end, c.steps);
    events.Init();
    ASSERT_NE(events.CurUserData, nullptr) << c.what;
    EXPECT_EQ(Cur().Idx, c.idx) << c.what;
    EXPECT_EQ(Cur().TableDataIndex, c.nextRow) << c.what;
    // Compares pointers, so a resumed event must be the saved object itself and not a new record
    // with equal contents.
    EXPECT_EQ(events.CurUserData == saved, c.idx == 3) << c.what;
    EXPECT_EQ(!warnings.empty(), c.warned) << c.what;
    if (c.idx != 3) {
      EXPECT_EQ(Cur().EndDate, DateTime(2026, 3, 17, 9, 0, 0)) << c.what << ": its own end";
      EXPECT_EQ(Records().size(), 2u);
    }
  }
}

// Init runs once, while locked, and is not called again: the change of the open property alone has
// to start the event. Points offered in between must not create a record.
TEST_F(OneTimeEvent, WhileLockedNothingRunsAndTheUnlockStartsTheFirstEvent) {
  Open(false);
  events.Init();
  EXPECT_EQ(events.CurEvent, nullptr);
  EXPECT_TRUE(Records().empty());
  events.AddPoint(5, false);
  EXPECT_TRUE(Records().empty());
  Open(true);
  ASSERT_NE(events.CurUserData, nullptr);
  EXPECT_EQ(Cur().Idx, 1);
}

// One second before nine the event still runs with 1 second left, and one second after nine it is
// replaced. The new end is counted from the new start, 17 March plus 7 days.
TEST_F(OneTimeEvent, TheTickEndsTheEventOnceItsTimeHasPassedAndTheNextRunsWithItsOwnEnd) {
  events.Init();
  auto first = events.CurUserData;
  clock->SetLocalNow(DateTime(2026, 3, 17, 8, 59, 59));
  events.UpdateOneSeconds();
  EXPECT_EQ(events.CurUserData, first);
  EXPECT_EQ(events.RemindTimeProp.Value(), 1);
  clock->SetLocalNow(DateTime(2026, 3, 17, 9, 0, 1));
  events.UpdateOneSeconds();
  ASSERT_NE(events.CurUserData, first);
  EXPECT_EQ(Cur().Idx, 2);
  EXPECT_EQ(Cur().TableDataIndex, 2);
  EXPECT_EQ(Cur().EndDate, DateTime(2026, 3, 24, 9, 0, 0));
  // The clock has not moved, so this further tick must not end the new event as well.
  events.UpdateOneSeconds();
  EXPECT_EQ(Records().size(), 2u) << "one end per event";
}

// A list that is too short is filled up with unclaimed steps and one that is too long is cut, with
// the flags in front kept. A list of four, one flag per reward row, passes without a warning.
TEST_F(OneTimeEvent, SavedStepFlagsAreFittedToTheRewardRowsWithAWarning) {
  struct Case {
    std::vector<bool> saved, fitted;
  } cases[] = {
      {{true, true, false}, {true, true, false, false}},
      {{true, false, false, false, true}, {true, false, false, false}},
      {{true, false, false, false}, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    Records().clear();
    warnings.clear();
    Record(1, 1, DateTime(2026, 3, 12, 9, 0, 0), c.saved);
    events.Init();
    ASSERT_NE(events.CurUserData, nullptr);
    EXPECT_EQ(Cur().GetStepReward, c.fitted);
    EXPECT_EQ(warnings.size(), c.saved.size() == c.fitted.size() ? 0u : 1u);
  }
}

// ---------------------------------------------------------------- points

TEST_F(OneTimeEvent, TypedPointsFollowTheirDefineRowsAndAreLoggedWhileTheEventTakesThem) {
  Running(0, 0);
  events.AddPoint(Type::PromoteStudent);
  EXPECT_EQ(Cur().SavePoint.Value(), 1) << "no flight: at once";
  // The call is still logged with its 3 points and still signalled, although nothing reaches the
  // bank.
  events.AddPoint(Type::MagicTree);
  EXPECT_EQ(Cur().SavePoint.Value(), 1) << "a flight needs the HUD; without it the points are dropped";
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "m_onetime_cur stage=2 lv=50 event_type=1 place=4 cnt=1",
                          "m_onetime_cur stage=2 lv=50 event_type=1 place=2 cnt=3",
                      }));
  EXPECT_EQ(typed, (std::vector<Type>{Type::PromoteStudent, Type::MagicTree}));
  // No define row belongs to the value 9, so it is worth nothing.
  EXPECT_EQ(events.PointValue(static_cast<Type>(9)), 0);
}

// The two kinds of AddPoint are refused at level 3, and the refused typed one leaves no log line.
// A point reward goes through the user's SetReward and is banked all the same.
TEST_F(OneTimeEvent, AtTheLastLevelOrAfterTheEndNoSourceAddsButAPointRewardStillDoes) {
  Running(3, 0);
  events.AddPoint(Type::PromoteStudent);
  events.AddPoint(4, false);
  EXPECT_EQ(Cur().SavePoint.Value(), 0);
  EXPECT_TRUE(Events().empty());
  w.user.SetReward(Config::TypeCurrency, static_cast<int>(Config::CurrencyID::OneTimePoint), engine::BigInteger(6), false);
  EXPECT_EQ(Cur().SavePoint.Value(), 6);

  Running(1, 0);
  // Moves past the end on 17 March without a tick, so AddPoint has to compare the time itself.
  clock->SetLocalNow(DateTime(2026, 3, 18, 0, 0, 0));
  events.AddPoint(4, false);
  EXPECT_EQ(Cur().SavePoint.Value(), 0) << "ended, though the tick has not run yet";
}

class OneTimeEventWithoutAPointRow : public OneTimeEvent {
 protected:
  // Must happen in the constructor, because SetUp writes the define rows and runs before the test
  // body.
  OneTimeEventWithoutAPointRow() { missingKey = "onetime_event_get_currency_05"; }
};

TEST_F(OneTimeEventWithoutAPointRow, ItsSourceEarnsNothingWithAWarningNamingIt) {
  Running(0, 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("onetime_event_get_currency_05"), std::string::npos) << warnings[0];
  // PromoteStudent has enum value 4 and so depends on the key 05 that was left out.
  events.AddPoint(Type::PromoteStudent);
  EXPECT_EQ(Cur().SavePoint.Value(), 0);
}

// Each observed value delivers its current state on subscribing, and that first delivery must not
// count. Later a class step earns only on reaching a new ten: from 19, the levels 20 and 30 count,
// while 21 and 29 do not.
TEST_F(OneTimeEvent, TheStagesRoomsEarnPointsOnChangeButNotOnTheirFirstDelivery) {
  events.Init();
  EXPECT_TRUE(typed.empty()) << "subscribing counts nothing";
  auto& step = *Stage().ClassDataList[0]->levelProp[Config::ClassLevelIndexStep];
  step.SetValue(20);
  step.SetValue(21);
  step.SetValue(29);
  step.SetValue(30);
  EXPECT_EQ(typed, (std::vector<Type>{Type::ClassroomStep, Type::ClassroomStep}));
  typed.clear();
  Stage().ClassDataList[0]->levelProp[Config::ClassLevelIndexSeat]->SetValue(2);
  Stage().HouseDataList[0]->bed.SetValue(2);
  Stage().AdmissionData->AddSlot();
  EXPECT_EQ(typed, (std::vector<Type>{Type::AddFacilitySeat, Type::AddFacilitySeat, Type::AddFacilitySeat}));

  // A new stage record: Init follows its rooms and lets the old ones go.
  auto old = Stage().ClassDataList[0];
  Stage().ClassDataList.clear();
  events.Init();
  typed.clear();
  // 40 is a multiple of ten and would earn a point if the old room were still followed.
  old->levelProp[Config::ClassLevelIndexStep]->SetValue(40);
  EXPECT_TRUE(typed.empty());
}

// ---------------------------------------------------------------- feeding and steps

TEST_F(OneTimeEvent, FeedingMovesOnlyWhatIsBankedAndMissingAndALevelReachedStartsAtZero) {
  struct Case {
    int level, point, banked, count;
    int level2, point2, banked2;
  } cases[] = {
      {0, 0, 3, 1, 0, 1, 2},    // one point
      {0, 0, 0, 1, 0, 0, 0},    // nothing banked
      {0, 3, 5, 1, 1, 0, 4},    // the last point of level 0 (count 4)
      {0, 0, 2, 9, 0, 2, 0},    // more than banked: only the banked
      {1, 2, 9, 9, 2, 0, 6},    // more than missing: only the 3 missing
      {3, 0, 5, 1, 3, 0, 5},    // the last level takes nothing
  };
  for (const Case& c : cases) {
    Running(c.level, c.banked);
    // Set after Running, which puts Point back to zero.
    Cur().Point.SetValue(c.point);
    events.FeedEnemy(c.count);
    EXPECT_EQ(Cur().Level.Value(), c.level2) << c.level << "/" << c.point << "/" << c.banked << "/" << c.count;
    EXPECT_EQ(Cur().Point.Value(), c.point2) << c.level << "/" << c.point << "/" << c.banked << "/" << c.count;
    EXPECT_EQ(Cur().SavePoint.Value(), c.banked2) << c.level << "/" << c.point << "/" << c.banked << "/" << c.count;
  }
  // Level 2 needs 6 points, so this one call reaches level 3 and logs both the level gained and
  // the maximum.
  Running(2, 6);
  events.FeedEnemy(6);
  EXPECT_EQ(Events(), (std::vector<std::string>{"m_onetime_lv_up stage=2 lv=50 event_type=1 idx=3",
                                                "m_onetime_lv_max stage=2 lv=50 event_type=1"}));
}

TEST_F(OneTimeEvent, AReachedStepIsClaimableWithoutPointsAndTheLastClaimClearsTheEvent) {
  Running(1, 0);
  EXPECT_TRUE(events.IsEnableReward()) << "step 1 waits after level 1";
  // Claims step 1 while the bank is empty. No reached step is left open, so the next check is
  // false.
  events.SetReward(1);
  EXPECT_FALSE(events.IsEnableReward());
  // Level 1 needs 5 points and has none yet, so a bank of 5 is just enough.
  Cur().SavePoint.SetValue(5);
  EXPECT_TRUE(events.IsEnableReward()) << "enough to level up";

  // Jumps over the feeding, which is why no level-up line appears among the events below.
  Cur().Level.SetValue(3);
  for (int level : {2, 3}) events.SetReward(level);
  EXPECT_TRUE(events.IsAllRewarded());
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "m_onetime_mission_clear stage=2 lv=50 event_type=1 idx=1",
                          "m_onetime_mission_clear stage=2 lv=50 event_type=1 idx=2",
                          "m_onetime_mission_clear stage=2 lv=50 event_type=1 idx=3",
                          "m_onetime_mission_all_clear stage=2 lv=50 event_type=1 count=0",
                      }));
  // Held so that the record can still be compared after the current event has changed.
  auto cleared = events.CurUserData;
  events.CheckLastReward(2);
  EXPECT_EQ(events.CurUserData, cleared) << "only the last step clears";
  events.CheckLastReward(3);
  ASSERT_NE(events.CurUserData, nullptr);
  EXPECT_EQ(Cur().Idx, 2);
  // The new record went in at the front and moved the cleared one to the second place.
  EXPECT_EQ(Records()[1], cleared);
}

// Only the first visit logs the start, while the daily line is logged on both with a rising count.
// The purchase line carries the level less one, so levels 2 and 3 become 1 and 2.
TEST_F(OneTimeEvent, PageAndPurchaseLogs) {
  Running(0, 0);
  events.SendEnterLog();
  events.SendEnterLog();
  EXPECT_TRUE(Cur().isFirstOpen);
  EXPECT_EQ(Cur().enterCount, 2);
  events.SendPurchaseLog(2);
  events.SendPurchaseLog(3);
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "m_onetime_event_start stage=2 lv=50 count=1 event_type=1",
                          "m_onetime_enter_day stage=2 lv=50 event_type=1 count=1",
                          "m_onetime_enter_day stage=2 lv=50 event_type=1 count=2",
                          "m_onetime_purchase_1",
                          "m_onetime_purchase_2",
                      }));
}

// ---------------------------------------------------------------- step grants

TEST_F(OneTimeEvent, AStepsRewardsAreBuiltAsGrantedWithMoneyTimesIncomeAndTheChosenManager) {
  events.Init();
  const engine::BigInteger income = ProjectUtility::GetAcademyReward();
  using Reward = Config::RewardInfo;
  // Compares type, index and value position by position, so the order of the rewards matters too.
  auto same = [](const std::vector<Reward>& a, const std::vector<Reward>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].type != b[i].type || a[i].idx != b[i].idx || a[i].value != b[i].value) return false;
    return true;
  };
  EXPECT_TRUE(same(events.StepRewards(1, 0), {{1, 1, engine::BigInteger(100) * income}, {1, 2, engine::BigInteger(5)}}));
  EXPECT_TRUE(same(events.StepRewards(2, 902), {{4, 902, engine::BigInteger(3)}}));
  // Two of item 50 give 6 incomes and the money entry gives 10, so one reward of 16 incomes is
  // expected.
  EXPECT_TRUE(same(events.StepRewards(3, 0), {{1, 1, income * engine::BigInteger(3 * 2) + engine::BigInteger(10) * income}}))
      << "the item of money and the money make one reward; the other item is skipped";
  EXPECT_TRUE(events.StepRewards(9, 0).empty());
  // A manager index of 0 means none was chosen and one is drawn, so either legendary manager is
  // accepted.
  const auto random = events.StepRewards(2, 0);
  ASSERT_EQ(random.size(), 1u);
  EXPECT_TRUE(random[0].idx == 901 || random[0].idx == 902) << random[0].idx;
}

TEST_F(OneTimeEvent, AStepIsGrantedOnceWithItsFlagAlsoToARecordWhoseEventHasEnded) {
  Running(3, 0);
  const int gems = w.user.Cash.Value();
  auto granted = events.GrantStep(events.CurUserData, 1);
  ASSERT_EQ(granted.size(), 2u);
  EXPECT_EQ(w.user.Cash.Value(), gems + 5);
  EXPECT_TRUE(Cur().GetStepReward[1]);
  // The flag set by the first grant makes the second return nothing, and the gems below stay the
  // same.
  EXPECT_TRUE(events.GrantStep(events.CurUserData, 1).empty()) << "claimed already";
  EXPECT_EQ(w.user.Cash.Value(), gems + 5);

  // The event ends; its record is still paid for a step bought before.
  auto ended = events.CurUserData;
  clock->SetLocalNow(DateTime(2026, 3, 18, 0, 0, 0));
  events.UpdateOneSeconds();
  ASSERT_NE(events.CurUserData, ended);
  // Set on the old record after its event has ended: the grant takes the manager from the record
  // it is given, not from the current event.
  ended->ManagerIndex = 901;
  granted = events.GrantStep(ended, 2);
  ASSERT_EQ(granted.size(), 1u);
  EXPECT_EQ(granted[0].idx, 901);
  EXPECT_TRUE(ended->GetStepReward[2]);
  EXPECT_FALSE(Cur().GetStepReward[2]) << "not the new event's";
  // The ended record is still in the user's list and can be found by its Idx.
  EXPECT_EQ(events.FindRecord(ended->Idx), ended);
  // The payload joins the event's Idx and the level, here event 1 and step 2.
  EXPECT_EQ(OneTimeEventSystem::StepPayload(ended->Idx, 2), "onetime:1:2");
}

}  // namespace
}  // namespace Kestrune
