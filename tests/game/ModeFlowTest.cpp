// The mode flow on a root built by hand (no start-up): entering the main mode, switching scenes, moving between
// stages and the start-of-stage chain, over the shipped mode scenes and stage templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/SleepSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/PanAndZoom.h"
#include "engine/world/Camera.h"
#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/LocalizeString.h"
#include "core/ui/UISystem.h"
#include "engine/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/DateTime.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/base/TimeSpan.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/SceneSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "core/tables/SeasonalTables.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/SeasonalSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupReview.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// Exercises how GameRoot and InGameSystem replace one mode with another: a change puts up a
// loading screen, loads the mode's scene, builds its stage and runs the start-of-stage chain. The
// fixture assembles the root by hand and steps frames until a condition holds, because loads end
// some frames after the call. FrameBudget caps those waits, so a condition that never comes true
// fails an assertion instead of hanging. Later tests call the chain directly or build an academy
// without a mode change, and the last one runs with no root at all.
constexpr int FrameBudget = 600;

// A root without its start-up: the systems exist, no data is loaded, and the tests drive the modes by hand.
// The three loading screens are plain inactive objects; the player's files go to a folder of the test's own.
class ModeFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders of different tests apart. Whatever an earlier run left
    // there is removed first, so a save file found later was written by this test.
    dir_ = fs::temp_directory_path() / ("kr_modes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Paths::SetPersistentDataPath(dir_);
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    GameRoot::ResetBootForTesting();
    engine::GameObject* object = engine::GameObject::Create("GameRoot");
    root = object->AddComponent<GameRoot>();
    root->SetEnabled(false);  // no start-up routine
    // These two stand in for the start-up that was just disabled. Mode scenes reach the root
    // through the instance, and InitTry is the flag that a scene opened without a root sets when
    // it asks for one.
    GameRoot::instance = root;
    GameRoot::InitTry = true;
    engine::GameObject* world = engine::GameObject::Create("WorldCanvas", object->transform());
    root->WorldCanvas = world->AddComponent<engine::Canvas>();
    root->UISystem().SetWorldCanvas(root->WorldCanvas.Get());
    basic = AddLoading<LoadingBasic>(LoadingType::Basic);
    stageLoading = AddLoading<LoadingNextStage>(LoadingType::Stage);
    seasonal = AddLoading<LoadingSeasonal>(LoadingType::Seasonal);
    // Stage 1 with tutorials 1 to 3 cleared leaves no start tutorial due. Tests that want them to
    // run clear the list again.
    user().mainData->CurStageIdx = 1;
    user().Tutorial.Add(1), user().Tutorial.Add(2), user().Tutorial.Add(3);
    events_ = KrAnalyticsProp::Listeners().Connect([this](const KrAnalyticsEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    // The listener captures this fixture, so it is disconnected before anything is taken down. The
    // host goes before the folder it may still use, which is why it is held by a pointer that can
    // be reset here.
    KrAnalyticsProp::Listeners().Disconnect(events_);
    GameRoot::ResetBootForTesting();
    host_.reset();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(dir_, ec);
  }

  template <class T>
  T* AddLoading(LoadingType type) {
    engine::GameObject* object = engine::GameObject::Create(T::StaticTypeName(), root->transform());
    // Inactive before the component is added, so the screen never starts out visible and
    // IsAnyLoadingActive is false until a mode change shows one.
    object->SetActive(false);
    T* screen = object->AddComponent<T>();
    root->AddLoadingPage(type, screen);
    return screen;
  }

  UserDataSystem& user() { return root->UserData(); }
  InGameSystem& inGame() { return root->InGameSystem(); }
  engine::HeadlessHost& host() { return *host_; }
  bool Step(const std::function<bool()>& until) { return host_->StepUntil(until, FrameBudget); }
  // The mode is in and its chain ran out.
  bool ModeReady() const {
    InGameSystem& s = root->InGameSystem();
    // InitPopupDone is not enough alone: it stays set while a later chain runs, so inInitPopups
    // must be clear as well.
    return s.CurInGame.Get() && s.InitPopupDone && !s.inInitPopups && !root->IsAnyLoadingActive();
  }
  void EnterMain() {
    root->ChangeGameType(GameType::Main, false, {}, false);
    // The stage is awaited too, as tests use it right after this call. A failing ASSERT returns
    // from this helper only, not from the test that called it.
    ASSERT_TRUE(Step([this] { return ModeReady() && inGame().GetInGame<InGameAcademy>()->stage.Get(); }));
  }
  // A theme runs: the seasonal mode has a stage to build (the shipped one of theme 10001).
  void RunTheme() {
    theme_.set_theme(10001);
    theme_.set_prefab("Seasonal_10001");
    // The system receives the address, so the theme is a member of the fixture and not a local of
    // this method: it has to outlive the mode that reads it.
    root->SeasonalSystem().ThemeTd = &theme_;
  }
  fs::path SaveFile() const { return dir_ / "Master.dat"; }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.eventName);
    return names;
  }

  std::unique_ptr<engine::HeadlessHost> host_ = std::make_unique<engine::HeadlessHost>();
  GameRoot* root = nullptr;
  Loading* basic = nullptr;
  Loading* stageLoading = nullptr;
  Loading* seasonal = nullptr;
  std::vector<KrAnalyticsEvent> events;

 private:
  Seasonal_ThemeData theme_;
  fs::path dir_;
  int events_ = 0;
};

