// The promotion field of the shipped stage 3: two lanes (rows 4 and 5, grades 31 and 32), the second running its
// students along a curve. Entering by lane 0, seeded rolls, the hand-over to the next lane and the last lane's
// rewards, a full next line, the path exam, the restore by lane, the tap, and fields whose data is short.
// Students are placed by hand; recruiting is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PageStudentPromoteField.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGamePath.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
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
#include "engine/time/Time.h"
#include "game/GameBootSupport.h"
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
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

// Boots the whole game on a temporary player folder, goes on to stage 3 and hands the tests its
// field. Exam outcomes are steered through `rolls`, and log messages other than Info collect in
// `problems`. The field starts closed, so a test that needs students inside calls OpenField first.
class PromoteField : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    // The hook runs before the game is built from the settings, so a derived fixture can still
    // point them at other tables.
    PrepareData();
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    for (int key : {1, 2, 3, 4, 10}) root->TutorialSystem().TutoClear(key);
    root->InGameSystem().MoveGameStage(3);
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 3); }, 600));
    TutorialSystem::tutorialSpawnStop = true;
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    field = dynamic_cast<InGameRoomPromoteField*>(stage->GetRoomByName(Config::PromoteFieldRoomName, -1));
    ASSERT_NE(field, nullptr);
    // Only a draw with an upper end of 100 takes from `rolls`. Other draws, and draws with the
    // queue empty, get their minimum; for a draw from 0 that is a pass at any chance above 0. A
    // test that wants a fail therefore has to queue a high roll such as 99.
    InGameRoomPromote::draw = [this](int min, int maxExclusive) {
      if (maxExclusive != 100 || rolls.empty()) return min;
      const int r = rolls.front();
      rolls.pop_front();
      return r;
    };
    // Subscribed after the boot, so `problems` holds nothing the boot itself logged.
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }
  void TearDown() override {
    // The log listener and the roll hook capture this fixture, and the hooks and the spawn flag
    // are static, so they would carry over into the next test. The slot's draw is reset here too,
    // because the path test leaves early when one of its assertions fails.
    engine::Log::Unsubscribe(logId);
    InGameRoomPromote::draw = nullptr;
    InGameSlot::services.draw = nullptr;
    TutorialSystem::tutorialSpawnStop = false;
  }
  virtual void PrepareData() {}

  void OpenClass(int idx) {
    // Entries of the list may be null. An index that no class has changes nothing and reports
    // nothing.
    for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
      if (c && c->idx == idx) c->isOpen.SetValue(true);
  }
  // Every class of the stage open (the grades' chances need theirs); each lane's exam takes `seconds`.
  void OpenField(float seconds = 2) {
    for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
      if (c) c->isOpen.SetValue(true);
    stage->CheckMapArea();
    ASSERT_TRUE(field->gameObject()->activeInHierarchy()) << "its map area is open";
    ASSERT_TRUE(field->IsOpenRoom());
    // The exam times are set by hand once the field is open. A later change of a lane's time level
    // would write the slot's time again.
    for (PromoteInfo& lane : field->promoteList)
      for (const auto& slot : lane.slotList) slot->SetWorkingTime(seconds);
  }
  PromoteInfo& Lane(int i) { return field->promoteList[static_cast<size_t>(i)]; }
  // A shipped lane has one slot, so the first stands for the lane.
  InGameSlot* LaneSlot(int i) { return Lane(i).slotList[0].Get(); }
  // Returns n new students that are fully loaded, found as those in the pool's active list that
  // were not there before the call. If the wait runs out the list is shorter than n, and the
  // callers' `.at(0)` throws instead of reading past its end.
  std::vector<InGameStudent*> Students(int n, int grade = 28) {
    const auto before = stage->studentPool.GetActiveList();
    stage->CreateStudent(n);
    std::vector<InGameStudent*> fresh;
    game->host.StepUntil(
        [&] {
          // Each poll gathers from nothing, otherwise a student found twice would count twice.
          fresh.clear();
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone) fresh.push_back(s);
          return static_cast<int>(fresh.size()) == n;
        },
        300);
    for (InGameStudent* s : fresh) {
      // The students are made to look as if they had walked here: they stand at the field's
      // transfer point, with the field as their target order. The default grade of 28 lies below
      // the 31 that lane 0 gives.
      s->transform()->SetPosition(field->TransferTrans->position());
      s->Grade = grade;
      s->CurTargetOrder = field->Order;
    }
    return fresh;
  }
  bool InSlot(int lane, const InGameStudent* s) {
    const auto& list = LaneSlot(lane)->WorkingStudent;
    return std::any_of(list.begin(), list.end(), [s](const engine::Ref<InGameStudent>& r) { return r.Get() == s; });
  }
  // The line can hold empty places while a save is being restored. Those are null and match no
  // student.
  bool InLine(int lane, const InGameStudent* s) {
    const auto& line = *Lane(lane).waitQueue;
    for (int i = 0; i < line.Count(); ++i)
      if (line[i].Get() == s) return true;
    return false;
  }
  // A missing record counts as 0, so the difference before and after a gain is right even when the
  // gain creates the record.
  int Exp(int grade) const {
    const auto* record = root->UserData().mainData->StageData->StudentDataDict.TryGetValue(grade);
    return record && *record ? (*record)->exp.Value() : 0;
  }
  // Counts messages since `problems` was last cleared, so a test clears it just before the call it
  // wants to watch.
  int Logged(const std::string& part) const {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                          [&](const std::string& m) { return m.find(part) != std::string::npos; }));
  }

  // Declared first and so destroyed last, after the game that keeps its player data in this
  // folder.
  boottest::TempFolder folder{"kr_promote_field"};
  BootSettings settings;
  // The game is destroyed after `rolls` and `problems`, which are declared below it. The hooks
  // that write to them must therefore be gone by the end of TearDown.
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomPromoteField* field = nullptr;
  std::deque<int> rolls;
  int logId = 0;
  std::vector<std::string> problems;
};

