// A class room of the shipped stage 1 (class 102), opened by hand and driven with chosen rolls: the recent
// results window, a success paid what the class held at its end, retries in the same seat until they are
// spent, catnaps held back by the manager and by tutorial 10, upgrade effects, a stored seat level
// beyond the template, the camera check of a low success rate and a class without its row.

#include <gtest/gtest.h>

#include "academy/economy/SleepSystem.h"

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "engine/world/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

class ClassRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    room = stage->GetClassRoomByIdx(102);
    ASSERT_NE(room, nullptr);
    record = root->UserData().mainData->StageData->GetClassData(102);
    ASSERT_TRUE(record);
    // Rolls come from the test while it has some, then every roll is the highest.
    InGameRoomClass::draw = [this](int, int maxExclusive) {
      if (rolls.empty()) return maxExclusive - 1;
      const int r = rolls.front();
      rolls.pop_front();
      return r;
    };
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    InGameRoomClass::draw = nullptr;
    InGameSlot::services = {};
  }

  void Open() {
    record->isOpen.SetValue(true);
    auto& seats = *record->levelProp[Config::ClassLevelIndexSeat];
    if (seats.Value() < 1) seats.SetValue(1);
    room->Init();
    ASSERT_TRUE(room->IsOpenRoom());
  }
  InGameSlot* Seat(int i) const { return room->slotList[static_cast<size_t>(i)].Get(); }
  engine::BigInteger Money() const { return root->UserData().GetCurrency(Config::IdMoney); }
  // A student of the stage's pool, put straight into seat `i` and started there.
  InGameStudent* Seated(int i, float seconds) {
    stage->CreateStudent(1);
    const auto active = stage->studentPool.GetActiveList();
    if (active.empty()) return nullptr;
    InGameStudent* student = active.back();
    InGameSlot* seat = Seat(i);
    seat->SetWorkingTime(seconds);
    seat->EnterSlot(student, 0);
    room->OnWorkingStart(seat);
    return student;
  }
  bool StepUntilIdle(InGameSlot* seat) {
    return game->host.StepUntil([&] { return !seat->IsSlotRunning; }, 600);
  }

  boottest::TempFolder folder{"kr_class_room"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomClass* room = nullptr;
  std::shared_ptr<ClassData> record;
  std::deque<int> rolls;
  int logId = 0;
  std::vector<std::string> problems;
};

TEST_F(ClassRoom, TheResultWindowKeepsTheLatestResultsOnly) {
  Open();
  ASSERT_EQ(StageSupportManager::student_class_success_fail_count, 10);
  // S, S, F, then alternating: eleven results, the first success drops out.
  const std::vector<bool> results{true, true, false, true, false, true, false, true, false, true, false};
  int successes = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    room->SetStudentResultCount(results[i]);
    successes += results[i] ? 1 : 0;
    if (i < 10) {
      EXPECT_EQ(room->successMaxProp.Value(), static_cast<int>(i) + 1);
      EXPECT_EQ(room->successCountProp.Value(), successes);
    }
  }
  EXPECT_EQ(room->successMaxProp.Value(), 10);
  EXPECT_EQ(room->successCountProp.Value(), successes - 1);
  ASSERT_EQ(room->resultList.size(), 10u);
  EXPECT_TRUE(room->resultList.front()) << "the second success is now the oldest";
  // A failure leaving the window changes no count of successes.
  room->SetStudentResultCount(true);
  room->SetStudentResultCount(true);
  EXPECT_EQ(room->successCountProp.Value(), successes);
}

