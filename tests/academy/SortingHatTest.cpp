// The sorting hat on the shipped stage 1 (its tutorial variant), driven through the player's hat record: slots
// bought and levelled with their decorations, students graded by the slot's event or at the completion, the
// tutorial's short timing, restored students, and a hat whose index has no row.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/SlotCurves.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/FacilityData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/AnimationEventReceiver.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

class SortingHat : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    hat = dynamic_cast<InGameRoomSortingHatTutorial*>(stage->GetRoomByOrder(2, true, -1, {}));
    ASSERT_NE(hat, nullptr) << "stage 1's hat is the tutorial's";
    ASSERT_EQ(hat->slotList.size(), 2u);
    data = root->UserData().mainData->StageData->SortingHatData;
    ASSERT_TRUE(data);
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  InGameSlot* Slot(int i) const { return hat->slotList[static_cast<size_t>(i)].Get(); }
  engine::Animator* HatAnim(int i) const { return Slot(i)->slotAnim.Get(); }
  // The decorations of slot i that show.
  std::vector<std::string> Shown(int i) const {
    std::vector<std::string> names;
    for (const auto& deco : hat->stepDecoList[static_cast<size_t>(i)]->decoList)
      if (deco->gameObject()->activeSelf()) names.push_back(deco->gameObject()->name());
    return names;
  }
  float LevelTime(int slot, int level) const { return Sorting_HatExtension::GetLevelTime(hat->table, slot, level); }
  // Sends one student from the gate and steps until it works in hat slot i.
  InGameStudent* SeatAt(int i) {
    InGameSlot* slot = Slot(i);
    stage->CreateStudent(1);
    if (!game->host.StepUntil([&] { return slot->IsSlotRunning; }, 2400)) return nullptr;
    return slot->WorkingStudent.empty() ? nullptr : slot->WorkingStudent[0].Get();
  }
  bool StepUntilDone(int i) {
    return game->host.StepUntil([&] { return !Slot(i)->IsSlotRunning; }, 1200);
  }

  boottest::TempFolder folder{"kr_sorting_hat"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomSortingHatTutorial* hat = nullptr;
  std::shared_ptr<SortingHatData> data;
  int logId = 0;
  std::vector<std::string> problems;
};

TEST_F(SortingHat, BoughtSlotsOpenWithACloudTheirLineAndTheirDecorationsAndWorkTheirLevelsTimes) {
  ASSERT_EQ(data->slotLevelProp.Count(), 1);
  EXPECT_EQ(hat->activeSlotCount, 1);
  EXPECT_EQ(hat->activeWaitLineCount, 1);
  EXPECT_EQ(hat->maxWaitStudentCount, 8);
  EXPECT_FALSE(Slot(1)->gameObject()->activeSelf());
  EXPECT_EQ(Slot(0)->RoomName, "Hat");
  EXPECT_FALSE(Slot(0)->isFailable);
  EXPECT_FLOAT_EQ(Slot(0)->GetWorkingTime(), LevelTime(0, 1));
  EXPECT_EQ(Shown(0), std::vector<std::string>{"Stand_01"});

  // A level rise changes the time; the stand of level 10 replaces the first one.
  data->slotLevelProp[0]->SetValue(10);
  EXPECT_FLOAT_EQ(Slot(0)->GetWorkingTime(), LevelTime(0, 10));
  EXPECT_LT(LevelTime(0, 10), LevelTime(0, 1));
  game->host.Step(2);
  EXPECT_EQ(Shown(0), std::vector<std::string>{"Stand_10"});

  // Slot 0 busy for a long sorting: a second slot opens with one cloud and the next student goes straight into it.
  Slot(0)->SetWorkingTime(60);
  InGameStudent* first = SeatAt(0);
  ASSERT_NE(first, nullptr);
  EffectSystem& effects = root->EffectSystem();
  const size_t live = effects.LiveCount();
  data->AddSlot();
  EXPECT_TRUE(Slot(1)->gameObject()->activeSelf());
  EXPECT_EQ(hat->activeSlotCount, 2);
  EXPECT_EQ(hat->activeWaitLineCount, 2);
  EXPECT_FLOAT_EQ(Slot(1)->GetWorkingTime(), LevelTime(1, 1));
  EXPECT_EQ(Shown(1), std::vector<std::string>{"Stand_01"});
  game->host.Step(2);
  EXPECT_EQ(effects.LiveCount(), live + 1) << "one cloud over the new slot";
  game->host.StepSeconds(2);
  EXPECT_EQ(effects.LiveCount(), live) << "the cloud removes itself";
  EXPECT_NE(SeatAt(1), nullptr) << "the new slot takes the next student";
  game->host.Step(5);  // its next grade's look arrives

  // A slot the hat does not have is left out, with a warning naming it.
  problems.clear();
  data->AddSlot();
  EXPECT_EQ(hat->activeSlotCount, 2);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("slot 2"), std::string::npos) << problems[0];
}