TEST_F(PromoteField, ItsLanesSetUpFromTheirRowsAndItOpensWithItsClass) {
  ASSERT_EQ(field->promoteList.size(), 2u);
  struct Case {
    int index, grade;
    const char* slotName;
  };
  const Case cases[] = {{4, 31, "Promote_2"}, {5, 32, "Promote_3"}};
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    PromoteInfo& lane = Lane(i);
    EXPECT_EQ(lane.order, i);
    EXPECT_EQ(lane.Index, c.index);
    ASSERT_EQ(lane.nextGrade.size(), 1u);
    EXPECT_EQ(lane.nextGrade[0]->index(), c.grade);
    EXPECT_EQ(lane.maxWaitStudentCount, 4);
    EXPECT_EQ(lane.activeSlotCount, 1);
    EXPECT_EQ(lane.GetData(), root->UserData().mainData->StageData->GetPromoteData(c.index));
    EXPECT_EQ(LaneSlot(i)->RoomName, c.slotName);
    EXPECT_TRUE(LaneSlot(i)->isFailable);
    EXPECT_EQ(lane.WaitingCount(), 0);
    EXPECT_TRUE(field->IsPromoteStudent(c.grade));
    EXPECT_TRUE(field->ContainsPromote(c.index));
    EXPECT_EQ(stage->GetPromoteAndField(c.index), field);
  }
  EXPECT_FALSE(field->IsPromoteStudent(30));
  EXPECT_FALSE(field->ContainsPromote(3));
  EXPECT_FALSE(field->CheckLastPromote(0));
  EXPECT_TRUE(field->CheckLastPromote(1));
  EXPECT_TRUE(field->slotList.empty() && field->waitSpotList.empty()) << "the base's own take nobody";

  // Closed until class 305 opens; then the look, the effect and each lane's time.
  EXPECT_FALSE(field->IsOpenRoom());
  EXPECT_TRUE(field->closeObject->activeSelf());
  // Standing at the entrance is not enough: a closed field turns the student away.
  EXPECT_FALSE(field->CheckEnterWaitLine(Students(1).at(0)));
  OpenClass(305);
  EXPECT_TRUE(field->IsOpenRoom());
  EXPECT_TRUE(field->openObject->activeSelf());
  EXPECT_FALSE(field->closeObject->activeSelf());
  EXPECT_TRUE(game->host.StepUntil([&] { return engine::GameObject::Find("OpenEffect(Clone)") != nullptr; }, 60));
  StageSupportManager& economy = root->StageSupportManager();
  EXPECT_EQ(Lane(1).exp, economy.GetPromoteExp(5));
  // Only the second lane's time level goes up. Its slot has to follow at once, while the first
  // lane's slot stays on the time for level 1.
  Lane(1).GetData()->levelProp[Config::PromoteLevelIndexTime]->SetValue(5);
  EXPECT_FLOAT_EQ(LaneSlot(1)->GetWorkingTime(), economy.GetPromoteTimeLevelValue(5, 5));
  EXPECT_FLOAT_EQ(LaneSlot(0)->GetWorkingTime(), economy.GetPromoteTimeLevelValue(4, 1)) << "each lane its own";
}

