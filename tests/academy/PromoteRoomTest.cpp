// The exam hall of the shipped stage 1: opening with its class, the shared exam and its seeded rolls, the results
// and their rewards, the level reactions, the first exam's tutorial, the tap, and rooms whose data is short.
// Students are placed by hand; recruiting is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "RoomFixture.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PiggyBankSystem.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

constexpr int kGrade = 10;  // the one grade room 1 promotes into

// Fixture for the tests of one exam room. The usual order is OpenRoom, then filling rolls, then
// Seat, then stepping the host until the slot lets the students go. OpenRoom is not part of SetUp
// because some tests need the room while it is still closed.
class PromoteRoom : public roomtest::RoomFixture {
 protected:
  PromoteRoom() : RoomFixture("kr_promote_room") {}
  void SetUp() override {
    RoomFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would run on a fixture that is half set up.
    if (HasFatalFailure()) return;
    TutorialSystem::tutorialStop = false;
    // With the exam tutorial marked as cleared, the start of an exam does not stop the academy.
    // Tests that need the tutorial remove the key again.
    root->TutorialSystem().TutoClear(InGameRoomPromote::TutoKey);
    room = stage->GetPromoteRoom(1);
    ASSERT_NE(room, nullptr);
    data = root->UserData().mainData->StageData->GetPromoteData(1);
    ASSERT_TRUE(data);
    // Rolls come from `rolls`; the grade pick takes the first grade.
    InGameRoomPromote::draw = [this](int min, int maxExclusive) {
      // Percent rolls and grade picks share this hook and are told apart by their upper bound:
      // only a bound of 100 takes a value from the queue. With rolls {0, 99} the first roll is 0
      // and the second 99. An empty queue gives min, which for a 0-99 roll is 0 and passes at any
      // chance above zero.
      if (maxExclusive != 100 || rolls.empty()) return min;
      const int r = rolls.front();
      rolls.pop_front();
      return r;
    };
    WatchLog();
  }
  void TearDown() override {
    RoomFixture::TearDown();
    // The hook is static and captures this fixture, so it must not outlive it. It is cleared after
    // the base TearDown, which keeps the hook usable for rooms still alive during that call.
    InGameRoomPromote::draw = nullptr;
    TutorialSystem::tutorialStop = false;
    if (root) root->StageSupportManager().cheatPromoteSuccess = 0;
  }

  // Classes 101 to 103 open (the last opens the room and its grade's chance); the exam takes `seconds`.
  void OpenRoom(float seconds = 2) {
    for (int idx : {101, 102, 103}) OpenClass(idx);
    stage->CheckMapArea();
    ASSERT_TRUE(room->IsOpenRoom());
    // Set after the room is open. A later change of the time level gives the slot its table time
    // again, so this value lasts only while that level is left alone.
    Slot()->SetWorkingTime(seconds);
  }
  InGameSlot* Slot() const { return room->slotList[0].Get(); }
  // `n` new students, dressed and ready, standing at the room's transfer point.
  std::vector<InGameStudent*> Students(int n) {
    // The base class has a function of the same name; without the qualifier this call would
    // recurse without end.
    std::vector<InGameStudent*> fresh = RoomFixture::Students(n);
    for (InGameStudent* s : fresh) {
      s->transform()->SetPosition(room->TransferTrans->position());
      // Room 1 does not promote into grade 4, so a student that still has it after the exam was
      // not promoted.
      s->Grade = 4;
      s->CurTargetOrder = room->Order;  // on its way, past its first step: a fail marks it failed
    }
    return fresh;
  }
  // Students seated by hand at their standing points, arrived and rolled.
  void Seat(const std::vector<InGameStudent*>& students, float done = 0) {
    for (InGameStudent* s : students) {
      // The number already in the slot is taken as the next free standing point: in an empty slot
      // two students get points 0 and 1. This holds only while the occupied points have no gap
      // before them.
      const int point = static_cast<int>(Slot()->WorkingStudent.size());
      if (engine::Transform* at = Slot()->GetProgressTransform(point)) s->transform()->SetPosition(at->position());
      EXPECT_TRUE(room->SetLoadSlot(0, s, done));
    }
    // The roll happens on arrival, so callers must fill rolls before they call Seat. The exam is
    // already running when this returns, and the steps spent here count towards its time.
    EXPECT_TRUE(game->host.StepUntil(
        [&] {
          return std::all_of(students.begin(), students.end(),
                             [](const InGameStudent* s) { return s->IsChecked && !s->IsMoving(); });
        },
        240));
  }
  InGameStudent* Seated(float done = 0) {
    InGameStudent* s = Students(1).at(0);
    Seat({s}, done);
    return s;
  }
  // Compares pointers and never reads the student, so it can also be asked about one that has just
  // been destroyed.
  bool InSlot(const InGameStudent* s) const {
    const auto& list = Slot()->WorkingStudent;
    return std::any_of(list.begin(), list.end(), [s](const engine::Ref<InGameStudent>& r) { return r.Get() == s; });
  }
  // A grade nobody has reached may have no record or an empty one. Both count as 0, so a
  // difference taken before and after an exam works for the first student too.
  int Exp(int grade) const {
    const auto* record = root->UserData().mainData->StageData->StudentDataDict.TryGetValue(grade);
    return record && *record ? (*record)->exp.Value() : 0;
  }

