// The admission office of the shipped stage 1 as a player meets it: a student from the gate takes desk 0, works
// the desk's time under its filling bar, is paid the admission reward and goes on to the next room; a save taken
// while another works puts it back on its desk after a reboot, to work only the time it had left.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "academy/screens/PopupBottomAdmission.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomWorkTimeUI.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/world/Camera.h"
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

InGameRoomAdmission* OfficeOf(const GameRoot& root) {
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  return dynamic_cast<InGameRoomAdmission*>(stage->GetRoomByOrder(1, true, -1, {}));
}

engine::BigInteger Money(const GameRoot& root) { return root.UserData().GetCurrency(Config::IdMoney); }

TEST(AdmissionOfficePlay, AStudentIsServedAtDeskZeroPaidAndSentOnAndASaveMidWorkResumesAfterAReboot) {
  boottest::TempFolder folder{"kr_admission_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  engine::BigInteger reward;
  engine::BigInteger moneyAtSave;
  float savedProgress = 0;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.UserData().Tutorial.Add(1);
    root.UserData().Tutorial.Add(2);
    InGameRoomAdmission* office = OfficeOf(root);
    ASSERT_NE(office, nullptr);
    ASSERT_EQ(office->slotList.size(), 3u);
    // A new player has one desk: it alone is shown and in use, with its level-1 time.
    EXPECT_EQ(office->activeSlotCount, 1);
    EXPECT_EQ(office->activeWaitLineCount, 1);
    EXPECT_EQ(office->maxWaitStudentCount, 8);
    InGameSlot* desk = office->slotList[0].Get();
    EXPECT_TRUE(desk->gameObject()->activeSelf());
    EXPECT_FALSE(office->slotList[1]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(desk->GetWorkingTime(), 4.0f);
    EXPECT_EQ(desk->RoomName, "Admission");
    // Past the class tutorial, the tutorial's class is open, and the office counts it from now on.
    root.UserData().mainData->StageData->GetClassData(101)->isOpen.SetValue(true);
    office->CheckNowReward();
    office->curReward = office->nowReward;
    reward = office->curReward;
    ASSERT_GT(reward, engine::BigInteger(0));
    ASSERT_TRUE(game.host.StepUntil([&] { return desk->timeUI.Get() != nullptr; }, 60)) << "the desk's bar";
    InGameRoomWorkTimeUI* bar = desk->timeUI.Get();
    EXPECT_EQ(bar->FollowTrans.Get(), desk->timeUITrans.Get());

    // The first student walks from the gate to desk 0 and works there.
    const engine::BigInteger before = Money(root);
    InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    stage->CreateStudent(1);
    // Its way in is a grid route: every node it steps to is walkable.
    int steps = 0;
    bool offGrid = false;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          for (const InGameStudent* s : stage->studentPool.GetActiveList())
            if (const InGameAstar::Node* node = s->CurTargetNode) {
              ++steps;
              offGrid = offGrid || node->isObstacle;
            }
          return desk->IsSlotRunning;
        },
        1800))
        << "seated at desk 0";
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(offGrid) << "a step onto a node that is not walkable";
    ASSERT_EQ(desk->WorkingStudent.size(), 1u);
    InGameStudent* student = desk->WorkingStudent[0].Get();
    EXPECT_LT((student->transform()->position() - desk->GetProgressTransform(0)->position()).SqrMagnitude(), 1e-4f);
    EXPECT_TRUE(bar->gameObject()->activeSelf() && !bar->isHide) << "the bar shows while the student works";
    EXPECT_TRUE(
        engine::Approximately(bar->transform()->position(), desk->timeUITrans->position() + bar->TrackingOffset));
    // The bar fills from 0 to 1 over the desk's time; nothing is paid until the end.
    const double start = engine::Time::time();
    float fill = bar->progressImg->fillAmount();
    EXPECT_LT(fill, 0.05f);
    while (desk->IsSlotRunning && engine::Time::time() - start < 10) {
      game.host.Step();
      const float now = bar->progressImg->fillAmount();
      if (desk->IsSlotRunning) {
        EXPECT_GE(now, fill);
        EXPECT_EQ(Money(root), before) << "paid only at the end";
      }
      fill = now;
    }
    const double worked = engine::Time::time() - start;
    EXPECT_NEAR(worked, 4.0, 0.05) << "the desk's level-1 time";
    EXPECT_GT(fill, 0.98f);
    EXPECT_EQ(Money(root), before + reward) << "paid exactly the admission reward";
    EXPECT_EQ(root.UserData().mainData->StageData->Money.Value(), before + reward);
    std::printf("first payment after %lld frames, %.2f game seconds from the boot\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
    game.host.Step(30);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "the bar hides when the stay ends";
    EXPECT_TRUE(desk->WorkingStudent.empty());
    EXPECT_EQ(student->saveState, InGameStudent::SaveState::OutClass) << "walking out";
    EXPECT_TRUE(game.host.StepUntil([&] { return student->CurTargetOrder == 2; }, 600)) << "on to the next room";

    // A second student works 1.5 s; the save holds it on its desk with its progress.
    stage->CreateStudent(1);
    ASSERT_TRUE(game.host.StepUntil([&] { return desk->IsSlotRunning; }, 1800));
    game.host.StepSeconds(1.5);
    ASSERT_TRUE(desk->IsSlotRunning);
    InGameStudent* second = desk->WorkingStudent[0].Get();
    savedProgress = second->progressTime;
    EXPECT_NEAR(savedProgress, 1.5f, 0.05f);
    moneyAtSave = Money(root);
    root.UserData().Save(true);
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    // Timed from the frame the restore seats it: the stage's start goes on for a while after that.
    InGameSlot* desk = nullptr;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
          InGameRoomAdmission* office = academy && academy->stage ? OfficeOf(root) : nullptr;
          desk = office && !office->slotList.empty() ? office->slotList[0].Get() : nullptr;
          return desk && desk->IsSlotRunning;
        },
        600))
        << "back on its desk";
    EXPECT_EQ(Money(root), moneyAtSave);
    const double start = engine::Time::time();
    ASSERT_TRUE(game.host.StepUntil([&] { return Money(root) != moneyAtSave; }, 600));
    EXPECT_NEAR(engine::Time::time() - start, 4.0 - savedProgress, 0.1) << "only the time it had left";
    EXPECT_EQ(Money(root), moneyAtSave + reward);
  }
}