// In by lane 0 only; a pass takes the lane's grade and queues for the next; the last lane pays once.
TEST_F(PromoteField, APassGoesLaneByLaneAndOnlyTheLastLanePays) {
  OpenField(1);
  const std::vector<InGameStudent*> two = Students(2);
  InGameStudent* a = two[0];
  InGameStudent* b = two[1];
  // Two students pass through two lanes, and each exam takes one roll, which makes four.
  rolls = {0, 0, 0, 0};
  ASSERT_TRUE(field->CheckEnterWaitLine(a));
  EXPECT_TRUE(InSlot(0, a)) << "an empty line: straight to the slot";
  ASSERT_TRUE(field->CheckEnterWaitLine(b));
  EXPECT_TRUE(InLine(0, b));
  // The target index is the lane's table row, 4, not its place 0 in the list. It turns to 5 when
  // the student is handed to the next lane.
  EXPECT_EQ(a->CurTargetIndex, 4);
  EXPECT_EQ(b->CurTargetIndex, 4);

  // Both values are read while the first exam still runs, so the checks below compare against the
  // state before any reward.
  const int exp32 = Exp(32), exp31 = Exp(31);
  // The listeners are not disconnected, and the game lives on after the test body returns. They
  // share ownership of what they write to, since plain locals would be gone by then.
  auto missionLog = std::make_shared<std::vector<MissionSystem::MissionReport>>();
  root->MissionSystem().OnMissionReport.Connect(
      [missionLog](const MissionSystem::MissionReport& r) { missionLog->push_back(r); });
  auto& missions = *missionLog;
  const size_t missionsBefore = missions.size();
  auto fillsLog = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  root->PiggyBankSystem().OnFill.Connect([log = fillsLog](PiggyBankSystem::FillType type) { log->push_back(type); });
  const size_t fills = 0;
  auto points = std::make_shared<size_t>(0);
  root->OneTimeEventSystem().OnAddPoint.Connect([points](OneTimeEventSystem::AddPointType) { ++*points; });
  ASSERT_TRUE(game->host.StepUntil([&] { return a->Grade == 31; }, 600));
  // Either is right: the student may go straight to the slot or wait in the line first.
  EXPECT_TRUE(InSlot(1, a) || InLine(1, a)) << "on to lane 1";
  EXPECT_EQ(a->CurTargetIndex, 5);
  EXPECT_EQ(missions.size(), missionsBefore) << "lane 0 pays nothing";
  EXPECT_EQ(Exp(31), exp31);
  ASSERT_TRUE(game->host.StepUntil([&] { return a->Grade == 32; }, 900));
  // The experience goes to the grade just reached, 32, by the amount held in the last lane.
  EXPECT_EQ(Exp(32), exp32 + Lane(1).exp);
  ASSERT_EQ(missions.size(), missionsBefore + 1);
  EXPECT_EQ(missions.back().missionType, MissionSystem::MissionType::StudentPromoteField);
  EXPECT_EQ(missions.back().subIdx, 32);
  EXPECT_EQ(fillsLog->size(), fills + 1);
  EXPECT_EQ(*points, 1u);
  EXPECT_FALSE(InSlot(1, a) || InLine(1, a));
  // b follows a through both lanes.
  ASSERT_TRUE(game->host.StepUntil([&] { return b->Grade == 32; }, 1800));
  // One report for each student who finishes, none for the lane in between.
  EXPECT_EQ(missions.size(), missionsBefore + 2);
}