TEST_F(ClassRoom, ASuccessIsPaidWhatTheClassHeldAtItsEndAndTakesTheClassGrade) {
  Open();
  ASSERT_EQ(room->nextGrade, 3) << "Student_Category 3 is taught in class 102";
  const engine::BigInteger held = room->nowProgressReward;
  ASSERT_GT(held, 0);
  rolls = {0};
  InGameStudent* student = Seated(0, 0.5f);
  ASSERT_NE(student, nullptr);
  EXPECT_TRUE(student->IsStudySuccess);
  ASSERT_TRUE(Seat(0)->IsSlotRunning);
  // A step upgrade during the study raises the tuition; this student is still paid what was held.
  record->levelProp[Config::ClassLevelIndexStep]->SetValue(record->levelProp[Config::ClassLevelIndexStep]->Value() + 10);
  EXPECT_GT(room->curReward, held);
  const engine::BigInteger before = Money();
  ASSERT_TRUE(StepUntilIdle(Seat(0)));
  EXPECT_EQ(Money(), before + held);
  EXPECT_EQ(room->nowProgressReward, room->curReward) << "the next student pays the new tuition";
  EXPECT_EQ(student->Grade, 3);
  EXPECT_EQ(room->successCountProp.Value(), 1);
  EXPECT_EQ(room->successMaxProp.Value(), 1);
  EXPECT_TRUE(Seat(0)->WorkingStudent.empty());
}

TEST_F(ClassRoom, AFailedStudyRetriesInItsSeatUntilItsRetriesAreSpent) {
  Open();
  StageSupportManager& economy = root->StageSupportManager();
  ASSERT_EQ(economy.student_class_fail_retry_count, 1);
  ASSERT_FLOAT_EQ(economy.student_class_fail_retry_percent, 30.0f);
  // Class 102 succeeds at 100 percent, so only a roll of 100 loses: study roll lost, retry roll won (29 < 30),
  // the study roll lost again; then the retry is spent.
  rolls = {100, 29, 100};
  const engine::BigInteger before = Money();
  InGameStudent* student = Seated(0, 0.5f);
  ASSERT_NE(student, nullptr);
  EXPECT_FALSE(student->IsStudySuccess);
  // The retry starts the seat again within its completion: the seat never stands idle in between.
  bool idle = false;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        idle = idle || !Seat(0)->IsSlotRunning;
        return student->StudyRetryCount == 1;
      },
      600));
  EXPECT_FALSE(idle);
  EXPECT_TRUE(Seat(0)->IsSlotRunning) << "the retry works again at once";
  ASSERT_EQ(Seat(0)->WorkingStudent.size(), 1u);
  EXPECT_EQ(Seat(0)->WorkingStudent[0].Get(), student) << "the student keeps its seat";
  EXPECT_EQ(student->StudyRetryCount, 1);
  EXPECT_EQ(room->successMaxProp.Value(), 0) << "a retry is no result yet";
  ASSERT_TRUE(StepUntilIdle(Seat(0)));
  EXPECT_TRUE(Seat(0)->WorkingStudent.empty());
  EXPECT_EQ(room->successMaxProp.Value(), 1);
  EXPECT_EQ(room->successCountProp.Value(), 0);
  EXPECT_EQ(Money(), before) << "a failure pays nothing";
  EXPECT_EQ(student->Grade, 1);
}

TEST_F(ClassRoom, CatnapsInClass103WaitForTutorial10AndStopWithTheManagersSleepStat) {
  // The slot naps whenever it may: its own tutorials cleared and a winning nap draw.
  InGameSlot::services.isClearTuto = [](int) { return true; };
  InGameSlot::services.initPopupDone = [] { return true; };
  InGameSlot::services.draw = [](float min, float) { return min; };
  struct Case {
    int classIdx;
    bool tutorial10;
    int sleepStat;
    bool naps;
  };
  for (const Case& c : {Case{103, false, 0, false}, Case{103, true, 0, true}, Case{102, false, 0, true},
                        Case{102, false, 1, false}}) {
    if (c.tutorial10)
      root->TutorialSystem().TutoClear(TutorialSystem::Tuto_PromoteNew);
    else
      root->TutorialSystem().InitTuto(TutorialSystem::Tuto_PromoteNew);
    room = stage->GetClassRoomByIdx(c.classIdx);
    record = root->UserData().mainData->StageData->GetClassData(c.classIdx);
    ASSERT_TRUE(room && record) << c.classIdx;
    Open();
    room->managerStat.Sleep = c.sleepStat;
    rolls = {0};
    Seated(0, 5.0f);
    // The next grade's look, asked for at the start, comes in.
    game->host.Step(3);
    EXPECT_EQ(Seat(0)->isSleepStudent, c.naps) << "class " << c.classIdx << ", tutorial 10 " << c.tutorial10
                                                << ", sleep stat " << c.sleepStat;
  }
}

