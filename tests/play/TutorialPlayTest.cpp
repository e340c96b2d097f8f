// The start tutorials of stage 1 on the shipped data, as a new player meets them: taps at each step's target,
// a kill in the middle, and the skip button.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "academy/screens/PageStageUpgrade.h"
#include "progression/PopupMission.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialMap.h"
#include "play/SavedTutorials.h"
#include "play/TutorialTaps.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupExit.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

std::array<int, 3> PixelAt(const engine::RenderSystem& r, engine::Vector2 at) {
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(r.ReadPixels(rgb));
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  const size_t i = (static_cast<size_t>(r.height() - 1 - y) * static_cast<size_t>(r.width()) + static_cast<size_t>(x)) * 3;
  if (x < 0 || y < 0 || i + 2 >= rgb.size()) return {};
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Brightness(std::array<int, 3> p) { return p[0] + p[1] + p[2]; }

engine::Vector2 CentreOf(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

engine::Vector2 CentreOf(engine::Transform* t) {
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// A press and a release a frame apart, as a finger gives them.
void Tap(GameBoot& game, engine::Vector2 at) {
  engine::Input::InjectPointerDown(at);
  game.host.Step(1);
  engine::Input::InjectPointerUp(at);
  game.host.Step(1);
}

class TutorialPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    settings.tutorials = true;
  }

  // The running map's current step once it is `name` and has started; null when it does not come.
  static TutorialEntity* WaitForStep(GameBoot& game, const std::string& name, int frames = 1500) {
    TutorialEntity* found = nullptr;
    game.StepUntil(
        [&] {
          TutorialSystem& tutorial = game.root()->TutorialSystem();
          if (tutorial.Active_ScenarioMap.empty()) return false;
          engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get();
          TutorialMap* map = head ? head->GetComponent<TutorialMap>() : nullptr;
          TutorialEntity* step = map ? map->curEntity.Get() : nullptr;
          if (!step || step->gameObject()->name() != name || !step->gameObject()->activeInHierarchy()) return false;
          found = step;
          return true;
        },
        frames);
    if (found) game.host.Step(1);  // the step reads the pointer from the frame after its start
    return found;
  }

  // The click area and target of a tap step, whether told or not.
  static engine::Rect ClickAreaOf(TutorialEntity* step) {
    if (auto* touch = dynamic_cast<TutorialEntityTouch*>(step)) return touch->GetClickAble();
    if (auto* told = dynamic_cast<TutorialEntityConversationClick*>(step)) return told->GetClickAble();
    return {};
  }
  static engine::GameObject* TargetOf(TutorialEntity* step) {
    if (auto* touch = dynamic_cast<TutorialEntityTouch*>(step)) return touch->GetTargetObject();
    if (auto* told = dynamic_cast<TutorialEntityConversationClick*>(step)) return told->GetTargetObject();
    return nullptr;
  }

  // Taps the tap step's target at the middle of its click area, first checking that the point lies in it and
  // that a tap outside does nothing.
  static void TapTarget(GameBoot& game, TutorialEntity* step) {
    ASSERT_NE(step, nullptr);
    engine::Ref<TutorialEntity> alive(step);
    const engine::Rect area = ClickAreaOf(step);
    ASSERT_GT(area.width, 0) << step->gameObject()->name();
    ASSERT_GT(area.height, 0) << step->gameObject()->name();
    const engine::Vector2 inside = CentreOf(area);
    ASSERT_TRUE(area.Contains(inside));
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height())};
    ASSERT_TRUE(engine::Rect(0, 0, screen.x, screen.y).Contains(inside)) << "the target is off the screen";
    const engine::Vector2 outside{inside.x < screen.x / 2 ? screen.x - 4 : 4, inside.y < screen.y / 2 ? screen.y - 4 : 4};
    ASSERT_FALSE(area.Contains(outside));
    Tap(game, outside);
    ASSERT_TRUE(alive.Get() && !alive->Complete) << "a tap outside the area completed the step";
    Tap(game, inside);
    EXPECT_TRUE(!alive.Get() || alive->Complete) << "the tap inside did not complete the step";
  }

  // Answers each line of a told step the way a reader does: one tap a second of game time after the line shows.
  static void AnswerLines(GameBoot& game, TutorialEntity* step) {
    ASSERT_NE(step, nullptr);
    auto* talk = dynamic_cast<TutorialEntityConversation*>(step);
    ASSERT_NE(talk, nullptr) << step->gameObject()->name() << " tells nothing";
    engine::Ref<TutorialEntity> alive(step);
    const size_t lines = talk->Conversations.size();
    for (size_t i = 0; i < lines; ++i) {
      ASSERT_TRUE(alive.Get() && !alive->Complete) << "over before line " << i + 1;
      game.host.Step(60);
      Tap(game, {4, 4});
    }
    EXPECT_TRUE(!alive.Get() || alive->Complete) << "the last line did not end the step";
  }
  static void AnswerLines(GameBoot& game, const std::string& name) {
    TutorialEntity* step = WaitForStep(game, name);
    ASSERT_NE(step, nullptr) << name << " does not come";
    AnswerLines(game, step);
  }

  static bool ClassOpen(GameRoot& root, int idx) {
    const auto& stage = root.UserData().mainData->StageData;
    const auto data = stage ? stage->GetClassData(idx) : nullptr;
    return data && data->isOpen.Value();
  }

  boottest::TempFolder folder{"kr_tutorial_play"};
  BootSettings settings;
};

