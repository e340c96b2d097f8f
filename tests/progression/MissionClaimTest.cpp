// Reported progress, the claim with its reward and event, the developer's clear and the queries, over the
// shipped tables with the stage record and the neighbours set by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/LegendManagerAbilityData.h"
#include "player/StageData.h"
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
using Type = MissionSystem::MissionType;

const Tables& Shipped() { return curvetest::ShippedTables(); }

// Fixture with a running stage-1 mission system: SetUp wires the neighbours and calls Init, so a
// test begins with the shipped queues built and only slot index 2 open. Tests then push their own
// rows to the front with Put, drive the system by reports or claims, and read the result back from
// the stage record, IsClear and the collected reports.
class MissionClaim : public progressiontest::ProgressionFixture {
 public:
  void SetUp() override {
    ProgressionFixture::SetUp();
    GameSystems::Current().UserData = &user;
    // The mission content is gated by these tutorial keys, so they must be in place before
    // contents.Init and missions.Init run; with the content locked, Init would build no queues.
    for (int key : {1, 2, 3}) user.Tutorial.Add(key);
    MissionSystem::Neighbours n;
    n.tables = &Shipped();
    n.user = &user;
    n.contents = &contents;
    n.economy = &economy;
    n.students = &students;
    n.shop = &shop;
    // Captures the fixture and reads bonus at each call, so a test can set bonus after SetUp and
    // still have it apply to the next claim. Other stats answer 0.
    n.legendStat = [this](LegendManagerStat stat) { return stat == LegendManagerStat::MissionGoldReward ? bonus : 0; };
    missions.SetNeighbours(n);
    missions.OnMissionReport.Connect([this](const MissionSystem::MissionReport& r) { reports.push_back(r); });
    // The order from here on matters: economy reads the stage index and record through its
    // lambdas, so both must be set before InitStageTableData, and the missions come last because
    // they ask contents whether they are open.
    user.mainData->CurStageIdx = 1;
    user.mainData->StageData = std::make_shared<StageData>();
    user.mainData->StageData->InitStageData(1, Shipped());
    economy.InitStageTableData(1);
    contents.Init();
    missions.Init();
  }

  StageData& Stage() { return *user.mainData->StageData; }
  MissionData& Record(int slot) { return *Stage().MissionDataList[static_cast<size_t>(slot)]; }
  // Makes `row` the current mission of open slot `slot`, its record at `progress`.
  void Put(int slot, const Mission_DataData& row, int progress = 0) {
    missions.SlotEnable[static_cast<size_t>(slot)].SetValue(true);
    missions.missionQueue[static_cast<size_t>(slot)].push_front(&row);
    Record(slot).activeType.SetValue(row.mission_type());
    Record(slot).activeOrder.SetValue(row.order());
    Record(slot).activeValue.SetValue(BigInteger(progress));
    missions.Subscribe(slot);
  }
  // Slot numbers join stage and place: 11 to 13 are the three slots of stage 1, while the queues
  // and records are indexed 0 to 2. Order 99 makes a test row easy to tell from the shipped ones,
  // which start at 1.
  static Mission_DataData Row(int slot, Type type, int object, int goal, int rewardIdx = Config::IdCash,
                              int reward = 10) {
    Mission_DataData row;
    row.set_slot(slot), row.set_order(99), row.set_stage(1);
    row.set_mission_type(static_cast<int>(type));
    row.set_mission_object_index(object);
    row.set_mission_goal(BigInteger(goal));
    row.set_mission_reward_type(Config::TypeCurrency), row.set_mission_reward_index(rewardIdx);
    row.set_mission_reward_value(reward);
    return row;
  }
  bool Cleared(int slot) { return missions.IsClear[static_cast<size_t>(slot)].Value(); }

  UserDataSystem user;
  TutorialSystem tutorial;
  ContentsOpenSystem contents{Shipped(), user, tutorial};
  StageSupportManager economy{Shipped(), [this] { return user.mainData->StageData; },
                              [this] { return user.mainData->CurStageIdx; }};
  StudentSystem students{Shipped(), user};
  ShopSystem shop{Shipped(), {}};
  // Declared after the neighbours it holds pointers to, so it is destroyed before them.
  MissionSystem missions;
  std::vector<MissionSystem::MissionReport> reports;
  int bonus = 0;
};