TEST_F(ModeFlow, EnteringTheMainModeLoadsItsSceneHudAndStageAndRunsTheChain) {
  int callbacks = 0;
  root->ChangeGameType(GameType::Main, false, [&] { ++callbacks; }, false);
  EXPECT_EQ(root->CurGameType, GameType::Main);
  EXPECT_TRUE(basic->gameObject()->activeSelf());  // the loading screen goes up first
  // Cleared within the call itself. The chain sets it again once the scene is in, as checked
  // below.
  EXPECT_FALSE(inGame().firstInit);
  ASSERT_TRUE(Step([this] { return ModeReady(); }));
  host().Step(2);

  auto* academy = inGame().GetInGame<InGameAcademy>();
  ASSERT_NE(academy, nullptr);
  // GetInGame answers null when the current mode is of another type, so tests use it both to fetch
  // a mode and to ask which one runs.
  EXPECT_EQ(inGame().GetInGame<InGameSeasonal>(), nullptr);
  ASSERT_NE(academy->stage.Get(), nullptr);
  EXPECT_EQ(academy->stage->gameObject()->name(), "Stage_001(Clone)");
  EXPECT_NE(academy->IngameCamera(), nullptr);
  EXPECT_EQ(academy->MainCamera(), academy->IngameCamera()->cam.Get());
  EXPECT_EQ(root->WorldCanvas->worldCamera(), static_cast<engine::Component*>(academy->MainCamera()));
  EXPECT_FLOAT_EQ(academy->CenterPos().x, academy->CamPixelWidth / 2);
  EXPECT_GT(academy->CamPixelWidth, 0);
  HUDTotal* hud = root->UISystem().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->gameObject()->activeInHierarchy());
  engine::Scene* active = engine::Engine::Current()->scenes().GetActiveScene();
  EXPECT_EQ(active->name(), "InGameTycoon");
  EXPECT_EQ(root->SceneSystem().curLoadInstance(), active);
  EXPECT_FALSE(basic->gameObject()->activeSelf());
  EXPECT_EQ(callbacks, 1);
  EXPECT_FLOAT_EQ(root->WorldCanvas->transform()->localScale().x, 0.01f);
  EXPECT_TRUE(inGame().firstInit);
  EXPECT_FALSE(inGame().nextStage);
  EXPECT_TRUE(root->TutorialSystem().startedTutorials.empty());  // 1 to 3 are cleared

  // Main again: nothing, unless forced, which starts the mode over in a new scene.
  const int handle = active->handle();
  root->ChangeGameType(GameType::Main, false, [&] { ++callbacks; }, false);
  EXPECT_FALSE(basic->gameObject()->activeSelf());
  host().Step(5);
  EXPECT_EQ(engine::Engine::Current()->scenes().GetActiveScene()->handle(), handle);
  root->ChangeGameType(GameType::Main, false, [&] { ++callbacks; }, true);
  EXPECT_TRUE(basic->gameObject()->activeSelf());
  EXPECT_FALSE(inGame().firstInit);
  ASSERT_TRUE(Step([this] { return ModeReady(); }));
  EXPECT_NE(engine::Engine::Current()->scenes().GetActiveScene()->handle(), handle);
  // The first entry made it 1, the ignored request dropped its callback, and the forced one made
  // it 2.
  EXPECT_EQ(callbacks, 2);
}