  InGameRoomPromote* room = nullptr;
  std::shared_ptr<PromoteData> data;
  std::deque<int> rolls;
};

TEST_F(PromoteRoom, ItOpensWithItsClassWithTheEffectAndSetsUpItsGradesSlotAndLevels) {
  ASSERT_EQ(room->nextGrade.size(), 1u);
  EXPECT_EQ(room->nextGrade[0]->index(), kGrade);
  EXPECT_TRUE(room->IsPromoteStudent(kGrade));
  EXPECT_FALSE(room->IsPromoteStudent(4));
  EXPECT_EQ(stage->GetPromoteRoomByStudent(kGrade), room);
  EXPECT_EQ(Slot()->RoomName, "Promote_1");
  EXPECT_TRUE(Slot()->isFailable);
  EXPECT_EQ(room->transArr.size(), Slot()->SlotProgress.size());
  EXPECT_EQ(room->maxWaitStudentCount, room->tableData->wait_max_person());
  EXPECT_EQ(room->WaitLineFeedBackKey, 12);

  // Closed until class 103 opens; then open at once, with the opening effect at the focus point.
  for (int idx : {101, 102}) OpenClass(idx);
  EXPECT_FALSE(room->IsOpenRoom());
  EXPECT_FALSE(room->openObject->activeSelf());
  EXPECT_TRUE(room->closeObject->activeSelf());
  EXPECT_FALSE(room->CheckEnterWaitLine(Students(1).at(0))) << "a closed room takes nobody";
  // The counter is shared with the listener by value. The test does not disconnect the listener,
  // so a report that arrives after the test body has ended still finds a live counter.
  auto asks = std::make_shared<int>(0);
  root->MissionSystem().OnContentMissionReport.Connect([asks](const MissionSystem::ContentMissionReport& r) {
    if (r.idx == kGrade) ++*asks;
  });
  auto percentAsks = [asks] { return *asks; };
  const auto asksBefore = percentAsks();
  OpenClass(103);
  EXPECT_TRUE(room->IsOpenRoom());
  EXPECT_TRUE(room->openObject->activeSelf());
  EXPECT_FALSE(room->closeObject->activeSelf());
  EXPECT_EQ(room->exp, root->StageSupportManager().GetPromoteExp(1));
  EXPECT_EQ(percentAsks(), asksBefore + 1) << "its grade's chance, reported once";
  engine::GameObject* effect = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (effect = engine::GameObject::Find("OpenEffect(Clone)")) != nullptr; },
                                   60));
  // The distance is squared, so the tolerance of 1e-4 allows the effect to be 0.01 units off the
  // focus point.
  EXPECT_NEAR((effect->transform()->position() - room->FocusTrans->position()).SqrMagnitude(), 0, 1e-4);

  // The levels: the time to the slot, the seats and the decorations to the person level.
  StageSupportManager& economy = root->StageSupportManager();
  EXPECT_FLOAT_EQ(Slot()->GetWorkingTime(), economy.GetPromoteTimeLevelValue(1, 1));
  EXPECT_EQ(Slot()->MaxCount, economy.GetPromotePersonLevelValue(1, 1));
  // No step lies between setting a level and reading the slot, so the room has to react inside
  // SetValue and not on a later update.
  data->levelProp[Config::PromoteLevelIndexTime]->SetValue(20);
  EXPECT_FLOAT_EQ(Slot()->GetWorkingTime(), economy.GetPromoteTimeLevelValue(1, 20));
  data->levelProp[Config::PromoteLevelIndexPerson]->SetValue(3);
  EXPECT_EQ(Slot()->MaxCount, economy.GetPromotePersonLevelValue(1, 3));
  int shown = 0;
  // The decorations follow the person level itself, not the number of seats: level 1 already gives
  // two seats, yet level 3 must show exactly three decorations.
  for (const auto& deco : room->slotDeco->decoList) shown += deco->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 3) << "a desk per seat level";
}

