#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameClockTestSupport.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ContentsOpenSystem.h"
#include "game/ProjectUtility.h"
#include "player/ShopData.h"
#include "player/PackageData.h"
#include "shop/ShopSystem.h"
#include "game/Loading.h"
#include "game/TimerSystem.h"
#include "player/DailyAdsData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalNotification.h"
#include "services/PluginSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupExit.h"

namespace {

using Kestrune::GameRoot;
using Kestrune::GameType;

// The root without its start-up: the tests set up what start-up would have and step its frames by hand.
class FrameTestRoot : public GameRoot {
  ENGINE_TYPE(FrameTestRoot, GameRoot)
 protected:
  void Start() override {}
};

// The shipped data and design tables, a persistent folder of its own, a device clock at 12:00 local on
// 2026-12-18, a main canvas with the UI roots, and a root that has finished loading in the main mode.
struct RootFixture : ::testing::Test {
  RootFixture() {
    engine::Application::ResetForTesting();
    Kestrune::KrAnalyticsProp::ClearRecord();
    persistent = std::filesystem::temp_directory_path() /
                 ("kr_frame_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(persistent);
    std::filesystem::create_directories(persistent);
    engine::Paths::SetPersistentDataPath(persistent);
    engine::Time::SetMaximumDeltaTime(10);

    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("MainCanvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject* uiRoot = engine::GameObject::CreateWith<engine::RectTransform>("UIRoot", canvasObject->transform());

    root = engine::GameObject::Create("GameRoot")->AddComponent<FrameTestRoot>();
    GameRoot::instance = root;
    root->MainCanvas = canvas;
    root->UISystem().SetMainUI(uiRoot->transform());
    root->UISystem().SetHudUI(uiRoot->transform());
    // The design tables the pause handler and the exit popup read.
    auto& tables = const_cast<Kestrune::Tables&>(root->Tables());
    tables.ReadFolder(std::filesystem::path(KR_SOURCE_DIR) / "data" / "tables", {"Localize", "Local_Push"});
    tables.Load();
    Kestrune::Tables::s_Instance = &tables;
    user().Load();
    root->CurGameType = GameType::Main;
    GameRoot::LoadComplete = true;
    // Start-up would have set the notifications up.
    Kestrune::LocalNotification::ResetForTesting();
    Kestrune::LocalNotification::Init();
  }
  ~RootFixture() override {
    Kestrune::Tables::s_Instance.Reset();
    GameRoot::ResetBootForTesting();
    engine::Destroy(root->gameObject());
    clock.host.Step();
    engine::Application::ResetForTesting();
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(persistent);
  }

  Kestrune::UserDataSystem& user() { return root->UserData(); }
  Kestrune::StageData& stage() { return *user().mainData->StageData; }
  void Frame(double seconds = 1.0 / 60.0) { clock.host.StepWithDelta(seconds); }
  // The "heart_beat" events sent so far.
  static std::vector<Kestrune::KrAnalyticsEvent> HeartBeats() {
    std::vector<Kestrune::KrAnalyticsEvent> out;
    for (const auto& e : Kestrune::KrAnalyticsProp::Record())
      if (e.eventName == "heart_beat") out.push_back(e);
    return out;
  }
  static std::string Text(const Kestrune::KrParameter& p) {
    return p._strvalue.empty() && p._value != -1 ? std::to_string(p._value) : p._strvalue;
  }
  Kestrune::PopupExit* ExitPopup() { return root->UISystem().GetUI<Kestrune::PopupExit>(); }
  bool ExitPopupOpen() { return root->UISystem().isOpenUI<Kestrune::PopupExit>(); }
  // Releases the back key and lets the screens finish loading.
  void BackKey() {
    engine::Input::InjectBackKey();
    Frame();
    for (int i = 0; i < 5 && root->UISystem().loadCount() > 0; ++i) Frame();
  }

  clocktest::ClockFixture clock;
  std::filesystem::path persistent;
  engine::Canvas* canvas = nullptr;
  FrameTestRoot* root = nullptr;
};

// A 2.5-second frame is paid off one tick a frame, each tick tested before the frame's time is added.
TEST_F(RootFixture, ALongFrameIsPaidOffOneTickAFrame) {
  EXPECT_EQ(stage().StagePlayTime(), -1);
  Frame(2.5);
  EXPECT_FLOAT_EQ(root->deltaTime, 2.5f);
  EXPECT_EQ(stage().StagePlayTime(), -1);
  // -1 (nothing recorded) becomes 1.
  Frame(0.25);
  EXPECT_EQ(stage().StagePlayTime(), 1);
  EXPECT_FLOAT_EQ(root->deltaTime, 1.75f);
  Frame(0.25);
  EXPECT_EQ(stage().StagePlayTime(), 2);
  EXPECT_FLOAT_EQ(root->deltaTime, 1.0f);
  Frame(0.25);
  EXPECT_EQ(stage().StagePlayTime(), 3);
  EXPECT_FLOAT_EQ(root->deltaTime, 0.25f);
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(stage().StagePlayTime(), 3);
  // 0.75: the frame that brings it to 1.0 does not tick; the next one does.
  Frame(0.25);
  EXPECT_EQ(stage().StagePlayTime(), 3);
  Frame(0.25);
  EXPECT_EQ(stage().StagePlayTime(), 4);

  user().SetRecordValue(Kestrune::Config::RecordKeys::StagePlayTime, 41);
  Frame(1.0);
  EXPECT_EQ(stage().StagePlayTime(), 41);
  Frame();
  EXPECT_EQ(stage().StagePlayTime(), 42);
}

// The tick follows the time scale; nothing at all runs before start-up has finished.
TEST_F(RootFixture, TheTickFollowsTheTimeScaleAndWaitsForStartUp) {
  GameRoot::LoadComplete = false;
  for (int i = 0; i < 3; ++i) Frame(1.0);
  EXPECT_EQ(root->deltaTime, 0);
  EXPECT_EQ(root->logStageTime, 0);
  EXPECT_EQ(stage().StagePlayTime(), -1);

  GameRoot::LoadComplete = true;
  engine::Time::SetTimeScale(0.5f);
  for (int i = 0; i < 4; ++i) Frame(0.5);
  EXPECT_FLOAT_EQ(root->deltaTime, 1.0f);
  EXPECT_FLOAT_EQ(root->logStageTime, 1.0f);
  EXPECT_EQ(stage().StagePlayTime(), -1);
  Frame(0.5);
  EXPECT_EQ(stage().StagePlayTime(), 1);
  engine::Time::SetTimeScale(1);
}

// The clock's tick runs in every mode; the stage counter and the play time only in their modes.
TEST_F(RootFixture, WhatEachModeTicks) {
  Kestrune::TimerSystem& timer = root->TimerSystem();
  struct Case {
    GameType mode;
    float stageTime, seasonalTime;
    int stagePlayTime;
  };
  for (const Case& c : {Case{GameType::None, 0, 0, -1}, Case{GameType::Seasonal, 0, 3, -1},
                        Case{GameType::Main, 3, 0, 2}}) {
    user().RecordValue.clear();
    user().RecordCount.clear();
    root->deltaTime = 0;
    root->logStageTime = root->logSeasonalTime = 0;
    // The first-day play time counts one a tick, in any mode.
    timer.isFirstDay = true;
    timer.logTimeIdx = 0;
    root->CurGameType = c.mode;
    for (int i = 0; i < 3; ++i) Frame(1.0);
    EXPECT_EQ(user().GetRecordCount(Kestrune::Config::RecordCountKeys::FirstDayLogTime), 2)
        << static_cast<int>(c.mode);
    EXPECT_FLOAT_EQ(root->logStageTime, c.stageTime);
    EXPECT_FLOAT_EQ(root->logSeasonalTime, c.seasonalTime);
    root->CurGameType = GameType::Main;
    EXPECT_EQ(stage().StagePlayTime(), c.stagePlayTime) << static_cast<int>(c.mode);
  }
}

// A release plays the click effect on the main canvas, set to return itself after 1.5 seconds.
TEST_F(RootFixture, AReleasePlaysTheClickEffect) {
  engine::Input::InjectClick({200, 300});
  Frame();
  Kestrune::ClickEffect* effect = nullptr;
  for (int i = 0; i < 5 && !effect; ++i) {
    Frame();
    for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects())
      if (auto* e = go->GetComponent<Kestrune::ClickEffect>(); e && go->activeInHierarchy()) effect = e;
  }
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->autoRemove);
  EXPECT_FLOAT_EQ(effect->targetTime, 1.5f);
  // An overlay canvas: world units are screen pixels.
  EXPECT_NEAR(effect->transform()->position().x, 200, 1e-3);
  EXPECT_NEAR(effect->transform()->position().y, 300, 1e-3);
  EXPECT_EQ(root->EffectSystem().LiveCount(), 1u);
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(root->EffectSystem().LiveCount(), 0u);
  EXPECT_EQ(root->EffectSystem().FreeCount<Kestrune::ClickEffect>(), 1u);
}

// Without a main canvas a release ends the frame step: no effect, and the back key is not looked at.
TEST_F(RootFixture, AReleaseWithoutAMainCanvasEndsTheFrameStep) {
  root->MainCanvas = nullptr;
  engine::Input::InjectClick({10, 10});
  BackKey();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(root->UISystem().GetOpenPopupCount(), 0);
  EXPECT_EQ(ExitPopup(), nullptr);
  EXPECT_EQ(root->EffectSystem().LiveCount(), 0u);
  // The back key alone still works.
  BackKey();
  EXPECT_TRUE(ExitPopupOpen());
}

// The back key does nothing during a manager level-up, a tutorial or the Basic loading screen.
TEST_F(RootFixture, TheBackKeyWaitsForLevelUpsTutorialsAndTheLoadingScreen) {
  engine::GameObject* loadingObject = engine::GameObject::CreateWith<engine::RectTransform>("LoadingBasic");
  auto* loading = loadingObject->AddComponent<Kestrune::Loading>();
  root->AddLoadingPage(Kestrune::LoadingType::Basic, loading);
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  };
  const std::vector<Case> cases = {
      {"manager level-up", [this](bool on) { root->ManagerSystem().isRunLevelup.SetValue(on); }},
      {"tutorial",
       [this](bool on) {
         auto& maps = root->TutorialSystem().Active_ScenarioMap;
         maps.clear();
         if (on) maps.push_back({engine::GameObject::Create("Tutorial_ClassUp(Clone)"), "Tutorial_ClassUp"});
       }},
      {"Basic loading screen", [loadingObject](bool on) { loadingObject->SetActive(on); }},
  };
  for (const Case& c : cases) c.set(false);
  for (const Case& c : cases) {
    c.set(true);
    BackKey();
    EXPECT_FALSE(ExitPopupOpen()) << c.what;
    EXPECT_EQ(root->UISystem().loadCount(), 0) << c.what;
    c.set(false);
  }
  BackKey();
  EXPECT_TRUE(ExitPopupOpen());
}

