// The stage mission slots over the shipped tables: which slots open, the queues and their saved records, the
// advance to the next row, and the progress source of each kind of mission.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/ProgressionFixture.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Type = MissionSystem::MissionType;

const Tables& Shipped() { return curvetest::ShippedTables(); }

// Fixture for slots, queues and progress sources. SetUp only wires the neighbours; a test picks
// its stage with EnterStage and then calls missions.Init itself, which lets it change tutorial
// keys or records before the queues are built. Progress is read from the stage record, where the
// mission system writes it.
class MissionSlots : public progressiontest::ProgressionFixture {
 public:
  void SetUp() override {
    ProgressionFixture::SetUp();
    GameSystems::Current().UserData = &user;
    for (int key : {1, 2, 3}) user.Tutorial.Add(key);
    MissionSystem::Neighbours n;
    n.tables = &Shipped();
    n.user = &user;
    n.contents = &contents;
    n.economy = &economy;
    n.students = &students;
    n.shop = &shop;
    missions.SetNeighbours(n);
  }
  void TearDown() override {
    ProgressionFixture::TearDown();
    // Fails any test that left an entry in errors, even if its own checks passed. The message part
    // is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  // A fresh record of stage `idx`, its curves and its content flags.
  StageData& EnterStage(int idx) {
    user.mainData->CurStageIdx = idx;
    user.mainData->StageData = std::make_shared<StageData>();
    user.mainData->StageData->InitStageData(idx, Shipped());
    economy.InitStageTableData(idx);
    contents.Init();
    return Stage();
  }
  StageData& Stage() { return *user.mainData->StageData; }
  MissionData& Record(int slot) { return *Stage().MissionDataList[static_cast<size_t>(slot)]; }
  // Gives nullptr for a slot whose queue has run out or was never built, so tests can check for an
  // empty slot without touching front().
  const Mission_DataData* Head(int slot) {
    const auto& queue = missions.missionQueue[static_cast<size_t>(slot)];
    return queue.empty() ? nullptr : queue.front();
  }
  // Makes `row` the current mission of slot 3 (index 2), its record at `progress`, and attaches its source.
  void Attach(const Mission_DataData& row, const BigInteger& progress = BigInteger(0)) {
    missions.missionQueue[2].push_front(&row);
    Record(2).activeType.SetValue(row.mission_type());
    Record(2).activeOrder.SetValue(row.order());
    Record(2).activeValue.SetValue(progress);
    missions.Subscribe(2);
  }
  // A row without a reward, since nothing in this fixture claims one. Slot 13 is the third slot of
  // stage 1, matching the index 2 that Attach uses.
  static Mission_DataData Row(Type type, int object, int goal) {
    Mission_DataData row;
    row.set_slot(13), row.set_order(99), row.set_stage(1);
    row.set_mission_type(static_cast<int>(type));
    row.set_mission_object_index(object);
    row.set_mission_goal(BigInteger(goal));
    return row;
  }
  BigInteger Progress(int slot = 2) { return Record(slot).activeValue.Value(); }
  bool Cleared(int slot = 2) { return missions.IsClear[static_cast<size_t>(slot)].Value(); }
  std::shared_ptr<ClassData> Class(int idx) { return Stage().GetClassData(idx); }
  // The element picks which of the class's levels changes, such as step or seat; they are separate
  // properties, and a mission watches just one of them.
  void SetLevel(const std::shared_ptr<ClassData>& c, int element, int level) {
    c->levelProp[static_cast<size_t>(element)]->SetValue(level);
  }

  UserDataSystem user;
  TutorialSystem tutorial;
  ContentsOpenSystem contents{Shipped(), user, tutorial};
  StageSupportManager economy{Shipped(), [this] { return user.mainData->StageData; },
                              [this] { return user.mainData->CurStageIdx; }};
  StudentSystem students{Shipped(), user};
  ShopSystem shop{Shipped(), {}};
  MissionSystem missions;
};

// ---- Slots, queues and records

TEST_F(MissionSlots, AFreshLaterStageOpensEverySlotAtItsFirstRowAndARestartKeepsTheSavedProgress) {
  EnterStage(2);
  // Taken before Init so that a start time stamped during Init can be told from one left unset.
  const engine::DateTime before = TimeSystem::GetCurTime();
  missions.Init();
  ASSERT_TRUE(missions.isOpen);
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(missions.SlotEnable[static_cast<size_t>(slot)].Value());
    ASSERT_NE(Head(slot), nullptr);
    // Slot numbers are stage times ten plus the place from 1, so index 0 on stage 2 holds rows of
    // slot 21.
    EXPECT_EQ(Head(slot)->slot(), 21 + slot);
    EXPECT_EQ(Head(slot)->order(), 1);
    EXPECT_EQ(missions.missionQueue[static_cast<size_t>(slot)].size(), 8u);
    EXPECT_EQ(Record(slot).activeOrder.Value(), 1);
    EXPECT_EQ(Record(slot).activeType.Value(), Head(slot)->mission_type());
    EXPECT_GE(Record(slot).activeStartTime, before);
  }
  EXPECT_FALSE(missions.isComplete.Value());