// Taps the start tutorials of a new player through to free play (tutorial 2's class panel has its own test).
TEST_F(TutorialPlay, ANewPlayerTapsThroughTheStartTutorialsIntoFreePlay) {
  GameBoot game(settings);
  std::string error;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach({}, &error);
  ASSERT_NE(renderer, nullptr) << error;
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  UISystem& ui = root.UISystem();

  // Tutorial 1: its map under the UI root, the back key ignored, the no-popup queue waiting.
  AnswerLines(game, "StartIntro");
  auto* office = dynamic_cast<TutorialEntityConversationClick*>(WaitForStep(game, "TouchOffice"));
  ASSERT_NE(office, nullptr);
  EXPECT_TRUE(tutorial.IsActive(1));
  EXPECT_TRUE(tutorial.isRunTutorial.Value());
  engine::GameObject* map = tutorial.Active_ScenarioMap.front().object.Get();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->transform()->parent(), root.MainUITrans.Get());
  ASSERT_NE(office->GetTargetObject(), nullptr) << "the office's touch target is not found";
  ASSERT_TRUE(office->maskTrans->gameObject()->activeSelf()) << "the mask is not shown around the office";
  bool quietMoment = false;
  root.WaitNoPopupCallback(
      [&](std::function<void()> next) {
        quietMoment = true;
        next();
      },
      100);
  engine::Input::InjectBackKey();
  game.host.Step(5);
  EXPECT_FALSE(ui.isOpenUI<PopupExit>()) << "the back key was taken during the tutorial";
  EXPECT_FALSE(root.InGameSystem().InitPopupDone) << "the start-of-stage chain did not wait";
  EXPECT_FALSE(quietMoment) << "the no-popup queue ran during the tutorial";

  // The screen is dimmed but for the padded hole over the office: taking the mask away brightens a point far
  // from the office and leaves a point in the hole as it was (the marker's finger hangs from the hole's
  // centre to the lower right, so the point is taken upper left of it).
  const engine::Rect hole = office->GetClickAble();
  const engine::Vector2 inHole{hole.x + hole.width * 0.2f, hole.y + hole.height * 0.8f};
  const engine::Vector2 far{hole.x + hole.width / 2 < engine::Screen::width() / 2.0f ? engine::Screen::width() - 20.0f : 20.0f,
                            engine::Screen::height() * 0.6f};
  game.host.Step(1);
  if (const char* shots = std::getenv("KR_SCREENSHOT_DIR"))
    renderer->SaveScreenshot(std::filesystem::path(shots) / "tutorial_start_tap.png");
  const auto dimFar = PixelAt(*renderer, far), dimHole = PixelAt(*renderer, inHole);
  office->maskTrans->gameObject()->SetActive(false);
  game.host.Step(1);
  const auto clearFar = PixelAt(*renderer, far), clearHole = PixelAt(*renderer, inHole);
  office->maskTrans->gameObject()->SetActive(true);
  EXPECT_LT(Brightness(dimFar) + 60, Brightness(clearFar)) << "outside the hole is not dimmed";
  EXPECT_NEAR(Brightness(dimHole), Brightness(clearHole), 6) << "the hole is dimmed";
  engine::RenderSystem::Detach();

  TapTarget(game, office);
  AnswerLines(game, "Welcome");
  ASSERT_TRUE(game.StepUntil([&] { return tutorial.IsClearTuto(1); }, 60 * 90));
  EXPECT_EQ(playtest::SavedTutorials(settings.player), (std::vector<int>{1}));

  // Tutorial 2: the first class's free bubble opens it.
  TutorialEntity* openClass = WaitForStep(game, "TouchOpenClass");
  ASSERT_NE(openClass, nullptr);
  EXPECT_FALSE(ClassOpen(root, 101));
  ASSERT_NE(TargetOf(openClass), nullptr);
  TapTarget(game, openClass);
  ASSERT_TRUE(game.StepUntil([&] { return ClassOpen(root, 101); }, 300)) << "class 101 did not open";
  ASSERT_NO_FATAL_FAILURE(tutorialtaps::TapThroughClassPanel(game));

  // Tutorial 3: the mission button opens the missions.
  AnswerLines(game, "MissionIntro");
  auto* mission = dynamic_cast<TutorialEntityConversationClick*>(WaitForStep(game, "TouchMission"));
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(playtest::SavedTutorials(settings.player), (std::vector<int>{1, 2}));
  ASSERT_NE(mission->GetTargetObject(), nullptr);
  int missionClicks = 0;
  mission->GetTargetObject()->GetComponent<engine::Button>()->onClick().AddListener([&] { ++missionClicks; });
  // The missions show and the tutorial closes them within a frame: their opening is caught as it happens.
  bool missionsOpened = ui.GetUI<PopupMission>([&](UIBase*) { missionsOpened = true; }) != nullptr;
  TapTarget(game, mission);
  EXPECT_EQ(missionClicks, 1);
  EXPECT_TRUE(game.StepUntil([&] { return missionsOpened; }, 120)) << "the missions did not open";

  // The tutorial closes the missions itself, says its last line, and the chain ends in free play.
  AnswerLines(game, "MissionOutro");
  ASSERT_TRUE(game.StepUntil([&] { return tutorial.IsClearTuto(3); }, 300));
  EXPECT_FALSE(ui.isOpenUI<PopupMission>()) << "the missions stayed open";
  ASSERT_TRUE(game.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 600));
  EXPECT_FALSE(tutorial.IsActive(-1));
  EXPECT_EQ(playtest::SavedTutorials(settings.player), (std::vector<int>{1, 2, 3}));
  // The sorted students' new grade brought its popups behind the missions; the player closes each.
  EXPECT_TRUE(game.StepUntil(
      [&] {
        if (ui.GetOpenPopupCount() > 0) ui.ClosePopupAll();
        return quietMoment;
      },
      600))
      << "the no-popup queue never ran";

  // The class the tutorial opened takes students.
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* firstClass = stage->GetClassRoomByIdx(101);
  ASSERT_NE(firstClass, nullptr);
  EXPECT_TRUE(game.StepUntil(
      [&] {
        for (const auto& seat : firstClass->slotList)
          if (seat && seat->IsSlotRunning) return true;
        return false;
      },
      60 * 180))
      << "nobody studies in class 101";
}

