// The wait and control steps: waits of game time under the game speed, the quiet screen, a registration, a
// screen's show or hide (the screen's show end fired when the test picks), the world's bubbles and the hat, the
// HUD's icon flight and unlock, and the settings that complete at once.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "progression/MissionSystem.h"
#include "tutorial/TutorialEntityWait.h"
#include "tutorial/TutorialFixture.h"

namespace Kestrune {
namespace {

class WaitSteps : public tutorialtest::TutorialFixture {
 protected:
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    TutorialFixture::TearDown();
  }
  // Opens the exam help popup and waits until it is shown.
  PopupHelpinfoExam* OpenPopup() {
    root->UISystem().OpenUI<PopupHelpinfoExam>();
    PopupHelpinfoExam* popup = nullptr;
    Step([&] { return (popup = root->UISystem().GetUI<PopupHelpinfoExam>()) && popup->gameObject()->activeInHierarchy(); },
         120);
    return popup;
  }
  static std::string WaitScreen(int type, bool showWait, bool openskip) {
    return SingleStep("TutorialEntityWaitUIBase", R"("uiBaseType": )" + std::to_string(type) + R"(, "showWait": )" +
                                                      (showWait ? "true" : "false") + R"(, "openskip": )" +
                                                      (openskip ? "true" : "false"));
  }
  static constexpr int kExamHelp = 11;
};

TEST_F(WaitSteps, AWaitOfTimeRunsOnGameTimeAndTheGameSpeedSetsIt) {
  struct Case {
    float speed;
    int frames;  // of real 1/60 s frames for a wait of 2 s
  };
  for (const Case c : {Case{1, 120}, Case{2, 60}}) {
    SCOPED_TRACE(c.speed);
    ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityGameSpeed", R"("gameSpeedValue": )" + std::to_string(c.speed))));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.speed);
    TutorialEntity* step = Begin(SingleStep("TutorialEntityWaitTime", R"("waitTime": 2)"));
    ASSERT_NE(step, nullptr);
    EXPECT_NEAR(FramesUntilDone(step, 300), c.frames, 1);
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityGameSpeed", R"("gameSpeedValue": 0)")));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  engine::Time::SetTimeScale(1);
  // A speed below 0 refuses its template.
  warnings.clear();
  user().Tutorial.Remove(1);
  ServeText(SingleStep("TutorialEntityGameSpeed", R"("gameSpeedValue": -1)"), 1);
  tutorial().StartTutorial(1, false);
  ASSERT_TRUE(Step([&] { return !warnings.empty(); }));
  EXPECT_NE(warnings[0].find("refused"), std::string::npos) << warnings[0];
}

TEST_F(WaitSteps, AQuietScreenWaitEndsTheFrameAfterTheLastPopupAndTheShortcut) {
  ASSERT_NE(OpenPopup(), nullptr);
  MissionSystem& missions = root->MissionSystem();
  TutorialEntity* step = Begin(SingleStep("TutorialEntityWaitNoPopup", ""));
  ASSERT_NE(step, nullptr);
  game->host.Step(30);
  EXPECT_FALSE(step->Complete);
  missions.OnShortCut = true;
  root->UISystem().ClosePopupAll();
  game->host.Step(10);
  EXPECT_FALSE(step->Complete) << "ended while a mission shortcut ran";
  missions.OnShortCut = false;
  EXPECT_LE(FramesUntilDone(step, 5), 1);
}

TEST_F(WaitSteps, ARegistrationWaitEndsOnceTheTargetRegisters) {
  TutorialEntity* step = Begin(SingleStep("TutorialEntityWaitRegisterActive", R"("id": 23)"));
  ASSERT_NE(step, nullptr);
  game->host.Step(30);
  EXPECT_FALSE(step->Complete);
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->AddComponent<TutorialRegister>()->AddData(TutorialIdent::MissionBtnReward_3);
  EXPECT_LE(FramesUntilDone(step, 5), 1);
  engine::Destroy(target);
}

TEST_F(WaitSteps, AScreenWaitTakesTheScreenAsItFindsIt) {
  PopupHelpinfoExam* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  // Shown: at once only with openskip; without it, at its next show end, which the test fires.
  ASSERT_TRUE(RunThrough(WaitScreen(kExamHelp, true, true)));
  TutorialEntity* step = Begin(WaitScreen(kExamHelp, true, false));
  ASSERT_NE(step, nullptr);
  game->host.Step(30);
  EXPECT_FALSE(step->Complete);
  popup->OnUIShowAfter.Invoke();
  EXPECT_TRUE(step->Complete);
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));

  // The hide: at the end of the popup's next hide.
  step = Begin(WaitScreen(kExamHelp, false, false));
  ASSERT_NE(step, nullptr);
  game->host.Step(10);
  EXPECT_FALSE(step->Complete);
  root->UISystem().ClosePopupAll();
  EXPECT_GE(FramesUntilDone(step, 120), 0) << "the hide did not end the wait";
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));

  // Skipped while waiting: its show hook goes with it.
  const size_t hooks = popup->OnUIShowAfter.size();
  ASSERT_NE(Begin(WaitScreen(kExamHelp, true, false)), nullptr);
  EXPECT_EQ(popup->OnUIShowAfter.size(), hooks + 1);
  Head()->OnClickSkip();
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  game->host.Step(2);
  EXPECT_EQ(popup->OnUIShowAfter.size(), hooks);
}

