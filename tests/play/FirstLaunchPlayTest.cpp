// A new player's whole first launch on the shipped data: every tutorial of stage 1 played as a player meets it,
// the save and the step events checked after every step, into free play; a kill inside a tutorial and the skip
// button on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/world/Camera.h"
#include "play/PlayDriver.h"
#include "play/TutorialAutoPlayer.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupExit.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using playtest::SavedTutorials;
using playtest::TutorialAutoPlayer;

constexpr int kMinute = 60 * 60;  // frames

std::shared_ptr<ClassData> Class(GameRoot& root, int idx) { return root.UserData().mainData->StageData->GetClassData(idx); }

// Stage 1 played from wherever the player stands to free play: the start tutorials, then each later one as its
// condition comes (the money for class 102, class 103 open and the first exam, the first category-4 student,
// class 108 open), each played by the auto-player. What is already cleared is passed over.
class StageOneRun {
 public:
  StageOneRun(GameBoot& game, TutorialAutoPlayer& player, std::filesystem::path folder)
      : game_(game), player_(player), folder_(std::move(folder)) {}

  GameRoot& root() const { return *game_.root(); }
  TutorialSystem& director() const { return root().TutorialSystem(); }
  bool Cleared(int key) const { return director().IsClearTuto(key); }

  // The skip button is pressed in this tutorial: at the first step that shows it (skipStep "first"), at its middle
  // step (empty), or at the step of that name.
  int skipKey = 0;
  std::string skipStep;
  // The game is killed at step `killStep` of this tutorial: the player folder as it stands then is copied to
  // `killCopy`, with the deferred save written first (the worst case: the world's changes are on disk).
  int killKey = 0;
  std::string killStep;
  std::filesystem::path killCopy;
  bool killed = false;

  // Tutorial `key` played through, or interrupted as asked.
  void Play(int key, int frames) {
    if (key == skipKey || key == killKey) {
      ASSERT_TRUE(player_.PlayUntil([&] { return AtInterrupt(key); }, frames))
          << "tutorial " << key << " never reached its "
          << (key == skipKey ? (skipStep.empty() ? std::string("middle") : skipStep) : killStep) << " step, at "
          << player_.Where();
      if (key == killKey) {
        root().UserData().Save(true);
        std::filesystem::copy(player_folder(), killCopy, std::filesystem::copy_options::recursive);
        killed = true;
        return;
      }
      ASSERT_TRUE(player_.PressSkip());
    }
    ASSERT_TRUE(player_.PlayThrough(key, frames)) << "tutorial " << key << " stuck at " << player_.Where() << ", "
                                                  << Purse();
  }

  void StartChain() {
    for (int key : TutorialSystem::StartTutorialArr) {
      ASSERT_NO_FATAL_FAILURE(Play(key, 5 * kMinute));
      if (killed) return;
    }
  }

  // Tutorial 4 comes once the stage's money reaches class 102's unlock price. Its tap opens the class; without
  // the tutorial the player opens it.
  void AddClass() {
    if (Cleared(4)) return;
    // Class 101 first, which a skipped tutorial 2 left closed: the player opens it before saving up for 102.
    ASSERT_NO_FATAL_FAILURE(OpenUpTo(101));
    ASSERT_NE(Info(102), nullptr);
    // The price and the fame the class asks for: a skipped tutorial 2 leaves the player without the seat's fame,
    // and tutorial 4 waits for it.
    RaiseTo(Config::IdMoney, Info(102)->class_unlock_gold());
    RaiseTo(Config::IdFamePoint, Info(102)->class_unlock_point());
    ASSERT_NO_FATAL_FAILURE(Play(4, 3 * kMinute));
    if (killed) return;
    if (skipKey != 4) {
      EXPECT_TRUE(Class(root(), 102)->isOpen.Value()) << "tutorial 4 did not open class 102";
    }
    ASSERT_NO_FATAL_FAILURE(OpenUpTo(102));
  }

  // Tutorial 10 comes with the first exam: class 103 opened, and the promotion room with it, then play.
  void PromoteNew() {
    if (Cleared(10)) return;
    ASSERT_NO_FATAL_FAILURE(OpenUpTo(103));
    ASSERT_NO_FATAL_FAILURE(Play(10, 15 * kMinute));
  }

  // Tutorial 6 comes with the first student of category 4.
  void StudentUpgrade() {
    if (Cleared(6)) return;
    ASSERT_NO_FATAL_FAILURE(Play(6, 20 * kMinute));
  }

  // Tutorial 11 comes once class 108 is open.
  void MoveStage() {
    if (Cleared(11)) return;
    Class(root(), 108)->isOpen.SetValue(true);
    ASSERT_NO_FATAL_FAILURE(Play(11, 3 * kMinute));
    // The stage page it opened is closed as a player would.
    root().UISystem().ClosePopupAll();
  }