// Chances 0 and 100 at the ends of the 0-99 roll, and the shipped chance either side of its draw.
TEST_F(PromoteRoom, ARollPassesExactlyWhenItsDrawIsBelowTheGradesChance) {
  OpenRoom(30);
  // Each of the four cases leaves its student in the same 30 second exam, so more seats are needed
  // than the two of the first level.
  data->levelProp[Config::PromoteLevelIndexPerson]->SetValue(5);
  StageSupportManager& economy = root->StageSupportManager();
  const int shipped = economy.GetStudentPromotePercent(kGrade);
  ASSERT_GT(shipped, 0);
  ASSERT_LT(shipped, 100);
  struct Case {
    int cheat, roll;
    bool pass;
  };
  // With a chance of 30, a roll of 29 passes and a roll of 30 fails. The last two cases therefore
  // tell "below" from "below or equal", and the large cheats push the chance to its ends, where
  // even the best or the worst roll changes nothing.
  const Case cases[] = {{-1000, 0, false}, {1000, 99, true}, {0, shipped - 1, true}, {0, shipped, false}};
  for (const Case& c : cases) {
    economy.cheatPromoteSuccess = c.cheat;
    // One value is enough although earlier students are still seated: they have rolled already and
    // draw nothing, so it goes to the newcomer.
    rolls = {c.roll};
    InGameStudent* s = Seated();
    EXPECT_EQ(s->IsStudySuccess, c.pass) << c.cheat << "/" << c.roll;
    EXPECT_EQ(s->nextGrade, c.pass ? kGrade : -1) << "the grade's model loads on a pass";
    // Arriving again in the same visit rolls nothing.
    rolls = {c.pass ? 99 : 0};
    room->OnWorkingStart(Slot());
    EXPECT_EQ(s->IsStudySuccess, c.pass);
    EXPECT_EQ(rolls.size(), 1u);
  }
}

TEST_F(PromoteRoom, ThePassAndTheFailEachGoOnWithTheirResultsAndFreeTheirStandingPoints) {
  OpenRoom(1);
  // Rolls are handed out in seat order, so the student at point 0 passes and the one at point 1
  // fails.
  rolls = {0, 99};
  const std::vector<InGameStudent*> two = Students(2);
  InGameStudent* passer = two[0];
  InGameStudent* failer = two[1];
  Seat(two);
  ASSERT_TRUE(passer->IsStudySuccess);
  ASSERT_FALSE(failer->IsStudySuccess);
  EXPECT_EQ(room->transArr[0].Get(), passer);
  EXPECT_EQ(room->transArr[1].Get(), failer);
  const int expBefore = Exp(kGrade), exp4 = Exp(4);
  auto missionLog = std::make_shared<std::vector<MissionSystem::MissionReport>>();
  root->MissionSystem().OnMissionReport.Connect(
      [missionLog](const MissionSystem::MissionReport& r) { missionLog->push_back(r); });
  auto& missions = *missionLog;
  const size_t missionsBefore = missions.size();
  auto fillsLog = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  root->PiggyBankSystem().OnFill.Connect([log = fillsLog](PiggyBankSystem::FillType type) { log->push_back(type); });
  const size_t fills = 0;
  auto points = std::make_shared<std::vector<OneTimeEventSystem::AddPointType>>();
  root->OneTimeEventSystem().OnAddPoint.Connect([points](OneTimeEventSystem::AddPointType type) { points->push_back(type); });
  // Both were seated for the same shared exam, so one wait covers the pass and the fail.
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(passer) && !InSlot(failer); }, 240));

  EXPECT_EQ(passer->Grade, kGrade);
  EXPECT_EQ(passer->nextGrade, -1);
  EXPECT_FALSE(passer->IsChecked);
  EXPECT_EQ(Exp(kGrade), expBefore + room->exp) << "the experience goes to the grade reached";
  EXPECT_EQ(Exp(4), exp4);
  // Exactly one new report for two results: the pass reports itself with the grade reached, the
  // fail adds nothing. The piggy bank and event checks below work the same way.
  ASSERT_EQ(missions.size(), missionsBefore + 1);
  EXPECT_EQ(missions.back().missionType, MissionSystem::MissionType::StudentPromote);
  EXPECT_EQ(missions.back().value, engine::BigInteger(1));
  EXPECT_EQ(missions.back().subIdx, kGrade);
  ASSERT_EQ(fillsLog->size(), fills + 1);
  EXPECT_EQ(fillsLog->back(), PiggyBankSystem::FillType::Promote);
  EXPECT_EQ(*points, (std::vector<OneTimeEventSystem::AddPointType>{OneTimeEventSystem::AddPointType::PromoteStudent}));

  EXPECT_EQ(failer->Grade, 4);
  EXPECT_FALSE(failer->IsChecked);
  EXPECT_TRUE(failer->IsStudyFail);
  for (const auto& held : room->transArr) EXPECT_EQ(held.Get(), nullptr);
}