TEST_F(ModeFlow, ASceneLoadKeepsTheTextsThatOutliveItRegisteredAndClearsPooledEffectsHalfASecondLater) {
  EnterMain();
  EffectSystem& effects = root->EffectSystem();
  if (!root->UISystem().UIRootT()) root->UISystem().SetMainUI(root->transform());
  effects.MultiPlay<ClickEffect>({0, 0, 0});
  // The effect appears some frames after the request, so the test waits for it before it reloads
  // the scene.
  ASSERT_TRUE(Step([&] { return effects.LiveCount() == 1; }));
  // A text that outlives the scene (under the root) stays registered, so a language change still reaches it.
  engine::GameObject* label = engine::GameObject::Create("label", root->transform());
  LocalizeString* text = label->AddComponent<LocalizeString>();
  // Looks for this very object in the list, so a different text that happens to be registered does
  // not count.
  auto registered = [text] {
    const auto live = LocalizeString::Registered();
    return std::find(live.begin(), live.end(), text) != live.end();
  };
  ASSERT_TRUE(registered());

  bool loaded = false;
  root->ChangeGameType(GameType::Main, false, [&] { loaded = true; }, true);
  ASSERT_TRUE(Step([&] { return loaded; }));
  EXPECT_TRUE(registered());
  text->keyLocalize = "str_error";
  // A wrong text is planted after the load. Only a refresh that still reaches this object can
  // replace it, which proves the registration by its effect and not just by the list.
  label->AddComponent<engine::Text>()->SetText("stale");
  LocalizeString::RefreshAll();
  EXPECT_NE(label->GetComponent<engine::Text>()->text(), "stale");
  host().StepSeconds(0.4);
  EXPECT_EQ(effects.LiveCount(), 1u);
  // 0.4 + 0.15 = 0.55 s since the load's callback, just past the half second; the check before it
  // stood at 0.4 s, just short of it.
  host().StepSeconds(0.15);
  EXPECT_EQ(effects.LiveCount(), 0u);
  EXPECT_EQ(effects.FreeCount<ClickEffect>(), 0u);  // released, not kept
}

TEST_F(ModeFlow, GameTypeNoneStartsNothingAndTheLeftModeKeepsItsLeavingTime) {
  // A date far in the past, so any new stamp is later and a plain comparison shows which record
  // was written.
  const engine::DateTime old(2001, 1, 1, 0, 0, 0);
  user().mainData->StageData->LastLoginTime = old;
  user().seasonalData->LastLoginTime = old;
  int callbacks = 0;
  root->ChangeGameType(GameType::None, true, [&] { ++callbacks; }, false);  // None to None: nothing
  EXPECT_EQ(user().mainData->StageData->LastLoginTime, old);
  // Set by hand with no scene behind it: leaving a mode needs only the type to differ.
  root->CurGameType = GameType::Main;
  root->ChangeGameType(GameType::None, true, [&] { ++callbacks; }, false);
  EXPECT_EQ(root->CurGameType, GameType::None);
  // The stamp goes to the record of the mode being left. Main moves forward, while the seasonal
  // record keeps the old date.
  EXPECT_GT(user().mainData->StageData->LastLoginTime, old);
  EXPECT_EQ(user().seasonalData->LastLoginTime, old);
  EXPECT_EQ(user().DataState, DataState::None);  // no data mode for None
  host().Step(10);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(inGame().CurInGame.Get(), nullptr);
  EXPECT_FALSE(root->IsAnyLoadingActive());

  // Seasonal with its data: the seasonal scene, its loading screen, and the data switched.
  RunTheme();
  root->ChangeGameType(GameType::Seasonal, true, [&] { ++callbacks; }, false);
  EXPECT_TRUE(seasonal->gameObject()->activeSelf());
  // The data is switched inside the call, before the seasonal scene has loaded.
  EXPECT_EQ(user().DataState, DataState::Seasonal);
  ASSERT_TRUE(Step([this] { return inGame().GetInGame<InGameSeasonal>() && !root->IsAnyLoadingActive(); }));
  EXPECT_EQ(callbacks, 1);
  root->InitGameType();
  EXPECT_EQ(root->CurGameType, GameType::None);
  EXPECT_EQ(user().DataState, DataState::None);
}