TEST_F(SortingHat, TheSlotsEventGradesItsStudentOnceAndASlotWithoutARelayGradesAtTheCompletion) {
  const int first = stage->FirstGrade;
  // The hat's own animation stands still: the event is fired by hand.
  HatAnim(0)->SetEnabled(false);
  InGameStudent* student = SeatAt(0);
  ASSERT_NE(student, nullptr);
  EXPECT_EQ(student->Grade, first);
  EXPECT_EQ(student->nextGrade, first + 1) << "the next grade's look is loading";
  ASSERT_TRUE(game->host.StepUntil([&] { return student->preLoadedChar.Get() != nullptr; }, 60));
  EXPECT_EQ(HatAnim(0)->FireEvent("Action"), 1);
  EXPECT_EQ(student->Grade, first + 1);
  ASSERT_NE(student->charAnim.Get(), nullptr);
  EXPECT_TRUE(student->charAnim->IsCurrentState(0, InGameRoomSortingHat::GradedAniName));
  ASSERT_TRUE(StepUntilDone(0));
  EXPECT_EQ(student->Grade, first + 1) << "graded once, not again at the completion";
  EXPECT_EQ(student->saveState, InGameStudent::SaveState::OutClass) << "sent on";
  EXPECT_TRUE(Slot(0)->WorkingStudent.empty());

  // Without its relay the slot's animation grades nobody; the completion does.
  HatAnim(0)->SetEnabled(true);
  engine::DestroyImmediate(Slot(0)->gameObject()->GetComponentInChildren<AnimationEventReceiver>(true));
  InGameStudent* next = SeatAt(0);
  ASSERT_NE(next, nullptr);
  game->host.StepSeconds(Slot(0)->GetWorkingTime() * 0.8);
  ASSERT_TRUE(Slot(0)->IsSlotRunning);
  EXPECT_EQ(next->Grade, first);
  ASSERT_TRUE(StepUntilDone(0));
  EXPECT_EQ(next->Grade, first + 1);
}

TEST_F(SortingHat, TutorialTimingCoversThreeCompletionsInAnySlotsAndARunningSortingKeepsItsTime) {
  data->AddSlot();
  const float tutorial = 1.5f;
  hat->SetTutorialWorkingTime(true);
  EXPECT_EQ(hat->tutoCount, 3);
  EXPECT_FLOAT_EQ(Slot(0)->GetWorkingTime(), tutorial);
  EXPECT_FLOAT_EQ(Slot(1)->GetWorkingTime(), tutorial);

  InGameStudent* student = SeatAt(0);
  ASSERT_NE(student, nullptr);
  // Two completions of the empty slot 1 and one of slot 0: the timing ends after the third.
  hat->OnSlotWorkingDone(1);
  hat->OnSlotWorkingDone(1);
  EXPECT_TRUE(hat->tutorialTimeSet);
  EXPECT_FLOAT_EQ(Slot(1)->GetWorkingTime(), tutorial);
  // Slot 0's student still works the tutorial time it started with.
  int frames = 0;
  while (Slot(0)->IsSlotRunning && frames < 600) {
    game->host.Step();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, tutorial, 0.2);
  EXPECT_FALSE(hat->tutorialTimeSet);
  EXPECT_FLOAT_EQ(Slot(0)->GetWorkingTime(), LevelTime(0, 1));
  EXPECT_FLOAT_EQ(Slot(1)->GetWorkingTime(), LevelTime(1, 1));
  EXPECT_EQ(student->Grade, stage->FirstGrade + 1);
}

TEST_F(SortingHat, ARestoredStudentAlreadyGradedGoesOnAndAnUngradedOneTakesItsSlot) {
  // Two students of the stage, as the restore takes them from the pool.
  std::vector<InGameStudent*> taken;
  for (int i = 0; i < 2; ++i) {
    const size_t before = stage->studentPool.GetActiveList().size();
    stage->CreateStudent(1);
    ASSERT_TRUE(game->host.StepUntil([&] { return stage->studentPool.GetActiveList().size() > before; }, 120));
    taken.push_back(stage->studentPool.GetActiveList().back());
    ASSERT_TRUE(game->host.StepUntil([&] { return taken.back()->charLoadDone; }, 120));
  }
  InGameStudent* graded = taken[0];
  InGameStudent* ungraded = taken[1];
  for (InGameStudent* s : taken) {
    s->CurTargetOrder = 2;
    s->targetRoom = hat;
  }
  graded->Grade = stage->FirstGrade + 1;
  EXPECT_TRUE(hat->SetLoadSlot(0, graded, 0.5f));
  EXPECT_TRUE(Slot(0)->WorkingStudent.empty()) << "it does not take the slot";
  EXPECT_EQ(graded->saveState, InGameStudent::SaveState::OutClass);
  EXPECT_TRUE(hat->SetLoadSlot(0, ungraded, 0.5f));
  ASSERT_EQ(Slot(0)->WorkingStudent.size(), 1u);
  EXPECT_EQ(Slot(0)->WorkingStudent[0].Get(), ungraded);
}

TEST_F(SortingHat, AHatWithoutItsRowStopsItsSetUpAndSaysWhichStage) {
  problems.clear();
  hat->Index = 2;  // stage 1 has two rows
  hat->Init();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("stage 1"), std::string::npos) << problems[0];
  data->AddSlot();
  EXPECT_FALSE(Slot(1)->gameObject()->activeSelf()) << "no watch on the purchases";
  hat->Index = 0;
  hat->Init();
  EXPECT_TRUE(Slot(1)->gameObject()->activeSelf()) << "a set-up with its row takes both bought slots";
  EXPECT_EQ(hat->activeWaitLineCount, 2);
}

}  // namespace
}  // namespace Kestrune