  // Slot 1's class-level mission has a saved progress; a restart (a new Init) keeps it and its start time.
  const engine::DateTime started = engine::DateTime(2026, 1, 2, 3, 4, 5);
  Record(1).activeStartTime = started;
  Record(1).activeValue.SetValue(BigInteger(1234));
  missions.Init();
  EXPECT_EQ(Record(1).activeValue.Value(), BigInteger(1234));
  EXPECT_EQ(Record(1).activeStartTime, started);
  EXPECT_EQ(Record(1).activeOrder.Value(), 1);

  // A record that does not match its row starts the row afresh.
  Record(0).activeType.SetValue(static_cast<int>(Type::BoxOpen));
  Record(0).activeValue.SetValue(BigInteger(7));
  missions.Init();
  EXPECT_EQ(Record(0).activeType.Value(), Head(0)->mission_type());
  EXPECT_EQ(Record(0).activeValue.Value(), BigInteger(0));
}

TEST_F(MissionSlots, InitRunsAgainWithoutASecondSubscriptionAndTakesTheNewRecords) {
  StageData& stage = EnterStage(3);
  missions.Init();
  // Baseline after the first Init. Subscriptions that were added rather than replaced would raise
  // this number with each of the four repeats below, and one coin earned would then count several
  // times.
  const size_t watchers = stage.Money.ObserverCount();
  std::vector<size_t> sources;
  for (const auto& group : missions.disposables) sources.push_back(group.Count());
  // Stage 3's second slot starts with a money mission, which is what makes the observer count of
  // Money say something about mission subscriptions.
  ASSERT_EQ(Head(1)->mission_type(), static_cast<int>(Type::GoldGet));
  for (int i = 0; i < 4; ++i) missions.Init();
  EXPECT_EQ(stage.Money.ObserverCount(), watchers);
  for (size_t slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(missions.disposables[slot].Count(), sources[slot]) << slot;
    // Without at least one source in each slot the equality above would hold trivially.
    EXPECT_GE(sources[slot], 1u) << slot;
  }

  // New records (as a tutorial restart makes them): the old ones are no longer written.
  auto old = stage.MissionDataList;
  stage.MissionDataList.clear();
  for (int i = 0; i < 3; ++i) stage.MissionDataList.push_back(std::make_shared<MissionData>());
  missions.Init();
  // The 500 must land in the new record only. The old one staying at 0 shows its subscription was
  // dropped, and the unchanged observer count shows it was replaced, not doubled.
  stage.Money.SetValue(stage.Money.Value() + 500);
  EXPECT_EQ(Record(1).activeValue.Value(), BigInteger(500));
  EXPECT_EQ(old[1]->activeValue.Value(), BigInteger(0));
  EXPECT_EQ(stage.Money.ObserverCount(), watchers);
}

TEST_F(MissionSlots, LockedMissionsBuildNothingUntilTheirContentOpens) {
  // Removed before EnterStage, so the contents are initialised with the mission content still
  // locked.
  user.Tutorial.Remove(2);
  EnterStage(2);
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::Mission));
  missions.Init();
  EXPECT_FALSE(missions.isOpen);
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Head(slot), nullptr);
  // Still -1: a locked Init leaves the record untouched and does not start the first row.
  EXPECT_EQ(Record(0).activeOrder.Value(), -1);
  missions.Init();  // a second wait replaces the first
  // Adding the key is the only trigger here. The content opens, the waiting mission system builds
  // its queues from that notification, and no further Init call is made.
  user.Tutorial.Add(2);
  ASSERT_TRUE(contents.IsOpen(ContentsOpenIndex::Mission));
  EXPECT_TRUE(missions.isOpen);
  ASSERT_NE(Head(0), nullptr);
  EXPECT_EQ(Record(0).activeOrder.Value(), 1);
}