TEST_F(PromoteField, AFailEndsTheWayAndAFullNextLineSendsThePassedOneOutWithItsGrade) {
  OpenField(1);
  // A fail in lane 0.
  InGameStudent* failer = Students(1).at(0);
  rolls = {99};
  ASSERT_TRUE(field->CheckEnterWaitLine(failer));
  // Leaving the slot is the sign that the exam is over, so the result is read only after it.
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(0, failer); }, 600));
  EXPECT_TRUE(failer->IsStudyFail);
  EXPECT_EQ(failer->Grade, 28);

  // Lane 1 full: its slot and its four places taken by hand.
  for (const auto& slot : Lane(1).slotList) slot->SetWorkingTime(1000);
  const std::vector<InGameStudent*> blockers = Students(5);
  // The blockers enter through the lane itself, because the field lets students in by lane 0 only.
  // Five are needed: one for the slot and four for the line.
  for (InGameStudent* s : blockers) ASSERT_TRUE(Lane(1).CheckEnterWaitLine(s));
  EXPECT_FALSE(Lane(1).CheckEnterWaitLine(Students(1).at(0))) << "lane 1 is full";
  InGameStudent* passer = Students(1).at(0);
  rolls = {0};
  ASSERT_TRUE(field->CheckEnterWaitLine(passer));
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(0, passer); }, 600));
  // The grade is given before a place in the next lane is found, so a full lane costs the student
  // its way on but not its grade.
  EXPECT_EQ(passer->Grade, 31) << "it keeps the grade it reached";
  EXPECT_FALSE(InLine(1, passer));
  EXPECT_FALSE(passer->IsStudyFail);
  EXPECT_TRUE(passer->IsMoving()) << "out by the exit points";
}

TEST_F(PromoteField, AStudentGoneFromALaneLeavesNoEntryInItsSlotOrLine) {
  // With exams of 1000 s nobody leaves by finishing, so an entry that goes can only go because its
  // student was destroyed.
  OpenField(1000);
  const std::vector<InGameStudent*> three = Students(3);
  for (InGameStudent* s : three) {
    s->targetRoom = field;
    ASSERT_TRUE(field->CheckEnterWaitLine(s));
  }
  ASSERT_TRUE(InSlot(0, three[0]));
  ASSERT_TRUE(InLine(0, three[1]) && InLine(0, three[2]));
  // No frame runs between this and the checks, so both lists have to be right at once. That is
  // also why the third student is still in the line, now at its head, though the slot is free.
  three[0]->Destroy();
  three[1]->Destroy();
  EXPECT_FALSE(InSlot(0, three[0])) << "the slot lets it go";
  EXPECT_FALSE(InLine(0, three[1])) << "so does the line";
  EXPECT_EQ(Lane(0).waitQueue->Count(), 1);
  EXPECT_EQ(three[2]->waitNum, 0) << "the one behind moves up";
}

TEST_F(PromoteField, APassLostToItsGradeUpIsHandedToNoNextLane) {
  OpenField(3);
  // Its next grade has no row: the grade-up sends it back to the pool.
  InGameStudent* lost = Students(1).at(0);
  lost->targetRoom = field;
  rolls = {0};
  ASSERT_TRUE(field->CheckEnterWaitLine(lost));
  // The new grade may be written only once the exam runs and its preload is over, so that neither
  // can replace it, and before the 3 s are up, when the pass would use it.
  ASSERT_TRUE(game->host.StepUntil([&] { return LaneSlot(0)->IsSlotRunning && !lost->IsPreloading; }, 600));
  lost->ClearPreLoad();
  lost->nextGrade = 999;
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(0, lost); }, 600));
  // The pass itself succeeded with a roll of 0, so what keeps the student out of lane 1 is its
  // return to the pool.
  EXPECT_FALSE(lost->gameObject()->activeSelf()) << "back in the pool";
  EXPECT_FALSE(InSlot(1, lost) || InLine(1, lost));
  EXPECT_TRUE(Lane(1).waitQueue->Empty());
}

