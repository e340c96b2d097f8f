#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/InGameSystem.h"
#include "core/tables/Tables.h"
#include "game/NoPopupQueue.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupExit.h"

namespace {

using Kestrune::GameType;
using Kestrune::NoPopupQueue;

class QueueOwner : public engine::Behaviour {
  ENGINE_TYPE(QueueOwner, engine::Behaviour)
};

// A headless engine, a screen manager with its roots over the shipped data, the systems the busy test reads
// and a queue on its own object. The start-of-stage chain has finished unless a test says otherwise.
struct QueueFixture : ::testing::Test {
  QueueFixture() {
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* uiRoot = engine::GameObject::CreateWith<engine::RectTransform>("UIRoot", canvas->transform());
    ui.SetMainUI(uiRoot->transform());
    ui.SetHudUI(uiRoot->transform());
    inGame.InitPopupDone = true;
  }

  // Steps one frame and returns the frame count of it.
  int64_t Step() {
    host.Step();
    return engine::Time::frameCount();
  }
  // Steps frames until `done` holds; the frame count of the first frame after which it held, or -1.
  int64_t StepUntil(const std::function<bool()>& done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      Step();
      if (done()) return engine::Time::frameCount();
    }
    return -1;
  }
  // An action that records its name and the frame it ran in, then continues at once.
  NoPopupQueue::Action Record(std::string name) {
    return [this, name](NoPopupQueue::Continuation next) {
      ran.push_back(name);
      ranAt.push_back(engine::Time::frameCount());
      next();
    };
  }
  // An action that records itself and keeps its continuation for the test to call.
  NoPopupQueue::Action Hold(std::string name) {
    return [this, name](NoPopupQueue::Continuation next) {
      ran.push_back(name);
      ranAt.push_back(engine::Time::frameCount());
      held = std::move(next);
    };
  }
  // A tutorial map as the director holds it once loaded.
  void LoadTutorialMap() {
    tutorial.Active_ScenarioMap.push_back({engine::GameObject::Create("Tutorial_Start(Clone)"), "Tutorial_Start"});
  }
  engine::HeadlessHost host;
  Kestrune::UISystem ui;
  Kestrune::MissionSystem mission;
  Kestrune::TutorialSystem tutorial;
  Kestrune::InGameSystem inGame;
  Kestrune::Tables tables;
  Kestrune::UserDataSystem userData;
  Kestrune::SeasonalSystem seasonal{tables, userData};
  GameType mode = GameType::Main;
  QueueOwner* owner = engine::GameObject::Create("GameRoot")->AddComponent<QueueOwner>();
  NoPopupQueue queue{*owner, {&ui, &mission, &tutorial, &inGame, &seasonal, &mode}};

  std::vector<std::string> ran;
  std::vector<int64_t> ranAt;
  NoPopupQueue::Continuation held;
};


// Lower priorities first, equal ones in the order they came; each runs five quiet frame ends after the one
// before it continued.
TEST_F(QueueFixture, RunsByPriorityThenInsertionOrderFiveQuietFrameEndsApart) {
  queue.WaitNoPopupCallback(Record("late-a"), 99);
  queue.WaitNoPopupCallback(Record("late-b"), 99);
  queue.WaitNoPopupCallback(Record("first"), 1);
  ASSERT_EQ(queue.NoPopupActions.size(), 3u);
  EXPECT_EQ(queue.NoPopupActions[0].first, 1);

  const int64_t start = engine::Time::frameCount();
  EXPECT_EQ(StepUntil([&] { return ran.size() == 3; }), start + 15);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "late-a", "late-b"}));
  EXPECT_EQ(ranAt, (std::vector<int64_t>{start + 5, start + 10, start + 15}));
  EXPECT_TRUE(queue.NoPopupActions.empty());
  // Nothing left: the last continuation's wait ends without firing anything.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_FALSE(queue.noPopupProc);
}

// Every addition restarts the count, and a lower priority added late still goes first.
TEST_F(QueueFixture, AnAdditionRestartsTheQuietCount) {
  const int64_t start = engine::Time::frameCount();
  queue.WaitNoPopupCallback(Record("offer"), 90);
  for (int i = 0; i < 3; ++i) Step();
  queue.WaitNoPopupCallback(Record("event"), 1);
  StepUntil([&] { return ran.size() == 2; });
  EXPECT_EQ(ran, (std::vector<std::string>{"event", "offer"}));
  EXPECT_EQ(ranAt, (std::vector<int64_t>{start + 8, start + 13}));
}

// A popup shown for ten frames holds the queue; after it closes the action runs at the fourth frame end.
TEST_F(QueueFixture, APopupHoldsTheQueueUntilTheFourthFrameEndAfterItCloses) {
  Kestrune::PopupExit* popup = nullptr;
  ui.OpenUI<Kestrune::PopupExit>([&](Kestrune::PopupExit* p) { popup = p; });
  ASSERT_NE(StepUntil([&] { return popup != nullptr && ui.loadCount() == 0; }, 20), -1);
  ASSERT_EQ(ui.GetOpenPopupCount(), 1);

  queue.WaitNoPopupCallback(Record("review"), 99);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(ran.empty());
  popup->Hide();
  ASSERT_EQ(ui.GetOpenPopupCount(), 0);
  const int64_t closed = engine::Time::frameCount();
  EXPECT_EQ(StepUntil([&] { return !ran.empty(); }), closed + 4);
}

// The queue counts a popup still loading as busy, like one that is open.
TEST_F(QueueFixture, AScreenStillLoadingIsBusy) {
  EXPECT_FALSE(queue.IsBusy());
  ui.OpenUI<Kestrune::PopupExit>();
  EXPECT_EQ(ui.loadCount(), 1);
  EXPECT_EQ(ui.GetOpenPopupCount(), 0);
  EXPECT_TRUE(queue.IsBusy());
}

