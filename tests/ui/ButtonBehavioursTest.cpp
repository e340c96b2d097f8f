// The button behaviours on a frame clock of 1/60 s: tap and hold-to-repeat, tap versus long press, a label
// following its button, the seasonal recolouring and the animation-event relay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "tests/ui/UiComponentFixture.h"
#include "ui/AnimationEventReceiver.h"
#include "ui/ButtonLongPress.h"
#include "ui/ButtonPressed.h"
#include "ui/ButtonTextColor.h"
#include "ui/DisableButton.h"
#include "ui/EventColorChanger.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::PointerEventData;

// Each button made here reports into the same counters, so a test that makes several buttons sums
// their fires unless it zeroes the counters in between. The animator pointer follows the latest
// button made; the looks of an earlier one can no longer be read through it.
class ButtonWorld : public uitest::UiWorld {
 protected:
  // A button with the shared states; counts the "Pressed" plays and the OnPressed fires.
  ButtonPressed* MakePressed(bool interactable = true) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>("Upgrade");
    // The object stays inactive until its controller, interactable flag and listeners are set, so
    // the first activation already sees the finished setup. A button made with interactable false
    // can therefore show "Disabled" from the start.
    go->SetActive(false);
    animator = go->AddComponent<engine::Animator>();
    animator->SetController(uitest::Controller({"Normal", "Pressed", "Disabled"}, {"Normal", "Disabled"}));
    animator->AddStateEnterListener("Pressed", [this](engine::Animator&, const engine::AnimatorStateInfo&) {
      ++pressedLooks;
    });
    auto* button = go->AddComponent<ButtonPressed>();
    button->SetInteractable(interactable);
    button->OnPressed.AddListener([this] { ++fired; });
    go->SetActive(true);
    return button;
  }
  void Down(ButtonPressed* b) { b->OnPointerDown(data); }
  void Up(ButtonPressed* b) { b->OnPointerUp(data); }

  PointerEventData data;
  engine::Animator* animator = nullptr;
  int pressedLooks = 0;
  int fired = 0;
};

