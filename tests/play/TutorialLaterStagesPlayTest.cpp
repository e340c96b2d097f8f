// The tutorials of the later stages on the shipped data, as a player meets them: on stage 2 the managers' one in
// the start-of-stage chain and the dozing student's at the first nap, on stage 3 the symbols' one; each played
// through by taps on its targets, cleared and saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupSymbol.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/assets/AssetStore.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/GameStart.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "engine/world/Camera.h"
#include "play/PlayDriver.h"
#include "play/SavedTutorials.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialConversation.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

// A player at a later stage whose start-of-stage chain holds one tutorial: the first boot clears what the player
// has behind them before the chain asks, moves to the stage with that tutorial counted as cleared, sets the rest
// up and saves without it; the second boot's chain then brings it. The chain waits for the tutorial, so the main
// mode is only ready, not quiet, when the test takes over.
class LaterStagePlayer {
 public:
  struct Setup {
    int stage = 2;
    std::vector<int> cleared;
    int tutorial = 0;
    BigInteger money{0};
    std::function<void(GameRoot&)> more;
  };

  explicit LaterStagePlayer(const std::string& name) : folder_(name) {
    settings_.player = folder_.path() / "player";
    // The player's cleared tutorials are exactly the set-up's.
    settings_.tutorials = true;
  }

  ::testing::AssertionResult Start(const Setup& setup) {
    {
      std::vector<int> first = setup.cleared;
      first.push_back(setup.tutorial);
      if (!Boot(first, 1)) return ::testing::AssertionFailure() << "first boot: " << Error();
      GameRoot& r = root();
      r.UserData().mainData->CurStageIdx = setup.stage;
      r.InGameSystem().NextGameStage(false, true);
      if (!game_->StepUntil([&] { return boottest::InMainModeAt(r, setup.stage); }, 900))
        return ::testing::AssertionFailure() << "moving to the stage: " << Error();
      StageData& data = *r.UserData().mainData->StageData;
      r.UserData().SetReward(Config::TypeCurrency, Config::IdMoney, setup.money - data.Money.Value(), true);
      if (setup.more) setup.more(r);
      // The seasonal event opens on stage 2; its opening tutorial is behind these players.
      if (!r.UserData().Tutorial.Contains(TutorialSystem::Tuto_SeasonalOpen))
        r.UserData().Tutorial.Add(TutorialSystem::Tuto_SeasonalOpen);
      r.UserData().Tutorial.Remove(setup.tutorial);
      r.UserData().Save(true);
    }
    game_.reset();
    if (!Boot(setup.cleared, -1)) return ::testing::AssertionFailure() << "second boot: " << Error();
    if (!game_->StepUntil([&] { return StageReady(setup.stage); }, 900))
      return ::testing::AssertionFailure() << "the stage after the second boot: " << Error();
    return ::testing::AssertionSuccess();
  }

  // The game killed and started again from what is on disk, until it is quiet at `stage`.
  ::testing::AssertionResult Relaunch(int stage) {
    game_.reset();
    if (!Boot({}, stage)) return ::testing::AssertionFailure() << "relaunch: " << Error();
    return ::testing::AssertionSuccess();
  }

  GameRoot& root() const { return *game_->root(); }
  StageData& Stage() const { return *root().UserData().mainData->StageData; }
  void Step(int frames = 1) { game_->host.Step(frames); }
  void StepSeconds(double seconds) { game_->host.StepSeconds(seconds); }
  bool StepUntil(const std::function<bool()>& done, int frames) { return game_->StepUntil(done, frames); }