// On stage 1 the slots open by the third slot's order: the first when it passes 2, the second when
// it passes 4. NextMission is called directly, which advances a slot without needing it cleared or
// claimed.
TEST_F(MissionSlots, StageOneOpensItsFirstSlotWhenTheThirdPassesOrderTwoAndItCountsAtOnce) {
  EnterStage(1);
  std::shared_ptr<ClassData> second = Class(102);
  ASSERT_TRUE(second);
  missions.Init();
  EXPECT_EQ(missions.SlotEnable[0].Value(), false);
  EXPECT_EQ(missions.SlotEnable[1].Value(), false);
  EXPECT_EQ(missions.SlotEnable[2].Value(), true);
  // Slot 1's first row is class 102's level; the class is closed, so it would wait for it.
  ASSERT_EQ(Head(0)->mission_type(), static_cast<int>(Type::ClassLevel));
  second->isOpen.SetValue(true);
  // Level 4 is reached while slot 1 is closed, so the value is not written yet. It is picked up
  // later, when the slot opens and its source reads the current level instead of waiting for the
  // next change.
  SetLevel(second, Config::ClassLevelIndexStep, 4);
  EXPECT_EQ(Progress(0), BigInteger(0)) << "a closed slot does not count";

  missions.NextMission(2);
  EXPECT_EQ(Record(2).activeOrder.Value(), 2);
  EXPECT_FALSE(missions.SlotEnable[0].Value());
  missions.NextMission(2);
  EXPECT_EQ(Record(2).activeOrder.Value(), 3);
  EXPECT_TRUE(missions.SlotEnable[0].Value());
  EXPECT_FALSE(missions.SlotEnable[1].Value());
  EXPECT_EQ(Progress(0), BigInteger(4)) << "counts the moment it opens";
  // Shows that the source stays subscribed after its first reading: the next level-up moves the
  // progress from 4 to 5.
  SetLevel(second, Config::ClassLevelIndexStep, 5);
  EXPECT_EQ(Progress(0), BigInteger(5));

  // The content missions open once slot 2 passes its order 2 (content 24 watches the record).
  EXPECT_FALSE(contents.IsOpen(ContentsOpenIndex::ContentMission));
  // Two more steps take the third slot from order 3 to 5, past the 4 that slot 2 waits for.
  missions.NextMission(2);
  missions.NextMission(2);
  EXPECT_TRUE(missions.SlotEnable[1].Value()) << "slot 3 past order 4";
  // From order 1 to 3, past the 2 that opens the content missions.
  missions.NextMission(1);
  missions.NextMission(1);
  EXPECT_EQ(Record(1).activeOrder.Value(), 3);
  EXPECT_TRUE(contents.IsOpen(ContentsOpenIndex::ContentMission));
}

TEST_F(MissionSlots, TheLastRowOfASlotLeavesItEmptyOnePastTheLastOrder) {
  EnterStage(2);
  missions.Init();
  // Stage 2 has eight rows in each slot, so eight steps use them all up. The order ends at 8 + 1 =
  // 9, the type becomes -1 and no subscription remains.
  for (int i = 0; i < 8; ++i) missions.NextMission(0);
  EXPECT_EQ(Head(0), nullptr);
  EXPECT_EQ(Record(0).activeOrder.Value(), 9);
  EXPECT_EQ(Record(0).activeType.Value(), -1);
  EXPECT_EQ(missions.disposables[0].Count(), 0u);
  missions.NextMission(0);  // nothing left to advance
  EXPECT_EQ(Record(0).activeOrder.Value(), 9);
  // A restart finds the slot finished.
  missions.Init();
  EXPECT_EQ(Head(0), nullptr);
  EXPECT_EQ(Record(0).activeType.Value(), -1);
  EXPECT_FALSE(missions.isComplete.Value());
  // Empties the other two slots, so the content mission is the one thing left that keeps
  // isComplete false.
  for (int i = 0; i < 8; ++i) missions.NextMission(1), missions.NextMission(2);
  EXPECT_FALSE(missions.isComplete.Value()) << "stage 2's content mission is still pending";
  // Puts the content mission past its last order. InitContentMission then looks at the record
  // again, and only with both conditions met does isComplete turn true.
  Stage().contentMissionData->activeOrder.SetValue(99);
  missions.InitContentMission();
  EXPECT_TRUE(missions.isComplete.Value()) << "no queue left and no content mission";
}

