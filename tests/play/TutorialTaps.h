#pragma once

// A player's finger on the running tutorial, for play tests: waits for a named step of the map that runs, taps a
// tap step's target inside its click area (first checking that a tap outside does nothing; a told tap a second
// after its line shows), reads a told line for a second and taps on, holds a press step's target until it has
// counted its presses, and reads the cleared tutorials back from "Master.dat".

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"

namespace tutorialtaps {

inline engine::Vector2 CentreOf(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// How the finger reaches the game at a screen point: straight into the engine's input unless a test sets
// another way (a window's own pointer events).
inline std::function<void(engine::Vector2 at, bool down)>& Finger() {
  static std::function<void(engine::Vector2, bool)> finger;
  return finger;
}
inline void Press(engine::Vector2 at) {
  if (Finger()) Finger()(at, true);
  else engine::Input::InjectPointerDown(at);
}
inline void Release(engine::Vector2 at) {
  if (Finger()) Finger()(at, false);
  else engine::Input::InjectPointerUp(at);
}

// A press and a release a frame apart, as a finger gives them.
inline void Tap(boottest::GameBoot& game, engine::Vector2 at) {
  Press(at);
  game.host.Step(1);
  Release(at);
  game.host.Step(1);
}

// The middle of a part of an overlay canvas.
inline engine::Vector2 CentreOf(const engine::Transform* t) {
  engine::Vector3 c[4];
  static_cast<const engine::RectTransform*>(t)->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The running map's current step once it is `name` and has started; null when it does not come in time.
inline Kestrune::TutorialEntity* WaitForStep(boottest::GameBoot& game, const std::string& name, int frames = 1500) {
  Kestrune::TutorialEntity* found = nullptr;
  game.StepUntil(
      [&] {
        Kestrune::TutorialSystem& tutorial = game.root()->TutorialSystem();
        if (tutorial.Active_ScenarioMap.empty()) return false;
        engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get();
        auto* map = head ? head->GetComponent<Kestrune::TutorialMap>() : nullptr;
        Kestrune::TutorialEntity* step = map ? map->curEntity.Get() : nullptr;
        if (!step || step->gameObject()->name() != name || !step->gameObject()->activeInHierarchy()) return false;
        found = step;
        return true;
      },
      frames);
  if (found) game.host.Step(1);  // the step reads the pointer from the frame after its start
  return found;
}

// The middle of a tap step's click area, checked to lie on the screen.
template <class Step>
::testing::AssertionResult AreaCentre(const Step* step, engine::Vector2& at) {
  const engine::Rect area = step->GetClickAble();
  if (area.width <= 0 || area.height <= 0)
    return ::testing::AssertionFailure() << step->gameObject()->name() << " has no click area";
  at = CentreOf(area);
  const engine::Rect screen(0, 0, static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
  if (!screen.Contains(at))
    return ::testing::AssertionFailure() << step->gameObject()->name() << "'s target is off the screen";
  return ::testing::AssertionSuccess();
}

// Taps a tap step's target in the middle of its click area, after a tap outside the area that must do nothing
// (skipped when the area covers the whole screen). A told tap is taken a second after its line shows.
template <class Step>
void TapTarget(boottest::GameBoot& game, Step* step) {
  ASSERT_NE(step, nullptr);
  engine::Ref<Step> alive(step);
  if constexpr (std::is_same_v<Step, Kestrune::TutorialEntityConversationClick>) game.host.StepSeconds(1.0);
  ASSERT_TRUE(alive.Get()) << "the step went before its tap";
  engine::Vector2 inside;
  ASSERT_TRUE(AreaCentre(step, inside));
  const engine::Rect area = step->GetClickAble();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const engine::Vector2 outside{inside.x < w / 2 ? w - 4 : 4, inside.y < h / 2 ? h - 4 : 4};
  if (!area.Contains(outside)) {
    Tap(game, outside);
    ASSERT_TRUE(alive.Get() && !alive->Complete) << "a tap outside the area completed " << step->gameObject()->name();
  }
  Tap(game, inside);
  EXPECT_TRUE(!alive.Get() || alive->Complete) << "the tap inside did not complete " << step->gameObject()->name();
}

// A told step's lines read: a tap inside a line's first second moves nothing, a tap after it moves on.
inline void TapLine(boottest::GameBoot& game, Kestrune::TutorialEntity* step) {
  ASSERT_NE(step, nullptr);
  engine::Ref<Kestrune::TutorialEntity> alive(step);
  size_t lines = 1;
  if (auto* talk = dynamic_cast<Kestrune::TutorialEntityConversation*>(step)) lines = talk->Conversations.size();
  if (auto* talk = dynamic_cast<Kestrune::TutorialEntityConversationTarget*>(step)) lines = talk->Conversations.size();
  const engine::Vector2 anywhere{8, 8};
  for (size_t i = 0; i < lines; ++i) {
    Tap(game, anywhere);
    ASSERT_TRUE(alive.Get() && !alive->Complete)
        << "a tap inside line " << i + 1 << "'s second moved " << step->gameObject()->name();
    game.host.StepSeconds(1.0);
    Tap(game, anywhere);
  }
  EXPECT_TRUE(game.StepUntil([&] { return !alive.Get() || alive->Complete; }, 10))
      << "the taps after the lines did not end " << step->gameObject()->name();
}

// Holds a press step's target from the middle of its click area until the step has counted its presses (or
// `seconds` of game time have passed), then lifts the finger; whether the step completed.
inline ::testing::AssertionResult HoldTarget(boottest::GameBoot& game, Kestrune::TutorialEntityTouch* step,
                                             double seconds = 5) {
  if (!step) return ::testing::AssertionFailure() << "no press step";
  engine::Ref<Kestrune::TutorialEntityTouch> alive(step);
  engine::Vector2 at;
  if (::testing::AssertionResult on = AreaCentre(step, at); !on) return on;
  Press(at);
  const bool done = game.StepUntil([&] { return !alive.Get() || alive->Complete; }, static_cast<int>(seconds * 60));
  Release(at);
  game.host.Step(1);
  if (!done) return ::testing::AssertionFailure() << "the hold did not complete " << step->gameObject()->name();
  return ::testing::AssertionSuccess();
}

// The step `name` played as a player plays its kind; whether it came.
inline ::testing::AssertionResult PlayStep(boottest::GameBoot& game, const std::string& name, int frames = 60 * 60) {
  Kestrune::TutorialEntity* step = WaitForStep(game, name, frames);
  if (!step) return ::testing::AssertionFailure() << "the step " << name << " never came";
  if (auto* told = dynamic_cast<Kestrune::TutorialEntityConversationClick*>(step)) {
    TapTarget(game, told);
  } else if (dynamic_cast<Kestrune::TutorialEntityConversation*>(step) ||
             dynamic_cast<Kestrune::TutorialEntityConversationTarget*>(step)) {
    TapLine(game, step);
  } else if (auto* ok = dynamic_cast<Kestrune::TutorialEntityTextHighLightBtn*>(step)) {
    Tap(game, CentreOf(ok->okBtn->transform()));
  } else if (auto* press = dynamic_cast<Kestrune::TutorialEntityPressWaitCount*>(step)) {
    if (::testing::AssertionResult held = HoldTarget(game, press); !held) return held;
  } else if (auto* touch = dynamic_cast<Kestrune::TutorialEntityTouch*>(step)) {
    TapTarget(game, touch);
  }
  if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "playing " << name;
  return ::testing::AssertionSuccess();
}

// Tutorial `key` played through from the step that runs, each step as a player plays its kind; returns once
// it is cleared.
inline void PlayThrough(boottest::GameBoot& game, int key, int frames = 60 * 180) {
  Kestrune::TutorialSystem& tutorial = game.root()->TutorialSystem();
  for (int frame = 0; frame < frames && !tutorial.IsClearTuto(key); ++frame) {
    Kestrune::TutorialEntity* step = nullptr;
    if (!tutorial.Active_ScenarioMap.empty())
      if (engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get())
        if (auto* map = head->GetComponent<Kestrune::TutorialMap>()) step = map->curEntity.Get();
    const bool playable = step && (dynamic_cast<Kestrune::TutorialEntityTouch*>(step) ||
                                   dynamic_cast<Kestrune::TutorialEntityConversationClick*>(step) ||
                                   dynamic_cast<Kestrune::TutorialEntityConversation*>(step) ||
                                   dynamic_cast<Kestrune::TutorialEntityConversationTarget*>(step));
    if (playable && step->gameObject()->activeInHierarchy() && !step->Complete) {
      ASSERT_TRUE(PlayStep(game, step->gameObject()->name(), 2));
    } else {
      game.host.Step(1);
    }
  }
  ASSERT_TRUE(tutorial.IsClearTuto(key)) << "tutorial " << key << " was not played through";
}

// Tutorial 1 played through; returns once it is cleared.
inline void TapThroughStart(boottest::GameBoot& game) {
  ASSERT_TRUE(game.StepUntil([&] { return game.root()->TutorialSystem().IsActive(1); }, 1500));
  PlayThrough(game, 1);
}

// Tutorial 2's class-panel part, from the tap on class 101 to the panel's close: each step played at its
// target, each line read, and the tutorial seen to its end.
inline void TapThroughClassPanel(boottest::GameBoot& game) {
  for (const char* name : {"TouchClass", "TellStep", "StepUp", "TellSeat", "SeatUp", "ClosePanel"})
    ASSERT_TRUE(PlayStep(game, name));
  ASSERT_TRUE(game.StepUntil([&] { return game.root()->TutorialSystem().IsClearTuto(2); }, 120))
      << "tutorial 2 did not end once its panel had closed";
}

}  // namespace tutorialtaps