TEST_F(PromoteRoom, AStudentGoneDuringTheExamFreesItsStandingPointAndOneLostToItsGradeUpWalksNoFurther) {
  OpenRoom(3);
  rolls = {0, 0};
  const std::vector<InGameStudent*> two = Students(2);
  for (InGameStudent* s : two) s->targetRoom = room;
  Seat(two);
  ASSERT_EQ(room->transArr[0].Get(), two[0]);
  two[0]->Destroy();
  EXPECT_FALSE(InSlot(two[0]));
  EXPECT_EQ(room->transArr[0].Get(), nullptr) << "its standing point is free for the next";
  EXPECT_EQ(room->transArr[1].Get(), two[1]);

  // The grade it passes to has no row: the grade-up sends it back to the pool, not out through the exit.
  ASSERT_TRUE(game->host.StepUntil([&] { return !two[1]->IsPreloading; }, 120));
  two[1]->ClearPreLoad();
  two[1]->nextGrade = 999;
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(two[1]); }, 400));
  EXPECT_FALSE(two[1]->gameObject()->activeSelf());
  EXPECT_EQ(room->transArr[1].Get(), nullptr);
}

// Up to the seat count sit the running exam and finish with it; one still walking at the end keeps its roll for
// the next exam; a raised seat level seats the line at once.
TEST_F(PromoteRoom, LateComersFinishWithTheRunningExamAndAWalkerKeepsItsRollForTheNext) {
  OpenRoom(3);
  ASSERT_EQ(Slot()->MaxCount, 2);
  rolls = {0, 0, 0, 0};
  const std::vector<InGameStudent*> pair = Students(2);
  Seat({pair[0]});
  ASSERT_TRUE(Slot()->IsRunning());
  // Two of the three seconds pass before the second student sits down. An exam of its own would
  // still have about two seconds to go when the first student is done.
  game->host.StepSeconds(2);
  Seat({pair[1]});
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(pair[0]); }, 240));
  EXPECT_FALSE(InSlot(pair[1])) << "the late one ends with the shared exam";
  EXPECT_EQ(pair[1]->Grade, kGrade);

  // One walks in from afar while another sits down: both roll, and only the one seated has a result.
  const std::vector<InGameStudent*> next = Students(2);
  InGameStudent* walker = next[0];
  InGameStudent* sitter = next[1];
  // Twelve units away is far enough for this student to be still walking when the other one has
  // sat down and rolled.
  walker->transform()->SetPosition(room->TransferTrans->position() + engine::Vector3{-12, 0, 0});
  // A seat is free, so the walker joins the slot at once and holds point 0 while it moves. The
  // sitter then gets point 1.
  ASSERT_TRUE(room->CheckEnterWaitLine(walker));
  ASSERT_TRUE(InSlot(walker) && walker->IsMoving());
  rolls = {0, 99};
  Seat({sitter});
  ASSERT_TRUE(walker->IsMoving());
  ASSERT_TRUE(walker->IsChecked) << "the walking one rolls with the arrival";
  // What the walker drew is recorded and not assumed, so the checks hold whichever of the two
  // rolls it received.
  const bool roll = walker->IsStudySuccess;
  const int grade = walker->nextGrade;
  // The end of the exam is called directly. Waiting for the timer would give the walker time to
  // arrive, and it would then get a result as well.
  room->OnSlotWorkingDone(0);
  EXPECT_FALSE(InSlot(sitter));
  EXPECT_TRUE(InSlot(walker)) << "a walker stays seated";
  EXPECT_TRUE(walker->IsChecked);
  EXPECT_EQ(walker->IsStudySuccess, roll);
  EXPECT_EQ(walker->nextGrade, grade);
  EXPECT_EQ(room->transArr[0].Get(), walker);

  // Two more: one takes the free seat, one queues; a third seat takes it at once.
  const std::vector<InGameStudent*> more = Students(2);
  // The walker fills one of two seats, so the first newcomer takes the other and the second has to
  // queue. Person level 2 makes three seats, and the queue must empty inside SetValue, as no step
  // follows.
  for (InGameStudent* s : more) ASSERT_TRUE(room->CheckEnterWaitLine(s));
  ASSERT_EQ(room->GetWaitLine(0)->Count(), 1);
  data->levelProp[Config::PromoteLevelIndexPerson]->SetValue(2);
  EXPECT_EQ(Slot()->MaxCount, 3);
  EXPECT_EQ(room->GetWaitLine(0)->Count(), 0);
  EXPECT_TRUE(InSlot(more[1]));
}