TEST_F(ModeFlow, ChangeSceneWithoutARegisteredModeIsIgnored) {
  root->CurGameType = GameType::Main;
  // One entry to lose: a change that goes through clears this list, so finding it intact shows
  // that the call stopped before its side effects.
  root->SleepSystem().classSleepCount[101] = 2;
  int callbacks = 0;
  // The type says Main, but no mode object was ever registered. Nothing may happen then: no save,
  // no loading screen, no new type and no callback.
  root->ChangeScene(GameType::Seasonal, [&] { ++callbacks; });
  host().Step(10);
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_FALSE(root->IsAnyLoadingActive());
  EXPECT_EQ(root->CurGameType, GameType::Main);
  EXPECT_EQ(root->SleepSystem().classSleepCount.size(), 1u);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(ModeFlow, ChangeSceneToTheSeasonalModeAndBack) {
  EnterMain();
  const engine::DateTime old(2001, 1, 1, 0, 0, 0);
  user().mainData->StageData->LastLoginTime = old;
  root->SleepSystem().classSleepCount[101] = 2;
  std::vector<std::string> log;
  // An action is handed the rest of the chain as next and has to call it, or the chain stays where
  // it is. Both actions here pass it on at once.
  root->AddSceneCustomAction(GameType::Seasonal, [&](std::function<void()> next) {
    log.push_back("seasonal action");
    next();
  });
  root->AddSceneCustomAction(GameType::Main, [&](std::function<void()> next) {
    log.push_back("trophy");
    next();
  });
  // The academy has restored its students and none walks now; the saved list still holds one from before.
  InGameAcademy* academy = inGame().GetInGame<InGameAcademy>();
  ASSERT_TRUE(academy && academy->stage);
  // Set by hand so that the academy counts as having restored its students. The list saved on
  // leaving then comes from those walking now, which is nobody, and the planted entry has to
  // disappear.
  academy->stage->isStudentLoadDone = true;
  user().mainData->StageData->StageIdx = user().mainData->CurStageIdx;
  user().mainData->StageData->SaveStudentList.resize(1);
  RunTheme();
  root->ChangeScene(GameType::Seasonal, [&] { log.push_back("callback"); });
  // Before the scene changes: stamped, cleared, saved and covered; the saved list is the academy's as it was
  // left, so saves in the seasonal mode do not write students who are gone.
  EXPECT_GT(user().mainData->StageData->LastLoginTime, old);
  EXPECT_TRUE(user().mainData->StageData->SaveStudentList.empty());
  EXPECT_TRUE(root->SleepSystem().classSleepCount.empty());
  EXPECT_TRUE(fs::exists(SaveFile()));
  EXPECT_TRUE(seasonal->gameObject()->activeSelf());
  EXPECT_EQ(root->CurGameType, GameType::Seasonal);
  EXPECT_EQ(root->UISystem().GetUI<HUDTotal>(), nullptr);  // the main mode's screens went with it
  ASSERT_TRUE(Step([this] { return inGame().GetInGame<InGameSeasonal>() && !root->IsAnyLoadingActive(); }));
  host().Step(2);
  // The callback given to ChangeScene runs before the queued actions of the mode being entered.
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "seasonal action"}));
  EXPECT_TRUE(inGame().GetInGame<InGameSeasonal>()->IsInitPopupsDone());

  // Back to the main mode, now at stage 1 with its start tutorials due: the deferred action runs first.
  user().Tutorial.Clear();
  root->ChangeScene(GameType::Main, [&] { log.push_back("back"); });
  EXPECT_TRUE(basic->gameObject()->activeSelf());
  ASSERT_TRUE(Step([this] { return ModeReady() && inGame().GetInGame<InGameAcademy>(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "seasonal action", "back", "trophy"}));
  // The seasonal entry asked for its own tutorial (not shipped, so refused and passed) before.
  EXPECT_EQ(root->TutorialSystem().startedTutorials, (std::vector<int>{17, 1, 2, 3}));
  // Queued actions are used up by the run, so the next entry does not repeat them.
  EXPECT_TRUE(root->SceneCustomActionList[GameType::Main].empty());
}

