/*
 * Gives a test a seasonal system over tables it fills row by row, with a clock that moves only
 * when told to. SetUp installs the clock and registers the user data and the system as the current
 * game systems, then passes in neighbours that answer from flags and record each call in members.
 * A test adds its rows, calls LoadTables and only then uses the system. Callbacks handed to the
 * popup, tutorial and content waits are stored, not run, so the test decides when they continue.
 * TearDown undoes the global registrations.
 */
#pragma once

// The seasonal event over small in-memory tables on a manual clock, with the game's neighbours recorded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Seasonal_Define.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "game/GameSystems.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune::seasonaltest {

using curvetest::AddRow;
using engine::BigInteger;
using engine::DateTime;

class SeasonalFixture : public ::testing::Test {
 protected:
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  void Define(const std::string& key, int value, int ratio = 1) {
    auto& t = Table<Seasonal_Define>();
    // This table is keyed by text, and the key list is separate from the rows, so the key and its
    // row must be added together to stay at the same position.
    t.FirstKey().push_back(key);
    auto& r = *static_cast<Seasonal_DefineData*>(t.AppendRow());
    r.set_index(key), r.set_ratio(ratio), r.set_value(value);
  }
  void Theme(int theme, int startGold = 500) {
    auto& r = AddRow(Table<Seasonal_Theme>(), theme);
    r.set_theme(theme), r.set_start_gold(startGold), r.set_prefab("Seasonal_" + std::to_string(theme));
  }
  void Step(int theme, int step, int64_t target) {
    auto& r = AddRow(Table<Seasonal_Step>(), theme, step);
    r.set_theme_index(theme), r.set_step(step), r.set_step_target_value(BigInteger(target));
  }
  void Facility(int index, int theme) {
    auto& r = AddRow(Table<Seasonal_Facility_Info>(), index, theme);
    r.set_index(index), r.set_theme_index(theme);
  }
  void Manager(int index, int theme, int facility, int statType) {
    auto& r = AddRow(Table<Seasonal_Manager_Info>(), index);
    r.set_index(index), r.set_theme_index(theme), r.set_facility_index(facility), r.set_manager_stat_type(statType);
  }
  // A theme of two facilities, their two managers and the two global ones, with `steps` milestone steps.
  void SmallTheme(int theme, int steps) {
    Theme(theme);
    // Shifting by two bits a step makes each target four times the one before: 4000, 16000, 64000.
    for (int s = 1; s <= steps; ++s) Step(theme, s, int64_t{1000} << (2 * s));
    // The last two digits of the theme give its index range: 10001 gives 100, so facilities 101
    // and 102 and managers 1101, 1102, 1108 and 1109. Themes that share those two digits would
    // collide.
    const int base = (theme % 100) * 100;
    Facility(base + 1, theme);
    Facility(base + 2, theme);
    Manager(1000 + base + 1, theme, base + 1, 1);
    Manager(1000 + base + 2, theme, base + 2, 1);
    // A facility of -1 makes the manager global; stat type 2 is income and 3 is speed.
    Manager(1000 + base + 8, theme, -1, 2);
    Manager(1000 + base + 9, theme, -1, 3);
  }
  void LoadTables() {
    tables.Load();
    // A fatal check leaves only this helper, so the calling test goes on after a failure here.
    ASSERT_FALSE(tables.HasErrors());
  }