TEST_F(PromoteRoom, APassWhoseModelWasAlreadyLoadingDrawsItsGradeAtTheEnd) {
  OpenRoom(1);
  InGameStudent* s = Students(1).at(0);
  s->IsPreloading = true;  // its model is on its way: the pass's own load is refused
  rolls = {0};
  s->transform()->SetPosition(Slot()->GetProgressTransform(0)->position());
  ASSERT_TRUE(room->SetLoadSlot(0, s, 0));
  ASSERT_TRUE(game->host.StepUntil([&] { return s->IsChecked; }, 240));
  EXPECT_TRUE(s->IsStudySuccess);
  EXPECT_EQ(s->nextGrade, -1) << "no grade recorded";
  // The load is free again before the exam ends, so the grade-up can bring in the new model. The
  // roll queue is empty by now, and the grade pick gets min, which is the first and only grade of
  // the room.
  s->IsPreloading = false;
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(s); }, 240));
  EXPECT_EQ(s->Grade, kGrade) << "drawn from the room's grades";
  // The new grade's model comes in.
  EXPECT_TRUE(game->host.StepUntil([&] { return s->charInst.Get() != nullptr; }, 300));
}

TEST_F(PromoteRoom, TheFirstExamOnStageOneStopsTheAcademyUntilItsTutorialEnds) {
  OpenRoom(30);
  // Seated while the tutorial still counts as cleared, so this arrival does not trigger it. The
  // key is removed afterwards and the exam start is called by hand, which lets the test choose the
  // state of the stop flag.
  Seated();
  root->UserData().Tutorial.Remove(InGameRoomPromote::TutoKey);
  TutorialSystem& tutorial = root->TutorialSystem();
  // Already stopped: an exam start asks for nothing.
  TutorialSystem::tutorialStop = true;
  const size_t asked = tutorial.startedTutorials.size();
  room->OnWorkingStart(Slot());
  // A tutorial starts some steps after it is asked for, so the count is read only after a short
  // run; read at once it would prove nothing.
  game->host.Step(10);
  EXPECT_EQ(tutorial.startedTutorials.size(), asked);
  EXPECT_TRUE(TutorialSystem::tutorialStop);

  TutorialSystem::tutorialStop = false;
  room->OnWorkingStart(Slot());
  // The stop is set within the call, before the tutorial itself appears, so the academy does not
  // move on in between.
  EXPECT_TRUE(TutorialSystem::tutorialStop) << "the academy stops for the tutorial";
  // The tutorial runs with the academy held; skipped, it ends and the academy moves again.
  ASSERT_TRUE(game->host.StepUntil([&] { return tutorial.startedTutorials.size() > asked; }, 240));
  EXPECT_EQ(tutorial.startedTutorials.back(), InGameRoomPromote::TutoKey);
  TutorialMap* map = nullptr;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        engine::GameObject* head =
            tutorial.Active_ScenarioMap.empty() ? nullptr : tutorial.Active_ScenarioMap.front().object.Get();
        return (map = head ? head->GetComponent<TutorialMap>() : nullptr) != nullptr;
      },
      240));
  game->host.Step(30);
  EXPECT_TRUE(TutorialSystem::tutorialStop) << "the academy moves during the tutorial";
  map->OnClickSkip();
  ASSERT_TRUE(game->host.StepUntil([&] { return tutorial.IsClearTuto(InGameRoomPromote::TutoKey); }, 60));
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
}