// Tutorial 2's tap opens class 101 through its free unlock bubble.
TEST_F(TutorialPlay, TheSecondTutorialsTapOpensTheFirstClass) {
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_NE(WaitForStep(game, "StartIntro"), nullptr);
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* room = dynamic_cast<InGameRoomClass*>(stage->GetRoomByOrder(3, false, 0, {}));
  ASSERT_NE(room, nullptr);
  ASSERT_NE(room->GetOpenBubbleUI(), nullptr) << "class 101 has no unlock bubble";
  AnswerLines(game, "StartIntro");
  TapTarget(game, WaitForStep(game, "TouchOffice"));
  AnswerLines(game, "Welcome");

  TutorialEntity* openClass = WaitForStep(game, "TouchOpenClass");
  ASSERT_NE(openClass, nullptr);
  EXPECT_FALSE(ClassOpen(root, 101));
  engine::GameObject* bubble = TargetOf(openClass);
  ASSERT_NE(bubble, nullptr);
  int bubbleClicks = 0;
  bubble->GetComponent<engine::Button>()->onClick().AddListener([&] { ++bubbleClicks; });
  TapTarget(game, openClass);
  EXPECT_EQ(bubbleClicks, 1);
  ASSERT_TRUE(game.StepUntil([&] { return ClassOpen(root, 101); }, 300)) << "class 101 did not open";
  ASSERT_NO_FATAL_FAILURE(tutorialtaps::TapThroughClassPanel(game));
  EXPECT_EQ(playtest::SavedTutorials(settings.player), (std::vector<int>{1, 2}));
}