TEST_F(MissionClaim, ReportsAddToEveryOpenSlotOfTheirKindAndClearAtTheGoal) {
  const Mission_DataData box1 = Row(11, Type::BoxOpen, -1, 5), box3 = Row(13, Type::BoxOpen, -1, 5);
  const Mission_DataData box2 = Row(12, Type::BoxOpen, -1, 5);
  Put(0, box1);
  Put(2, box3);
  // Only the queue and the record type are set here, without SlotEnable or Subscribe, so the
  // closed slot is the one reason this matching row stays at 0.
  missions.missionQueue[1].push_front(&box2);  // slot 2 stays closed
  Record(1).activeType.SetValue(box2.mission_type());
  missions.UpdateMission(Type::BoxOpen, BigInteger(3), -1);
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(3));
  EXPECT_EQ(Record(2).activeValue.Value(), BigInteger(3));
  EXPECT_EQ(Record(1).activeValue.Value(), BigInteger(0)) << "a closed slot does not advance";
  // 3 + 4 would make 7, but the stored progress stops at the goal of 5.
  missions.UpdateMission(Type::BoxOpen, BigInteger(4), -1);
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(5)) << "held at the goal";
  EXPECT_TRUE(Cleared(0));
  EXPECT_TRUE(Cleared(2));
  EXPECT_FALSE(Cleared(1));
  // One entry for each UpdateMission call, not one for each slot that advanced: two calls moved
  // two slots and still give 2.
  EXPECT_EQ(reports.size(), 2u) << "every report is told";

  // A report about another grade adds nothing, but a mission already at its goal clears.
  const Mission_DataData promote = Row(11, Type::StudentPromote, 3, 5);
  // Slot index 0 was cleared just above, so the EXPECT_FALSE below also shows that a newly
  // attached head does not inherit the old cleared flag.
  Put(0, promote, 2);
  missions.UpdateMission(Type::StudentPromote, BigInteger(1), 2);
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(2));
  EXPECT_FALSE(Cleared(0));
  missions.UpdateMission(Type::StudentPromote, BigInteger(1), 3);
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(3));
  // Writing the value straight into the record leaves the flag alone. The next report, about grade
  // 2 rather than 3, adds nothing but still runs the goal check, and that sets the flag.
  Record(0).activeValue.SetValue(BigInteger(5));
  missions.UpdateMission(Type::StudentPromote, BigInteger(1), 2);
  EXPECT_TRUE(Cleared(0));

  // Kinds nothing counts, a locked or a finished system: nothing changes, the report is still told.
  const Mission_DataData power = Row(11, Type::PowerTotal, -1, 5);
  Put(0, power);
  missions.UpdateMission(Type::PowerTotal, BigInteger(9), -1);
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(0));
  const Mission_DataData box = Row(11, Type::BoxOpen, -1, 5);
  Put(0, box);
  // Each gate is tried by itself: isComplete goes back to false before isOpen is dropped. A single
  // check at the end covers both, since either report getting through would leave the value at 1.
  missions.isComplete.SetValue(true);
  missions.UpdateMission(Type::BoxOpen, BigInteger(1), -1);
  missions.isComplete.SetValue(false);
  missions.isOpen = false;
  missions.UpdateMission(Type::BoxOpen, BigInteger(1), -1);
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(0));
  EXPECT_EQ(reports.back().missionType, Type::BoxOpen);
}