  engine::Vector2 ScreenOfWorld(engine::Vector3 world) const {
    InGameMode* mode = root().InGameSystem().CurInGame.Get();
    const engine::Vector3 p = mode->MainCamera()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  // The cleared tutorials "Master.dat" holds now.
  std::vector<int> SavedTutorials() const { return playtest::SavedTutorials(settings_.player); }

 private:
  // Boots; `cleared` joins the cleared tutorials as start-up completes, before the chain asks. With a stage,
  // steps on until the main mode is quiet there.
  bool Boot(const std::vector<int>& cleared, int stage) {
    game_ = std::make_unique<boottest::GameBoot>(settings_);
    engine::AssetStore::LoadSceneAsync(GameStart::SceneKey);
    bool added = false;
    const bool started = game_->StepUntil(
        [&] {
          GameRoot* r = GameRoot::GetInstance();
          if (!GameRoot::LoadComplete) return r && !r->StartUpError().empty();
          if (!added) {
            added = true;
            for (int key : cleared)
              if (!r->UserData().Tutorial.Contains(key)) r->UserData().Tutorial.Add(key);
          }
          return true;
        },
        900);
    if (!started || !GameRoot::LoadComplete) return false;
    return stage < 0 || game_->StepUntil([&] { return boottest::InMainModeAt(root(), stage); }, 900);
  }
  bool StageReady(int stage) const {
    const InGameSystem& inGame = root().InGameSystem();
    const InGameAcademy* academy = inGame.GetInGame<InGameAcademy>();
    return academy && academy->stage.Get() && inGame.ReadyInGame() && !root().IsAnyLoadingActive() &&
           root().UserData().mainData->CurStageIdx == stage;
  }
  std::string Error() const { return game_ && game_->root() ? game_->root()->StartUpError() : "no game"; }

  boottest::TempFolder folder_;
  boottest::BootSettings settings_;
  std::unique_ptr<boottest::GameBoot> game_;
};

// The step the running map is on, once it has started; null between maps.
TutorialEntity* CurrentStep(GameRoot& root) {
  TutorialSystem& tutorial = root.TutorialSystem();
  if (tutorial.Active_ScenarioMap.empty()) return nullptr;
  engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get();
  TutorialMap* map = head ? head->GetComponent<TutorialMap>() : nullptr;
  TutorialEntity* step = map ? map->curEntity.Get() : nullptr;
  return step && step->gameObject()->activeInHierarchy() ? step : nullptr;
}

// The running map's step `name` once it has started, a frame on (the step reads the pointer from then).
template <class T>
T* WaitForStep(LaterStagePlayer& play, const std::string& name, int frames = 60 * 30) {
  T* found = nullptr;
  play.StepUntil(
      [&] {
        TutorialEntity* step = CurrentStep(play.root());
        if (!step || step->gameObject()->name() != name) return false;
        found = dynamic_cast<T*>(step);
        return found != nullptr;
      },
      frames);
  if (found) play.Step();
  return found;
}

engine::Vector2 Centre(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// A finger's tap on the middle of the step's tap area, which must lie on the screen; the step must be done after.
template <class Step>
void TapStep(LaterStagePlayer& play, Step* step) {
  ASSERT_NE(step, nullptr);
  engine::Ref<Step> alive(step);
  const engine::Rect area = step->GetClickAble();
  ASSERT_GT(area.width, 0) << step->gameObject()->name();
  ASSERT_GT(area.height, 0) << step->gameObject()->name();
  const engine::Vector2 at = Centre(area);
  ASSERT_TRUE(engine::Rect(0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()))
                  .Contains(at))
      << step->gameObject()->name() << ": the tap area is off the screen";
  engine::Input::InjectPointerDown(at);
  play.Step();
  engine::Input::InjectPointerUp(at);
  play.Step();
  EXPECT_TRUE(!alive.Get() || alive->Complete) << step->gameObject()->name() << ": the tap did not complete the step";
}

std::string Text(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

// The step's lines as a player reads them: each in the box, tapped a second of game time after it shows; the
// speaker shows with the first. The step is done after the last.
void ReadLines(LaterStagePlayer& play, TutorialEntityConversation* step, const std::vector<std::string>& keys) {
  ASSERT_NE(step, nullptr);
  engine::Ref<TutorialEntityConversation> alive(step);
  ASSERT_EQ(step->Conversations.size(), keys.size()) << step->gameObject()->name();
  const engine::Vector2 anywhere{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f};
  for (size_t i = 0; i < keys.size(); ++i) {
    ASSERT_TRUE(alive.Get() && !alive->Complete) << keys[i] << " did not come";
    TutorialConversation* box = step->TutoConversation.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->gameObject()->activeInHierarchy()) << keys[i];
    EXPECT_EQ(box->scriptText->text(), Text(keys[i]));
    if (i == 0) {
      EXPECT_TRUE(box->imgObj->activeSelf()) << keys[i] << ": the speaker does not show";
    }
    play.StepSeconds(1.05);
    engine::Input::InjectPointerDown(anywhere);
    play.Step();
    engine::Input::InjectPointerUp(anywhere);
    play.Step();
  }
  EXPECT_TRUE(!alive.Get() || alive->Complete) << step->gameObject()->name() << " went on past its lines";
}

// Whether the middle of a UI part lies in the step's tap area: the marker stands on that part.
::testing::AssertionResult AreaOver(const TutorialEntityConversationClick* step, const engine::Component* part) {
  if (!part) return ::testing::AssertionFailure() << "no part";
  const engine::Vector2 c = PlayDriver::ScreenCentre(part);
  if (step->GetClickAble().Contains(c)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << part->gameObject()->name() << " at (" << c.x << ", " << c.y
                                       << ") is outside the tap area of " << step->gameObject()->name();
}

// Whether the world point shows near the middle of the screen: the camera has moved onto it.
::testing::AssertionResult Looking(LaterStagePlayer& play, engine::Vector3 world) {
  const engine::Vector2 at = play.ScreenOfWorld(world);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (std::abs(at.x - w / 2) < w * 0.1f && std::abs(at.y - h / 2) < h * 0.1f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the point shows at (" << at.x << ", " << at.y << ") of " << w << " x " << h;
}

bool Has(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }

// Whether the highlight frame shows over the middle of a UI part.
::testing::AssertionResult Frames(const engine::RectTransform* frame, const engine::Component* part) {
  if (!Shown(frame)) return ::testing::AssertionFailure() << "the frame is not shown";
  if (!part) return ::testing::AssertionFailure() << "no part";
  engine::Vector3 c[4];
  frame->GetWorldCorners(c);
  const engine::Vector2 at = PlayDriver::ScreenCentre(part);
  if (c[0].x <= at.x && at.x <= c[2].x && c[0].y <= at.y && at.y <= c[2].y && c[0].x < c[2].x)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the frame (" << c[0].x << ", " << c[0].y << ")-(" << c[2].x << ", " << c[2].y
                                       << ") misses " << part->gameObject()->name() << " at (" << at.x << ", " << at.y
                                       << ")";
}

InGameAcademyStage* AcademyStage(const LaterStagePlayer& play) {
  InGameAcademy* academy = play.root().InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

TEST(TutorialLaterStagesPlay, AStageTwoPlayerHiresTheFirstManagerThenWakesTheFirstDozingStudent) {
  // Stage 1's tutorials behind the player, class 201 open at its base rate (95 %).
  LaterStagePlayer play("kr_tutorial_stage_two");
  ASSERT_TRUE(play.Start({.stage = 2,
                          .cleared = {1, 2, 3, 4, 6, 10, 11},
                          .tutorial = TutorialSystem::Tuto_SuccessPercent,
                          .money = BigInteger(100000000),
                          .more = [](GameRoot& root) { root.UserData().mainData->StageData->GetClassData(201)->isOpen.SetValue(true); }}));
  GameRoot& root = play.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  UISystem& ui = root.UISystem();
  std::shared_ptr<ManagerData> manager = root.ManagerSystem().GetManagerData(201);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->level.Value(), 0) << "the start of the stage takes the manager back";

  // The chain opens the class panel of the class below 100 % and tells of its success rate, framed.
  auto* rate = WaitForStep<TutorialEntityConversation>(play, "ShowSuccessRate");
  ASSERT_NE(rate, nullptr);
  EXPECT_TRUE(tutorial.IsActive(TutorialSystem::Tuto_SuccessPercent));
  PopupBottomClass* panel = ui.GetUI<PopupBottomClass>();
  ASSERT_TRUE(panel && panel->IsShowDone());
  EXPECT_EQ(panel->classIdx, 201);
  ASSERT_NE(rate->hTarget.Get(), nullptr);
  EXPECT_EQ(rate->hTarget.Get(), panel->successRate->gameObject());
  EXPECT_TRUE(Frames(rate->highlightMask.Get(), panel->successRate.Get()));
  const engine::Ref<engine::RectTransform> frame = rate->highlightMask;
  ReadLines(play, rate, {"str_tuto_successpercent_01", "str_tuto_successpercent_02"});

  // The manager gets its first cards, and the slot's tap opens its page.
  auto* slot = WaitForStep<TutorialEntityConversationClick>(play, "TouchManagerSlot");
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(Shown(frame.Get())) << "the rate's frame stayed";
  EXPECT_EQ(slot->TutoConversation->scriptText->text(), Text("str_tuto_successpercent_03"));
  const Manager_UpgradeData* first = root.ManagerSystem().GetManagerUpTd(201, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->count.Value(), first->need_card());
  ASSERT_NE(panel->managerBtn.Get(), nullptr);
  EXPECT_EQ(slot->GetTargetObject(), panel->managerBtn->tutoLockBtn->gameObject());
  EXPECT_TRUE(AreaOver(slot, panel->managerBtn->tutoLockBtn.Get()));
  TapStep(play, slot);

  auto* hire = WaitForStep<TutorialEntityConversationClick>(play, "TouchHire");
  ASSERT_NE(hire, nullptr);
  PopupManagerInfo* info = ui.GetUI<PopupManagerInfo>();
  ASSERT_TRUE(info && info->IsShowDone());
  EXPECT_EQ(info->userData, manager);
  EXPECT_EQ(hire->GetTargetObject(), info->unLockBtn->gameObject());
  EXPECT_TRUE(AreaOver(hire, info->unLockBtn.Get()));
  TapStep(play, hire);
  EXPECT_EQ(manager->level.Value(), 1) << "the hire took";

  // The popups close before the last line; then the tutorial is cleared and saved.
  auto* end = WaitForStep<TutorialEntityConversation>(play, "ManagerTalk");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(ui.GetOpenPopupCount(), 0);
  ReadLines(play, end, {"str_tuto_successpercent_05"});
  ASSERT_TRUE(play.StepUntil([&] { return tutorial.IsClearTuto(TutorialSystem::Tuto_SuccessPercent); }, 120));
  EXPECT_FALSE(tutorial.IsActive(-1));
  std::vector<int> saved = play.SavedTutorials();
  EXPECT_TRUE(Has(saved, TutorialSystem::Tuto_SuccessPercent));
  EXPECT_FALSE(Has(saved, TutorialSystem::Tuto_Sleep));

  // The first student to doze off in class brings the sleep tutorial: the nap holds while the camera moves onto
  // the student's wake-up button and the player is told about naps.
  auto* sleeper = WaitForStep<TutorialEntityConversation>(play, "SleeperTalk", 60 * 240);
  ASSERT_NE(sleeper, nullptr) << "nobody dozed off";
  EXPECT_TRUE(tutorial.IsActive(TutorialSystem::Tuto_Sleep));
  EXPECT_TRUE(TutorialSystem::tutorialSleepStop);
  SleepSystem& sleep = root.SleepSystem();
  engine::RectTransform* marker = sleep.GetLastSleepRt();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(Looking(play, marker->position()));
  ReadLines(play, sleeper, {"str_tuto_sleep_01", "str_tuto_sleep_02"});

  auto* wake = WaitForStep<TutorialEntityConversationClick>(play, "TouchSleeper");
  ASSERT_NE(wake, nullptr);
  EXPECT_EQ(wake->GetTargetObject(), marker->gameObject());
  EXPECT_EQ(wake->TutoConversation->scriptText->text(), Text("str_tuto_sleep_03"));
  int wakeClicks = 0;
  marker->gameObject()->GetComponent<engine::Button>()->onClick().AddListener([&] { ++wakeClicks; });
  TapStep(play, wake);
  EXPECT_EQ(wakeClicks, 1);

  // The HUD's button that finds the sleepers is framed; the student sleeps on until the tutorial ends.
  auto* navi = WaitForStep<TutorialEntityConversation>(play, "ShowSleepBtn");
  ASSERT_NE(navi, nullptr);
  HUDTotal* hud = ui.GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(Shown(hud->sleepNaviBtn.Get()));
  EXPECT_EQ(navi->hTarget.Get(), hud->sleepNaviBtn->gameObject());
  EXPECT_TRUE(Frames(navi->highlightMask.Get(), hud->sleepNaviBtn.Get()));
  EXPECT_EQ(sleep.sleepSlotList.Count(), 1);
  ReadLines(play, navi, {"str_tuto_sleep_04"});

  ASSERT_TRUE(play.StepUntil([&] { return tutorial.IsClearTuto(TutorialSystem::Tuto_Sleep); }, 120));
  EXPECT_FALSE(TutorialSystem::tutorialSleepStop);
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  EXPECT_TRUE(play.StepUntil([&] { return sleep.sleepSlotList.Count() == 0; }, 120)) << "the student slept on";
  saved = play.SavedTutorials();
  EXPECT_TRUE(Has(saved, TutorialSystem::Tuto_SuccessPercent));
  EXPECT_TRUE(Has(saved, TutorialSystem::Tuto_Sleep));
}

TEST(TutorialLaterStagesPlay, AStageThreePlayerTakesTheFreeSymbolLevelOnceAndKeepsItAfterARestart) {
  LaterStagePlayer play("kr_tutorial_stage_three");
  ASSERT_TRUE(play.Start({.stage = 3,
                          .cleared = {1, 2, 3, 4, 5, 6, 9, 10, 11},
                          .tutorial = TutorialSystem::Tuto_Symbol,
                          .money = BigInteger(int64_t{100000000000}),
                          .more = [](GameRoot& root) {
                            root.UserData().mainData->StageData->GetClassData(301)->isOpen.SetValue(true);
                          }}));
  GameRoot& root = play.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  UISystem& ui = root.UISystem();
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(301);
  ASSERT_EQ(record->symbolLevel.Value(), 0);
  const int gems = root.UserData().Cash.Value();

  // The camera moves onto the first class room's symbol, the player is told of symbols and its tap opens the
  // symbol popup.
  auto* talk = WaitForStep<TutorialEntityConversation>(play, "SymbolTalk");
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(tutorial.IsActive(TutorialSystem::Tuto_Symbol));
  InGameAcademyStage* stage = AcademyStage(play);
  ASSERT_NE(stage, nullptr);
  auto* room = dynamic_cast<InGameRoomClass*>(stage->GetRoomByOrder(3, false, -1, {}));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->Index, 301);
  ASSERT_NE(room->GetSymbolTrans(), nullptr);
  EXPECT_TRUE(Looking(play, room->GetSymbolTrans()->position()));
  ReadLines(play, talk, {"str_tuto_symbol_01"});

  auto* symbol = WaitForStep<TutorialEntityConversationClick>(play, "TouchSymbol");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->GetTargetObject(), room->GetSymbolTrans()->gameObject());
  EXPECT_TRUE(symbol->GetClickAble().Contains(play.ScreenOfWorld(room->GetSymbolTrans()->position())));
  TapStep(play, symbol);

  // The popup offers the free first level; its tap takes it.
  auto* free = WaitForStep<TutorialEntityConversationClick>(play, "TouchFreeLevel");
  ASSERT_NE(free, nullptr);
  PopupSymbol* popup = ui.GetUI<PopupSymbol>();
  ASSERT_TRUE(popup && popup->IsShowDone());
  EXPECT_EQ(popup->index, 301);
  EXPECT_TRUE(popup->isTutorial);
  EXPECT_EQ(free->GetTargetObject(), popup->tutorialBtn->gameObject());
  EXPECT_TRUE(AreaOver(free, popup->tutorialBtn.Get()));
  TapStep(play, free);
  EXPECT_EQ(record->symbolLevel.Value(), 1);
  EXPECT_EQ(root.UserData().Cash.Value(), gems) << "the first level is free";

  auto* end = WaitForStep<TutorialEntityConversation>(play, "SymbolEndTalk");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(ui.GetOpenPopupCount(), 0);
  ReadLines(play, end, {"str_tuto_symbol_04"});
  ASSERT_TRUE(play.StepUntil([&] { return tutorial.IsClearTuto(TutorialSystem::Tuto_Symbol); }, 120));
  EXPECT_FALSE(tutorial.IsActive(-1));
  EXPECT_TRUE(Has(play.SavedTutorials(), TutorialSystem::Tuto_Symbol));

  // Cleared for good: the next launch neither runs it nor takes the level back.
  root.UserData().Save(true);
  ASSERT_TRUE(play.Relaunch(3));
  play.StepSeconds(3);
  EXPECT_FALSE(play.root().TutorialSystem().IsActive(-1));
  EXPECT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 1);
}

}  // namespace
}  // namespace Kestrune