TEST_F(ModeFlow, ASeasonalEntryWithoutARunningThemeTurnsBackToTheAcademy) {
  EnterMain();
  std::vector<std::string> errors;
  // Collects error lines only. The listener writes to a local list, so it is removed by its id
  // once the waits are over.
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Error) errors.push_back(line);
  });
  bool seasonalAction = false;
  root->AddSceneCustomAction(GameType::Seasonal, [&](std::function<void()> next) {
    seasonalAction = true;
    next();
  });
  root->ChangeScene(GameType::Seasonal, {});
  // Two waits in a row: the seasonal mode must really come in first, and only then give way to the
  // academy. Waiting for the academy alone would be satisfied at once by the one still loaded
  // before the change.
  ASSERT_TRUE(Step([this] { return inGame().GetInGame<InGameSeasonal>() != nullptr; }));
  ASSERT_TRUE(Step([this] { return ModeReady() && inGame().GetInGame<InGameAcademy>(); }));
  engine::Log::Unsubscribe(logId);
  EXPECT_EQ(root->CurGameType, GameType::Main);
  EXPECT_FALSE(root->SeasonalSystem().InitEnter);
  EXPECT_FALSE(seasonalAction) << "the seasonal actions wait for a seasonal mode that runs";
  // The action stays queued for a later entry that has a theme.
  EXPECT_EQ(root->SceneCustomActionList[GameType::Seasonal].size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  // One error and no more, and it names the table the theme was looked up in.
  EXPECT_NE(errors[0].find("Seasonal_Theme"), std::string::npos) << errors[0];
}

TEST_F(ModeFlow, MoveGameStageAndNextGameStage) {
  EnterMain();
  // Drops the events of the entry, so the list below holds the move's own.
  events.clear();
  // The move works in two parts. The call itself lets go of the current mode and clears firstInit;
  // the stage index, the new record and the loading screen follow at the end of the frame.
  inGame().MoveGameStage(2);
  EXPECT_EQ(inGame().CurInGame.Get(), nullptr);
  EXPECT_FALSE(inGame().firstInit);
  EXPECT_EQ(user().mainData->CurStageIdx, 1);  // the rest waits for the end of the frame
  host().Step();
  EXPECT_EQ(user().mainData->CurStageIdx, 2);
  EXPECT_EQ(user().mainData->StageData->StageIdx, 2);
  EXPECT_TRUE(stageLoading->gameObject()->activeSelf());
  EXPECT_TRUE(engine::PreferenceStore::Default().HasKey(ProjectUtility::kStageClearTimeKey));
  ASSERT_TRUE(Step([this] { return ModeReady(); }));
  auto* academy = inGame().GetInGame<InGameAcademy>();
  ASSERT_NE(academy, nullptr);
  ASSERT_NE(academy->stage.Get(), nullptr);
  EXPECT_EQ(academy->stage->gameObject()->name(), "Stage_002(Clone)");
  // Compared as a whole list, so a second start event for the same stage would fail here.
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"m_stage_start"}));
  EXPECT_EQ(events[0].parameters[0]._key, "stage");
  EXPECT_EQ(events[0].parameters[0]._value, 2);
  EXPECT_EQ(events[0].parameters[1]._key, "lv");
  EXPECT_TRUE(inGame().firstInit);
  EXPECT_FALSE(inGame().nextStage);

  // An advance: the caller sets the stage; the chain's offline check stays off (firstInit is kept).
  events.clear();
  user().mainData->CurStageIdx = 3;
  inGame().NextGameStage(false, true);
  // Unlike a move, an advance leaves firstInit set, and the chain skips its offline check while it
  // is.
  EXPECT_TRUE(inGame().firstInit);
  host().Step();
  EXPECT_EQ(user().mainData->StageData->StageIdx, 3);
  EXPECT_TRUE(stageLoading->gameObject()->activeSelf());
  ASSERT_TRUE(Step([this] { return ModeReady(); }));
  EXPECT_EQ(inGame().GetInGame<InGameAcademy>()->stage->gameObject()->name(), "Stage_003(Clone)");
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"m_stage_start"}));
  EXPECT_EQ(events[0].parameters[0]._value, 3);

  // Init only prepares the stage: no mode starts.
  user().mainData->CurStageIdx = 1;
  inGame().NextGameStage(true, false);
  host().Step(10);
  // The record is replaced even without a mode start; the null mode and the hidden loading screens
  // show that the flow ends there.
  EXPECT_EQ(user().mainData->StageData->StageIdx, 1);
  EXPECT_EQ(inGame().CurInGame.Get(), nullptr);
  EXPECT_FALSE(root->IsAnyLoadingActive());
}

