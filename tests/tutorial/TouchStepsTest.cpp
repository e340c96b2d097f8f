// The screen-touch steps over a fixture screen: a button, a toggle, a map object with a ClickCallback and a
// collider, and a hold-to-repeat button, touched through injected input.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialFixture.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialRegister.h"
#include "ui/ButtonPressed.h"
#include "ui/ClickCallback.h"

namespace Kestrune {
namespace {

// A tutorial of one step (the component given) on its own overlay canvas, with a mask, a marker, a highlight
// frame and an OK button, over a full-screen blocker that keeps the tap from the screens and the world.
// With `hold`, a second step that waits keeps the map up after the first.
std::string OneStep(const std::string& component, bool hold = false) {
  // The canvas sorts on the "Top" layer, above the fixture's own screen. The names here are what
  // the "$ref" paths of the steps and the Find calls rely on. The highlight sits beside the step
  // under "Steps", so a test can see it leave that parent and return. The mask has unusual
  // anchors, which shows whether a step has moved it.
  return R"({"type": "Template", "root": {"layer": 5,
    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "Canvas", "fields": {"overrideSorting": true, "sortingLayerName": "Top"}},
                   {"type": "GraphicRaycaster"}, {"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [
      {"name": "Blocker", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Image", "fields": {"color": "#00000000"}}]},
      {"name": "Mask", "rect": {"anchorMin": [0.1, 0.1], "anchorMax": [0.2, 0.2], "sizeDelta": [0, 0]}},
      {"name": "Marker", "rect": {"sizeDelta": [10, 10]}},
      {"name": "Ok", "rect": {"anchorMin": [0.5, 0.1], "anchorMax": [0.5, 0.1], "sizeDelta": [100, 50]},
       "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Steps", "children": [
        {"name": "Highlight", "rect": {"sizeDelta": [0, 0]}},
        {"name": "Step", "active": false, "components": [)" +
         component + "]}" + (hold ? R"(, {"name": "Hold", "active": false, "components": [{"type": "TestStep"}]})" : "") +
         R"(]}
    ]}})";
}

// Builds one target of each kind, every one registered under its own ident and with its own sign
// of being hit: a counter, or the toggle's state. A tap that reaches the wrong target, or reaches
// one twice, shows in the numbers.
class TouchSteps : public tutorialtest::TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    // An ASSERT that failed in the base SetUp returns from there only, so this one must stop as
    // well.
    if (HasFatalFailure()) return;
    screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
    screen->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    // The four idents registered in this function are the targets that the tests name by id: 40
    // for the button, 41 for the toggle, 42 for the hold-to-repeat button and 43 for the door.
    button = Widget("Button", {300, 400}, TutorialIdent::StudentInfoExp)->AddComponent<engine::Button>();
    button->onClick().AddListener([this] { ++clicks; });
    toggle = Widget("Toggle", {600, 400}, TutorialIdent::StudentInfoDesc)->AddComponent<engine::Toggle>();
    pressed = Widget("Pressed", {300, 800}, TutorialIdent::StudentInfoUp)->AddComponent<ButtonPressed>();
    pressed->OnPressed.AddListener([this] { ++presses; });
    // A map object at the camera's centre.
    engine::Camera* camera = TutorialEntity::MainCamera();
    ASSERT_NE(camera, nullptr);
    engine::GameObject* world = engine::GameObject::Create("Door");
    // Only x and y come from the camera. At z = 0 the door lies in front of it and projects to the
    // point computed below.
    const engine::Vector3 c = camera->transform()->position();
    world->transform()->SetPosition({c.x, c.y, 0});
    world->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    callback = world->AddComponent<ClickCallback>();
    callback->OnCallback.AddListener([this](engine::Vector2) { ++callbacks; });
    world->AddComponent<TutorialRegister>()->AddData(TutorialIdent::StudentInfoReward);
    // Computed once, so it holds only as long as the camera stays where it is.
    doorScreen = camera->WorldToScreenPoint({c.x, c.y, 0});
  }
  // Makes the parts the targets share and leaves the clickable component to the caller. The canvas
  // is an overlay, so `at` is in screen pixels and the tests tap the same numbers.
  engine::GameObject* Widget(const char* name, engine::Vector2 at, TutorialIdent ident) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, screen->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetSizeDelta({100, 100});
    rt->SetPosition({at.x, at.y, 0});
    go->AddComponent<engine::Image>();
    go->AddComponent<TutorialRegister>()->AddData(ident);
    return go;
  }
  // Runs the one-step tutorial of `component` as key 1 (then 2, 3 ...: each key loads once).
  TutorialEntity* Run(const std::string& component, bool hold = false) {
    // Each call spends a key, so one test can call Run at most seven times, as many as `keys`
    // holds.
    const int key = keys[next++];
    user().Tutorial.Remove(key);
    ServeText(OneStep(component, hold), key);
    tutorial().StartTutorial(key, false);
    // A step that completes at once can end its tutorial before a map is ever seen, so the key
    // turning up in the user's record ends the wait too. The result is then nullptr, which callers
    // must allow for.
    if (!Step([&] { return Head() != nullptr || user().Tutorial.Contains(key); })) return nullptr;
    return Head() ? Head()->curEntity.Get() : nullptr;
  }
  // False when a tutorial is still active after the wait runs out.
  bool Ended() { return Step([&] { return !tutorial().IsActive(-1); }, 5); }
  // Press and Release are separate, each with its own frame, so a test can hold the pointer, slide
  // it, or release without a press.
  void Press(engine::Vector2 p) {
    engine::Input::InjectPointerDown(p);
    game->host.Step();
  }
  void Release(engine::Vector2 p) {
    engine::Input::InjectPointerUp(p);
    game->host.Step();
  }
  void Tap(engine::Vector2 p) {
    Press(p);
    Release(p);
  }

  std::vector<int> keys{1, 2, 3, 4, 6, 10, 11};
  size_t next = 0;
  engine::GameObject* screen = nullptr;
  engine::Button* button = nullptr;
  engine::Toggle* toggle = nullptr;
  ButtonPressed* pressed = nullptr;
  ClickCallback* callback = nullptr;
  // Where the door appears on the screen, for tapping it.
  engine::Vector3 doorScreen;
  int clicks = 0, presses = 0, callbacks = 0;
};