TEST_F(MissionSlots, ASlotOutsideTheThreeIsIgnoredWithAWarning) {
  EnterStage(2);
  missions.Init();
  // Each of the three calls must refuse an index just outside 0 to 2 with one warning, which gives
  // 3 per index. The order read at the end shows that no valid slot was advanced instead.
  for (int bad : {-1, 3}) {
    warnings.clear();
    missions.Subscribe(bad);
    missions.Clear(bad);
    missions.NextMission(bad);
    EXPECT_EQ(warnings.size(), 3u) << bad;
  }
  EXPECT_EQ(Record(0).activeOrder.Value(), 1);
}

// ---- The progress sources

struct SourceCase {
  const char* name;
  Type type;
  int object;
  int goal;
  std::function<void(MissionSlots&, StageData&)> before;  // before the source is attached
  std::function<void(MissionSlots&, StageData&)> play;    // what the player does then
  int progress;
  bool cleared;
};

// Named in the test's output by its case.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the MissionSlots fixture, so the case lambdas receive the test itself and
// can reach its helpers and neighbours.
class MissionSources : public MissionSlots, public ::testing::WithParamInterface<SourceCase> {};

// Init runs first, then the case's row goes in front of the shipped head of the open third slot
// and Attach replaces that head's source. An empty before or play is skipped.
TEST_P(MissionSources, TurnWhatTheyWatchIntoProgress) {
  const SourceCase& c = GetParam();
  StageData& stage = EnterStage(1);
  missions.Init();
  const Mission_DataData row = Row(c.type, c.object, c.goal);
  if (c.before) c.before(*this, stage);
  Attach(row);
  if (c.play) c.play(*this, stage);
  EXPECT_EQ(Progress(), BigInteger(c.progress));
  EXPECT_EQ(Cleared(), c.cleared);
  if (c.cleared) {
    // Once cleared, the slot must hold no subscription, so later changes in the stage cannot move
    // its progress.
    EXPECT_EQ(missions.disposables[2].Count(), 0u) << "a cleared mission stops counting";
  }
}

// A negative delta stands for spending, which a money mission must ignore.
void Earn(StageData& s, int delta) { s.Money.SetValue(s.Money.Value() + delta); }