// A kill while the second start tutorial waits for its tap: the class is still closed, and the next run replays
// that tutorial from its first step and none before it; a fresh player who presses skip in each tutorial clears
// all three and plays on.
TEST_F(TutorialPlay, AKillMidTutorialReplaysItAndSkipClearsEach) {
  const std::filesystem::path killed = folder.path() / "killed";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    AnswerLines(game, "StartIntro");
    TapTarget(game, WaitForStep(game, "TouchOffice"));
    AnswerLines(game, "Welcome");
    ASSERT_NE(WaitForStep(game, "TouchOpenClass"), nullptr);
    // What a kill leaves: the folder as it stands now.
    std::filesystem::copy(settings.player, killed, std::filesystem::copy_options::recursive);
  }
  {
    BootSettings again = settings;
    again.player = killed;
    GameBoot game(again);
    ASSERT_TRUE(game.Boot());
    TutorialSystem& tutorial = game.root()->TutorialSystem();
    EXPECT_TRUE(tutorial.IsClearTuto(1));
    EXPECT_FALSE(tutorial.IsClearTuto(2));
    ASSERT_NE(WaitForStep(game, "TouchOpenClass"), nullptr) << "tutorial 2 does not run from its first step";
    EXPECT_FALSE(ClassOpen(*game.root(), 101)) << "the class opens only with its tap";
    EXPECT_EQ(tutorial.startedTutorials, (std::vector<int>{2})) << "a cleared tutorial ran again";
  }
  {
    BootSettings fresh = settings;
    fresh.player = folder.path() / "skipper";
    GameBoot game(fresh);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    TutorialSystem& tutorial = root.TutorialSystem();
    for (int key : TutorialSystem::StartTutorialArr) {
      TutorialMap* map = nullptr;
      ASSERT_TRUE(game.StepUntil(
          [&] {
            if (tutorial.IsClearTuto(key)) return true;
            if (!tutorial.IsActive(key) || tutorial.Active_ScenarioMap.empty()) return false;
            engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get();
            map = head ? head->GetComponent<TutorialMap>() : nullptr;
            return map && map->skipBtn.Get() && map->skipBtn->gameObject()->activeInHierarchy();
          },
          900))
          << key;
      if (tutorial.IsClearTuto(key)) continue;
      game.host.Step(1);
      Tap(game, CentreOf(map->skipBtn->transform()));
      ASSERT_TRUE(game.StepUntil([&] { return tutorial.IsClearTuto(key); }, 60)) << key;
    }
    ASSERT_TRUE(game.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 600));
    EXPECT_FALSE(tutorial.IsActive(-1));
    EXPECT_EQ(playtest::SavedTutorials(fresh.player), (std::vector<int>{1, 2, 3}));
    const engine::BigInteger before = root.UserData().mainData->StageData->Money.Value();
    game.host.StepSeconds(20);
    EXPECT_GT(root.UserData().mainData->StageData->Money.Value(), before) << "the academy does not play on";
  }
}

