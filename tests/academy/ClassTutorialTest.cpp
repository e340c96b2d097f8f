// The tutorial's class (class 101 of the shipped stage 1) with the tutorial state set by hand: closed again until
// its tutorial begins, opened without fame, its first lesson on the tutorial time, no catnaps while the timing
// is on, and a class without its row.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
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

class ClassTutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    room = dynamic_cast<InGameRoomClassTutorial*>(stage->GetClassRoomByIdx(101));
    ASSERT_NE(room, nullptr);
    record = root->UserData().mainData->StageData->GetClassData(101);
    ASSERT_TRUE(record);
    // A player who has not reached the class's tutorial: the boot cleared the start tutorials.
    root->UserData().Tutorial.Remove(TutorialSystem::Tuto_ClassUpgrade);
    record->isOpen.SetValue(false);
    room->Init();
    InGameRoomClass::draw = [](int min, int) { return min; };
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    InGameRoomClass::draw = nullptr;
    InGameSlot::services = {};
  }
  // The class open with its tutorial cleared.
  void Open() {
    root->TutorialSystem().TutoClear(TutorialSystem::Tuto_ClassUpgrade);
    record->isOpen.SetValue(true);
    room->Init();
    ASSERT_TRUE(room->IsOpenRoom());
  }
  InGameSlot* Seat(int i) const { return room->slotList[static_cast<size_t>(i)].Get(); }
  // Seconds seat 0 works for one student put straight into it.
  double Lesson() {
    stage->CreateStudent(1);
    InGameStudent* student = stage->studentPool.GetActiveList().back();
    InGameSlot* seat = Seat(0);
    seat->EnterSlot(student, 0);
    room->OnWorkingStart(seat);
    int frames = 0;
    while (seat->IsSlotRunning && frames < 60 * 60) {
      game->host.Step();
      ++frames;
    }
    return frames / 60.0;
  }

  boottest::TempFolder folder{"kr_class_tutorial"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomClassTutorial* room = nullptr;
  std::shared_ptr<ClassData> record;
  int logId = 0;
  std::vector<std::string> problems;
};

TEST_F(ClassTutorial, AnOpenClassFromASaveIsClosedAgainUntilItsTutorialBegins) {
  ASSERT_FALSE(root->TutorialSystem().IsClearTuto(TutorialSystem::Tuto_ClassUpgrade));
  record->isOpen.SetValue(true);
  room->Init();
  EXPECT_FALSE(record->isOpen.Value());
  EXPECT_FALSE(room->IsOpenRoom());
  EXPECT_TRUE(room->closeObject->activeSelf());
  EXPECT_FALSE(room->openObject->activeSelf());
  ASSERT_TRUE(game->host.StepUntil([&] { return room->IsUnlockUILoaded(); }, 120)) << "its bubble";
  room->SetTutorialUnlockUI(false);
  EXPECT_FALSE(room->GetOpenBubbleUI()->gameObject()->activeSelf());
  room->SetTutorialUnlockUI(true);
  EXPECT_TRUE(room->GetOpenBubbleUI()->gameObject()->activeSelf());

  // Once the tutorial is cleared an open record stays open.
  root->TutorialSystem().TutoClear(TutorialSystem::Tuto_ClassUpgrade);
  record->isOpen.SetValue(true);
  room->Init();
  EXPECT_TRUE(room->IsOpenRoom());
  EXPECT_TRUE(room->openObject->activeSelf());
}

TEST_F(ClassTutorial, ItsBubbleOpensItWithoutAPrerequisiteAndWithoutFame) {
  room->Init();
  ASSERT_TRUE(game->host.StepUntil([&] { return room->IsUnlockUILoaded(); }, 120));
  StageData& data = *root->UserData().mainData->StageData;
  const int fame = data.FamePoint.Value();
  // The tutorial shows the bubble while it runs; once it is over the class stays open.
  root->TutorialSystem().TutoClear(TutorialSystem::Tuto_ClassUpgrade);
  room->OnClickRoomOpenTutorial();
  EXPECT_TRUE(record->isOpen.Value());
  ASSERT_TRUE(game->host.StepUntil([&] { return room->openObject->activeSelf() && !room->IsUnlockUILoaded(); }, 600));
  game->host.StepSeconds(1);
  EXPECT_EQ(data.FamePoint.Value(), fame) << "class 101 grants fame on opening, but not this one";
  EXPECT_EQ(room->activeSlotCount, record->levelProp[Config::ClassLevelIndexSeat]->Value());
}

TEST_F(ClassTutorial, TheFirstLessonTakesTheTutorialTimeAndTheTimingEndsWithIt) {
  Open();
  const float levelTime = root->StageSupportManager().GetClassTimeValue(
      101, record->levelProp[Config::ClassLevelIndexTime]->Value());
  ASSERT_GT(levelTime, 2.0f);
  room->SetTutorialWorkingTime(true);
  EXPECT_EQ(room->tutoCount, 1);
  EXPECT_FLOAT_EQ(Seat(0)->GetWorkingTime(), 1.5f) << "Define tutorial_admission_office_time";
  EXPECT_NEAR(Lesson(), 1.5, 0.05);
  EXPECT_FALSE(room->tutorialTimeSet);
  EXPECT_EQ(room->tutoCount, 0);
  EXPECT_FLOAT_EQ(Seat(0)->GetWorkingTime(), levelTime);
  EXPECT_NEAR(Lesson(), levelTime, 0.05);

  // Turned off by a step before any lesson: the level time, and the count ends too.
  room->SetTutorialWorkingTime(true);
  room->SetTutorialWorkingTime(false);
  EXPECT_EQ(room->tutoCount, 0);
  EXPECT_FLOAT_EQ(Seat(0)->GetWorkingTime(), levelTime);
}

TEST_F(ClassTutorial, NoCatnapWhileTheTutorialTimingIsOn) {
  InGameSlot::services.isClearTuto = [](int) { return true; };
  InGameSlot::services.initPopupDone = [] { return true; };
  InGameSlot::services.draw = [](float min, float) { return min; };
  Open();
  room->SetTutorialWorkingTime(true);
  stage->CreateStudent(1);
  InGameStudent* student = stage->studentPool.GetActiveList().back();
  Seat(0)->EnterSlot(student, 0);
  room->OnWorkingStart(Seat(0));
  EXPECT_FALSE(Seat(0)->isSleepStudent);
  game->host.Step(3);
  ASSERT_TRUE(game->host.StepUntil([&] { return !Seat(0)->IsSlotRunning; }, 600));
  // Off: a lesson may nap again.
  stage->CreateStudent(1);
  student = stage->studentPool.GetActiveList().back();
  Seat(0)->EnterSlot(student, 0);
  room->OnWorkingStart(Seat(0));
  EXPECT_TRUE(Seat(0)->isSleepStudent);
  game->host.Step(3);
}

TEST_F(ClassTutorial, AClassWithoutItsRowStopsAndSaysWhich) {
  problems.clear();
  room->Index = 199;
  room->Init();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("199"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace Kestrune