// Time held decides the count: 1.2 s passes 0.5 s and 1.0 s but not 1.5 s, hence two repeats. Once
// a repeat has fired, the release adds no tap of its own.
TEST_F(ButtonWorld, PressedTapsAndHoldsFireAsTheFingerDoes) {
  struct Case {
    const char* what;
    double hold;      // seconds between press and release
    int firedHeld;    // OnPressed before the release
    int firedTotal;   // after it
  };
  const Case cases[] = {
      {"a quick tap fires once, at the release", 0.1, 0, 1},
      {"just under the first interval is still a tap", 0.45, 0, 1},
      {"1.2 s: repeats just over 0.5 s and 1.0 s, nothing at the release", 1.2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counters belong to the fixture and carry over from the previous case, so they restart
    // here. The sound count is a running total that cannot be reset this way, so its value is
    // taken before the press and subtracted afterwards.
    fired = pressedLooks = 0;
    const size_t soundsBefore = SoundsPlayed();
    ButtonPressed* button = MakePressed();
    Down(button);
    Seconds(c.hold);
    EXPECT_EQ(fired, c.firedHeld);
    Up(button);
    EXPECT_EQ(fired, c.firedTotal);
    EXPECT_EQ(pressedLooks, c.firedTotal) << "one \"Pressed\" per fire";
    EXPECT_EQ(SoundsPlayed() - soundsBefore, static_cast<size_t>(c.firedTotal)) << "one \"btn\" per fire";
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(button->pressedCnt, 0);
  }
}

TEST_F(ButtonWorld, PressedFirstRepeatComesJustAfterTheInterval) {
  ButtonPressed* button = MakePressed();
  Down(button);
  Frames(30);  // 0.5 s exactly: not past the interval yet
  EXPECT_EQ(fired, 0);
  // 32 frames are about 0.533 s, past the first interval but far short of the second at 1.0 s, so
  // exactly one repeat is due.
  Frames(2);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(button->pressedCnt, 1);
}

TEST_F(ButtonWorld, PressedRepeatsTenTimesSlowlyThenFast) {
  ButtonPressed* button = MakePressed();
  std::vector<int64_t> at;
  button->OnPressed.AddListener([&] { at.push_back(host.framesStepped()); });
  Down(button);
  Seconds(6);
  // Both loops index into the recorded frames, so a short list has to stop the test here. Ten slow
  // repeats take 300 to 310 of the 360 frames; the 50 or more left give about 25 fast ones at two
  // frames each, well above the 14 asked for.
  ASSERT_GE(at.size(), 14u);
  // Indices 1 to 9 cover the gaps between the first ten fires. The gap from the tenth to the
  // eleventh, where the pace changes, is checked by neither loop.
  for (size_t i = 1; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(at[i] - at[i - 1], 30) << "0.5 s apart";
    // 30 frames make exactly 0.5 s, and a repeat needs slightly more than that, so a gap may take
    // one frame extra.
    EXPECT_LE(at[i] - at[i - 1], 31);
  }
  // From the eleventh on, every 0.03 s: every second frame at 60 frames a second, never two in one frame.
  for (size_t i = 11; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 2) << i;
  Up(button);
  EXPECT_EQ(static_cast<size_t>(fired), at.size()) << "nothing more at the release";
}

TEST_F(ButtonWorld, PressedReleaseNeedsAPressThatNothingEnded) {
  // No press: an event-system release fires nothing; the tap entry of forwarded clicks fires without one.
  ButtonPressed* button = MakePressed();
  Up(button);
  EXPECT_EQ(fired, 0);
  button->Tap();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(SoundsPlayed(), 1u);

  // Made non-interactable while held: the hold ends the next frame; given back, the release still fires nothing.
  fired = 0;
  Down(button);
  // Five frames are about 0.08 s, so the button turns non-interactable before a repeat could fire,
  // and the count stays at 0 for the checks below.
  Frames(5);
  button->SetInteractable(false);
  Frames(1);
  EXPECT_FALSE(button->pressed);
  button->SetInteractable(true);
  // 40 frames are about 0.67 s. Had the hold survived the frame without interactability, it would
  // have passed the 0.5 s interval and fired.
  Frames(40);
  Up(button);
  EXPECT_EQ(fired, 0);

  // Disabled while held: the same.
  Down(button);
  // No frame runs between switching off and on, so a check made once per frame could not notice
  // it. The disabling itself has to end the press.
  button->SetEnabled(false);
  button->SetEnabled(true);
  Up(button);
  EXPECT_EQ(fired, 0);

  // A cancelled hold stops repeating, but the finger's release still fires its tap.
  Down(button);
  Seconds(1.2);
  EXPECT_EQ(fired, 2);
  button->OnCancel();
  // Another second would bring the hold to 2.2 s, past the repeats due at 1.5 s and 2.0 s, so an
  // unchanged count shows that the cancel stopped them.
  Seconds(1.0);
  EXPECT_EQ(fired, 2) << "no more repeats";
  // Without the cancel, a release after two repeats adds nothing, as in the 1.2 s case of the
  // first test. After it, the release counts as a tap and takes the count from 2 to 3.
  Up(button);
  EXPECT_EQ(fired, 3);

  // A non-interactable button takes no press and fires no tap.
  fired = 0;
  button->SetInteractable(false);
  Down(button);
  Up(button);
  button->Tap();
  EXPECT_EQ(fired, 0);
}

TEST_F(ButtonWorld, PressedShowsDisabledWhileNotInteractable) {
  ButtonPressed* off = MakePressed(false);
  EXPECT_TRUE(animator->IsCurrentState(0, "Disabled")) << "the look at creation";
  // Something plays "Normal" on a disabled button: the per-frame watch puts "Disabled" back.
  animator->Play("Normal");
  Frames(1);
  EXPECT_TRUE(animator->IsCurrentState(0, "Disabled"));
  // Changing the flag switches the look at once, before a frame has run. The frame after it shows
  // that the watch leaves an interactable button's look alone.
  off->SetInteractable(true);
  EXPECT_TRUE(animator->IsCurrentState(0, "Normal"));
  Frames(1);
  EXPECT_TRUE(animator->IsCurrentState(0, "Normal"));

  ButtonPressed* on = MakePressed();
  EXPECT_TRUE(animator->IsCurrentState(0, "Normal"));
  on->SetInteractable(false);
  EXPECT_TRUE(animator->IsCurrentState(0, "Disabled"));
}

TEST_F(ButtonWorld, PressedHandlerMayDestroyItsButton) {
  ButtonPressed* button = MakePressed();
  // The handler destroys the button, and OnPressed with it, while OnPressed is still being called
  // from the release. Whatever the release does after firing must not touch the button's members.
  button->OnPressed.AddListener([button] { engine::DestroyImmediate(button->gameObject()); });
  Down(button);
  Up(button);
  EXPECT_EQ(fired, 1);
  // These frames give leftover per-frame work of the destroyed button the chance to run and fail
  // here.
  Frames(2);
}

// As in the other fixture, the counters add up over all buttons a test makes, while the animator
// and the build-up object are those of the latest one.
class LongPressWorld : public uitest::UiWorld {
 protected:
  ButtonLongPress* Make(bool toggle = false) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>("Hold");
    go->SetActive(false);
    animator = go->AddComponent<engine::Animator>();
    animator->SetController(uitest::Controller({"Normal", "Pressed", "Disabled"}, {"Normal", "Disabled"}));
    fx = GameObject::Create("BuildUp");
    fx->transform()->SetParent(go->transform());
    auto* b = go->AddComponent<ButtonLongPress>();
    b->LongPressShowFxObj = fx;
    // The two limits leave a gap: a release before 0.3 s is a tap, a hold reaching 1.0 s is a long
    // press, and one let go in between, such as 0.6 s, fires neither.
    b->PressEventMaxTimeSec = 0.3f;
    b->LongPressEventCallTimeSec = 1.0f;
    b->ToggleLongPressType = toggle;
    b->OnPressed.AddListener([this] { ++taps; });
    b->OnLongPressed.AddListener([this] { ++longs; });
    go->SetActive(true);
    return b;
  }
  PointerEventData data;
  engine::Animator* animator = nullptr;
  GameObject* fx = nullptr;
  int taps = 0;
  int longs = 0;
};