TEST_F(TouchSteps, AClickWaitPassesOneTapToTheFirstKindItsTargetHas) {
  struct Case {
    const char* what;
    int id;
    engine::Vector2 at;
    std::function<int()> count;
  };
  // The lambdas read the counters when called, so the same entry gives 0 before the tap and 1
  // after it.
  const std::vector<Case> cases = {
      {"button", 40, {300, 400}, [this] { return clicks; }},
      {"toggle", 41, {600, 400}, [this] { return toggle->isOn() ? 1 : 0; }},
      {"hold-to-repeat button", 42, {300, 800}, [this] { return presses; }},
      {"map object with a click callback", 43, {doorScreen.x, doorScreen.y}, [this] { return callbacks; }},
  };
  // The toggle starts off, so one tap turns it on and counts as 1. A tap delivered twice would
  // turn it off again and count as 0.
  toggle->SetIsOnWithoutNotify(false);
  for (const Case& c : cases) {
    TutorialEntity* step = Run(R"({"type": "TutorialEntityClickWait", "fields": {"mask": true, "maskTrans": {"$ref": "Mask"},
        "clickobj": {"$ref": "Marker"}, "id": )" + std::to_string(c.id) + "}}");
    ASSERT_NE(step, nullptr) << c.what;
    ASSERT_FALSE(step->Complete) << c.what;
    EXPECT_TRUE(Head()->transform()->Find("Mask")->gameObject()->activeSelf()) << c.what;
    // The corner lies away from all the targets; a tap there must neither finish the step nor be
    // passed on.
    Tap({5, 5});  // outside
    EXPECT_FALSE(step->Complete) << c.what;
    EXPECT_EQ(c.count(), 0) << c.what;
    // The blocker covers the whole screen, so the target cannot get this tap by itself: the step
    // has to hand it on.
    Tap(c.at);
    EXPECT_TRUE(Ended()) << c.what;
    EXPECT_EQ(c.count(), 1) << c.what << ": the tap reaches its target once";
  }
}