// With a popup open the back key closes it; with none it opens the exit popup, whose exit button saves and
// quits one second of scaled time later while the popup stays.
TEST_F(RootFixture, TheBackKeyClosesTheTopPopupOrAsksToQuit) {
  BackKey();
  ASSERT_TRUE(ExitPopupOpen());
  Kestrune::PopupExit* popup = ExitPopup();
  // The exit popup speaks the player's language.
  ASSERT_TRUE(popup->textTitle);
  EXPECT_EQ(popup->textTitle->text(), "Leave the academy?");
  EXPECT_EQ(popup->textExitBtn->text(), "Exit");
  for (int i = 0; i < 40; ++i) Frame();  // past the close buttons' touch lock

  BackKey();
  EXPECT_FALSE(ExitPopupOpen());
  EXPECT_EQ(root->UISystem().GetOpenPopupCount(), 0);

  BackKey();
  ASSERT_TRUE(ExitPopupOpen());
  ASSERT_TRUE(popup->onOk);
  const auto saveFile = user().GetSaveFilePath();
  EXPECT_FALSE(std::filesystem::exists(saveFile));
  engine::Time::SetTimeScale(0.5f);
  popup->exitBtn->onClick().Invoke();
  for (int i = 0; i < 119; ++i) Frame();
  EXPECT_FALSE(engine::Application::IsQuitRequested());
  EXPECT_FALSE(std::filesystem::exists(saveFile));
  Frame();
  engine::Time::SetTimeScale(1);
  EXPECT_TRUE(engine::Application::IsQuitRequested());
  EXPECT_TRUE(std::filesystem::exists(saveFile));
  EXPECT_TRUE(ExitPopupOpen());
  EXPECT_FALSE(Kestrune::LocalNotification::ScheduledList().empty());
}