// Money adds up rises only: 300, -500, 300 gives 600, and 600 + 700 is held at the goal of 1000.
// Levels are copied, so fame 150 against a goal of 100 gives 100. Admission, hat and campaign
// objects count from 1, so object 1 is list index 0 and object 0 watches nothing. Tables count two
// per level: level 3 gives 6. Buying NoAds fills an ad mission to its goal at once.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MissionSources,
    ::testing::
        Values(
            SourceCase{"MoneyRisesOnly", Type::GoldGet, -1, 1000, nullptr,
                       [](MissionSlots&, StageData& s) { Earn(s, 300), Earn(s, -500), Earn(s, 300); }, 600, false},
            SourceCase{"MoneyReachesGoal", Type::GoldGet, -1, 1000, nullptr,
                       [](MissionSlots&, StageData& s) { Earn(s, 600), Earn(s, 700); }, 1000, true},
            SourceCase{"Fame", Type::FameAchieve, -1, 100, nullptr,
                       [](MissionSlots&, StageData& s) { s.FamePoint.SetValue(150); }, 100, true},
            SourceCase{"RecruitLevelBelowGoal", Type::RecruitUpgrade, -1, 5, nullptr,
                       [](MissionSlots&, StageData& s) { s.RecruitLevel.SetValue(3); }, 3, false},
            SourceCase{"AdmissionSlotLevel", Type::AdmissionLevel, 1, 5, nullptr,
                       [](MissionSlots&, StageData& s) { s.AdmissionData->SlotLevelUp(0); }, 2, false},
            SourceCase{"AdmissionSlotZeroWatchesNothing", Type::AdmissionLevel, 0, 5, nullptr,
                       [](MissionSlots&, StageData& s) { s.AdmissionData->SlotLevelUp(0); }, 0, false},
            SourceCase{"AdmissionSlotsAlreadyThere", Type::AdmissionAdd, 3, 2,
                       [](MissionSlots&, StageData& s) { s.AdmissionData->AddSlot(), s.AdmissionData->AddSlot(); },
                       nullptr, 2, true},
            SourceCase{"AdmissionSlotsAdded", Type::AdmissionAdd, 3, 3, nullptr,
                       [](MissionSlots&, StageData& s) { s.AdmissionData->AddSlot(); }, 2, false},
            SourceCase{"HatSlotWaitsForItsSlot", Type::SortingHatLevel, 3, 5,
                       [](MissionSlots&, StageData& s) { s.SortingHatData->SlotLevelUp(0); },
                       [](MissionSlots&, StageData& s) {
                         // Levels up the first hat slot, which a mission on slot 3 must ignore.
                         s.SortingHatData->SlotLevelUp(0);
                         s.SortingHatData->AddSlot();
                         // The second added slot brings index 2 into being, and the mission's
                         // source can attach to it only now. It starts at level 1, so the two
                         // level-ups below bring the progress to 3.
                         s.SortingHatData->AddSlot();
                         s.SortingHatData->SlotLevelUp(2);
                         s.SortingHatData->SlotLevelUp(2);
                       },
                       3, false},
            SourceCase{"HatSlotZeroWatchesNothing", Type::SortingHatLevel, 0, 1, nullptr,
                       [](MissionSlots&, StageData& s) { s.SortingHatData->AddSlot(); }, 0, false},
            SourceCase{
                "ClosedClassCountsWhenItOpens", Type::ClassLevel, 102,
                10, [](MissionSlots& t, StageData&) { t.SetLevel(t.Class(102), Config::ClassLevelIndexStep, 6); },
                [](MissionSlots& t, StageData&) { t.Class(102)->isOpen.SetValue(true); }, 6, false},
            SourceCase{"OpenClassLevel", Type::ClassLevel, 101, 5, nullptr,
                       [](MissionSlots& t, StageData&) { t.SetLevel(t.Class(101), Config::ClassLevelIndexStep, 5); }, 5,
                       true},
            SourceCase{"SeatOfAClosedClassIsZero", Type::ClassSeat, 102, 3, nullptr,
                       [](MissionSlots& t, StageData&) { t.SetLevel(t.Class(102), Config::ClassLevelIndexSeat, 3); }, 0,
                       false},
            SourceCase{"SeatOfAnOpenClass", Type::ClassSeat, 101, 3, nullptr,
                       [](MissionSlots& t, StageData&) { t.SetLevel(t.Class(101), Config::ClassLevelIndexSeat, 3); }, 3,
                       true},
            SourceCase{"ClassOpens", Type::ClassOpen, 102, 1, nullptr,
                       [](MissionSlots& t, StageData&) { t.Class(102)->isOpen.SetValue(true); }, 1, true},
            SourceCase{"HouseOpens", Type::HouseOpen, 1001, 1, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetHouseData(1001)->isOpen.SetValue(true); }, 1, true},
            SourceCase{"HouseBeds", Type::HouseBed, 1001, 3, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetHouseData(1001)->bed.SetValue(2); }, 2, false},
            SourceCase{"HouseFurnitureBought", Type::HouseObjAllOpen, 1001, 2, nullptr,
                       [](MissionSlots&, StageData& s) {
                         // The goal is a number of pieces bought, not the whole room: two objects
                         // at level 1 meet a goal of 2.
                         s.GetHouseData(1001)->objDatas[0]->Level.SetValue(1);
                         s.GetHouseData(1001)->objDatas[1]->Level.SetValue(1);
                       },
                       2, true},
            SourceCase{"HouseFurnitureAllAtLevel", Type::HouseObjAllLevel, 1001, 5, nullptr,
                       [](MissionSlots&, StageData& s) {
                         auto& objects = s.GetHouseData(1001)->objDatas;
                         // Leaves out the last object. One piece below the level keeps the
                         // progress at 0, with no partial count.
                         for (size_t i = 0; i + 1 < objects.size(); ++i) objects[i]->Level.SetValue(5);
                       },
                       0, false},
            SourceCase{"HouseFurnitureLastReachesLevel", Type::HouseObjAllLevel, 1001, 5, nullptr,
                       [](MissionSlots&, StageData& s) {
                         // The goal of 5 is the level each piece must reach, not an amount to
                         // collect. Progress goes from 0 to 1 when the last piece gets there, and
                         // the mission clears at 1.
                         for (auto& object : s.GetHouseData(1001)->objDatas) object->Level.SetValue(5);
                       },
                       1, true},
            SourceCase{"CafeteriaTables", Type::CafeteriaTable, 1, 10, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetCafeteriaData(1)->tablelevel.SetValue(3); }, 6, false},
            SourceCase{"CafeteriaObject", Type::CafeteriaObjOpen, 1, 1, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetCafeteriaData()->objDatas[0]->Level.SetValue(1); }, 1,
                       true},
            SourceCase{"CampaignUses", Type::MarketingCount, 1, 2,
                       [](MissionSlots&, StageData& s) { s.MarketingData->countList[0]->SetValue(4); },
                       [](MissionSlots&, StageData& s) {
                         // The count stood at 4 when the source was attached, so only the step to
                         // 5 counts, and the progress is 1 rather than 5.
                         s.MarketingData->countList[0]->SetValue(5);
                         s.MarketingData->countList[0]->SetValue(0);  // the daily reset adds nothing
                       },
                       1, false},
            SourceCase{"CampaignZeroWatchesNothing", Type::MarketingCount, 0, 2, nullptr,
                       [](MissionSlots&, StageData& s) { s.MarketingData->countList[0]->SetValue(5); }, 0, false},
            SourceCase{"NoAdsBought", Type::AdWatchCount, -1, 5, nullptr,
                       [](MissionSlots& t, StageData&) { t.shop.NoAds.SetValue(true); }, 5, true},
            SourceCase{"StudentExpWaitsForItsRecord", Type::StudentExp, 10, 50, nullptr,
                       [](MissionSlots&, StageData& s) {
                         // Another student's record arrives first. The source must go on waiting
                         // instead of taking the first record added to the dictionary, or the
                         // progress would show 40.
                         auto other = std::make_shared<StudentLevelData>();
                         other->idx = 11;
                         other->exp.SetValue(40);
                         s.StudentDataDict.Set(11, other);
                         auto own = std::make_shared<StudentLevelData>();
                         own->idx = 10;
                         own->exp.SetValue(20);
                         // The record enters with 20 and rises to 30 afterwards. Ending at 30
                         // shows that the source both noticed the new record and subscribed to its
                         // experience, and did not add the two values up.
                         s.StudentDataDict.Set(10, own);
                         own->exp.SetValue(30);
                       },
                       30, false},
            SourceCase{"LibraryOpens", Type::LibraryOpen, 1, 1, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetLibraryData(1)->isOpen.SetValue(true); }, 1, true},
            SourceCase{"StoreOpens", Type::StoreOpen, 1, 1, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetStoreData(1)->isOpen.SetValue(true); }, 1, true},
            SourceCase{"StorePay", Type::StorePayLevel, 1, 4, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetStoreData(1)->payLevel.SetValue(4); }, 4, true},
            SourceCase{"PromotionPersons", Type::PromotePerson, 1, 4, nullptr,
                       [](MissionSlots&, StageData& s) { s.GetPromoteData(1)->levelProp[1]->SetValue(2); }, 2, false}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// No change is played here, so the result comes from Attach alone. Reported kinds clear when the