  // The stage's money and fame, for the messages of a stuck run.
  std::string Purse() const {
    const StageData& stage = *root().UserData().mainData->StageData;
    return "money " + stage.Money.Value().ToString() + ", fame " + std::to_string(stage.FamePoint.Value());
  }

  const Class_InfoData* Info(int idx) const { return root().Tables().GetTable<Class_Info>()->GetData(idx); }

  // The currency raised to `amount` through a reward, as the economy would have brought it.
  void RaiseTo(int currency, const engine::BigInteger& amount) {
    const engine::BigInteger now = root().UserData().GetCurrency(currency);
    if (now < amount) root().UserData().SetReward(Config::TypeCurrency, currency, amount - now, true);
  }

  // The classes from 101 to `last` opened, each closed one as a player opens it (after a skipped tutorial, the
  // room it would have opened is still closed).
  void OpenUpTo(int last) {
    for (int idx = 101; idx <= last; ++idx)
      if (!Class(root(), idx)->isOpen.Value()) {
        ASSERT_NO_FATAL_FAILURE(OpenAsAPlayer(idx)) << "class " << idx;
      }
  }

  // A closed class opened as a player does it: its price and fame earned, the camera moved onto its unlock
  // bubble, the bubble's button tapped.
  void OpenAsAPlayer(int idx) {
    ASSERT_NE(Info(idx), nullptr);
    RaiseTo(Config::IdMoney, Info(idx)->class_unlock_gold());
    RaiseTo(Config::IdFamePoint, engine::BigInteger(Info(idx)->class_unlock_point()));
    InGameAcademyStage* stage = root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    ASSERT_NE(stage, nullptr);
    InGameRoomClass* room = stage->GetClassRoomByIdx(idx);
    ASSERT_NE(room, nullptr) << "no class room " << idx;
    engine::GameObject* button = nullptr;
    ASSERT_TRUE(player_.PlayUntil(
        [&] {
          InGameOpenClassUI* bubble = room->GetOpenBubbleUI();
          button = bubble ? bubble->GetOpenBtnObj() : nullptr;
          return button && button->activeInHierarchy() && !director().IsActive(-1) &&
                 root().UISystem().GetOpenPopupCount() == 0;
        },
        kMinute))
        << "class " << idx << "'s unlock bubble never shows on a quiet screen: bubble " << (button ? "made" : "missing")
        << ", shown " << (button && button->activeInHierarchy()) << ", tutorial " << player_.Where() << ", popups "
        << root().UISystem().GetOpenPopupCount() << ", " << Purse();
    // A camera still easing from a tutorial's focus can carry the bubble off between press and release: the
    // player taps again.
    for (int attempt = 0; attempt < 3 && !Class(root(), idx)->isOpen.Value(); ++attempt) {
      engine::Camera* eye = root().InGameSystem().CurInGame->MainCamera();
      const engine::Vector3 world = button->transform()->position();
      eye->transform()->SetPosition({world.x, world.y, eye->transform()->position().z});
      player_.Frame();
      player_.Frame();
      const engine::Vector3 screen = eye->WorldToScreenPoint(button->transform()->position());
      const engine::Vector2 at{screen.x, screen.y};
      ASSERT_TRUE(playtest::PlayDriver::Hits(at, button->GetComponent<engine::Button>())) << "class " << idx;
      engine::Input::InjectPointerDown(at);
      player_.Frame();
      engine::Input::InjectPointerUp(at);
      player_.PlayUntil([&] { return Class(root(), idx)->isOpen.Value(); }, 60);
    }
    ASSERT_TRUE(Class(root(), idx)->isOpen.Value()) << "class " << idx << " did not open, " << Purse();
    // The camera's focus on the new room plays out.
    player_.PlayUntil([] { return false; }, 240);
  }

  void All() {
    for (void (StageOneRun::*part)() :
         {&StageOneRun::StartChain, &StageOneRun::AddClass, &StageOneRun::PromoteNew, &StageOneRun::StudentUpgrade,
          &StageOneRun::MoveStage}) {
      ASSERT_NO_FATAL_FAILURE((this->*part)());
      if (killed) return;
    }
  }

