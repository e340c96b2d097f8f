// The sorting hat of the shipped stage 1 as a player meets it on a first launch: a student leaving the admission
// office is sorted at the hat, leaves it graded and dressed in the next grade's model of its colour, and the hat
// pays nothing; a second hat slot bought as the panel buys it opens with its line at once; a tap on the hat opens
// its panel, but not while the tutorial forbids popups.

#include <gtest/gtest.h>

#include <string>

#include "academy/screens/PopupBottomHat.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ClickCallback.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

engine::BigInteger Money(const GameRoot& root) { return root.UserData().GetCurrency(Config::IdMoney); }

TEST(SortingHatPlay, AnAdmittedStudentIsSortedAtTheHatAndLeavesGradedAndABoughtSlotOpensAtOnce) {
  boottest::TempFolder folder{"kr_sorting_hat_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* hat = dynamic_cast<InGameRoomSortingHat*>(stage->GetRoomByOrder(2, true, -1, {}));
  ASSERT_NE(hat, nullptr);
  InGameSlot* slot0 = hat->slotList[0].Get();
  InGameSlot* slot1 = hat->slotList[1].Get();
  EXPECT_TRUE(slot0->gameObject()->activeSelf());
  EXPECT_FALSE(slot1->gameObject()->activeSelf()) << "a new player has one hat slot";

  // The first student walks from the gate through the admission office to the hat.
  stage->CreateStudent(1);
  ASSERT_TRUE(game.host.StepUntil([&] { return slot0->IsSlotRunning; }, 2400)) << "seated under the hat";
  ASSERT_EQ(slot0->WorkingStudent.size(), 1u);
  InGameStudent* student = slot0->WorkingStudent[0].Get();
  EXPECT_EQ(student->Grade, 1);
  EXPECT_TRUE(student->charAnim->IsCurrentState(0, "Hat_Back_Left")) << "sorted facing its seat's way";

  // The hat's event grades it part way through; its completion pays nothing.
  bool gradedWhileWorking = false;
  bool paidAtCompletion = false;
  while (slot0->IsSlotRunning) {
    const engine::BigInteger before = Money(root);
    game.host.Step();
    if (slot0->IsSlotRunning) {
      gradedWhileWorking = gradedWhileWorking || student->Grade == 2;
    } else {
      paidAtCompletion = Money(root) != before;
    }
  }
  EXPECT_TRUE(gradedWhileWorking) << "the hat's animation graded it";
  EXPECT_FALSE(paidAtCompletion);
  EXPECT_EQ(student->Grade, 2);
  ASSERT_TRUE(game.host.StepUntil([&] { return student->charLoadDone && student->charInst.Get(); }, 120));
  const std::string model = student->charInst->name();
  EXPECT_EQ(model.rfind("Student_02_" + std::to_string(student->colorIdx), 0), 0u) << model << ": its colour kept";
  game.host.StepSeconds(2);
  EXPECT_NE(student->CurTargetOrder, 2) << "gone on from the hat";

  // A second slot bought through the hat record: shown at once, with its own line.
  root.UserData().mainData->StageData->SortingHatData->AddSlot();
  EXPECT_TRUE(slot1->gameObject()->activeSelf());
  EXPECT_EQ(hat->activeSlotCount, 2);
  EXPECT_EQ(hat->activeWaitLineCount, 2);
}

TEST(SortingHatPlay, ATapOnTheHatOpensItsPanelButNotWhileTheTutorialForbidsPopups) {
  boottest::TempFolder folder{"kr_sorting_hat_tap"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* hat = dynamic_cast<InGameRoomSortingHat*>(stage->GetRoomByOrder(2, true, -1, {}));
  ASSERT_NE(hat, nullptr);
  PanAndZoom* camera = root.InGameSystem().CurInGame->IngameCamera();
  ASSERT_NE(camera, nullptr);
  engine::Camera* view = camera->TargetCamera();
  ASSERT_NE(view, nullptr);
  // A tap that the camera resolved to the hat: its binding in the stage template.
  auto* binding = hat->gameObject()->GetComponent<ClickCallback>();
  ASSERT_TRUE(binding && binding->IsBindingValid());
  auto tapHat = [&] {
    binding->Click(hat->gameObject()->tag(), {});
    game.host.Step();
  };

  TutorialSystem::tutorialNoPopup = true;
  tapHat();
  game.host.Step(60);
  TutorialSystem::tutorialNoPopup = false;
  EXPECT_FALSE(root.UISystem().isOpenUI<PopupBottomHat>());

  tapHat();
  ASSERT_TRUE(game.host.StepUntil([&] { return root.UISystem().GetUI<PopupBottomHat>() != nullptr; }, 120));
  EXPECT_EQ(root.UISystem().GetUI<PopupBottomHat>()->order, hat->Order);
  game.host.StepSeconds(3);
  EXPECT_NEAR(view->transform()->position().x, hat->FocusTrans->position().x, 0.01f);
  EXPECT_NEAR(view->transform()->position().y, hat->FocusTrans->position().y, 0.01f);
  EXPECT_NEAR(view->orthographicSize(), Config::BasicZoom, 0.01f);
}

}  // namespace
}  // namespace Kestrune