// The grade tried is the slot's, so a refused preload keeps the student's own; a lane without grades rolls on
// its own row's chance.
TEST_F(PromoteField, ARefusedPreloadKeepsTheGradeAndTheChanceComesFromTheSlotsGrade) {
  OpenField(1);
  StageSupportManager& economy = root->StageSupportManager();
  const int chance = economy.GetStudentPromotePercent(31);
  ASSERT_GT(chance, 0);
  InGameStudent* s = Students(1).at(0);
  // The flag is raised by hand before the student enters, so the preload of its next grade is
  // refused and the exam has no new grade to give.
  s->IsPreloading = true;
  // The highest roll that still passes. With a chance of 40, for example, 39 passes and 40 fails.
  rolls = {chance - 1};
  ASSERT_TRUE(field->CheckEnterWaitLine(s));
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(0, s); }, 600));
  EXPECT_EQ(s->Grade, 28) << "a lane never draws a replacement";
  EXPECT_TRUE(InSlot(1, s) || InLine(1, s)) << "yet it passed on";
  // Its lane-1 roll is taken before the next student's.
  ASSERT_TRUE(game->host.StepUntil([&] { return InSlot(1, s) && !s->IsMoving(); }, 600));
  s->IsPreloading = false;

  InGameStudent* t = Students(1).at(0);
  // Queued only now: the student ahead has already taken its second roll from the empty queue, so
  // this one is left for the newcomer. It equals the chance, the lowest roll that fails.
  rolls = {chance};
  ASSERT_TRUE(field->CheckEnterWaitLine(t));
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(0, t); }, 600));
  EXPECT_TRUE(t->IsStudyFail) << "the roll must be below the chance";
}

// On the curve lane: a pass runs the whole exam along it, a fail stops part-way and ends 1.5 s later.
TEST_F(PromoteField, OnThePathLaneAFailEndsSoonAfterItsStopAndAPassRunsTheFullTime) {
  OpenField(6);
  ASSERT_TRUE(Lane(1).IsFailHalfway);
  ASSERT_NE(Lane(1).path.Get(), nullptr);
  // The fail's stop comes at the earliest moment, 1.5 s in.
  InGameSlot::services.draw = [](float min, float) { return min; };
  struct Case {
    int roll;
    bool pass;
  };
  for (const Case& c : {Case{0, true}, Case{99, false}}) {
    InGameStudent* s = Students(1).at(0);
    // Placed at the start of the curve, so that the student has no long walk before its exam.
    s->transform()->SetPosition(LaneSlot(1)->GetProgressTransform(0)->position());
    s->CurTargetIndex = 5;
    rolls = {c.roll};
    // The restore call puts the student into lane 1, which is picked by its target index of 5, at
    // progress 0. This spares the test a pass through lane 0 and its roll.
    ASSERT_TRUE(field->SetLoadSlot(0, s, 0));
    ASSERT_TRUE(game->host.StepUntil([&] { return LaneSlot(1)->IsRunning(); }, 240));
    const engine::Vector3 start = s->transform()->position();
    // The clock starts only when the slot runs, so the walk and the loading before it do not count
    // towards the exam.
    const double began = engine::Time::time();
    bool moved = false;
    ASSERT_TRUE(game->host.StepUntil(
        [&] {
          // Once true it stays true, wherever the student is when the exam ends. The limit is on
          // the squared distance, so 0.01 means 0.1 units.
          moved = moved || (s->transform()->position() - start).SqrMagnitude() > 0.01f;
          return !InSlot(1, s);
        },
        60 * 20));
    const double seconds = engine::Time::time() - began;
    EXPECT_TRUE(moved) << "it runs along the curve";
    if (c.pass) {
      EXPECT_NEAR(seconds, 6, 0.3);
      EXPECT_EQ(s->Grade, 32);
    } else {
      // A fail with the same 6 s exam takes half as long: the stop drawn at its minimum of 1.5 s,
      // and 1.5 s more.
      EXPECT_NEAR(seconds, 3, 0.3) << "its stop at 1.5 s, the end 1.5 s later";
      EXPECT_TRUE(s->IsStudyFail);
    }
    game->host.Step(2);
  }
  InGameSlot::services.draw = nullptr;
}