TEST_F(ModeFlow, TheRootsEditorTimeMovesTheGameClock) {
  // Turns a difference in ticks into seconds, positive when the second time is the later one.
  auto seconds = [](engine::DateTime a, engine::DateTime b) {
    return static_cast<double>(b.Ticks() - a.Ticks()) / engine::TimeSpan::TicksPerSecond;
  };
  const engine::DateTime now = TimeSystem::GetCurTime();
  root->editorTime = 86400;
  // Each reading is compared with the same start time, so offsets do not add up: 86400 puts the
  // clock a day ahead, -86400 a day behind, and 0 brings it back. The tolerance of one second
  // covers the real time that passes in between.
  EXPECT_NEAR(seconds(now, TimeSystem::GetCurTime()), 86400.0, 1.0);
  root->editorTime = -86400;
  EXPECT_NEAR(seconds(now, TimeSystem::GetCurTime()), -86400.0, 1.0);
  root->editorTime = 0;
  EXPECT_NEAR(seconds(now, TimeSystem::GetCurTime()), 0.0, 1.0);
}

TEST_F(ModeFlow, TheSystemsRegistryReadsThroughTheRoot) {
  GameSystems& systems = GameSystems::Current();
  // Addresses are compared, so the registry must point at the root's own systems and not at
  // copies.
  EXPECT_EQ(systems.UserData, &root->UserData());
  EXPECT_EQ(systems.InGameSystem, &root->InGameSystem());
  root->CurGameType = GameType::Seasonal;
  EXPECT_EQ(GameSystems::Current().CurGameType, GameType::Seasonal);
  GameRoot::ResetBootForTesting();
  // Current is asked again after the reset, as the reference taken above was filled while the root
  // still existed.
  EXPECT_EQ(GameSystems::Current().UserData, nullptr) << "nothing of a root that is gone";
}

TEST_F(ModeFlow, InitStageDataKeepsARecordOfTheSameStage) {
  auto record = user().mainData->StageData;
  record->StageIdx = 4;
  inGame().InitStageData(4);
  // The pointer is compared, not the contents: the same index keeps the very record with all it
  // holds, while another index puts a new one in its place and moves CurStageIdx along.
  EXPECT_EQ(user().mainData->StageData, record);
  inGame().InitStageData(5);
  EXPECT_NE(user().mainData->StageData, record);
  EXPECT_EQ(user().mainData->StageData->StageIdx, 5);
  EXPECT_EQ(user().mainData->CurStageIdx, 5);
}

// ---- The start-of-stage chain, called on its own

TEST_F(ModeFlow, ChainWithNothingDueIsDoneBeforeItReturns) {
  inGame().firstInit = true;  // no offline check either
  // No frame is stepped here, so a chain with nothing to wait for has to finish inside this call.
  inGame().InitPopups();
  EXPECT_TRUE(inGame().InitPopupDone);
  EXPECT_FALSE(inGame().inInitPopups);
  // nextStage was not set, so no start event is sent either.
  EXPECT_TRUE(events.empty());
}