// The executable's minimise and restore reach the root as the engine's pause events.
TEST_F(RootFixture, PauseAndResumeFollowTheEngineEvents) {
  engine::Time::SetTimeScale(0.25f);
  engine::Application::SetPaused(true);
  EXPECT_TRUE(root->TimerSystem().isAppPause);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(std::filesystem::exists(user().GetSaveFilePath()));
  engine::Application::SetPaused(false);
  EXPECT_FALSE(root->TimerSystem().isAppPause);
  EXPECT_TRUE(Kestrune::LocalNotification::ScheduledList().empty());

  // Before start-up has finished nothing happens.
  GameRoot::LoadComplete = false;
  std::filesystem::remove(user().GetSaveFilePath());
  engine::Application::SetPaused(true);
  EXPECT_FALSE(root->TimerSystem().isAppPause);
  EXPECT_FALSE(std::filesystem::exists(user().GetSaveFilePath()));
}

// "heart_beat" from 10 seconds of play since the last resume, its count taken before it goes up.
TEST_F(RootFixture, HeartBeatAfterTenSecondsOfPlay) {
  for (int i = 0; i < 99; ++i) Frame(0.1);
  ASSERT_LT(root->logStageTime, 10.0f);
  root->OnApplicationPause(true);
  EXPECT_TRUE(HeartBeats().empty());
  root->OnApplicationPause(false);
  EXPECT_EQ(root->logStageTime, 0);

  for (int i = 0; i < 20; ++i) Frame(0.5);
  ASSERT_EQ(root->logStageTime, 10.0f);
  stage().FamePoint.SetValue(37);
  user().UserSegmentID = "seg-1";
  root->OnApplicationPause(true);
  ASSERT_EQ(HeartBeats().size(), 1u);
  const auto first = HeartBeats()[0];
  std::vector<std::string> names;
  for (const auto& p : first.parameters) names.push_back(p._key);
  EXPECT_EQ(names, (std::vector<std::string>{"stage", "lv", "time", "count", "no_ads", "uuid", "segment",
                                             "device_name"}));
  EXPECT_EQ(Text(first.parameters[1]), "37");
  EXPECT_EQ(Text(first.parameters[2]), "10");
  EXPECT_EQ(first.parameters[3]._strvalue, "1");
  EXPECT_EQ(Text(first.parameters[4]), "0");
  EXPECT_EQ(first.parameters[5]._strvalue, "seg-1");
  EXPECT_EQ(user().HeartBeatCount.ToString(), "2");

  root->OnApplicationPause(false);
  for (int i = 0; i < 25; ++i) Frame(0.5);
  root->OnApplicationPause(true);
  ASSERT_EQ(HeartBeats().size(), 2u);
  EXPECT_EQ(HeartBeats()[1].parameters[3]._strvalue, "2");
  EXPECT_EQ(Text(HeartBeats()[1].parameters[2]), "12");
}