TEST_F(ClassRoom, ARunningNapStaysCountedForItsClassWhenTheRoomIsSetUpAgain) {
  InGameSlot::services.isClearTuto = [](int) { return true; };
  InGameSlot::services.initPopupDone = [] { return true; };
  InGameSlot::services.draw = [](float min, float) { return min; };
  SleepSystem& sleep = root->SleepSystem();
  ASSERT_EQ(sleep.student_sleep_class_max_count, 1);
  Open();
  rolls = {0};
  Seated(0, 5.0f);
  game->host.Step(3);
  ASSERT_TRUE(Seat(0)->isSleepStudent);
  ASSERT_EQ(sleep.classSleepCount[102], 1);
  EXPECT_FALSE(sleep.IsSleepCountEnable(102)) << "one nap a class";
  // A level bought mid-nap sets the room up again: the nap still counts, so a second one cannot start.
  room->Init();
  EXPECT_EQ(sleep.classSleepCount[102], 1);
  EXPECT_FALSE(sleep.IsSleepCountEnable(102));
}

TEST_F(ClassRoom, EachStepUpgradePlaysItsOwnEffectForASecond) {
  Open();
  auto& step = *record->levelProp[Config::ClassLevelIndexStep];
  EXPECT_FALSE(room->isFirstInit) << "the first step notification only marks the room set up";
  EXPECT_TRUE(room->fxPool.poolQueue.size() == 1u);
  step.SetValue(step.Value() + 1);
  game->host.StepSeconds(0.5);
  step.SetValue(step.Value() + 1);
  EXPECT_TRUE(room->fxPool.poolQueue.empty()) << "both copies are out";
  int shown = 0;
  for (engine::Transform* child : room->Fx_Upgrade->transform()->parent()->children())
    if (child->gameObject()->name().find_first_not_of("0123456789") == std::string::npos &&
        child->gameObject()->activeSelf())
      ++shown;
  EXPECT_EQ(shown, 2) << "the pool grew to two";
  game->host.StepSeconds(1.2);
  EXPECT_EQ(room->fxPool.poolQueue.size(), 2u) << "each back a second after it was handed out";
}

TEST_F(ClassRoom, AStoredSeatLevelBeyondTheSeatsUsesTheSeatsItHasAndSaysSoOnce) {
  Open();
  const int seats = static_cast<int>(room->slotList.size());
  problems.clear();
  record->levelProp[Config::ClassLevelIndexSeat]->SetValue(seats + 3);
  EXPECT_EQ(room->activeSlotCount, seats);
  EXPECT_TRUE(Seat(seats - 1)->gameObject()->activeSelf());
  record->levelProp[Config::ClassLevelIndexSeat]->SetValue(seats + 4);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("class 102"), std::string::npos) << problems[0];
  record->levelProp[Config::ClassLevelIndexSeat]->SetValue(2);
  EXPECT_EQ(room->activeSlotCount, 2);
}

TEST_F(ClassRoom, ALowSuccessRateNearTheCameraMakesStudentsComplainThenCoolsDown) {
  Open();
  // Above the toast value: no check at all.
  record->successProp.SetValue(90);
  room->StartCheckDistance();
  EXPECT_FLOAT_EQ(room->class_low_success_student_toast, 50);
  EXPECT_FLOAT_EQ(room->student_low_class_success_bubble_cooltime, 10);
  EXPECT_FALSE(room->checkDistanceRoutine.IsRunning());

  record->successProp.SetValue(40);
  room->StartCheckDistance();
  ASSERT_TRUE(room->checkDistanceRoutine.IsRunning());
  engine::Camera* camera = root->InGameSystem().CurInGame.Get()->MainCamera();
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 focus = room->FocusTrans->position();
  camera->transform()->SetPosition({focus.x + 10, focus.y, camera->transform()->position().z});
  game->host.StepSeconds(2);
  EXPECT_FLOAT_EQ(room->timer, 0) << "far away nothing counts";
  camera->transform()->SetPosition({focus.x + 1, focus.y + 1, camera->transform()->position().z});
  game->host.StepSeconds(1.0);
  EXPECT_GT(room->timer, 0.5f);
  game->host.StepSeconds(0.7);
  EXPECT_LT(room->timer, 0) << "complained; the cool-down runs as a negative timer";
  camera->transform()->SetPosition({focus.x + 10, focus.y, camera->transform()->position().z});
  const float cooling = room->timer;
  game->host.StepSeconds(1.0);
  EXPECT_GT(room->timer, cooling) << "the cool-down goes on away from the room";
  EXPECT_LT(room->timer, 0);
}