TEST_F(MissionClaim, AClaimPaysOnceLogsItsEventAndStartsTheNextMission) {
  // The row names slot 12 but is put at index 2, so the logged slot of 2 cannot be the index plus
  // one, which would be 3.
  const Mission_DataData gems = Row(12, Type::BoxOpen, -1, 1, Config::IdCash, 10);
  Put(2, gems, 1);
  ASSERT_TRUE(Cleared(2));
  const BigInteger cash = user.GetCurrency(Config::IdCash);
  // Moves the start 90 seconds into the past, so the elapsed time in the event has a known lower
  // bound. The upper bound of 95 below leaves five seconds for a slow run.
  Record(2).activeStartTime = engine::DateTime::Now().AddTicks(-90 * engine::TimeSpan::TicksPerSecond);
  missions.GetReward(2, {});
  EXPECT_EQ(user.GetCurrency(Config::IdCash), cash + 10);
  // The first claim has already moved the slot to its next row, which is not cleared, so there is
  // nothing to pay.
  missions.GetReward(2, {});
  EXPECT_EQ(user.GetCurrency(Config::IdCash), cash + 10) << "a second claim pays nothing";

  std::vector<KrAnalyticsEvent> events;
  for (const auto& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_mission_clear") events.push_back(e);
  // Exactly one event after two claims: the refused one must not log either. Both this and the
  // size check below are ASSERTs because the code after them indexes into the lists.
  ASSERT_EQ(events.size(), 1u);
  const auto& p = events[0].parameters;
  ASSERT_EQ(p.size(), 6u);
  const std::vector<std::string> names = {"stage", "lv", "slot", "order", "time", "time2"};
  // The position of each parameter is checked along with its name, so reordering them fails here.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(p[i]._key, names[i]);
  EXPECT_EQ(p[0]._value, 1);
  EXPECT_EQ(p[2]._value, 2) << "slot 12 is the stage's second";
  EXPECT_EQ(p[3]._value, 99);
  EXPECT_GE(p[5]._value, 90);
  EXPECT_LE(p[5]._value, 95);
  // The slot goes on with its queue (the shipped rows after the one put in front).
  EXPECT_FALSE(Cleared(2));
  // The claimed row had order 99; reading 1 means it was popped and the record rewritten for the
  // shipped row behind it.
  EXPECT_EQ(Record(2).activeOrder.Value(), 1);
}

TEST_F(MissionClaim, AMoneyRewardGetsTheLegendBonusInBigIntegers) {
  // Percent on top of the reward: 1000 with a bonus of 15 pays 1000 * 115 / 100 = 1150. The cash
  // claim in the test above runs with bonus 0 and pays the plain value.
  bonus = 15;
  const Mission_DataData money = Row(13, Type::BoxOpen, -1, 1, Config::IdMoney, 1000);
  Put(2, money, 1);
  const BigInteger before = user.GetCurrency(Config::IdMoney);
  missions.GetReward(2, {});
  EXPECT_EQ(user.GetCurrency(Config::IdMoney), before + 1150);
}

TEST_F(MissionClaim, TheDevelopersClearCompletesAnOpenSlotAndBadSlotsAreRefusedWithAWarning) {
  // Works on the shipped head, with no row put in front: clearing raises the record's progress to
  // that row's goal as well as setting the flag.
  missions.ClearMission(2);
  EXPECT_TRUE(Cleared(2));
  EXPECT_EQ(Record(2).activeValue.Value(), missions.missionQueue[2].front()->mission_goal());
  missions.ClearMission(0);
  EXPECT_FALSE(Cleared(0)) << "slot 1 is closed on stage 1";
  // The indexes just below and just above the valid 0 to 2. Each of the two calls must warn once
  // and return before touching a queue, and warnings is emptied per index so the count of 2
  // belongs to that index alone.
  for (int bad : {-1, 3}) {
    warnings.clear();
    missions.ClearMission(bad);
    missions.GetReward(bad, {});
    EXPECT_EQ(warnings.size(), 2u) << bad;
  }
}

TEST_F(MissionClaim, QueriesReadOpenSlotsAndTheTablesOfKinds) {
  using F = Config::FacilityType;
  struct Case {
    Type type;
    F facility;
    int kind;
  };
  // Admission and sorting hat share one facility, and the second query tells them apart: 1 for
  // admission, 2 for the hat, 0 for every other kind listed. Kinds without a facility give None
  // and 0.
  for (const Case& c : {Case{Type::AdmissionAdd, F::AdmissionHat, 1}, Case{Type::SortingHatLevel, F::AdmissionHat, 2},
                        Case{Type::ClassTime, F::Class, 0}, Case{Type::HouseTime, F::House, 0},
                        Case{Type::CafeteriaTable, F::Cafeteria, 0}, Case{Type::PromoteFieldTime, F::Promote, 0},
                        Case{Type::LibrarySeat, F::Library, 0}, Case{Type::StorePayLevel, F::Store, 0},
                        Case{Type::SupervisorLevel, F::None, 0}, Case{Type::StudentPromote, F::None, 0},
                        Case{Type::GoldGet, F::None, 0}}) {
    EXPECT_EQ(MissionSystem::GetFacilityTypeByMissionType(c.type), c.facility) << static_cast<int>(c.type);
    EXPECT_EQ(MissionSystem::GetAdmissionOrHatByMissionType(c.type), c.kind) << static_cast<int>(c.type);
  }
  EXPECT_TRUE(MissionSystem::IsPromoteMission(Type::StudentPromoteField));
  EXPECT_FALSE(MissionSystem::IsPromoteMission(Type::ClassTime));
  EXPECT_TRUE(MissionSystem::IsStudentPromoteMission(Type::StudentPromote));
  EXPECT_TRUE(MissionSystem::IsSupervisorMission(Type::SupervisorLevel));

  // A closed slot's head is skipped; a cleared one is still the answer.
  const Mission_DataData marketing = Row(11, Type::MarketingCount, 1, 1), time = Row(12, Type::PromoteTime, 1, 100);
  // Slot index 0 is closed on a fresh stage 1, so the matching head is not found and the out
  // parameter keeps its nullptr.
  missions.missionQueue[0].push_front(&marketing);
  const Mission_DataData* row = nullptr;
  EXPECT_FALSE(missions.IsActiveRecruitMission(row));
  EXPECT_EQ(row, nullptr);
  missions.missionQueue[1].push_front(&time);
  EXPECT_FALSE(missions.IsActivePromoteMission(1, row)) << "slot 2 is closed";
  // Opens the slot and pushes the same row once more, so the head is again &time. Clear then shows
  // that a mission waiting for its claim still counts as active.
  Put(1, time);
  missions.Clear(1);
  EXPECT_TRUE(missions.IsActivePromoteMission(1, row));
  EXPECT_EQ(row, &time);
  // The row's object index is 1, so asking for 2 finds nothing even though the kind matches.
  EXPECT_FALSE(missions.IsActivePromoteMission(2, row));
  Put(0, marketing);
  EXPECT_TRUE(missions.IsActiveRecruitMission(row));
  // Compares addresses: the query hands back the queued pointer itself, not a copy of the row.
  EXPECT_EQ(row, &marketing);
  // Without a HUD the guides change nothing.
  missions.SetMissionUIFacility(F::Promote, true, 1);
  missions.SetMissionUISupervisor(true, -1);
}

}  // namespace
}  // namespace Kestrune
