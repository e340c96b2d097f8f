// The collection tutorial as a stage-1 player meets it on the shipped data: the first fourth-grade student brings
// the new-student popup and then the tutorial, which closes the popup, unlocks the Collection button and has the
// player open the collection and the new category's info; every popup closes, the key is saved and the academy
// goes on. Class 103 (whose opening opens the collection) is open before the launch, or opens during play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "academy/economy/StudentSystem.h"
#include "academy/screens/ItemStudent.h"
#include "academy/screens/PageStudent.h"
#include "academy/screens/PopupStudentInfo.h"
#include "academy/screens/PopupStudentUpgrade.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "play/SavedTutorials.h"
#include "play/TutorialPlaySteps.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"

namespace Kestrune {
namespace {

using playtest::CurrentStepName;
using playtest::UntilStep;

constexpr int kCollectionTutorial = 6;
constexpr int kCategory = 4;

void OpenClassesUpTo(GameRoot& root, int last) {
  for (const auto& c : root.UserData().mainData->StageData->ClassDataList)
    if (c && c->idx <= last) c->isOpen.SetValue(true);
}

// Plays the collection tutorial from its first line to its end by taps, as the player meets it, and checks what
// it leaves: every popup closed, the button unlocked, the key saved, the academy going on.
// The button is looked up each time: a returning player's HUD is rebuilt once the segment is settled.
HudBottomButton* CollectionButton(UISystem& ui) {
  HUDTotal* hud = ui.GetUI<HUDTotal>();
  HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  return bottom ? bottom->CollectionBtn.Get() : nullptr;
}

void PlayThrough(playtest::PlayDriver& play) {
  GameRoot& root = play.root();
  UISystem& ui = play.ui();
  TutorialSystem& tutorial = root.TutorialSystem();
  ASSERT_TRUE(playtest::ReadLines(play, "SayNewStudent", 1));

  auto* touchCollection = UntilStep(play, "TouchCollection", 600);
  ASSERT_NE(touchCollection, nullptr) << CurrentStepName(root);
  EXPECT_EQ(ui.GetOpenPopupCount(), 0);
  HudBottomButton* collection = CollectionButton(ui);
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(static_cast<TutorialEntityConversationClick*>(touchCollection)->GetTargetObject(), collection->gameObject());
  ASSERT_TRUE(playtest::TapStepTarget(play, touchCollection));

  // The collection opens; the player taps the new category's card and its info shows.
  auto* touchItem = UntilStep(play, "TouchItemStudent", 600);
  ASSERT_NE(touchItem, nullptr) << CurrentStepName(root);
  auto* page = ui.GetUI<PageStudent>();
  ASSERT_TRUE(page && page->gameObject()->activeInHierarchy());
  engine::GameObject* card = static_cast<TutorialEntityConversationClick*>(touchItem)->GetTargetObject();
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->GetComponent<ItemStudent>(), nullptr);
  EXPECT_EQ(card->GetComponent<ItemStudent>()->Index, kCategory);
  // The info shows and the tutorial closes it within a frame: its opening is caught as it happens.
  bool infoOpened = false;
  ASSERT_EQ(ui.GetUI<PopupStudentInfo>([&](UIBase*) { infoOpened = true; }), nullptr) << "the info opened before";
  ASSERT_TRUE(playtest::TapStepTarget(play, touchItem));
  // Its experience and its rewards are told, each framed.
  for (const char* line : {"SayExp", "SayRewards"}) {
    auto* told = dynamic_cast<TutorialEntityConversation*>(UntilStep(play, line));
    ASSERT_NE(told, nullptr) << CurrentStepName(root);
    EXPECT_TRUE(ui.isOpenUI<PopupStudentInfo>());
    EXPECT_NE(told->hTarget.Get(), nullptr) << line << " frames nothing";
    EXPECT_TRUE(told->highlightMask && told->highlightMask->gameObject()->activeInHierarchy()) << line;
    ASSERT_TRUE(playtest::ReadLines(play, line, 1));
  }

  ASSERT_TRUE(play.StepUntil([&] { return tutorial.IsClearTuto(kCollectionTutorial); }, 600)) << CurrentStepName(root);
  EXPECT_TRUE(infoOpened) << "the category's info did not open";
  const auto* info = ui.GetUI<PopupStudentInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Index, kCategory) << "the info of another category showed";
  EXPECT_FALSE(ui.isOpenUI<PopupStudentInfo>());
  EXPECT_FALSE(ui.isOpenUI<PopupStudentUpgrade>());
  ASSERT_NE(CollectionButton(ui), nullptr);
  EXPECT_TRUE(CollectionButton(ui)->IsUnlock());
  ASSERT_TRUE(play.StepUntil(
      [&] {
        const std::vector<int> saved = playtest::SavedTutorials(play.PlayerFolder());
        return std::find(saved.begin(), saved.end(), kCollectionTutorial) != saved.end();
      },
      300))
      << "\"Master.dat\" does not hold the collection tutorial";