TEST_F(PromoteRoom, ATapShowsTheLockedToastUntilTheExamTutorialHasBegunElseTheCameraAndThePage) {
  OpenRoom();
  UISystem& ui = root->UISystem();
  PanAndZoom* camera = root->InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
  ASSERT_NE(camera, nullptr);
  struct Case {
    const char* what;
    bool cleared, noPopup;
  };
  // The two cases block the page for separate reasons: in the first the tutorial key is missing,
  // in the second the key is there but popups are barred. Either one alone must give the toast.
  for (const Case& c : {Case{"tutorial not begun", false, false}, Case{"no popups", true, true}}) {
    if (!c.cleared) root->UserData().Tutorial.Remove(InGameRoomPromote::TutoKey);
    else root->UserData().Tutorial.Add(InGameRoomPromote::TutoKey);
    TutorialSystem::tutorialNoPopup = c.noPopup;
    camera->focusing = false;
    room->OnClickRoom();
    PopupToastmessageSimple* toast = nullptr;
    ASSERT_TRUE(game->host.StepUntil(
        [&] {
          toast = ui.GetUI<PopupToastmessageSimple>();
          return toast && toast->gameObject()->activeInHierarchy();
        },
        120))
        << c.what;
    EXPECT_EQ(toast->title->text(), "Exams open after the exam tutorial!") << c.what;
    EXPECT_FALSE(camera->focusing) << c.what;
    EXPECT_EQ(ui.GetUI<PageStudentPromote>(), nullptr) << c.what;
    toast->Hide();
    // The toast must be gone before the next case; one left on screen would satisfy that case's
    // wait without a new tap having shown it.
    ASSERT_TRUE(game->host.StepUntil([&] { return !toast->gameObject()->activeInHierarchy(); }, 600)) << c.what;
  }
  // The second case left the tutorial key in place, so lifting the popup bar is all that is needed
  // for the page to open.
  TutorialSystem::tutorialNoPopup = false;
  room->OnClickRoom();
  EXPECT_TRUE(camera->focusing);
  PageStudentPromote* page = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (page = ui.GetUI<PageStudentPromote>()) != nullptr; }, 120));
  EXPECT_EQ(page->idx, 1);
  // This compares pointers: the page holds the room's own record, so a level bought on the page
  // reaches the room's slot.
  EXPECT_EQ(page->promoteData, data);
  EXPECT_EQ(page->nextGrade, room->nextGrade);
  room->OnClickHelpInfo();
  EXPECT_TRUE(game->host.StepUntil([&] { return ui.GetUI<PopupHelpinfoExam>() != nullptr; }, 120));
}

TEST_F(PromoteRoom, ARoomWithoutItsRowOrRecordStaysClosedAndTakesNobody) {
  OpenRoom();
  // Init runs a second time here, so messages from before are dropped and the count covers this
  // run only.
  problems.clear();
  room->Index = 99;
  room->Init();
  EXPECT_FALSE(room->HasRecord());
  EXPECT_FALSE(room->IsOpenRoom());
  EXPECT_EQ(Logged("room 99 of stage 1"), 1) << (problems.empty() ? "" : problems[0]);
  EXPECT_FALSE(room->CheckEnterWaitLine(Students(1).at(0)));
}