TEST_F(ModeFlow, ChainStepsRunInOrderOneAtATime) {
  user().Tutorial.Clear();
  // 2 is the only cleared tutorial, so at stage 1 the chain should start 1 and 3 and pass over 2.
  user().Tutorial.Add(2);
  // Tutorials 6 and 11 are due: a category-4 student has exp and class 108 is open.
  StageData& stage = *user().mainData->StageData;
  stage.StageIdx = 1;
  auto student = std::make_shared<StudentLevelData>();
  student->idx = 4;
  student->exp = 5;
  // The key repeats the student's idx, 4.
  stage.StudentDataDict.Add(4, student);
  auto moveClass = std::make_shared<ClassData>();
  moveClass->idx = 108;
  moveClass->isOpen = true;
  stage.ClassDataList.push_back(moveClass);
  // The attendance package bought: its first day is due.
  root->UserData().ShopData->PurchasePackages.Add(ShopSystem::AttendanceFive);
  root->CurGameType = GameType::Main;
  inGame().nextStage = true;
  std::vector<std::string> log;
  std::function<void()> held;
  root->AddSceneCustomAction(GameType::Main, [&](std::function<void()> next) {
    log.push_back("trophy");
    // Keeping next instead of calling it stops the chain at this step, so the test can look at the
    // state in between and let it go on later.
    held = next;  // the trophy popup is up
  });
  basic->Show(true);
  inGame().InitPopups();
  EXPECT_FALSE(basic->gameObject()->activeSelf());  // hidden before the first step
  EXPECT_EQ(log, (std::vector<std::string>{"trophy"}));
  EXPECT_TRUE(root->TutorialSystem().startedTutorials.empty());
  EXPECT_TRUE(inGame().inInitPopups);
  EXPECT_FALSE(inGame().InitPopupDone);
  // The flag is used up as the chain begins, even though the chain is still held at its first
  // step.
  EXPECT_FALSE(inGame().nextStage);
  EXPECT_TRUE(inGame().firstInit);
  held();
  // Ascending order, without the cleared 2. Each step ran inside the one call to held, as no frame
  // was stepped.
  EXPECT_EQ(root->TutorialSystem().startedTutorials, (std::vector<int>{1, 3, 6, 11}));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"m_stage_start"}));
  EXPECT_TRUE(inGame().InitPopupDone);
  EXPECT_FALSE(inGame().inInitPopups);
  held();  // a second close moves nothing
  EXPECT_EQ(EventNames().size(), 1u);

  // A later chain: InitPopupDone stays set while it runs.
  root->AddSceneCustomAction(GameType::Main, [&](std::function<void()> next) { held = next; });
  inGame().InitPopups();
  EXPECT_TRUE(inGame().inInitPopups);
  // Done from the first chain and running the second: with both flags set, only inInitPopups tells
  // that a chain is still under way.
  EXPECT_TRUE(inGame().InitPopupDone);
  held();
  EXPECT_FALSE(inGame().inInitPopups);
}

TEST_F(ModeFlow, TheReviewPopupOpensWhenItsContentOpensDuringPlayAndHoldsTheQueueUntilItCloses) {
  inGame().firstInit = true;
  // The flag is taken before the chain runs and raised after it, which makes the content open
  // during play and not at the start of the stage.
  ContentsOpenSystem::OpenFlag flag = root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::ReviewPopup);
  inGame().InitPopups();
  EXPECT_TRUE(inGame().InitPopupDone) << "the chain never waits for the review";
  bool after = false;
  // Queued before the flag is raised. The callback may run only when no popup is in the way, so it
  // serves as the probe for the queue.
  root->WaitNoPopupCallback([&](std::function<void()> next) {
    after = true;
    next();
  }, 100);
  flag->SetValue(true);
  ASSERT_TRUE(Step([this] { return root->UISystem().GetUI<PopupReview>() != nullptr; }));
  // Three more frames with the popup open: a queue that did not wait for it would have run the
  // callback by now.
  host().Step(3);
  EXPECT_FALSE(after);
  // The opening is recorded in the user's data.
  EXPECT_EQ(user().GetRecordValue(Config::RecordKeys::OpenReviewPopup), 1);
  root->UISystem().CloseUI<PopupReview>();
  ASSERT_TRUE(Step([&] { return after; }));
}

TEST_F(ModeFlow, AReviewPopupThatCannotLoadDoesNotHoldTheQueue) {
  const fs::path empty = fs::temp_directory_path() / "kr_modes_no_screens";
  fs::create_directories(empty);
  // The store now points at an empty folder, so the popup has no layout to load.
  engine::AssetStore::SetDataFolder(empty.string());
  inGame().firstInit = true;
  ContentsOpenSystem::OpenFlag flag = root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::ReviewPopup);
  inGame().InitPopups();
  bool after = false;
  root->WaitNoPopupCallback([&](std::function<void()> next) {
    after = true;
    next();
  }, 100);
  flag->SetValue(true);
  // EXPECT and not ASSERT, so the folder is still removed below if the wait fails.
  EXPECT_TRUE(Step([&] { return after; }));
  EXPECT_EQ(root->UISystem().GetUI<PopupReview>(), nullptr);
  fs::remove_all(empty);
}