  // The academy goes on: no stop is left raised and it earns.
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  const engine::BigInteger before = play.Stage().Money.Value();
  play.StepSeconds(30);
  EXPECT_GT(play.Stage().Money.Value(), before) << "the academy does not move on";
  EXPECT_EQ(std::count(tutorial.startedTutorials.begin(), tutorial.startedTutorials.end(), kCollectionTutorial), 1);
}

// Whether class 103 is open before the launch (its students bring the fourth grade) or opens during play.
class TutorialStudentUpgradePlay : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { TutorialSystem::tutorialStop = TutorialSystem::tutorialNoPopup = false; }

  playtest::PlayDriver play{"kr_tutorial_student_upgrade_play"};
};

TEST_P(TutorialStudentUpgradePlay, TheFirstFourthGradeStudentBringsTheCollectionTutorialPlayedByTaps) {
  const bool openAtLaunch = GetParam();
  ASSERT_TRUE(play.Start({.tutorials = {4, 10},
                          .more = [openAtLaunch](GameRoot& r) { OpenClassesUpTo(r, openAtLaunch ? 103 : 102); }}));
  GameRoot& root = play.root();
  UISystem& ui = play.ui();
  TutorialSystem& tutorial = root.TutorialSystem();
  HUDBottom* bottom = ui.GetUI<HUDTotal>()->GetHudBottom();
  ASSERT_NE(bottom, nullptr);
  HudBottomButton* collection = bottom->CollectionBtn.Get();
  ASSERT_NE(collection, nullptr);
  if (openAtLaunch) {
    EXPECT_TRUE(collection->IsUnlock());
  } else {
    EXPECT_FALSE(collection->IsUnlock());
    // Class 103 opens at a quiet moment, and its first graduate reaches the fourth grade.
    ASSERT_TRUE(play.StepUntil([&] { return root.InGameSystem().InitPopupDone && !tutorial.IsActive(-1); }, 600));
    play.Stage().GetClassData(103)->isOpen.SetValue(true);
    play.Step(2);
    EXPECT_TRUE(CollectionButton(ui)->IsUnlock()) << "the collection opened but its button stays locked";
    root.StudentSystem().AddExpClass(kCategory);
  }

  // The popup first, then the tutorial over it, which tells of it and closes it. The player closes the popups
  // of the earlier grades as they come.
  ASSERT_TRUE(play.StepUntil(
      [&] {
        if (tutorial.ActiveTutorialKey == -1 && ui.GetOpenPopupCount() > 0) ui.ClosePopupAll();
        return CurrentStepName(root) == "SayNewStudent";
      },
      60 * 600))
      << "no collection tutorial came";
  auto* popup = ui.GetUI<PopupStudentUpgrade>();
  ASSERT_TRUE(popup && popup->gameObject()->activeInHierarchy()) << "the tutorial came without the new-student popup";
  ASSERT_NO_FATAL_FAILURE(PlayThrough(play));
}

// A kill during the tutorial (after the save the app makes when it goes to the background): the relaunch's
// start-of-stage queue brings the tutorial again from its first line, with no popup under it, and it plays through.
TEST(TutorialStudentUpgradeRelaunch, AKillMidTutorialReplaysItFromItsFirstLineAtTheLaunch) {
  playtest::PlayDriver play{"kr_tutorial_student_upgrade_relaunch"};
  ASSERT_TRUE(play.Start({.tutorials = {4, 10}, .more = [](GameRoot& r) { OpenClassesUpTo(r, 103); }}));
  play.root().StudentSystem().AddExpClass(kCategory);
  ASSERT_NE(UntilStep(play, "SayNewStudent", 600), nullptr);
  ASSERT_TRUE(playtest::ReadLines(play, "SayNewStudent", 1));
  ASSERT_NE(UntilStep(play, "TouchCollection", 600), nullptr);
  play.root().UserData().Save(true);

  // The launch waits in its start-of-stage queue while the tutorial runs: it is not in free play yet.
  EXPECT_FALSE(play.Relaunch(1));
  TutorialSystem& tutorial = play.root().TutorialSystem();
  EXPECT_FALSE(tutorial.IsClearTuto(kCollectionTutorial));
  ASSERT_TRUE(play.StepUntil([&] { return CurrentStepName(play.root()) == "SayNewStudent"; }, 600))
      << "the tutorial does not run again from its first line";
  EXPECT_FALSE(play.ui().isOpenUI<PopupStudentUpgrade>());
  ASSERT_NE(CollectionButton(play.ui()), nullptr);
  ASSERT_NO_FATAL_FAILURE(PlayThrough(play));
  EXPECT_TRUE(play.StepUntil([&] { return boottest::InMainModeAt(play.root(), 1); }, 600))
      << "the launch does not go on after the tutorial";
}

INSTANTIATE_TEST_SUITE_P(Class103, TutorialStudentUpgradePlay, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OpenAtLaunch") : std::string("OpenedInPlay");
                         });

}  // namespace
}  // namespace Kestrune