// Each of the other busy conditions alone holds the queue; the seasonal level-up counts only in its mode.
TEST_F(QueueFixture, EachBusyConditionAlone) {
  struct Case {
    const char* what;
    std::function<void(QueueFixture&)> set;
    bool busy;
  };
  const std::vector<Case> cases = {
      {"nothing", [](QueueFixture&) {}, false},
      {"mission short-cut", [](QueueFixture& f) { f.mission.OnShortCut = true; }, true},
      {"tutorial", [](QueueFixture& f) { f.LoadTutorialMap(); }, true},
      {"start-of-stage chain", [](QueueFixture& f) { f.inGame.InitPopupDone = false; }, true},
      {"seasonal level-up in the seasonal mode",
       [](QueueFixture& f) {
         f.mode = GameType::Seasonal;
         f.seasonal.IsPlayingLevelUpAni = true;
       },
       true},
      {"seasonal level-up in the main mode", [](QueueFixture& f) { f.seasonal.IsPlayingLevelUpAni = true; }, false},
  };
  for (const Case& c : cases) {
    mission.OnShortCut = false;
    tutorial.Active_ScenarioMap.clear();
    inGame.InitPopupDone = true;
    mode = GameType::Main;
    seasonal.IsPlayingLevelUpAni = false;
    c.set(*this);
    EXPECT_EQ(queue.IsBusy(), c.busy) << c.what;
  }
}

// A tutorial that ends after some busy frames: four quiet frame ends after the last busy one.
TEST_F(QueueFixture, BusyFramesResetTheCount) {
  LoadTutorialMap();
  queue.WaitNoPopupCallback(Record("a"), 1);
  for (int i = 0; i < 7; ++i) Step();
  tutorial.Active_ScenarioMap.clear();
  const int64_t quiet = engine::Time::frameCount();
  EXPECT_EQ(StepUntil([&] { return !ran.empty(); }), quiet + 4);
}

// A short-cut flag nobody clears holds the queue for 3 seconds of scaled time, then the queue clears it.
TEST_F(QueueFixture, AMissionShortCutIsClearedAfterThreeSeconds) {
  mission.OnShortCut = true;
  queue.WaitNoPopupCallback(Record("a"), 1);
  const int64_t start = engine::Time::frameCount();
  // 60 frames a second: 179 frames are below 3 seconds.
  for (int i = 0; i < 179; ++i) Step();
  EXPECT_TRUE(mission.OnShortCut);
  Step();
  EXPECT_FALSE(mission.OnShortCut);
  EXPECT_EQ(StepUntil([&] { return !ran.empty(); }), start + 184);
}

// The time scale slows the short-cut hold with the game.
TEST_F(QueueFixture, TheShortCutHoldFollowsTheTimeScale) {
  engine::Time::SetTimeScale(0.5f);
  mission.OnShortCut = true;
  queue.WaitNoPopupCallback(Record("a"), 1);
  for (int i = 0; i < 300; ++i) Step();
  EXPECT_TRUE(mission.OnShortCut);
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_FALSE(mission.OnShortCut);
  engine::Time::SetTimeScale(1);
}

// An action added while another still runs starts once the screen was quiet long enough, before the first
// calls its continuation; that continuation then starts the wait again.
TEST_F(QueueFixture, AnAdditionDuringARunningActionLetsTheNextOneStart) {
  const int64_t start = engine::Time::frameCount();
  queue.WaitNoPopupCallback(Hold("slow"), 1);
  StepUntil([&] { return ran.size() == 1; });
  ASSERT_TRUE(held);
  const NoPopupQueue::Continuation slowDone = held;
  queue.WaitNoPopupCallback(Record("quick"), 1);
  queue.WaitNoPopupCallback(Record("after"), 1);
  EXPECT_EQ(StepUntil([&] { return ran.size() == 2; }), start + 10);
  EXPECT_EQ(ran.back(), "quick");
  // "quick" continued at once, so "after" comes five frame ends later; the slow one's continuation, called
  // meanwhile, restarts the count.
  for (int i = 0; i < 2; ++i) Step();
  slowDone();
  const int64_t restarted = engine::Time::frameCount();
  EXPECT_EQ(StepUntil([&] { return ran.size() == 3; }), restarted + 5);
  EXPECT_EQ(ran.back(), "after");
}

// Clearing during an action drops the rest; the running action's continuation then waits for nothing.
TEST_F(QueueFixture, ClearDuringAnActionLeavesAnEmptyWait) {
  queue.WaitNoPopupCallback(Hold("running"), 1);
  queue.WaitNoPopupCallback(Record("dropped"), 2);
  StepUntil([&] { return ran.size() == 1; });
  queue.ClearNoPopup();
  EXPECT_TRUE(queue.NoPopupActions.empty());
  EXPECT_FALSE(queue.noPopupProc);
  held();
  EXPECT_TRUE(queue.noPopupProc);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"running"}));
  EXPECT_FALSE(queue.noPopupProc);
}

// The wait is a routine of the owner: stopping the owner's routines stops it; the queue stays.
TEST_F(QueueFixture, StoppingTheOwnersRoutinesStopsTheWait) {
  queue.WaitNoPopupCallback(Record("a"), 1);
  owner->StopAllCoroutines();
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(queue.NoPopupActions.size(), 1u);
  // Running it by hand still works.
  queue.NextNoPopupAction();
  EXPECT_EQ(ran.size(), 1u);
  queue.NextNoPopupAction();  // empty: nothing
  EXPECT_EQ(ran.size(), 1u);
}

}  // namespace