  // Free play: no map loaded, the chain done, students arriving, the back key honoured.
  void ExpectFreePlay() {
    player_.acting = false;
    GameRoot& r = root();
    ASSERT_TRUE(player_.PlayUntil([&] { return boottest::InMainModeAt(r, 1) && !director().IsActive(-1); }, kMinute))
        << "still in a tutorial at " << player_.Where();
    EXPECT_TRUE(director().Active_ScenarioMap.empty());
    EXPECT_EQ(director().ActiveTutorialKey, -1);
    EXPECT_FALSE(director().isRunTutorial.Value());
    EXPECT_TRUE(r.InGameSystem().InitPopupDone);
    EXPECT_FALSE(TutorialSystem::tutorialStop || TutorialSystem::tutorialNoPopup || TutorialSystem::tutorialSpawnStop ||
                 TutorialSystem::tutorialSleepStop)
        << "a stop flag outlasted the tutorials";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the game runs at another speed";
    // The first two classes are open, by the tutorials or by the player's own tap where a skip left them closed.
    for (int idx : {101, 102}) EXPECT_TRUE(Class(r, idx)->isOpen.Value()) << "class " << idx;
    for (int key : TutorialSystem::StartTutorialArr) EXPECT_TRUE(Cleared(key)) << key;
    EXPECT_TRUE(Cleared(11));

    // New students come in: one the pool had not made before.
    InGameAcademyStage* stage = r.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    ASSERT_NE(stage, nullptr);
    std::set<const InGameStudent*> before;
    for (const auto& s : stage->studentPool.GetActiveList()) before.insert(s);
    bool arrived = false;
    player_.PlayUntil(
        [&] {
          if (r.UISystem().GetOpenPopupCount() > 0) r.UISystem().ClosePopupAll();
          for (const auto& s : stage->studentPool.GetActiveList())
            if (!before.count(s)) arrived = true;
          return arrived;
        },
        kMinute);
    EXPECT_TRUE(arrived) << "no student arrives in free play";

    // The back key opens the exit popup.
    r.UISystem().ClosePopupAll();
    player_.PlayUntil([&] { return r.UISystem().GetOpenPopupCount() == 0; }, 120);
    engine::Input::InjectBackKey();
    EXPECT_TRUE(player_.PlayUntil([&] { return r.UISystem().isOpenUI<PopupExit>(); }, 60)) << "the back key is ignored";
  }

 private:
  const std::filesystem::path& player_folder() const { return folder_; }
  // At the step where the run is interrupted: the named one for a kill; for a skip one that shows the skip button:
  // the first, the named one, or the first from the middle on.
  bool AtInterrupt(int key) const {
    TutorialMap* map = player_.RunningMap();
    TutorialEntity* step = player_.CurrentStep();
    if (!map || !step || map->tutorialKey != key) return false;
    if (key == killKey) return step->gameObject()->name() == killStep;
    if (!map->skipBtn.Get() || !map->skipBtn->gameObject()->activeInHierarchy()) return false;
    if (skipStep == "first") return true;
    if (!skipStep.empty()) return step->gameObject()->name() == skipStep;
    const int index = map->scenarioSize - static_cast<int>(map->scenario.size());
    return index >= (map->scenarioSize + 1) / 2;
  }

  GameBoot& game_;
  TutorialAutoPlayer& player_;
  std::filesystem::path folder_;
};

class FirstLaunchPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    settings.tutorials = true;
  }
  void TearDown() override {
    TutorialSystem::tutorialStop = TutorialSystem::tutorialNoPopup = false;
    TutorialSystem::tutorialSleepStop = TutorialSystem::tutorialSpawnStop = false;
  }

  boottest::TempFolder folder{"kr_first_launch"};
  BootSettings settings;
};

