// The exam tutorial as a stage-1 player meets it on the shipped data: with class 103 and the exam hall open, play
// brings the first exam; the academy holds still through every step, the player taps the hall, sees the exam-time
// upgrade, closes the page and is shown the first dormitory's bubble; the key is saved and the academy goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "academy/screens/PageStudentPromote.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "play/SavedTutorials.h"
#include "play/TutorialPlaySteps.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using playtest::CurrentStepName;
using playtest::UntilStep;

constexpr int kExamTutorial = 10;

// Whether the middle of the UI part `inner` lies inside `outer` on the screen.
bool Covers(const engine::Component* outer, const engine::Component* inner) {
  engine::Vector3 c[4];
  static_cast<const engine::RectTransform*>(outer->transform())->GetWorldCorners(c);
  const engine::Vector2 mid = playtest::PlayDriver::ScreenCentre(inner);
  return mid.x >= c[0].x && mid.x <= c[2].x && mid.y >= c[0].y && mid.y <= c[2].y;
}

class TutorialPromotePlay : public ::testing::Test {
 protected:
  void TearDown() override { TutorialSystem::tutorialStop = TutorialSystem::tutorialNoPopup = false; }

  playtest::PlayDriver play{"kr_tutorial_promote_play"};
};

TEST_F(TutorialPromotePlay, TheFirstExamHoldsTheAcademyThroughItsTutorialPlayedByTaps) {
  ASSERT_TRUE(play.Start({.tutorials = {4, 6},
                          .more = [](GameRoot& r) {
                            for (const auto& c : r.UserData().mainData->StageData->ClassDataList)
                              if (c && c->idx <= 103) c->isOpen.SetValue(true);
                          }}));
  GameRoot& root = play.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomPromote* hall = stage->GetPromoteRoom(1);
  InGameHouse* house = stage->GetHouse(1001);
  ASSERT_TRUE(hall && hall->IsOpenRoom() && house);
  ASSERT_FALSE(tutorial.IsClearTuto(kExamTutorial));

  // Play until a student sits the first exam: the academy stops and the tutorial starts at a quiet moment. The
  // player closes what pops up meanwhile (the new students' grades).
  ASSERT_TRUE(play.StepUntil(
      [&] {
        if (!tutorial.IsActive(-1) && play.ui().GetOpenPopupCount() > 0) play.ui().ClosePopupAll();
        return CurrentStepName(root) == "PromoteStudent";
      },
      60 * 600))
      << "no exam tutorial came";
  EXPECT_TRUE(TutorialSystem::tutorialStop);
  EXPECT_TRUE(TutorialSystem::tutorialNoPopup) << "rooms answer taps while the camera moves";
  EXPECT_TRUE(hall->slotList[0]->IsSlotRunning) << "the exam that asked is not under way";
  std::map<const InGameStudent*, engine::Vector3> standing;
  for (InGameStudent* s : stage->studentPool.GetActiveList()) standing[s] = s->transform()->position();
  PanAndZoom* camera = root.InGameSystem().CurInGame->IngameCamera();
  ASSERT_TRUE(playtest::ReadLines(play, "SayStudent", 1));
  ASSERT_TRUE(playtest::ReadLines(play, "SayHall", 1));

  // The camera ends on the hall, and the hall's tap opens its page (the popup stop is down by then).
  auto* touchHall = UntilStep(play, "TouchPromote");
  ASSERT_NE(touchHall, nullptr) << CurrentStepName(root);
  const engine::Vector3 hallAt = hall->GetFocusTrans()->position(), eye = camera->transform()->position();
  EXPECT_NEAR(eye.x, hallAt.x, 0.05);
  EXPECT_NEAR(eye.y, hallAt.y, 0.05);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  ASSERT_TRUE(playtest::TapStepTarget(play, touchHall));

  // The page shows with the exam-time upgrade framed while its line is told; the player closes the page.
  auto* timeUpLine = dynamic_cast<TutorialEntityConversation*>(UntilStep(play, "SayTimeUp"));
  ASSERT_NE(timeUpLine, nullptr) << CurrentStepName(root);
  auto* page = play.ui().GetUI<PageStudentPromote>();
  ASSERT_TRUE(page && page->gameObject()->activeInHierarchy());
  TutorialRegister* timeUp = tutorial.GetRegister(TutorialIdent::PagePromoteTimeUpBtn);
  ASSERT_NE(timeUp, nullptr) << "the exam-time upgrade is not registered";
  engine::RectTransform* frame = timeUpLine->highlightMask.Get();
  ASSERT_TRUE(frame && frame->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Covers(frame, timeUp->transform())) << "the frame is not on the exam-time upgrade";
  ASSERT_TRUE(playtest::ReadLines(play, "SayTimeUp", 1));
  EXPECT_FALSE(frame->gameObject()->activeInHierarchy()) << "the frame outlives its line";
  auto* close = dynamic_cast<TutorialEntityConversationClick*>(UntilStep(play, "ClosePromotePage"));
  ASSERT_NE(close, nullptr) << CurrentStepName(root);
  EXPECT_EQ(close->GetTargetObject(), page->popupCloseBtn->gameObject());
  ASSERT_TRUE(playtest::TapStepTarget(play, close));
  ASSERT_TRUE(play.StepUntil([&] { return !page->gameObject()->activeInHierarchy(); }, 120)) << "the page stays";

  // The dormitory's bubble shown, the camera on it; the academy held to the end, then let go.
  ASSERT_TRUE(play.StepUntil([&] { return CurrentStepName(root) == "SayDormitory"; }, 600)) << CurrentStepName(root);
  EXPECT_TRUE(house->IsOpenBubbleActive()) << "the dormitory's unlock bubble is not shown";
  EXPECT_TRUE(TutorialSystem::tutorialStop);
  for (InGameStudent* s : stage->studentPool.GetActiveList()) {
    auto was = standing.find(s);
    if (was == standing.end()) continue;
    EXPECT_NEAR(s->transform()->position().x, was->second.x, 1e-4) << "a student walked during the tutorial";
    EXPECT_NEAR(s->transform()->position().y, was->second.y, 1e-4) << "a student walked during the tutorial";
  }
  ASSERT_TRUE(playtest::ReadLines(play, "SayDormitory", 1));
  ASSERT_TRUE(play.StepUntil([&] { return tutorial.IsClearTuto(kExamTutorial); }, 600));
  const engine::Vector3 houseAt = house->GetFocusTrans()->position(), last = camera->transform()->position();
  EXPECT_NEAR(last.x, houseAt.x, 0.05);
  EXPECT_NEAR(last.y, houseAt.y, 0.05);
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  ASSERT_TRUE(play.StepUntil(
      [&] {
        const std::vector<int> saved = playtest::SavedTutorials(play.PlayerFolder());
        return std::find(saved.begin(), saved.end(), kExamTutorial) != saved.end();
      },
      300))
      << "\"Master.dat\" does not hold the exam tutorial";

  // The exam runs to its end, later exams ask for nothing, and the academy earns again.
  ASSERT_TRUE(play.StepUntil([&] { return !hall->slotList[0]->IsSlotRunning; }, 60 * 60)) << "the exam never ends";
  const engine::BigInteger before = play.Stage().Money.Value();
  play.StepSeconds(60);
  EXPECT_GT(play.Stage().Money.Value(), before) << "the academy does not move on";
  EXPECT_EQ(std::count(tutorial.startedTutorials.begin(), tutorial.startedTutorials.end(), kExamTutorial), 1);
  EXPECT_FALSE(tutorial.IsActive(-1));
}

}  // namespace
}  // namespace Kestrune
