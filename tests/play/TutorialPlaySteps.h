#pragma once

// Reading and playing the running tutorial from a play test: the step the director's first map is on, a tap on
// a tap step's target the way a finger gives it, and a told line's lines each read for a second and tapped on.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "play/PlayDriver.h"
#include "tutorial/TutorialConversation.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"

namespace playtest {

// The step the running map is on, or null.
inline Kestrune::TutorialEntity* CurrentStep(Kestrune::GameRoot& root) {
  Kestrune::TutorialSystem& tutorial = root.TutorialSystem();
  if (tutorial.Active_ScenarioMap.empty()) return nullptr;
  engine::GameObject* head = tutorial.Active_ScenarioMap.front().object.Get();
  Kestrune::TutorialMap* map = head ? head->GetComponent<Kestrune::TutorialMap>() : nullptr;
  Kestrune::TutorialEntity* step = map ? map->curEntity.Get() : nullptr;
  return step && step->gameObject()->activeInHierarchy() ? step : nullptr;
}

inline std::string CurrentStepName(Kestrune::GameRoot& root) {
  Kestrune::TutorialEntity* step = CurrentStep(root);
  return step ? step->gameObject()->name() : std::string();
}

// Steps until the running map is on the step `name`, then one frame more (a tap step reads the pointer from the
// frame after its start); null when it does not come within `frames`.
inline Kestrune::TutorialEntity* UntilStep(PlayDriver& play, const std::string& name, int frames = 1200) {
  Kestrune::TutorialEntity* found = nullptr;
  play.StepUntil([&] { return (found = CurrentStep(play.root())) && found->gameObject()->name() == name; }, frames);
  if (!found || found->gameObject()->name() != name) return nullptr;
  play.Step();
  return found;
}

// A press and a release a frame apart.
inline void Press(PlayDriver& play, engine::Vector2 at) {
  engine::Input::InjectPointerDown(at);
  play.Step();
  engine::Input::InjectPointerUp(at);
  play.Step();
}

// Taps a tap step's target (a plain one or a told one) in the middle of its click area, after checking that the
// area is on the screen and that a tap outside it leaves the step waiting.
inline ::testing::AssertionResult TapStepTarget(PlayDriver& play, Kestrune::TutorialEntity* step) {
  engine::Rect area;
  engine::GameObject* target = nullptr;
  if (auto* touch = dynamic_cast<Kestrune::TutorialEntityTouch*>(step)) {
    area = touch->GetClickAble();
    target = touch->GetTargetObject();
  } else if (auto* told = dynamic_cast<Kestrune::TutorialEntityConversationClick*>(step)) {
    area = told->GetClickAble();
    target = told->GetTargetObject();
  } else {
    return ::testing::AssertionFailure() << "not a tap step";
  }
  const std::string name = step->gameObject()->name();
  if (!target) return ::testing::AssertionFailure() << name << " has no target";
  engine::Ref<Kestrune::TutorialEntity> alive(step);
  const engine::Vector2 screen{static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height())};
  const engine::Vector2 inside{area.x + area.width / 2, area.y + area.height / 2};
  if (area.width <= 0 || area.height <= 0 || !engine::Rect(0, 0, screen.x, screen.y).Contains(inside))
    return ::testing::AssertionFailure() << name << "'s click area is empty or off the screen";
  const engine::Vector2 outside{inside.x < screen.x / 2 ? screen.x - 4 : 4, inside.y < screen.y / 2 ? screen.y - 4 : 4};
  if (area.Contains(outside)) return ::testing::AssertionFailure() << name << "'s click area covers the screen";
  Press(play, outside);
  if (!alive.Get() || alive->Complete) return ::testing::AssertionFailure() << "a tap outside completed " << name;
  Press(play, inside);
  if (alive.Get() && !alive->Complete) return ::testing::AssertionFailure() << "the tap inside left " << name << " waiting";
  return ::testing::AssertionSuccess();
}

// The text the conversation box shows, or empty while it is hidden.
inline std::string BoxText(Kestrune::TutorialConversation* box) {
  if (!box || !box->gameObject()->activeInHierarchy() || !box->scriptText) return {};
  return box->scriptText->text();
}

// Plays the told line `name` once it comes: each of its `lines` is read for a second of game time and tapped on
// (away from the skip button); checks that each shows a text of its own and that the step ends with the last.
inline ::testing::AssertionResult ReadLines(PlayDriver& play, const std::string& name, int lines) {
  auto* told = dynamic_cast<Kestrune::TutorialEntityConversation*>(UntilStep(play, name));
  if (!told) return ::testing::AssertionFailure() << "no told line " << name << "; on " << CurrentStepName(play.root());
  engine::Ref<Kestrune::TutorialEntity> alive(told);
  Kestrune::TutorialConversation* box = told->TutoConversation.Get();
  std::string last;
  for (int i = 0; i < lines; ++i) {
    const std::string text = BoxText(box);
    if (text.empty() || text == last || text.rfind("str_tuto_", 0) == 0)
      return ::testing::AssertionFailure() << name << "'s line " << i + 1 << " shows \"" << text << "\"";
    last = text;
    play.StepSeconds(1.0);
    Press(play, {engine::Screen::width() / 2.0f, engine::Screen::height() * 0.2f});
  }
  if (alive.Get() && !alive->Complete) return ::testing::AssertionFailure() << name << " waits after its last line";
  return ::testing::AssertionSuccess();
}

}  // namespace playtest