TEST_F(TouchSteps, AClickWaitWithoutTargetTakesAnyTapAfterAPress) {
  // Neither an id nor "mask" is set, yet the mask object is still shown. The holding step keeps
  // the map, and with it maskObject, alive for the checks after the tap.
  TutorialEntity* step = Run(R"({"type": "TutorialEntityClickWait", "fields": {"maskTrans": {"$ref": "Mask"}}})", true);
  ASSERT_NE(step, nullptr);
  engine::GameObject* maskObject = Head()->transform()->Find("Mask")->gameObject();
  auto* maskRect = static_cast<engine::RectTransform*>(maskObject->transform());
  EXPECT_TRUE(maskObject->activeSelf());
  EXPECT_EQ(maskRect->anchorMin(), engine::Vector2(0.1f, 0.1f)) << "as the template placed it";
  Release({10, 10});
  EXPECT_FALSE(step->Complete) << "no press seen during the step";
  // Press and release are far apart on purpose: without a target, only their order matters and not
  // where they happen.
  Press({900, 1500});
  Release({10, 10});
  ASSERT_NE(Head(), nullptr);
  EXPECT_EQ(Head()->curEntity->gameObject()->name(), "Hold");
  EXPECT_FALSE(maskObject->activeSelf());
}

// The step has two targets: id 40, the button, takes the tap and places the marker, while
// highlightID 41, the toggle, is what the frame is for. The marker lands at (300 + 5, 400 + 6) =
// (305, 406).
TEST_F(TouchSteps, TheHighlightFrameGoesUnderTheMaskAndBackAfterTheTap) {
  TutorialEntity* step = Run(R"({"type": "TutorialEntityClickWaitHighlight", "fields": {"mask": true,
      "maskTrans": {"$ref": "Mask"}, "clickobj": {"$ref": "Marker"}, "id": 40, "clickObjDirectPos": true,
      "clickObjOffset": [5, 6, 0], "highlightMask": {"$ref": "Steps/Highlight"}, "highlightID": 41}})",
                             true);
  ASSERT_NE(step, nullptr);
  engine::Transform* frame = Head()->transform()->Find("Mask/Highlight");
  ASSERT_NE(frame, nullptr) << "made a child of the mask";
  EXPECT_TRUE(frame->gameObject()->activeSelf());
  engine::Transform* marker = Head()->transform()->Find("Marker");
  EXPECT_NEAR(marker->position().x, 305, 1e-3) << "at the target plus the offset";
  EXPECT_NEAR(marker->position().y, 406, 1e-3);
  engine::Transform* steps = Head()->transform()->Find("Steps");
  // The frame is moved between parents and not made anew, so the pointer found under the mask is
  // still good after the tap. The holding step keeps the map from being destroyed.
  Tap({300, 400});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(frame->parent(), steps) << "back under the step object's parent";
  EXPECT_FALSE(frame->gameObject()->activeSelf());
}

// targetCount 3 on a button with click_interval 0.5, held inside from 1 s after the start, frames of 0.125 s.
TEST_F(TouchSteps, APressCountStepPressesAtTheButtonsIntervalWhileHeldInside) {
  // 0.125 is exact in binary, so four frames add up to 0.5 with no rounding and the interval falls
  // on a known frame.
  game->host.SetFixedDelta(0.125);
  // Set before the step runs, because the step takes the interval over into its clickDelay when it
  // starts.
  pressed->click_interval = 0.5f;
  const std::string component = R"({"type": "TutorialEntityPressWaitCount", "fields": {"clickobj": {"$ref": "Marker"},
      "id": 42, "targetCount": 3}})";
  auto* step = dynamic_cast<TutorialEntityPressWaitCount*>(Run(component, true));
  ASSERT_NE(step, nullptr);
  EXPECT_FLOAT_EQ(step->clickDelay, 0.5f);
  game->host.Step(7);  // 1 s from the start, with the load's frame
  // A press that starts outside and slides in never presses.
  Press({5, 5});
  engine::Input::InjectPointerMove({300, 800});
  // Six frames are 0.75 s, longer than the interval, so a series wrongly started by the slide
  // would have counted by now.
  game->host.Step(6);
  EXPECT_EQ(step->clickCount, 0);
  Release({300, 800});

  struct Frame {
    double at;  // seconds into the hold
    int count;
  };
  Press({300, 800});
  EXPECT_EQ(step->clickCount, 1) << "at once";
  // The first press counted in its own frame. The next is due 0.5 s later, in the fourth frame,
  // and must not come in the three before it.
  for (const Frame f : {Frame{0.125, 1}, Frame{0.25, 1}, Frame{0.375, 1}, Frame{0.5, 2}}) {
    game->host.Step();
    EXPECT_EQ(step->clickCount, f.count) << f.at << " s into the hold";
  }
  Release({300, 800});
  game->host.Step(2);
  EXPECT_EQ(step->clickCount, 2) << "lifting stops the series";
  // This is the fourth frame after the second count: one for the release, two idle and this one.
  // So 0.5 s has passed and the interval is over as well.
  Press({300, 800});
  // The third press finishes the step and the map destroys finished steps, so the count is read
  // from the button's listener and not from `step`.
  EXPECT_EQ(presses, 3) << "a new press inside resumes";
  ASSERT_NE(Head(), nullptr);
  EXPECT_EQ(Head()->curEntity->gameObject()->name(), "Hold") << "done at the third press";
  Release({300, 800});
  Head()->curEntity->Done();
  ASSERT_TRUE(Ended());

  // targetCount 0 or 1: the first press ends it.
  for (int count : {0, 1}) {
    // Three frames of 0.25 s and the load's frame make the same 1 s before the press as above.
    game->host.SetFixedDelta(0.25);
    auto* once = dynamic_cast<TutorialEntityPressWaitCount*>(Run(R"({"type": "TutorialEntityPressWaitCount",
        "fields": {"clickobj": {"$ref": "Marker"}, "id": 42, "targetCount": )" + std::to_string(count) + "}}"));
    ASSERT_NE(once, nullptr);
    game->host.Step(3);
    Press({300, 800});
    EXPECT_TRUE(Ended()) << count;
    // Lifts the pointer so that the next round does not begin with it still down.
    Release({300, 800});
  }
}