// ---- The academy's stage instance

TEST_F(ModeFlow, AStageTemplateWithoutAStageLeavesStageEmptyAndIsReleased) {
  const fs::path data = fs::temp_directory_path() / "kr_modes_bare_stage";
  fs::create_directories(data / "UI" / "Page");
  // The root object has a name and nothing else, so the template can be instantiated but yields no
  // stage component.
  std::ofstream(data / "Stage_012.json") << R"({"type": "Template", "root": {"name": "Stage_012"}})";
  fs::copy_file(fs::path(KR_SOURCE_DIR) / "data/UI/Page/HUDTotal.json", data / "UI/Page/HUDTotal.json",
                fs::copy_options::overwrite_existing);
  engine::AssetStore::SetDataFolder(data.string());
  // The index picks the template by a number padded to three digits: 1 gives Stage_001 and 12
  // gives Stage_012.
  user().mainData->CurStageIdx = 12;
  // Adding the component is enough to register it as the current mode; no scene change is
  // involved.
  auto* academy = engine::GameObject::Create("academy")->AddComponent<InGameAcademy>();
  EXPECT_EQ(inGame().CurInGame.Get(), academy);
  // Counts by name over all objects, since the academy's stage reference stays empty here and
  // cannot lead to the instance.
  auto stageObjects = [] {
    int n = 0;
    for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects()) n += go->name() == "Stage_012(Clone)";
    return n;
  };
  ASSERT_TRUE(Step([&] { return stageObjects() == 1; }));
  host().Step(3);
  // The instance exists, yet the reference is empty. The chain depends on a stage, so it must
  // neither run nor report that it is done.
  EXPECT_EQ(academy->stage.Get(), nullptr);
  EXPECT_FALSE(inGame().inInitPopups);
  EXPECT_FALSE(inGame().InitPopupDone);  // nothing started
  academy->UnLoad();
  // One frame lets the release take effect before the objects are counted.
  host().Step();
  EXPECT_EQ(stageObjects(), 0);

  // A stage that arrives after the mode was unloaded is released as it comes.
  academy->Load();
  // Unloaded with no frame in between, so the load is still on its way. Its result has to be
  // dropped on arrival, or the instance would be left with no owner.
  academy->UnLoad();
  host().Step(5);
  EXPECT_EQ(stageObjects(), 0);
  fs::remove_all(data);
}

TEST_F(ModeFlow, TheStageIsReleasedWithItsScene) {
  EnterMain();
  auto* academy = inGame().GetInGame<InGameAcademy>();
  // Held through a Ref, which reads null once the object is destroyed; a raw pointer could not
  // show that.
  engine::Ref<engine::GameObject> stage = academy->stage->gameObject();
  // Loaded straight through the store, past the root's own mode change, so the clean-up has to
  // follow from the scene going away.
  engine::AssetStore::LoadSceneAsync("EmptyScene");
  ASSERT_TRUE(Step([&] { return !stage.Get(); }));
  EXPECT_EQ(inGame().CurInGame.Get(), nullptr);
}

// A mode scene opened on its own asks for the root and registers nothing.
TEST(ModeScene, OpenedBeforeTheRootAsksForItAndStaysBare) {
  // A plain test without the fixture, as that would build a root; the host is local and ends with
  // the test.
  engine::HeadlessHost host;
  const fs::path empty = fs::temp_directory_path() / "kr_modes_no_root";
  fs::create_directories(empty);
  engine::AssetStore::SetDataFolder(empty.string());
  // The boot state is static and outlives a single test, so it is reset before the check of
  // InitTry and again at the end for whichever test comes next.
  GameRoot::ResetBootForTesting();
  auto* academy = engine::GameObject::Create("academy")->AddComponent<InGameAcademy>();
  EXPECT_TRUE(GameRoot::InitTry);
  host.Step(5);
  EXPECT_EQ(GameRoot::GetInstance(), nullptr);
  EXPECT_EQ(academy->stage.Get(), nullptr);
  // The academy's own object is the only one: no stage, screen or root was created beside it.
  EXPECT_EQ(engine::Engine::Current()->AllGameObjects().size(), 1u);
  GameRoot::ResetBootForTesting();
  fs::remove_all(empty);
}

}  // namespace
}  // namespace Kestrune