TEST_F(LongPressWorld, TheTwoThresholdsSplitTapsFromLongPresses) {
  struct Case {
    const char* what;
    double hold;
    int taps, longs;
    bool fxDuring;  // the build-up shown just before the release
  };
  const Case cases[] = {
      {"0.2 s is a tap", 0.2, 1, 0, false},
      {"0.6 s is neither, and hides the build-up", 0.6, 0, 0, true},
      {"1.0 s fires the long press once; the release does nothing", 1.02, 0, 1, true},
      {"a long hold still fires once", 3.0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    taps = longs = 0;
    ButtonLongPress* b = Make();
    // Nothing in Make hides the build-up object, so finding it hidden after these frames is the
    // button's own doing. The wait also lets the two-frame routine of the first run finish before
    // the press.
    Frames(3);
    EXPECT_FALSE(fx->activeSelf());
    b->OnPointerDown(data);
    Seconds(c.hold);
    EXPECT_EQ(fx->activeSelf(), c.fxDuring);
    b->OnPointerUp(data);
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(longs, c.longs);
    // Only holds that ended short must hide the build-up on release. Whether it still shows after
    // a fired long press is left open by this test.
    if (c.longs == 0) {
      EXPECT_FALSE(fx->activeSelf());
    }
    EXPECT_FALSE(b->bPressed);
  }
}

TEST_F(LongPressWorld, ToggleTypeKeepsTheLongPressedLookUntilTheNextTap) {
  ButtonLongPress* b = Make(true);
  // The button stays interactable throughout, so "Disabled" can appear here only through the long
  // press.
  b->LongPressedTrigger = "Disabled";  // a look of its own, to tell it apart
  b->OnPointerDown(data);
  Seconds(1.1);
  EXPECT_EQ(longs, 1);
  EXPECT_TRUE(b->IsKeepLongPressState());
  EXPECT_TRUE(animator->IsCurrentState(0, "Disabled"));
  // While kept, a hold does not count up to another long press.
  b->OnPointerDown(data);
  Seconds(2);
  EXPECT_EQ(longs, 1);
  // The hold lasted 2 s, far beyond the 0.3 s tap limit, yet its release counts as a tap. That tap
  // ends the kept state and brings "Normal" back.
  b->OnPointerUp(data);
  EXPECT_EQ(taps, 1) << "the release of a hold that did not count is a tap";
  EXPECT_FALSE(b->IsKeepLongPressState());
  EXPECT_TRUE(animator->IsCurrentState(0, "Normal"));

  b->OnPointerDown(data);
  Seconds(1.1);
  EXPECT_TRUE(b->IsKeepLongPressState());
  // The finger is still down here, so the reset has to drop the press as well as the kept state.
  b->ResetToNormal();
  EXPECT_FALSE(b->IsKeepLongPressState());
  EXPECT_FALSE(b->bPressed);
  EXPECT_TRUE(animator->IsCurrentState(0, "Normal"));
}

TEST_F(LongPressWorld, StateFollowsInteractabilityAfterTwoFrames) {
  ButtonLongPress* b = Make();
  animator->Play("Pressed");
  Frames(1);
  b->SetInteractable(false);
  EXPECT_TRUE(animator->IsCurrentState(0, "Disabled"));
  b->OnPointerDown(data);
  EXPECT_FALSE(b->bPressed) << "no press while not interactable";
  b->SetInteractable(true);
  b->OnPointerDown(data);
  // The press was accepted while the button was interactable. Taking the flag away does not have
  // to clear it at once; the next frame does.
  b->SetInteractable(false);
  Frames(1);
  EXPECT_FALSE(b->bPressed) << "the press is dropped at the next frame";

  // The routine of the first run: after two frame ends the look follows the flag.
  ButtonLongPress* late = Make();
  late->SetInteractable(false);
  // Making the button non-interactable showed "Disabled" straight away, so that look is
  // overwritten here. Seeing it again later then proves that the routine set it. After one frame
  // "Normal" still stands; after three it is gone. ButtonPressed, by contrast, corrects its look
  // within a single frame.
  animator->Play("Normal");
  Frames(1);
  EXPECT_TRUE(animator->IsCurrentState(0, "Normal"));
  Frames(2);
  EXPECT_TRUE(animator->IsCurrentState(0, "Disabled"));
}

TEST_F(ButtonWorld, TextColourFollowsItsButtonWithinAFrame) {
  GameObject* go = GameObject::CreateWith<engine::RectTransform>("Btn");
  auto* button = go->AddComponent<engine::Button>();
  GameObject* labelObject = GameObject::CreateWith<engine::RectTransform>("Label");
  // The label is switched on only after its target, keys and material are set, because enabling
  // applies the button's current state immediately.
  labelObject->SetActive(false);
  auto* label = labelObject->AddComponent<engine::Text>();
  auto* colour = labelObject->AddComponent<ButtonTextColor>();
  colour->btn_Target = button;
  colour->key_ActiveColor = "Text_Active";
  colour->key_DisableColor = "Text_Disable";
  // The component is handed a bare pointer, so this variable keeps the material alive for the rest
  // of the test.
  auto outline = std::make_shared<engine::Material>("Grey outline");
  colour->mat_DisableOutline = outline.get();
  button->SetInteractable(false);
  labelObject->SetActive(true);
  EXPECT_EQ(label->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1})) << "the current state when enabled";
  EXPECT_EQ(label->material(), outline.get());

  button->SetInteractable(true);
  Frames(1);
  EXPECT_EQ(label->color(), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(label->material(), outline.get()) << "no active outline set: the material stays";

  // Disabled, it stops watching; enabled again, it catches up at once.
  colour->SetEnabled(false);
  // The change happens while the component is off and is missed, so the label keeps its green.
  // Enabling it reads the button afresh, with no frame in between.
  button->SetInteractable(false);
  Frames(1);
  EXPECT_EQ(label->color(), (engine::Color{0, 1, 0, 1}));
  colour->SetEnabled(true);
  EXPECT_EQ(label->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(ButtonWorld, MissingColourKeysShowWhiteAndWarnOncePerKey) {
  uitest::LogLines warnings(engine::LogType::Warning);
  EXPECT_EQ(config.GetTextColor("No_Such_Key"), engine::Color::White());
  EXPECT_EQ(config.GetTextColor("No_Such_Key"), engine::Color::White());
  EXPECT_EQ(config.GetImageColor("No_Such_Key"), engine::Color::White());
  EXPECT_EQ(config.GetTextColor(""), engine::Color::White());
  EXPECT_EQ(warnings.Count("No_Such_Key"), 2) << "once as a text colour, once as an image colour";
  // The total equals the count for the one unknown key, so none of the lookups warned about
  // anything else.
  EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(ButtonWorld, InnerButtonClearsItsParentsHighlight) {
  GameObject* outer = GameObject::CreateWith<engine::RectTransform>("Outer");
  auto* outerButton = outer->AddComponent<engine::Button>();
  GameObject* inner = GameObject::CreateWith<engine::RectTransform>("Inner");
  inner->transform()->SetParent(outer->transform());
  inner->SetActive(false);
  auto* innerButton = inner->AddComponent<engine::Button>();
  auto* disable = inner->AddComponent<DisableButton>();
  // The parent is set before the object becomes active, so the upward search used when it is empty
  // does not decide it here.
  disable->parentBtn = outerButton;
  inner->SetActive(true);
  EXPECT_EQ(disable->thisBtn.Get(), innerButton);

  PointerEventData enter;
  outerButton->OnPointerEnter(enter);
  ASSERT_EQ(outerButton->currentSelectionState(), engine::Selectable::SelectionState::Highlighted);
  // The pointer entered the outer button and no exit is sent, so without the inner press its
  // highlight would stay.
  innerButton->Press();
  EXPECT_EQ(outerButton->currentSelectionState(), engine::Selectable::SelectionState::Normal);

  // Left empty, the parent is the nearest button upwards, this object included.
  GameObject* lone = GameObject::CreateWith<engine::RectTransform>("Lone");
  lone->transform()->SetParent(outer->transform());
  // This object is already active, so the lookup has run by the time AddComponent returns. It has
  // no button of its own, which leaves thisBtn null and makes the search climb to the outer
  // button.
  auto* found = lone->AddComponent<DisableButton>();
  EXPECT_EQ(found->parentBtn.Get(), outerButton);
  EXPECT_EQ(found->thisBtn.Get(), nullptr);
}

TEST_F(ButtonWorld, EventColourOnlyInTheSeasonalGameOrWhenForced) {
  struct Case {
    const char* what;
    GameType mode;
    bool force, image;
    std::vector<EventColorChanger::EventData> entries;
    engine::Color expected;
  };
  const engine::Color white = engine::Color::White();
  // The third case puts another entry first, so taking the first one instead of matching the id
  // would give the wrong colour. Where no entry matches, the graphic keeps its white.
  const Case cases[] = {
      {"main mode, not forced: left alone", GameType::Main, false, true, {{10001, "Img_Red"}}, white},
      {"main mode, forced: the image colour", GameType::Main, true, true, {{10001, "Img_Red"}}, {1, 0, 0, 1}},
      {"seasonal: the entry of 10001", GameType::Seasonal, false, true, {{10002, "Img_Event"}, {10001, "Img_Red"}},
       {1, 0, 0, 1}},
      {"seasonal without an entry of 10001", GameType::Seasonal, false, true, {{10002, "Img_Event"}}, white},
      {"a text takes its text colour", GameType::Seasonal, false, false, {{10001, "Text_Event"}}, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The game type is shared by the whole process and has to be in place before the object is
    // activated, since the colour is checked right after activation without a frame.
    GameSystems::Current().CurGameType = c.mode;
    GameObject* go = GameObject::CreateWith<engine::RectTransform>("Tinted");
    go->SetActive(false);
    // Image and Text pointers have no common type for the conditional operator, so one side is
    // cast to Graphic and the other converts to it.
    engine::Graphic* graphic = c.image ? static_cast<engine::Graphic*>(go->AddComponent<engine::Image>())
                                       : go->AddComponent<engine::Text>();
    auto* changer = go->AddComponent<EventColorChanger>();
    changer->eventDatas = c.entries;
    changer->force = c.force;
    go->SetActive(true);
    EXPECT_EQ(graphic->color(), c.expected);
  }
  // The shared game type is put back so that it does not carry over into tests that run later. A
  // failed EXPECT does not leave the test, so this line is still reached.
  GameSystems::Current().CurGameType = GameType::None;
}

TEST_F(ButtonWorld, AnimationEventReachesAuthoredThenCodeListeners) {
  GameObject* go = GameObject::Create("Hat");
  auto* animatorHere = go->AddComponent<engine::Animator>();
  auto* receiver = go->AddComponent<AnimationEventReceiver>();
  std::vector<std::string> calls;
  receiver->callEvent.AddListener([&] { calls.push_back("code"); });
  EXPECT_EQ(animatorHere->FireEvent("Action"), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"code"});
  // A room replaces the whole event with one bound to its slot.
  receiver->callEvent = engine::AuthoredEvent();
  receiver->callEvent.AddListener([&] { calls.push_back("slot 2"); });
  receiver->Action();
  EXPECT_EQ(calls, (std::vector<std::string>{"code", "slot 2"}));
  // A listener that replaces the event while it runs.
  receiver->callEvent.AddListener([&] { receiver->callEvent = engine::AuthoredEvent(); });
  receiver->Action();
  receiver->Action();
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace Kestrune