// Taps on a registered button and in the corner leave the step waiting. The OK button is invoked
// through its event, so where it lies on the screen plays no part.
TEST_F(TouchSteps, AnOkStepWaitsForItsButtonOnly) {
  TutorialEntity* step = Run(R"({"type": "TutorialEntityTextHighLightBtn", "fields": {"maskTrans": {"$ref": "Mask"},
      "okBtn": {"$ref": "Ok"}}})");
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(Head()->transform()->Find("Mask")->gameObject()->activeSelf());
  Tap({300, 400});
  Tap({5, 5});
  EXPECT_FALSE(step->Complete);
  Head()->transform()->Find("Ok")->GetComponent<engine::Button>()->onClick().Invoke();
  EXPECT_TRUE(Ended());
}

// Steps that could never finish complete at once, one warning each; bad settings refuse the template.
TEST_F(TouchSteps, StepsThatCannotFinishCompleteAndBadSettingsAreRefused) {
  struct Case {
    const char* what;
    std::string component;
    // Text that the warning must contain, so that a warning for another reason does not pass.
    const char* cause;
  };
  // Each entry leaves out the one thing its step waits for: the target, the marker that gives the
  // click area, or the button. Waiting would last forever, so the step ends itself.
  const std::vector<Case> unfinishable = {
      {"press step without target", R"({"type": "TutorialEntityPressWaitCount", "fields": {"clickobj": {"$ref": "Marker"}}})",
       "no target"},
      {"UI target without marker", R"({"type": "TutorialEntityClickWait", "fields": {"id": 40}})", "no click area"},
      {"OK step without button", R"({"type": "TutorialEntityTextHighLightBtn"})", "no okBtn"},
  };
  for (const Case& c : unfinishable) {
    // The list grows over the whole test; clearing it makes the size check count this run alone.
    warnings.clear();
    // The result is not used: the step may be over before Run can see a map.
    Run(c.component);
    EXPECT_TRUE(Ended()) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_NE(warnings[0].find(c.cause), std::string::npos) << warnings[0];
    // The warning names the step's object in quotes, as OneStep calls it, so the faulty step can
    // be found in a large template.
    EXPECT_NE(warnings[0].find("\"Step\""), std::string::npos) << warnings[0];
  }
  // Zero is already refused for the padding, which has to be positive. For targetCount only
  // negative values are refused, since the press test runs with 0.
  const std::vector<Case> refused = {
      {"zero padding", R"({"type": "TutorialEntityClickWait", "fields": {"paddingValue": 0}})", "paddingValue"},
      {"negative padding", R"({"type": "TutorialEntityClickWait", "fields": {"paddingValue": -1}})", "paddingValue"},
      {"negative count", R"({"type": "TutorialEntityPressWaitCount", "fields": {"targetCount": -2}})", "targetCount"},
  };
  for (const Case& c : refused) {
    warnings.clear();
    Run(c.component);
    ASSERT_TRUE(Ended()) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_NE(warnings[0].find("refused"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.cause), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("\"Step\""), std::string::npos) << warnings[0];
  }
  // Bad templates and steps that cannot finish are reported as warnings only; nothing may reach
  // the error log.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace Kestrune