// Seasonal play counts toward the beat, but its "time" holds main-mode seconds only.
TEST_F(RootFixture, SeasonalPlaySendsTimeZero) {
  root->CurGameType = GameType::Seasonal;
  for (int i = 0; i < 20; ++i) Frame(0.5);
  EXPECT_EQ(root->logStageTime, 0);
  root->OnApplicationPause(true);
  ASSERT_EQ(HeartBeats().size(), 1u);
  EXPECT_EQ(Text(HeartBeats()[0].parameters[2]), "0");
}

// The pause handler of the services stamps the mode's last login, saves and schedules the notifications.
TEST_F(RootFixture, ThePauseHandlerStampsSavesAndSchedules) {
  const engine::DateTime now = Kestrune::TimeSystem::GetCurTime();
  // The free box waits 2 hours more.
  auto box = std::make_shared<Kestrune::DailyAdsData>(Kestrune::Config::DailyAdsKeys::MainShopFreeBox, 1, 1, 0, 0);
  box->curCount.SetValue(1);
  box->nextTime = now.AddHours(2);
  user().DailyAdsDict[Kestrune::Config::DailyAdsKeys::MainShopFreeBox] = box;

  root->OnApplicationPause(true);
  EXPECT_EQ(stage().LastLoginTime, now);
  EXPECT_TRUE(std::filesystem::exists(user().GetSaveFilePath()));
  const auto& list = Kestrune::LocalNotification::ScheduledList();
  auto boxes = [&list] {
    return std::count_if(list.begin(), list.end(), [](const auto& n) { return n.id == 2; });
  };
  ASSERT_EQ(boxes(), 1);
  const auto boxCall = *std::find_if(list.begin(), list.end(), [](const auto& n) { return n.id == 2; });
  EXPECT_EQ(boxCall.delaySeconds, 2 * 3600);
  EXPECT_EQ(boxCall.title, "A free box is waiting");
  EXPECT_EQ(boxCall.text, "Your free box is ready to open.");
  EXPECT_TRUE(boxCall.picture.empty());
  EXPECT_EQ(boxCall.fireTime, engine::DateTime::Now().AddHours(2));

  // Seasonal: the seasonal root is stamped; a pause again replaces the schedule.
  clock.device->SetLocalNow(engine::DateTime(2026, 12, 18, 19, 0, 0));
  root->CurGameType = GameType::Seasonal;
  root->PluginSystem().OnApplicationPause(true);
  EXPECT_EQ(user().seasonalData->LastLoginTime, Kestrune::TimeSystem::GetCurTime());
  EXPECT_EQ(stage().LastLoginTime, now);
  // The box's wait is over: it waits for the daily reset now.
  EXPECT_EQ(boxes(), 0);
  const size_t scheduled = list.size();
  // Coming back does nothing here.
  root->PluginSystem().OnApplicationPause(false);
  EXPECT_EQ(list.size(), scheduled);
}