TEST_F(PromoteField, ARestoredStudentReturnsToTheLaneItsTargetNames) {
  OpenField(1000);
  const std::vector<InGameStudent*> three = Students(3);
  // Index 5 names the second lane's row, while 77 names none, so its owner has nowhere to return
  // to.
  three[0]->CurTargetIndex = 5;
  three[1]->CurTargetIndex = 5;
  three[2]->CurTargetIndex = 77;
  Lane(1).Init(1, field);  // places for the restore again
  ASSERT_EQ(Lane(1).waitQueue->Count(), 4);
  // The 0 passed first does not choose the lane; the student's own target index does. The saved
  // progress of 0.5 has to reach the slot unchanged.
  EXPECT_TRUE(field->SetLoadSlot(0, three[0], 0.5f));
  EXPECT_TRUE(InSlot(1, three[0])) << "straight into lane 1, as saved";
  EXPECT_FLOAT_EQ(LaneSlot(1)->saveProgress, 0.5f);
  EXPECT_TRUE(field->SetLoadWaitLine(0, 2, three[1]));
  // The four places are numbered 0 to 3. Place 2 was filled by the call above, and 4 is the first
  // number past the end.
  EXPECT_FALSE(field->SetLoadWaitLine(0, 2, three[1])) << "the place is taken";
  EXPECT_FALSE(field->SetLoadWaitLine(0, 4, three[1])) << "past the line";
  EXPECT_FALSE(field->SetLoadSlot(0, three[2], 0)) << "no lane 77";
  // The end of the load drops the three places that nobody claimed, so the student restored to
  // place 2 becomes entry 0.
  field->StudentLoadDone();
  EXPECT_EQ(Lane(1).waitQueue->Count(), 1) << "the empty places go";
  EXPECT_EQ((*Lane(1).waitQueue)[0].Get(), three[1]);
}

TEST_F(PromoteField, ATapFocusesAndOpensThePageOfItsLanesOnlyWhileOpen) {
  UISystem& ui = root->UISystem();
  PanAndZoom* camera = root->InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
  ASSERT_NE(camera, nullptr);
  // Cleared by hand, so that a focus left over from entering the stage cannot be taken for one
  // made by the tap.
  camera->focusing = false;
  field->OnClickRoom();
  // A few frames give a page time to show up, as it does not appear at the moment of the tap.
  game->host.Step(5);
  EXPECT_FALSE(camera->focusing) << "closed";
  EXPECT_EQ(ui.GetUI<PageStudentPromoteField>(), nullptr);
  OpenField();
  // The tap has to work even while the tutorial forbids popups. The flag is static, so it is put
  // back right after the call.
  TutorialSystem::tutorialNoPopup = true;  // the field does not ask
  field->OnClickRoom();
  TutorialSystem::tutorialNoPopup = false;
  EXPECT_TRUE(camera->focusing);
  PageStudentPromoteField* page = nullptr;
  // The assignment inside the condition is meant: it keeps the page that ended the wait for the
  // checks below.
  ASSERT_TRUE(game->host.StepUntil([&] { return (page = ui.GetUI<PageStudentPromoteField>()) != nullptr; }, 120));
  EXPECT_EQ(page->uiIndex, 1);
  ASSERT_EQ(page->promoteData.size(), 2u);
  EXPECT_EQ(page->promoteData[1].Index, 5);
  EXPECT_EQ(page->promoteData[1].GetData(), Lane(1).GetData());
  // Of all the lanes' grades, the page shows those of the last one.
  EXPECT_EQ(page->nextGrade, Lane(1).nextGrade);
}