  void SetUp() override {
    // A fixed offset of nine hours keeps local times the same whatever time zone the machine is
    // in.
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    SetNow(DateTime(2026, 12, 18, 10, 30, 0));
    engine::DeviceClock::Set(clock);
    user.mainData->CurStageIdx = 2;
    GameSystems::Current().UserData = &user;
    GameSystems::Current().SeasonalSystem = &seasonal;
    KrAnalyticsProp::ClearRecord();
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
      if (type == engine::LogType::Error) errors.push_back(text);
    });

    // The lambdas capture the fixture and read its flags when called, so a test can change
    // contentOpen, mode or hudLoaded at any time after set-up.
    SeasonalSystem::Neighbours n;
    n.isContentOpen = [this] { return contentOpen; };
    n.waitContentOpen = [this](std::function<void()> action, engine::SubscriptionGroup*) {
      contentWaits.push_back(std::move(action));
    };
    n.gameType = [this] { return mode; };
    n.waitNoPopup = [this](std::function<void(std::function<void()>)> action, int order) {
      queued.push_back({std::move(action), order});
    };
    n.openTimeOver = [this](int theme, std::function<void()> onClose) {
      timeOvers.push_back(theme);
      timeOverClose = std::move(onClose);
    };
    n.refreshHud = [this] {
      ++hudRefreshes;
      return hudLoaded;
    };
    // Only key 16 can ever count as cleared or active; other tutorials always read as not done.
    n.isTutorialClearOrActive = [this](int key) { return key == 16 && openTutorialCleared; };
    n.startTutorial = [this](int key, std::function<void()> onEnd) {
      startedTutorials.push_back(key);
      tutorialEnd = std::move(onEnd);
    };
    n.resetSeasonalTutorial = [this] { ++tutorialResets; };
    n.clearAchieveData = [this](int kind) { clearedAchievements.push_back(kind); };
    n.initTrophies = [this] { ++trophyInits; };
    seasonal.SetNeighbours(std::move(n));
    seasonal.hooks.resetPackages = [this] { ++packageResets; };
    // The package offers would queue their own steps; their tests build them on purpose.
    seasonal.hooks.subscribePackages = [] {};
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    engine::DeviceClock::Set(nullptr);
    // The registry holds plain pointers to members of this fixture, so it is emptied before they
    // are destroyed.
    GameSystems::Current() = GameSystems();
  }

  void SetNow(DateTime local) { clock->SetLocalNow(local); }
  void Advance(engine::TimeSpan span) { clock->Advance(span); }
  UserDataSeasonal& Data() { return *user.seasonalData; }
  SeasonalStageData* StageData() { return user.seasonalData->StageData.get(); }
  // Runs the queued quiet-screen steps, oldest first, each continuing at once.
  void RunQueue() {
    while (!queued.empty()) {
      auto step = std::move(queued.front());
      // The step is taken out before it runs, because it may queue further steps; those are run in
      // the same loop. The stored order number is not used here.
      queued.erase(queued.begin());
      step.first([] {});
    }
  }
  std::vector<KrAnalyticsEvent> Events(const std::string& name) const {
    std::vector<KrAnalyticsEvent> found;
    for (const auto& e : KrAnalyticsProp::Record())
      if (e.eventName == name) found.push_back(e);
    return found;
  }
  // The pointer leads into the given event, so the event must outlive it; a missing key gives
  // null.
  static const KrParameter* Param(const KrAnalyticsEvent& e, const std::string& key) {
    for (const auto& p : e.parameters)
      if (p._key == key) return &p;
    return nullptr;
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  Tables tables;
  UserDataSystem user;
  // Holds on to the tables and the user data, so it is declared after them and is destroyed before
  // them.
  SeasonalSystem seasonal{tables, user};

  bool contentOpen = true;
  GameType mode = GameType::Main;
  bool hudLoaded = true;
  bool openTutorialCleared = false;
  std::vector<std::function<void()>> contentWaits;
  std::vector<std::pair<std::function<void(std::function<void()>)>, int>> queued;
  std::vector<int> timeOvers;
  std::function<void()> timeOverClose;
  int hudRefreshes = 0;
  std::vector<int> startedTutorials;
  std::function<void()> tutorialEnd;
  int tutorialResets = 0;
  std::vector<int> clearedAchievements;
  int trophyInits = 0;
  int packageResets = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  int logId = 0;
};

}  // namespace Kestrune::seasonaltest