// The world part of the first two tutorials: three tutorial students stand frozen at the gate until the office is
// tapped; they walk in at the tutorial pace, the office's and the hat's first works take the tutorial time and
// then the level times, each student leaves the hat at grade 2, class 101's first lesson takes the tutorial time
// and the camera stops following 1.7 s after it.
TEST_F(TutorialPlay, TheStartTutorialsStudentsAreMadeWalkedAndTaughtOnTheTutorialTimes) {
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  constexpr float kTutorialTime = 1.5f;

  AnswerLines(game, "StartIntro");
  TutorialEntity* touch = WaitForStep(game, "TouchOffice");
  ASSERT_NE(touch, nullptr);
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* office = dynamic_cast<InGameRoomAdmissionTutorial*>(stage->GetRoomByOrder(1, false, -1, {}));
  auto* hat = dynamic_cast<InGameRoomSortingHatTutorial*>(stage->GetRoomByOrder(2, false, -1, {}));
  auto* classRoom = dynamic_cast<InGameRoomClassTutorial*>(stage->GetRoomByOrder(3, false, -1, {}));
  ASSERT_TRUE(office && hat && classRoom);
  ASSERT_EQ(stage->tutorialStudent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    InGameStudent* s = stage->tutorialStudent[i].Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->speed, 0) << "tutorial student " << i << " is not frozen";
    const engine::Vector3 at = s->transform()->position(), spot = stage->tutorialTransList[i]->position();
    EXPECT_NEAR(at.x, spot.x, 0.1);
    EXPECT_NEAR(at.y, spot.y, 0.1);
  }
  EXPECT_EQ(stage->studentPool.GetActiveList().size(), 3u) << "students other than the tutorial's arrived";
  PanAndZoom* camera = root.InGameSystem().CurInGame->IngameCamera();
  const engine::Vector3 officeAt = office->GetFocusTrans()->position(), cameraAt = camera->transform()->position();
  EXPECT_NEAR(cameraAt.x, officeAt.x, 0.05) << "the camera is not on the office before the tap";
  EXPECT_NEAR(cameraAt.y, officeAt.y, 0.05);
  // The desks and seats open on a first launch: the first of each.
  EXPECT_FLOAT_EQ(office->slotList[0]->GetWorkingTime(), kTutorialTime);
  const engine::Vector3 frozenAt = stage->tutorialStudent[0]->transform()->position();
  game.host.Step(120);
  EXPECT_EQ(stage->tutorialStudent[0]->transform()->position().x, frozenAt.x) << "a student walked before the tap";

  TapTarget(game, touch);
  AnswerLines(game, "Welcome");
  ASSERT_NE(WaitForStep(game, "FollowAdmission", 60), nullptr);
  EXPECT_NEAR(stage->tutorialStudent[0]->speed, 1.0, 0.01) << "not the tutorial pace";
  EXPECT_TRUE(camera->follow);
  EXPECT_EQ(camera->followTrans.Get(), stage->tutorialStudent[0]->transform());
  ASSERT_NE(WaitForStep(game, "FollowCamera", 60 * 30), nullptr);
  EXPECT_FLOAT_EQ(hat->slotList[0]->GetWorkingTime(), kTutorialTime);
  ASSERT_TRUE(game.StepUntil([&] { return tutorial.IsClearTuto(1); }, 60 * 60));
  EXPECT_FALSE(camera->follow);

  EXPECT_EQ(stage->tutorialStudent[0]->Grade, 2) << "the first student did not leave the hat at grade 2";
  EXPECT_TRUE(TutorialSystem::tutorialStop) << "the academy does not wait for the class tutorial";

  // Tutorial 2: the first lesson on the tutorial time, the follow's end 1.7 s after it.
  TutorialEntity* openClass = WaitForStep(game, "TouchOpenClass");
  ASSERT_NE(openClass, nullptr);
  EXPECT_TRUE(TutorialSystem::tutorialSpawnStop) << "arrivals go on while class 101 is taught";
  TapTarget(game, openClass);
  InGameSlot* lesson = nullptr;
  ASSERT_TRUE(game.StepUntil(
      [&] {
        for (const auto& seat : classRoom->slotList)
          if (seat && seat->IsSlotRunning) lesson = seat.Get();
        return lesson != nullptr;
      },
      60 * 60))
      << "no lesson began";
  // The seat's time is the level's again as soon as the lesson has begun; the lesson keeps the tutorial's.
  const int lessonStart = game.host.framesStepped();
  ASSERT_TRUE(game.StepUntil([&] { return !lesson->IsSlotRunning; }, 600));
  const int lessonEnd = game.host.framesStepped();
  EXPECT_NEAR(lessonEnd - lessonStart, kTutorialTime * 60, 2) << "the first lesson did not take the tutorial time";
  ASSERT_TRUE(game.StepUntil(
      [&] {
        const TutorialMap* map = tutorial.Active_ScenarioMap.empty() || !tutorial.Active_ScenarioMap.front().object
                                     ? nullptr
                                     : tutorial.Active_ScenarioMap.front().object->GetComponent<TutorialMap>();
        return map && map->curEntity && map->curEntity->gameObject()->name() == "FocusClassPanel";
      },
      300));
  EXPECT_NEAR(game.host.framesStepped() - lessonEnd, 102, 3) << "the follow did not end 1.7 s after the lesson";
  EXPECT_FALSE(camera->follow);
  ASSERT_NO_FATAL_FAILURE(tutorialtaps::TapThroughClassPanel(game));
  // A tutorial student may have walked out by now; none other came in.
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    EXPECT_TRUE(std::any_of(stage->tutorialStudent.begin(), stage->tutorialStudent.end(),
                            [s](const engine::Ref<InGameStudent>& t) { return t.Get() == s; }))
        << "a student arrived during the class tutorial";
  EXPECT_FALSE(TutorialSystem::tutorialSpawnStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  EXPECT_FALSE(camera->follow);
  EXPECT_FALSE(TutorialSystem::tutorialStop);

  // Three works each on the tutorial time, then the level times; every tutorial student sorted to grade 2.
  ASSERT_TRUE(game.StepUntil(
      [&] {
        for (const auto& s : stage->tutorialStudent)
          if (!s || s->Grade < 2) return false;
        return !office->tutorialTimeSet && !hat->tutorialTimeSet;
      },
      60 * 60))
      << "the students were not all sorted, or a room kept the tutorial time";
  EXPECT_NE(office->slotList[0]->GetWorkingTime(), kTutorialTime);
  EXPECT_NE(hat->slotList[0]->GetWorkingTime(), kTutorialTime);
}