TEST_F(PromoteField, AFieldWithoutLanesOrWithAnUnknownLaneRefusesEveryoneAndSaysWhich) {
  OpenField();
  // Cleared after the field was opened, so the counts below cover just the set-up run again by
  // Init.
  problems.clear();
  // One lane with an unknown row is enough to shut the field: the second lane is still good, yet
  // nobody is let in.
  Lane(0).Index = 99;
  field->Init();
  EXPECT_EQ(Logged("Student_Promote row 99"), 1) << (problems.empty() ? "" : problems[0]);
  EXPECT_FALSE(field->CheckEnterWaitLine(Students(1).at(0)));

  problems.clear();
  field->promoteList.clear();
  // Without lanes the field also counts as closed, although its class is still open.
  field->Init();
  EXPECT_EQ(Logged("has no lanes"), 1);
  EXPECT_FALSE(field->IsOpenRoom());
  EXPECT_FALSE(field->CheckEnterWaitLine(Students(1).at(0)));
}

// The shipped field: its lanes are the stage's rows with group_target 1, in order, each fit for its first level.
TEST_F(PromoteField, TheShippedFieldPassesItsAuthoringCheck) {
  // These pointers belong to the loaded table, which stays in place for the whole test. A group
  // target of -1 leaves a row out, as it is part of no field.
  std::vector<const Student_PromoteData*> rows;
  for (const auto& r : root->Tables().GetTable<Student_Promote>()->DataList())
    if (r->stage() == 3 && r->group_target() != -1) rows.push_back(r.get());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(field->AutoSetting(rows[0]->group_target(), rows));
  EXPECT_EQ(field->UiIndex, 1);
  // Lanes and rows are matched by position, so the order of the table rows is the order of the
  // lanes.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Lane(static_cast<int>(i)).Index, rows[i]->index());
    EXPECT_EQ(Lane(static_cast<int>(i)).slotList.size(), 1u);
    EXPECT_EQ(Lane(static_cast<int>(i)).waitLine.spotList.size(), 4u);
  }
}

// A lane whose row has no grades: its chance is its row's own and a pass keeps the student's grade.
class PromoteFieldWithoutGrades : public PromoteField {
  // Works on a copy of the shipped data inside the temporary folder, so the shipped tables stay as
  // they are. Changing one field of the row that starts with 31 is what leaves the first lane
  // without a grade to give. The settings are pointed at the copy last, still before the boot
  // reads them.
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    const auto table = copy / "tables" / "Student_Category.json";
    nlohmann::json t = nlohmann::json::parse(std::ifstream(table));
    for (auto& row : t["rows"])
      if (row[0] == 31) row[4] = 99;
    // Opening the file for writing empties it, so the parse above must be complete by now. The
    // stream closes at the end of this statement, before the game loads the table.
    std::ofstream(table) << t.dump();
    settings.data = copy;
  }
};

TEST_F(PromoteFieldWithoutGrades, APassOnlyLetsTheStudentGoOnAtItsRowsChance) {
  ASSERT_TRUE(Lane(0).nextGrade.empty());
  OpenField(1);
  // With no grade to look up, the chance is read by the lane's row, 4, and not by a grade as in
  // the other lanes.
  const int chance = root->StageSupportManager().GetPromoteFieldPercent(4);
  ASSERT_GT(chance, 0);
  InGameStudent* s = Students(1).at(0);
  rolls = {chance - 1};
  ASSERT_TRUE(field->CheckEnterWaitLine(s));
  ASSERT_TRUE(game->host.StepUntil([&] { return !InSlot(0, s); }, 600));
  EXPECT_EQ(s->Grade, 28);
  // No next grade was ever set, so the pass has nothing to give: the student stays at 28 and still
  // goes on to the second lane.
  EXPECT_EQ(s->nextGrade, -1);
  EXPECT_TRUE(InSlot(1, s) || InLine(1, s));
}

}  // namespace
}  // namespace Kestrune