TEST_F(FirstLaunchPlay, ANewPlayerIsLedThroughStageOneIntoFreePlay) {
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  TutorialAutoPlayer player(game, settings.player);
  StageOneRun run(game, player, settings.player);
  ASSERT_NO_FATAL_FAILURE(run.All());
  const int frames = player.Frames();
  const double seconds = player.GameSeconds();
  const int steps = player.StepsFinished();
  std::vector<int> expected{1, 2, 3, 4, 6, 10, 11};
  std::vector<int> cleared = player.Cleared();
  std::sort(cleared.begin(), cleared.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(cleared, expected);
  EXPECT_EQ(SavedTutorials(settings.player), player.Cleared());
  ASSERT_NO_FATAL_FAILURE(run.ExpectFreePlay());
  RecordProperty("frames", frames);
  RecordProperty("game_seconds", static_cast<int>(seconds));
  std::printf("stage 1 tutorials: %d steps in %d frames, %.1f s of game time\n", steps, frames, seconds);
}

// A kill inside a tutorial: the next launch runs that tutorial from its first step, keeps the earlier keys, finds the
// stage as the tutorial expects it, and plays on into free play.
struct KillCase {
  int key;
  const char* step;
  std::vector<int> clearedBefore;
};

class FirstLaunchKill : public FirstLaunchPlay, public ::testing::WithParamInterface<KillCase> {};

TEST_P(FirstLaunchKill, TheTutorialRunsAgainFromItsFirstStep) {
  const KillCase& c = GetParam();
  const std::filesystem::path killed = folder.path() / "killed";
  engine::BigInteger moneyAtKill;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    TutorialAutoPlayer player(game, settings.player);
    StageOneRun run(game, player, settings.player);
    run.killKey = c.key;
    run.killStep = c.step;
    run.killCopy = killed;
    ASSERT_NO_FATAL_FAILURE(run.All());
    ASSERT_TRUE(run.killed);
    moneyAtKill = game.root()->UserData().mainData->StageData->Money.Value();
  }
  EXPECT_EQ(SavedTutorials(killed), c.clearedBefore);

  BootSettings again = settings;
  again.player = killed;
  GameBoot game(again);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  TutorialAutoPlayer player(game, killed);
  for (int key : c.clearedBefore) EXPECT_TRUE(root.TutorialSystem().IsClearTuto(key)) << key;
  EXPECT_FALSE(root.TutorialSystem().IsClearTuto(c.key));
  // The tutorial's map comes again, from its first step.
  ASSERT_TRUE(player.PlayUntil([&] { return !boottest::EventsNamed("m_tutorial").empty(); }, 3 * kMinute))
      << "tutorial " << c.key << " does not run again";
  const auto events = boottest::EventsNamed("m_tutorial");
  EXPECT_EQ(events.front().parameters.at(0)._value, c.key);
  EXPECT_EQ(events.front().parameters.at(1)._value, 1) << "it did not start at its first step";
  // The stage as the tutorial starts from it: the class it opens is closed again, its price back.
  if (c.key == 2) {
    EXPECT_FALSE(Class(root, 101)->isOpen.Value()) << "class 101 stayed open";
  }
  if (c.key == 4) {
    EXPECT_FALSE(Class(root, 102)->isOpen.Value()) << "class 102 stayed open";
    const engine::BigInteger price = root.Tables().GetTable<Class_Info>()->GetData(102)->class_unlock_gold();
    EXPECT_GE(root.UserData().mainData->StageData->Money.Value(), moneyAtKill + price) << "its price was not refunded";
  }

  StageOneRun run(game, player, killed);
  ASSERT_NO_FATAL_FAILURE(run.All());
  ASSERT_NO_FATAL_FAILURE(run.ExpectFreePlay());
  for (int key : c.clearedBefore) EXPECT_EQ(std::count(root.TutorialSystem().startedTutorials.begin(),
                                                       root.TutorialSystem().startedTutorials.end(), key),
                                            0)
      << "the cleared tutorial " << key << " was asked for again";
}

INSTANTIATE_TEST_SUITE_P(Tutorials, FirstLaunchKill,
                         ::testing::Values(KillCase{1, "FollowAdmission", {}}, KillCase{2, "FollowClassUp", {1}},
                                           KillCase{4, "TouchRecruit", {1, 2, 3}}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return "InTutorial" + std::to_string(info.param.key);
                         });

// The skip button pressed at one step of one tutorial: that tutorial counts as cleared and the rest of the stage
// plays on into free play. The first three tutorials are skipped at their first step, at the step before the world
// first changes (the room times set, the class tapped open), at the middle and at the last step that waits; the
// others at their middle.
struct SkipCase {
  int key;
  const char* step;  // "first", a step's name, or empty for the middle
  const char* label;
};

class FirstLaunchSkip : public FirstLaunchPlay, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(FirstLaunchSkip, SkippingPlaysOnIntoFreePlay) {
  const SkipCase& c = GetParam();
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  TutorialAutoPlayer player(game, settings.player);
  StageOneRun run(game, player, settings.player);
  run.skipKey = c.key;
  run.skipStep = c.step;
  ASSERT_NO_FATAL_FAILURE(run.All());
  EXPECT_TRUE(game.root()->TutorialSystem().IsClearTuto(c.key));
  ASSERT_NO_FATAL_FAILURE(run.ExpectFreePlay());
}

INSTANTIATE_TEST_SUITE_P(
    Tutorials, FirstLaunchSkip,
    ::testing::Values(SkipCase{1, "first", "First"}, SkipCase{1, "InGameAdmissionFocus", "BeforeTheWorldChanges"},
                      SkipCase{1, "", "Middle"}, SkipCase{1, "FollowCamera", "Last"}, SkipCase{2, "first", "First"},
                      SkipCase{2, "FocusClass", "BeforeTheWorldChanges"}, SkipCase{2, "", "Middle"},
                      SkipCase{2, "WaitPanelHidden", "Last"}, SkipCase{4, "first", "First"},
                      SkipCase{4, "FocusClass", "BeforeTheWorldChanges"}, SkipCase{4, "", "Middle"},
                      SkipCase{4, "CloseRecruit", "Last"}, SkipCase{3, "", "Middle"}, SkipCase{10, "", "Middle"},
                      SkipCase{6, "", "Middle"}, SkipCase{11, "", "Middle"}),
    [](const ::testing::TestParamInfo<SkipCase>& info) {
      return "Tutorial" + std::to_string(info.param.key) + "At" + info.param.label;
    });

}  // namespace
}  // namespace Kestrune