// A kill once the tutorial students were made: the relaunch restores none of them and makes three fresh ones.
TEST_F(TutorialPlay, AKillAfterTheTutorialStudentsWereMadeBringsThreeFreshOnes) {
  const std::filesystem::path killed = folder.path() / "killed";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    ASSERT_NE(WaitForStep(game, "StartIntro"), nullptr);
    game.root()->UserData().Save(false);
    game.host.Step(5);
    std::filesystem::copy(settings.player, killed, std::filesystem::copy_options::recursive);
  }
  BootSettings again = settings;
  again.player = killed;
  GameBoot game(again);
  ASSERT_TRUE(game.Boot());
  ASSERT_NE(WaitForStep(game, "StartIntro"), nullptr);
  InGameAcademyStage* stage = game.root()->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  EXPECT_EQ(stage->studentPool.GetActiveList().size(), 3u) << "saved students came back beside the fresh ones";
  ASSERT_EQ(stage->tutorialStudent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const engine::Vector3 at = stage->tutorialStudent[i]->transform()->position(), spot = stage->tutorialTransList[i]->position();
    EXPECT_NEAR(at.x, spot.x, 0.1);
    EXPECT_NEAR(at.y, spot.y, 0.1);
  }
}

// The last class of stage 1 opened through its record brings tutorial 11 at a quiet moment: the stage button is
// tapped and the stage page opens; the key is saved.
TEST_F(TutorialPlay, OpeningTheLastClassBringsTheStageTutorialToTheStagePage) {
  settings.tutorials = false;
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.StepUntil([&] { return boottest::InMainModeAt(root, 1) && root.InGameSystem().InitPopupDone; }, 900));
  const auto record = root.UserData().mainData->StageData->GetClassData(108);
  ASSERT_NE(record, nullptr);
  record->isOpen.SetValue(true);
  AnswerLines(game, "StageIntro");
  TutorialEntity* touch = WaitForStep(game, "TouchStage");
  ASSERT_NE(touch, nullptr);
  ASSERT_NE(TargetOf(touch), nullptr) << "the stage button is not registered";
  TapTarget(game, touch);
  ASSERT_TRUE(game.StepUntil([&] { return root.TutorialSystem().IsClearTuto(11); }, 300));
  const auto* page = root.UISystem().GetUI<PageStageUpgrade>();
  EXPECT_TRUE(page && page->gameObject()->activeInHierarchy()) << "the stage page is not open";
  const std::vector<int> saved = playtest::SavedTutorials(settings.player);
  EXPECT_NE(std::find(saved.begin(), saved.end(), 11), saved.end());
}

}  // namespace
}  // namespace Kestrune