TEST(AdmissionOfficePlay, TheLineMovesUpAsTheDeskFreesAndANewDeskTakesTheNextStudent) {
  boottest::TempFolder folder{"kr_admission_line"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameRoomAdmission* office = OfficeOf(root);
  ASSERT_NE(office, nullptr);
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameSlot* desk0 = office->slotList[0].Get();
  InGameSlot* desk1 = office->slotList[1].Get();
  InGameRoomBase::WaitLine& line0 = *office->waitQueue[0];

  // Three at once with one desk: one works, two wait in line 0, front first.
  stage->CreateStudent(3);
  ASSERT_TRUE(game.host.StepUntil([&] { return desk0->IsSlotRunning && line0.Count() == 2; }, 1800));
  InGameStudent* front = line0[0].Get();
  InGameStudent* back = line0[1].Get();
  ASSERT_TRUE(front && back);
  EXPECT_EQ(front->waitNum, 0);
  EXPECT_EQ(back->waitNum, 1);
  InGameStudent* working = desk0->WorkingStudent[0].Get();
  ASSERT_TRUE(game.host.StepUntil(
      [&] { return desk0->WorkingStudent.empty() || desk0->WorkingStudent[0].Get() != working; }, 600));
  // The desk freed: the front student goes to it and the one behind moves up.
  ASSERT_TRUE(game.host.StepUntil([&] { return desk0->IsSlotRunning; }, 600));
  EXPECT_EQ(desk0->WorkingStudent[0].Get(), front);
  ASSERT_EQ(line0.Count(), 1);
  EXPECT_EQ(line0[0].Get(), back);
  EXPECT_EQ(back->waitNum, 0);
  ASSERT_TRUE(game.host.StepUntil([&] { return !back->IsMoving(); }, 600));
  EXPECT_LT((back->transform()->position() - office->waitSpotList[0].spotList[0]->position()).SqrMagnitude(), 1e-4f)
      << "at the front spot";

  // A second desk unlocked through the admission record: shown, in use, and the next student walks straight
  // to it while the one waiting in line 0 stays where it is.
  root.UserData().mainData->StageData->AdmissionData->AddSlot();
  EXPECT_TRUE(desk1->gameObject()->activeSelf());
  EXPECT_EQ(office->activeSlotCount, 2);
  stage->CreateStudent(1);
  ASSERT_TRUE(game.host.StepUntil([&] { return desk1->IsSlotRunning; }, 1800)) << "the new desk serves";
  EXPECT_NE(desk1->WorkingStudent[0].Get(), back);
  EXPECT_TRUE(line0.Count() == 1 && line0[0].Get() == back) << "the waiting student stays put";
}

TEST(AdmissionOfficePlay, ATapFocusesTheCameraAndOpensThePanelButNotWhileTheTutorialForbidsPopups) {
  boottest::TempFolder folder{"kr_admission_tap"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameRoomAdmission* office = OfficeOf(root);
  ASSERT_NE(office, nullptr);
  PanAndZoom* camera = root.InGameSystem().CurInGame->IngameCamera();
  ASSERT_NE(camera, nullptr);

  TutorialSystem::tutorialNoPopup = true;
  office->OnClickRoom();
  game.host.Step(60);
  TutorialSystem::tutorialNoPopup = false;
  EXPECT_FALSE(root.UISystem().isOpenUI<PopupBottomAdmission>());

  office->OnClickRoom();
  ASSERT_TRUE(game.host.StepUntil([&] { return root.UISystem().GetUI<PopupBottomAdmission>() != nullptr; }, 120));
  EXPECT_EQ(root.UISystem().GetUI<PopupBottomAdmission>()->order, office->Order);
  game.host.StepSeconds(3);
  const engine::Vector3 at = camera->TargetCamera()->transform()->position();
  EXPECT_NEAR(at.x, office->FocusTrans->position().x, 0.01f);
  EXPECT_NEAR(at.y, office->FocusTrans->position().y, 0.01f);
  EXPECT_NEAR(camera->TargetCamera()->orthographicSize(), Config::BasicZoom, 0.01f);
}

}  // namespace
}  // namespace Kestrune