TEST_F(WaitSteps, AScreenWaitForAScreenNotLoaded) {
  // Without showWait: 0.5 s.
  TutorialEntity* step = Begin(WaitScreen(kExamHelp, false, false));
  ASSERT_NE(step, nullptr);
  EXPECT_NEAR(FramesUntilDone(step, 120), 30, 1);
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  // With it: when the screen, once loaded and opened, has shown.
  step = Begin(WaitScreen(kExamHelp, true, false));
  ASSERT_NE(step, nullptr);
  game->host.Step(30);
  EXPECT_FALSE(step->Complete);
  engine::Ref<TutorialEntity> alive(step);
  ASSERT_NE(OpenPopup(), nullptr);
  game->host.Step();
  EXPECT_TRUE(!alive.Get() || alive->Complete) << "the show of the opened screen did not end the wait";
  // A screen that does not exist never shows: the wait ends at once, saying so.
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  warnings.clear();
  ASSERT_TRUE(RunThrough(WaitScreen(14, true, false)));
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(WaitSteps, TheBubbleWaitsAndTheHatsWait) {
  InGameAcademyStage* stage = Stage();
  auto* classRoom = dynamic_cast<InGameRoomClassTutorial*>(stage->GetRoomByOrder(3, false, -1, {}));
  ASSERT_NE(classRoom, nullptr);
  ASSERT_TRUE(Step([&] { return classRoom->IsUnlockUILoaded(); }, 120));
  classRoom->SetTutorialUnlockUI(false);
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityWaitUILoaded", R"("tutoNum": 2)")));
  EXPECT_TRUE(classRoom->GetOpenBtnObj()->activeInHierarchy() || classRoom->GetOpenBubbleUI()->gameObject()->activeSelf())
      << "class 101's bubble is not shown";
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityWaitUILoaded", R"("tutoNum": 8)"), 120));
  EXPECT_TRUE(warnings.empty());
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityWaitUILoaded", R"("tutoNum": 5)")));
  EXPECT_EQ(warnings.size(), 1u);

  auto* hat = dynamic_cast<InGameRoomSortingHatTutorial*>(stage->GetRoomByOrder(2, false, -1, {}));
  TutorialEntity* step = Begin(SingleStep("TutorialEntityWaitSortingHatWorking", ""));
  ASSERT_NE(step, nullptr);
  game->host.Step(30);
  EXPECT_FALSE(step->Complete);
  std::exchange(hat->onWorkingDone, nullptr)();
  EXPECT_TRUE(step->Complete);
}

TEST_F(WaitSteps, TheHudWaitsFlyTheIconAndPlayTheUnlock) {
  // Collection: the icon flies to its button, and the step ends when it lands.
  TutorialEntity* step = Begin(SingleStep("TutorialEntityWaitHudBottomEffect", R"("category": 3)"));
  ASSERT_NE(step, nullptr);
  auto* effect = static_cast<TutorialEntityWaitHudBottomEffect*>(step);
  EXPECT_EQ(effect->iconText, "Dynamic_Icon_Collection");
  EXPECT_FALSE(step->Complete);
  EXPECT_GT(FramesUntilDone(step, 600), 10);
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));

  step = Begin(SingleStep("TutorialEntityWaitHudBottomUnlock", R"("category": 3)"));
  ASSERT_NE(step, nullptr);
  EXPECT_NEAR(FramesUntilDone(step, 120), 60, 1);
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  for (const auto& w : warnings) ADD_FAILURE() << w;

  // Nothing to fly to: at once, saying so.
  for (const char* text : {R"("category": -1)", ""}) {
    warnings.clear();
    ASSERT_TRUE(RunThrough(SingleStep(*text ? "TutorialEntityWaitHudBottomEffect" : "TutorialEntityWaitEffect", text)));
    EXPECT_EQ(warnings.size(), 1u) << text;
  }
}

TEST_F(WaitSteps, TheSettingsCompleteAtOnce) {
  ASSERT_NE(OpenPopup(), nullptr);
  ASSERT_TRUE(RunThrough(SingleStep("TutorialEntityCloseAllPopup", "")));
  EXPECT_EQ(root->UISystem().GetOpenPopupCount(), 0);

  // A wait after it keeps the map, and its label, alive to be read.
  const std::string text = R"({"type": "Template", "root": {"components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [{"name": "Label", "components": [{"type": "Text"}]},
                 {"name": "Step", "active": false, "components": [{"type": "TutorialEntitySetText", "fields": {
                   "Text": {"$ref": "Label", "$component": "Text"}, "TextStr": "str_tuto_ok"}}]},
                 {"name": "Wait", "active": false, "components": [{"type": "TutorialEntityWaitTime", "fields": {
                   "waitTime": 1}}]}]}})";
  TutorialEntity* wait = Begin(text);
  ASSERT_NE(wait, nullptr);
  ASSERT_EQ(wait->gameObject()->name(), "Wait");
  auto* label = Head()->gameObject()->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "OK");
  ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }, 120));

  // The kinds nothing completes end at once, each saying so.
  for (const char* type : {"TutorialEntityOpenHelpInfo", "TutorialEntityWaitShopSnap", "TutorialEntityWaitSkillGacha"}) {
    warnings.clear();
    ASSERT_TRUE(RunThrough(SingleStep(type, ""))) << type;
    EXPECT_EQ(warnings.size(), 1u) << type;
  }
}

}  // namespace
}  // namespace Kestrune