// The shipped templates: each stage's exam hall stands one student per seat of its highest seat level.
TEST_F(PromoteRoom, EveryShippedExamHallPassesItsAuthoringCheck) {
  for (int s : {1, 2, 3}) {
    if (s != 1) {
      root->InGameSystem().MoveGameStage(s);
      ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, s); }, 600)) << s;
      // The fixture's stage pointer is moved to the new stage. room and data still belong to stage
      // 1 and must not be used after the move.
      stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    }
    InGameRoomPromote* hall = stage->GetPromoteRoom(s);
    ASSERT_NE(hall, nullptr) << s;
    const Student_PromoteData* row = root->Tables().GetTable<Student_Promote>()->GetData(s);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->group_target(), -1);
    EXPECT_TRUE(hall->AutoSetting(*row)) << "stage " << s;
    EXPECT_EQ(hall->Index, s);
    ASSERT_NE(hall->slotDeco.Get(), nullptr) << s;
    EXPECT_EQ(static_cast<int>(hall->slotDeco->decoList.size()), row->person_max_level()) << s;
    ASSERT_FALSE(hall->waitSpotList.empty());
    EXPECT_EQ(static_cast<int>(hall->waitSpotList[0].spotList.size()), row->wait_max_person()) << s;
  }
}

// Rooms whose data is short, each on its own copy of the shipped tables.
class PromoteRoomShortData : public PromoteRoom {
 protected:
  // Edits the copied tables before the boot.
  virtual void Edit(const std::filesystem::path& tables) = 0;
  // The edits go to a copy in the test's own folder, so the shipped tables stay as they are for
  // other tests. The settings must point to the copy before the game boots, since the tables are
  // read from there.
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    Edit(copy / "tables");
    settings.data = copy;
  }
  static void EditRows(const std::filesystem::path& table, const std::function<void(nlohmann::json&)>& edit) {
    // Rows are arrays, so edits address columns by position. The input stream is a temporary that
    // closes at the end of this statement, before the same file is opened again and emptied for
    // writing.
    nlohmann::json t = nlohmann::json::parse(std::ifstream(table));
    for (auto& row : t["rows"]) edit(row);
    std::ofstream(table) << t.dump();
  }
};

class PromoteRoomWithoutGrades : public PromoteRoomShortData {
  void Edit(const std::filesystem::path& tables) override {
    EditRows(tables / "Student_Category.json", [](nlohmann::json& row) {
      // Moves grade 10 away from room 1. It was the only grade leading from that room, so the
      // room's list of grades ends up empty.
      if (row[0] == kGrade) row[4] = 99;
    });
  }
};

TEST_F(PromoteRoomWithoutGrades, EveryExamFailsAndTheRowIsNamedOnce) {
  EXPECT_TRUE(room->nextGrade.empty());
  problems.clear();
  room->Init();
  // The space after the 1 keeps the text from also matching rows such as 10 or 12.
  EXPECT_EQ(Logged("Student_Promote row 1 "), 1) << (problems.empty() ? "" : problems[0]);
  OpenRoom(1);
  // A roll of 0 passes at any chance above zero, so the fail can only come from the missing grade.
  rolls = {0};
  InGameStudent* s = Seated();
  EXPECT_FALSE(s->IsStudySuccess);
  EXPECT_EQ(room->GetRandomGrade(), -1);
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(s); }, 240));
  EXPECT_EQ(s->Grade, 4);
}

class PromoteRoomOpenedByNoClass : public PromoteRoomShortData {
  void Edit(const std::filesystem::path& tables) override {
    EditRows(tables / "Room_Open_Bubble.json", [](nlohmann::json& row) {
      if (row[0] == 4 && row[1] == 1) row[2] = 5;
    });
  }
};

TEST_F(PromoteRoomOpenedByNoClass, TheRoomStaysClosedForGood) {
  // OpenRoom cannot be used here because it asserts that the room opens. Two classes beyond the
  // usual three are opened to show that a later one does not open it either.
  for (int idx : {101, 102, 103, 104, 105}) OpenClass(idx);
  game->host.Step(3);
  EXPECT_FALSE(room->IsOpenRoom());
  EXPECT_TRUE(room->closeObject->activeSelf());
  EXPECT_FALSE(room->CheckEnterWaitLine(Students(1).at(0)));
}

}  // namespace
}  // namespace Kestrune