TEST_F(ClassRoom, AClassWithoutItsRowOrRecordIsNotSetUpAndSaysWhich) {
  problems.clear();
  room->Index = 199;
  room->Init();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Class_Info"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("199"), std::string::npos) << problems[0];
  EXPECT_FALSE(room->IsOpenRoom());
  // A row without a record on this stage (a class of stage 2).
  problems.clear();
  room->Index = 201;
  room->Init();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("class record"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("201"), std::string::npos) << problems[0];
}

TEST_F(ClassRoom, StudentsFromTheCafeteriaWalkItsPathFirst) {
  ASSERT_NE(room->cafeOrder, -1);
  ASSERT_FALSE(room->fromCafePath.empty());
  const auto fromCafe = room->GetEnterPointList(room->cafeOrder, 1);
  const auto plain = room->GetEnterPointList(1, 1);
  ASSERT_EQ(fromCafe.size(), plain.size() + room->fromCafePath.size());
  EXPECT_FLOAT_EQ(fromCafe.front().x, room->fromCafePath[0]->position().x);
  EXPECT_FLOAT_EQ(fromCafe.back().x, room->TransferTrans->position().x);
  EXPECT_FLOAT_EQ(plain.back().y, room->TransferTrans->position().y);
  EXPECT_EQ(room->enterDirectPointList.size(), room->enterDirectPath.size());
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

// Every class room of the shipped stages is a whole room: its looks, decorations, effect, manager, paths and
// unlock anchor are bound, and the result animations its seats play ("Class_<n>_Success" and "_Fail", n the
// class's number) are states of the students' controller.
TEST(ClassRoomData, EveryShippedClassRoomIsBoundAndItsSeatAnimationsExist) {
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(KR_SOURCE_DIR) + "/data/" + file);
    return nlohmann::json::parse(in, nullptr, true, true);
  };
  std::set<std::string> states;
  const nlohmann::json student = read("Anim/Student.json");
  for (const auto& state : student["fields"]["states"]) states.insert(state["name"]);
  int rooms = 0;
  for (const char* file : {"Stage_001.json", "Stage_002.json", "Stage_003.json"}) {
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
      for (const auto& c : node.value("components", nlohmann::json::array())) {
        if (c.value("type", "").rfind("InGameRoomClass", 0) != 0) continue;
        ++rooms;
        const nlohmann::json& f = c["fields"];
        const int idx = f.value("Index", 0);
        for (const char* field : {"openObject", "closeObject", "unlockMoneyTrans", "Fx_Upgrade", "manager"})
          EXPECT_TRUE(f.contains(field)) << file << " class " << idx << ": " << field;
        for (const char* list : {"stepDecoList", "fromCafePath", "enterDirectPath", "enterWaitLinePath"})
          EXPECT_FALSE(f.value(list, nlohmann::json::array()).empty()) << file << " class " << idx << ": " << list;
        for (const char* result : {"_Success", "_Fail"}) {
          const std::string name = "Class_" + std::to_string(idx % 100) + result;
          EXPECT_TRUE(states.count(name)) << file << ": " << name;
        }
      }
      for (const auto& child : node.value("children", nlohmann::json::array())) walk(child);
    };
    walk(read(file)["root"]);
  }
  EXPECT_EQ(rooms, 24) << "eight classes on each stage";
}

}  // namespace
}  // namespace Kestrune