// The push table by game time, the seasonal content and the attendance package: which rows are scheduled, in
// table order, and how far ahead.
TEST_F(RootFixture, ThePushTableFollowsTimeSeasonAndAttendance) {
  constexpr int H = 3600;
  constexpr int D = 86400;
  // The shipped two-hour cap, which start-up would have read.
  const int shippedCap = Kestrune::ProjectUtility::OfflineTimeMax;
  Kestrune::ProjectUtility::OfflineTimeMax = 2 * H;
  const double cap = Kestrune::ProjectUtility::GetOfflineMaxTime();
  ASSERT_EQ(cap, 2 * H);
  struct Case {
    const char* name;
    engine::DateTime local;
    bool seasonalOpen;
    int attendanceStep;  // -1: the package is not bought
    std::vector<std::pair<int, double>> expected;
  };
  const engine::DateTime day(2026, 12, 18, 0, 0, 0);
  const std::vector<Case> cases = {
      {"noon", day.AddHours(12), false, -1,
       {{1, cap}, {3, 21 * H}, {3, 21 * H + D}, {3, 21 * H + 2 * D}, {4, 6 * H}, {4, 6 * H + D}, {4, 6 * H + 2 * D}}},
      {"a minute before nine", day.AddHours(8).AddMinutes(59), false, -1,
       {{1, cap}, {3, 60}, {3, 60 + D}, {3, 60 + 2 * D}, {4, 9 * H + 60}, {4, 9 * H + 60 + D}, {4, 9 * H + 60 + 2 * D}}},
      {"nine exactly", day.AddHours(9), false, -1,
       {{1, cap}, {3, D}, {3, 2 * D}, {3, 3 * D}, {4, 9 * H}, {4, 9 * H + D}, {4, 9 * H + 2 * D}}},
      {"seasonal open", day.AddHours(12), true, -1,
       {{1, cap}, {4, 6 * H}, {4, 6 * H + D}, {4, 6 * H + 2 * D}}},
      // The next attendance day is at midnight: 12 hours away.
      {"attendance step 2", day.AddHours(12), false, 2,
       {{1, cap}, {4, 6 * H}, {4, 6 * H + D}, {4, 6 * H + 2 * D}, {9, 12 * H}, {10, 12 * H + D}, {11, 12 * H + 2 * D}}},
      {"attendance step 2, seasonal open", day.AddHours(12), true, 2,
       {{1, cap}, {4, 6 * H}, {4, 6 * H + D}, {4, 6 * H + 2 * D}, {9, 21 * H}, {10, 21 * H + D}, {11, 21 * H + 2 * D}}},
      // The last day is collected: the package is over.
      {"attendance done", day.AddHours(12), false, 5,
       {{1, cap}, {3, 21 * H}, {3, 21 * H + D}, {3, 21 * H + 2 * D}, {4, 6 * H}, {4, 6 * H + D}, {4, 6 * H + 2 * D}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.device->SetLocalNow(c.local);
    root->ContentsOpenSystem().GetOpenProperty(Kestrune::ContentsOpenIndex::Seasonal)->SetValue(c.seasonalOpen);
    auto& shop = *user().ShopData;
    shop.PurchasePackages.Remove(Kestrune::ShopSystem::AttendanceFive);
    if (c.attendanceStep >= 0) {
      shop.PurchasePackages.Add(Kestrune::ShopSystem::AttendanceFive);
      shop.attPackData->rewardedStep = c.attendanceStep;
      shop.attPackData->nextDay = day.AddDays(1);
    }
    root->OnApplicationPause(true);
    std::vector<std::pair<int, double>> got;
    for (const auto& n : Kestrune::LocalNotification::ScheduledList()) got.emplace_back(n.id, n.delaySeconds);
    EXPECT_EQ(got, c.expected);
    if (c.attendanceStep == 2) {
      std::vector<std::string> titles;
      for (const auto& n : Kestrune::LocalNotification::ScheduledList())
        if (n.id >= 8) titles.push_back(n.title);
      EXPECT_EQ(titles, (std::vector<std::string>{"Attendance day 3", "Attendance day 4", "Last attendance reward"}));
    }
    root->OnApplicationPause(false);
  }
  Kestrune::ProjectUtility::OfflineTimeMax = shippedCap;
}

// The resume resets the play counters and clears the notifications; it runs whatever its offline check queued.
TEST_F(RootFixture, TheResumeResetsAndChecksTheOfflineRewardOnlyWhenReady) {
  for (const bool ready : {false, true}) {
    root->InGameSystem().firstInit = ready;
    for (int i = 0; i < 3; ++i) Frame(0.5);
    root->OnApplicationPause(true);
    root->PauseActions.push_back([] { FAIL() << "a stale resume action ran"; });
    const int clears = Kestrune::LocalNotification::ClearCount();
    root->OnApplicationPause(false);
    EXPECT_EQ(root->logStageTime, 0);
    EXPECT_EQ(root->logSeasonalTime, 0);
    EXPECT_EQ(Kestrune::LocalNotification::ClearCount(), clears + 1);
    EXPECT_TRUE(Kestrune::LocalNotification::ScheduledList().empty());
    // The offline reward has nothing to show yet, so the queued check went on at once.
    EXPECT_TRUE(root->PauseActions.empty());
  }
}

}  // namespace

namespace {

// The real start-up from the shipped data, then the frame step on the real root template.
struct BootedRoot : ::testing::Test {
  BootedRoot() {
    engine::Application::ResetForTesting();
    persistent = std::filesystem::temp_directory_path() / ("kr_boot_" + std::to_string(::getpid()));
    std::filesystem::remove_all(persistent);
    std::filesystem::create_directories(persistent);
    engine::Paths::SetPersistentDataPath(persistent);
    engine::Application::SetVersion("1.0.1");
    GameRoot::ResetBootForTesting();
    GameRoot::Load();
  }
  ~BootedRoot() override {
    if (GameRoot* root = GameRoot::GetInstance()) engine::Destroy(root->gameObject());
    clock.host.Step();
    GameRoot::ResetBootForTesting();
    engine::Application::ResetForTesting();
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(persistent);
  }
  clocktest::ClockFixture clock;
  std::filesystem::path persistent;
};

// A tap on the scaled screen canvas plays the effect under the finger; the back key asks to quit, and the
// exit button ends the run a second later with the game saved.
TEST_F(BootedRoot, TapAndBackKeyOnTheShippedRoot) {
  ASSERT_TRUE(clock.host.StepUntil([] { return GameRoot::LoadComplete; }, 1200));
  GameRoot* root = GameRoot::GetInstance();
  ASSERT_NE(root->GetMainCanvas(), nullptr);
  // A player past the start tutorials, whose taps would otherwise go to the first one.
  for (int key : Kestrune::TutorialSystem::StartTutorialArr) root->UserData().Tutorial.Add(key);
  // Into the main mode, and past the pooled-effect clear that follows its scene load by half a second.
  ASSERT_TRUE(clock.host.StepUntil([root] { return root->InGameSystem().InitPopupDone; }, 1200));
  clock.host.Step(40);

  // A drag cut short by a pause does not go on after the resume.
  Kestrune::InGameMode* mode = root->InGameSystem().CurInGame.Get();
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(mode->IngameCamera(), nullptr);
  mode->IngameCamera()->isTouching = true;
  root->OnApplicationPause(true);
  root->OnApplicationPause(false);
  EXPECT_FALSE(mode->IngameCamera()->isTouching);

  engine::Input::InjectClick({540, 960});
  Kestrune::ClickEffect* effect = nullptr;
  clock.host.StepUntil(
      [&] {
        for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects())
          if (auto* e = go->GetComponent<Kestrune::ClickEffect>(); e && go->activeInHierarchy()) effect = e;
        return effect != nullptr;
      },
      10);
  ASSERT_NE(effect, nullptr);
  const engine::Vector2 onScreen =
      engine::WorldToScreenPoint(nullptr, effect->transform()->position());
  EXPECT_NEAR(onScreen.x, 540, 0.5);
  EXPECT_NEAR(onScreen.y, 960, 0.5);

  // The Basic loading screen of the mode's entry holds the back key until the mode scene hides it.
  Kestrune::Loading* basic = root->GetLoadingObj(Kestrune::LoadingType::Basic);
  ASSERT_NE(basic, nullptr);
  if (basic->gameObject()->activeSelf()) {
    engine::Input::InjectBackKey();
    clock.host.Step(5);
    EXPECT_FALSE(root->UISystem().isOpenUI<Kestrune::PopupExit>());
    basic->gameObject()->SetActive(false);
  }
  engine::Input::InjectBackKey();
  Kestrune::PopupExit* popup = nullptr;
  clock.host.StepUntil(
      [&] {
        popup = root->UISystem().GetUI<Kestrune::PopupExit>();
        return popup && root->UISystem().isOpenUI<Kestrune::PopupExit>();
      },
      10);
  ASSERT_NE(popup, nullptr);
  std::filesystem::remove(root->UserData().GetSaveFilePath());
  popup->exitBtn->onClick().Invoke();
  EXPECT_TRUE(clock.host.StepUntil([] { return engine::Application::IsQuitRequested(); }, 70));
  EXPECT_GE(clock.host.framesStepped(), 60);
  EXPECT_TRUE(std::filesystem::exists(root->UserData().GetSaveFilePath()));
}

}  // namespace