// saved progress has reached the goal, and so do watched kinds whose object does not exist, such
// as campaign 0 or 9. The last three kinds stay uncleared even at 5 of 5 or 9 of 5.
TEST_F(MissionSlots, ReportedAndUnwatchedKindsAreDoneOnAttachOnlyWhenTheirProgressReachedTheGoal) {
  EnterStage(1);
  missions.Init();
  struct Case {
    Type type;
    int object;
    int progress;
    bool cleared;
  };
  const Case cases[] = {
      {Type::BoxOpen, -1, 5, true},          {Type::BoxOpen, -1, 4, false},
      {Type::StudentPromote, 10, 5, true},   {Type::StudentPromoteField, 10, 5, true},
      {Type::AdWatchCount, -1, 5, true},     {Type::MarketingCount, 0, 5, true},
      {Type::MarketingCount, 9, 5, true},    {Type::AdmissionLevel, 0, 5, true},
      {Type::SortingHatLevel, -1, 5, true},  {Type::PowerTotal, -1, 5, false},
      {Type::PromoteFieldExp, -1, 9, false}, {Type::LuckyBeedStart, -1, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const Mission_DataData row = Row(c.type, c.object, 5);
    Attach(row, BigInteger(c.progress));
    EXPECT_EQ(Cleared(), c.cleared);
    EXPECT_EQ(Progress(), BigInteger(c.progress));
    // Takes the case's row out before it goes out of scope, since the queue holds only its
    // address.
    missions.missionQueue[2].pop_front();
  }
}

// For time missions lower is better, and the goal is in hundredths of a second: the mission clears
// when the room's time is at or under it. The library allows a small tolerance above the goal; the
// house does not.
TEST_F(MissionSlots, TimeMissionsPassAtTheGoalStrictOrWithTheTolerance) {
  EnterStage(1);
  missions.Init();
  StageData& stage = Stage();
  // Level 2 of each room, whose curve time is t: a goal 4 hundredths under t passes only with the tolerance.
  const float library = economy.GetLibraryTimeLevel(1, 2);
  const float house = economy.GetHouseTimeLevel(1001, 2);
  // More than ten hundredths leaves a positive goal after the 4 are taken off below.
  ASSERT_GT(library, 0.1f);
  ASSERT_GT(house, 0.1f);
  // Rounds the time to whole hundredths and lowers it: t = 2.50 with 4 gives 250 - 4 = 246, a goal
  // slightly faster than the room can manage.
  auto goalUnder = [](float t, int hundredths) { return static_cast<int>(t * 100.0f + 0.5f) - hundredths; };

  const Mission_DataData libraryRow = Row(Type::LibraryTime, 1, goalUnder(library, 4));
  Attach(libraryRow);
  EXPECT_FALSE(Cleared()) << "level 1 is slower";
  stage.GetLibraryData(1)->timeLevel.SetValue(2);
  EXPECT_TRUE(Cleared());
  // The stored progress is the time in hundredths with the fraction cut off, not rounded, so the
  // expected value goes through the same conversion to double.
  EXPECT_EQ(Progress(), BigInteger(static_cast<int64_t>(static_cast<double>(library) * 100.0)));
  missions.missionQueue[2].pop_front();

  const Mission_DataData houseRow = Row(Type::HouseTime, 1001, goalUnder(house, 4));
  Attach(houseRow);
  // The same gap of 4 hundredths that cleared the library must leave the house uncleared.
  stage.GetHouseData(1001)->timeLevel.SetValue(2);
  EXPECT_FALSE(Cleared()) << "the dormitory's time is strict";
  missions.missionQueue[2].pop_front();
  // Rounding up keeps the goal from falling below the real time, so the strict comparison passes.
  // The house is still at level 2, so the mission clears as soon as it is attached.
  const Mission_DataData houseExact = Row(Type::HouseTime, 1001, static_cast<int>(std::ceil(house * 100.0)));
  Attach(houseExact);
  EXPECT_TRUE(Cleared());
  missions.missionQueue[2].pop_front();

  // A level the curve lacks keeps the time measured last; nothing measured yet is no time at all.
  const Mission_DataData closed = Row(Type::ClassTime, 102, 100000);
  Attach(closed);
  EXPECT_EQ(Progress(), BigInteger(0));
  EXPECT_FALSE(Cleared()) << "a closed class has no time yet";
  missions.missionQueue[2].pop_front();
  // The same row with a saved time: 1234 is kept although nothing new can be measured, and it is
  // compared with the goal of 100000, or 1000 s.
  Attach(closed, BigInteger(1234));
  EXPECT_EQ(Progress(), BigInteger(1234));
  EXPECT_TRUE(Cleared()) << "12.34 s is under the goal";
}

}  // namespace
}  // namespace Kestrune
