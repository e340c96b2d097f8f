/*
 * Drives the animator and the particle system through a headless host, frame by frame, and checks
 * the order and timing of what they do. Event receivers, state behaviours and state listeners
 * write to one shared log through a global pointer, each line stamped with its frame number, so a
 * single comparison covers both sequence and time. The fixture sets that pointer, steps frames of
 * 1/64 s and hands its animators a shared controller of four states. Tests usually clear the log
 * after setup, so that it holds just the calls under test. Those about curves, sprites, throttling
 * or swapped controllers build their own data instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/world/Camera.h"

using namespace engine;

namespace {

// Points to the log of the running fixture and is null outside one, in which case Note drops its
// line.
std::vector<std::string>* gLog = nullptr;
// Stamps the line with the current frame: an event fired in frame 16 reads "half@16".
void Note(const std::string& s) {
  if (gLog) gLog->push_back(s + "@" + std::to_string(Time::frameCount()));
}

// Receives the controller's events by registered method names.
class AnimEventReceiver : public Behaviour {
  ENGINE_TYPE(AnimEventReceiver, Behaviour)
 public:
  void OnShowHalf() { Note("half"); }
  void OnShowEnd() { Note("end"); }
  void Tick() { Note("tick"); }
};
// The initialiser does the registering during static initialisation, before a test runs; the bool
// exists just to give it a place. The strings must equal the event names in the controller data,
// since events find their methods by name.
[[maybe_unused]] const bool kReceiver = [] {
  TypeRegistry::RegisterMethod<AnimEventReceiver>("OnShowHalf", &AnimEventReceiver::OnShowHalf);
  TypeRegistry::RegisterMethod<AnimEventReceiver>("OnShowEnd", &AnimEventReceiver::OnShowEnd);
  TypeRegistry::RegisterMethod<AnimEventReceiver>("Tick", &AnimEventReceiver::Tick);
  return true;
}();

// A state behaviour named by the controller.
class AnimTestHook : public StateMachineBehaviour {
  ENGINE_TYPE(AnimTestHook, StateMachineBehaviour)
 public:
  // Counted per instance, so that one animator's hook can be read without the updates of another's
  // mixed in.
  int updates = 0;
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Note("hook enter " + s.name); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Note("hook exit " + s.name); }
};
ENGINE_REGISTER_STATE_BEHAVIOUR(AnimTestHook);

// Counts its updates in one tally for all; the first update after `next` is set hands its animator that
// controller, which takes the state's behaviours away mid-list.
class AnimSwapHook : public StateMachineBehaviour {
  ENGINE_TYPE(AnimSwapHook, StateMachineBehaviour)
 public:
  // Static, so that the tally spans the three hooks of one state and can still be read once the
  // controller swap has taken them from the animator.
  static inline int updates = 0;
  static inline std::shared_ptr<AnimatorController> next;
  void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
    ++updates;
    // The exchange empties `next` before the call, so a single hook makes the swap. The swap comes
    // last because it takes this hook's own list away; nothing of the hook is used after it.
    if (auto c = std::exchange(next, nullptr)) a.SetController(std::move(c));
  }
};
ENGINE_REGISTER_STATE_BEHAVIOUR(AnimSwapHook);

// Switches on, in its Update, the animators of its list whose index plus the frame number is a multiple of 3:
// on, off and on again.
class FrameToggler : public Behaviour {
  ENGINE_TYPE(FrameToggler, Behaviour)
 public:
  // Borrowed, and read in Update without a null check, so it must be set before the first frame
  // and outlive the last one.
  std::vector<Animator*>* list = nullptr;
  int frame = 0;

 protected:
  void Update() override {
    ++frame;
    // In frame 1 this picks indices 2, 5, 8 and so on, in frame 2 indices 1, 4, 7, in frame 3
    // indices 0, 3, 6. Each index thus comes up once in three frames.
    for (size_t i = 0; i < list->size(); ++i)
      if ((static_cast<int>(i) + frame) % 3 == 0) {
        (*list)[i]->SetEnabled(true);
        (*list)[i]->SetEnabled(false);
        (*list)[i]->SetEnabled(true);
      }
  }
};

// A screen-like controller: Init -> (play) Show -> Idle (looping) -> (trigger Hide, from anywhere) Hide -> Init.
AnimatorControllerData ScreenController() {
  AnimatorControllerData c;
  c.name = "Screen";
  // No default state is named, so the first one, Init, serves. The fields run name, clip, length
  // in seconds, loop, speed, events, sprite frames and state behaviours. Init has no transition of
  // its own and rests until it is played away or the Hide trigger is set.
  c.states = {
      {"Init", "", 0.5f, false, 1, {}, {}, {}},
      {"Show", "ShowClip", 1.0f, false, 1, {{0.25f, "OnShowHalf"}, {1.0f, "OnShowEnd"}}, {}, {}},
      {"Idle", "", 1.0f, true, 1, {{0.5f, "Tick"}}, {}, {}},
      {"Hide", "", 0.5f, false, 1, {}, {}, {"AnimTestHook"}},
  };
  c.parameters = {{"Hide", AnimatorParameterType::Trigger}, {"Busy", AnimatorParameterType::Bool, false}};
  // The last two fields say whether the transition waits for an exit time, and which. Show and
  // Hide leave after one full run, while the two with a condition go as soon as it holds. An empty
  // source name stands for whatever state is current.
  c.transitions = {
      {"Show", "Idle", {}, true, 1},
      {"Hide", "Init", {}, true, 1},
      {"", "Hide", {{"Hide", AnimatorConditionMode::If}}, false, 1},
      {"Idle", "Show", {{"Busy", AnimatorConditionMode::If}}, false, 1},
  };
  return c;
}

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() { gLog = &log; }
  // The body runs before the members are destroyed, so the pointer is null by the time the log
  // dies. The host is declared first and so goes last; whatever is noted during its teardown is
  // dropped and not written to a dead vector.
  ~AnimTest() override { gLog = nullptr; }
  // 1/64 is exact in binary floating point, so sums of frames carry no rounding: 16 frames are
  // exactly 0.25 s and 64 exactly 1 s. The frame numbers expected below rely on this.
  HeadlessHost host{1.0 / 64.0};
  std::vector<std::string> log;
  std::shared_ptr<AnimatorController> controller = AnimatorController::Create(ScreenController());

  Animator* MakeAnimator(GameObject* go = nullptr) {
    if (!go) go = GameObject::Create("screen");
    go->AddComponent<AnimEventReceiver>();
    auto* a = go->AddComponent<Animator>();
    a->SetController(controller);
    // The listeners capture the bare pointer, which stays valid because it points to string
    // literals.
    for (const char* s : {"Init", "Show", "Idle", "Hide"}) {
      a->AddStateEnterListener(s, [s](Animator&, const AnimatorStateInfo&) { Note(std::string("enter ") + s); });
      a->AddStateExitListener(s, [s](Animator&, const AnimatorStateInfo&) { Note(std::string("exit ") + s); });
    }
    return a;
  }
};

}  // namespace

TEST_F(AnimTest, APlayThatInterruptsAStateLeavesItFirst) {
  Animator* a = MakeAnimator();
  log.clear();
  a->Play("Show", 0, 0);
  host.Step(16);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show");
  a->Play("Hide", -1, 0);  // a screen closing mid-show
  // The old state is left before the new one is entered, and the state's own behaviour hears of
  // the entry before the listener does. "end" is absent because Show was cut off at a quarter of
  // its run.
  EXPECT_EQ(log, (std::vector<std::string>{"exit Init@0", "enter Show@0", "half@16", "exit Show@16",
                                           "hook enter Hide@16", "enter Hide@16"}));
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Hide");
  // Hide runs out and goes back to Init.
  log.clear();
  // Hide lasts 0.5 s, which is 32 frames, so counted from frame 16 it ends in frame 48.
  host.Step(32);
  EXPECT_EQ(log, (std::vector<std::string>{"hook exit Hide@48", "exit Hide@48", "enter Init@48"}));
}

TEST_F(AnimTest, EventsFireAtTheirTimesUnderSpeedTwo) {
  Animator* a = MakeAnimator();
  a->SetSpeed(2);
  log.clear();
  a->Play("Show", 0, 0);
  host.Step(64);
  // Show lasts 0.5 s at speed 2: its events at 0.125 s and 0.5 s; then Idle (a lap of 0.5 s) ticks half way
  // through each lap, the time past Show's end carried over.
  EXPECT_EQ(log, (std::vector<std::string>{"exit Init@0", "enter Show@0", "half@8", "end@32", "exit Show@32",
                                           "enter Idle@32", "tick@48"}));
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
  EXPECT_EQ(info.name, "Idle");
  EXPECT_TRUE(info.IsName("Idle"));
  // The 32 frames left after Show are 0.5 s, doubled by the speed to one full lap of Idle.
  EXPECT_NEAR(info.normalizedTime, 1.0f, 1e-5) << "a looping state goes on counting";
  // The reported length is the state's own and is not halved by the speed.
  EXPECT_FLOAT_EQ(info.length, 1);
  EXPECT_TRUE(info.loop);
}

TEST_F(AnimTest, OneLongFrameFiresEveryEventItPasses) {
  Animator* a = MakeAnimator();
  a->Play("Idle", 0, 0);
  log.clear();
  // The state time runs 0.3, 0.6, 0.9, 1.2, 1.5, 1.8. The second step passes 0.5 and the fifth
  // reaches 1.5, half way through the second lap.
  host.StepWithDelta(0.3);
  host.StepWithDelta(0.3);
  host.StepWithDelta(0.3);
  host.StepWithDelta(0.3);
  host.StepWithDelta(0.3);
  host.StepWithDelta(0.3);  // 1.8 s: ticks at 0.5 and 1.5
  EXPECT_EQ(log, (std::vector<std::string>{"tick@2", "tick@5"}));
}

TEST_F(AnimTest, TriggersAndBoolsDriveTransitions) {
  Animator* a = MakeAnimator();
  a->Play("Idle", 0, 0);
  a->SetBool("Busy", true);
  EXPECT_TRUE(a->GetBool("Busy"));
  // One frame is enough, since this transition has no exit time to wait for.
  host.Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show");
  a->SetBool("Busy", false);
  // A trigger is used up by the transition it fires.
  a->SetTrigger("Hide");
  host.Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Hide");
  // Hide takes 32 of these frames and Init the other 8. A trigger still set would have thrown Init
  // back into Hide by then.
  host.Step(40);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init") << "the trigger did not fire twice";
  // A reset trigger fires nothing.
  a->SetTrigger("Hide");
  a->ResetTrigger("Hide");
  host.Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
  // Unknown names change nothing.
  a->SetTrigger("Nope");
  a->SetBool("Hide", true);  // a trigger, not a bool
  a->Play("Nope");
  a->Play("Idle", 3);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
  EXPECT_FALSE(a->HasParameter("Nope"));
  EXPECT_TRUE(a->HasState(0, "Hide"));
}

TEST_F(AnimTest, PlayFromANormalizedTimeAndKeepTime) {
  Animator* a = MakeAnimator();
  log.clear();
  a->Play("Show", 0, 0.5f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
  // Half of Show's 64 frames remain, so its end falls in frame 32. The event at 0.25 lies before
  // the starting point and is skipped.
  host.Step(32);
  EXPECT_EQ(log, (std::vector<std::string>{"exit Init@0", "enter Show@0", "end@32", "exit Show@32", "enter Idle@32"}))
      << "events before the start time do not fire";
  log.clear();
  a->Play("Idle");  // already playing: goes on
  EXPECT_TRUE(log.empty());
  a->Play("Idle", 0, 0);  // explicit time: replays
  EXPECT_EQ(log, (std::vector<std::string>{"exit Idle@32", "enter Idle@32"}));
  // The current state's name, tested without a copy; only layer 0 exists.
  EXPECT_TRUE(a->IsCurrentState(0, "Idle"));
  // Layer -1 is accepted as the one layer there is.
  EXPECT_TRUE(a->IsCurrentState(-1, "Idle"));
  EXPECT_FALSE(a->IsCurrentState(0, "Show"));
  EXPECT_FALSE(a->IsCurrentState(1, "Idle"));
}

TEST_F(AnimTest, ExitCallbackThatPlaysElsewhereWins) {
  Animator* a = MakeAnimator();
  a->Play("Idle", 0, 0);
  // Added after the fixture's own exit listener, so "exit Idle" is already logged when this one
  // plays Init from within the exit.
  int id = a->AddStateExitListener("Idle", [](Animator& an, const AnimatorStateInfo&) { an.Play("Init", 0, 0); });
  log.clear();
  a->Play("Show", 0, 0);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
  // The inner Play leaves Idle no second time, though it starts while Idle is being left, and the
  // outer Play gives up its target once it finds that another was chosen.
  EXPECT_EQ(log, (std::vector<std::string>{"exit Idle@0", "enter Init@0"})) << "Show was never entered";
  a->RemoveStateListener(id);
}

TEST_F(AnimTest, DeactivationResetsToTheDefaultStateWhateverTheComponentOrder) {
  // A component before the animator plays it when its object is activated (as screens do).
  struct Opener : Behaviour {
    Animator* anim = nullptr;
    void OnEnable() override {
      if (anim) anim->Play("Show", 0, 0);
    }
  };
  auto* go = GameObject::Create("screen");
  // Added before the animator, so on activation its OnEnable plays an animator that has not yet
  // been enabled itself. Here `anim` is still null, so adding the component plays nothing.
  auto* opener = go->AddComponent<Opener>();
  Animator* a = MakeAnimator(go);
  opener->anim = a;
  a->Play("Idle", 0, 0);
  a->SetBool("Busy", false);
  go->SetActive(false);
  log.clear();
  go->SetActive(true);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show");
  EXPECT_EQ(log, (std::vector<std::string>{"enter Init@0", "exit Init@0", "enter Show@0"}))
      << "no exit of Idle on deactivation; the default state is entered, then left for the play";
  // keepAnimatorStateOnDisable keeps the state over a deactivation.
  a->SetKeepAnimatorStateOnDisable(true);
  // Without this the opener would play Show again on activation, and the check could not tell a
  // kept state from a replayed one.
  opener->anim = nullptr;
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show");
}

TEST_F(AnimTest, DisabledAnimatorKeepsItsStateAndUnscaledModeRunsWhilePaused) {
  Animator* a = MakeAnimator();
  a->Play("Show", 0, 0);
  host.Step(16);
  a->SetEnabled(false);
  // These 64 frames would carry Show past its end if a disabled animator still advanced; the time
  // has to stay at the 0.25 reached before.
  host.Step(64);
  a->SetEnabled(true);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  Time::SetTimeScale(0);
  host.Step(16);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  // The time scale is still 0, so these 16 frames count only in unscaled time, adding 0.25 to the
  // 0.25 already reached.
  host.Step(16);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimTest, RebindEvaluateClipsAndTestHooks) {
  Animator* a = MakeAnimator();
  a->Play("Idle", 0, 0);
  a->SetBool("Busy", true);
  log.clear();
  a->Rebind();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
  EXPECT_FALSE(a->GetBool("Busy"));
  EXPECT_TRUE(log.empty()) << "rebinding is quiet";
  // Advances by no time but delivers the entry into the default state, which Rebind had left
  // unannounced.
  a->Evaluate(0);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Init@0"}));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0);

  // There is one clip per state, in the order of the states. A state that names no clip lends its
  // own name, hence "Hide" at index 3.
  auto clips = a->animationClips();
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[1].name, "ShowClip");
  EXPECT_FLOAT_EQ(clips[1].length, 1);
  EXPECT_EQ(clips[3].name, "Hide");
  EXPECT_FLOAT_EQ(clips[3].length, 0.5f);

  // Tests can end a state at once (its remaining events and end transition run) and fire events by name.
  a->Play("Show", 0, 0);
  log.clear();
  a->FinishCurrentState();
  // All of it happens inside the call, with no frame stepped, so the stamps stay at 0.
  EXPECT_EQ(log, (std::vector<std::string>{"half@0", "end@0", "exit Show@0", "enter Idle@0"}));
  // The result counts the receivers reached: one component has registered "Tick", and none
  // "Unheard".
  EXPECT_EQ(a->FireEvent("Tick"), 1);
  EXPECT_EQ(a->FireEvent("Unheard"), 0);
  auto* hook = a->GetBehaviour<AnimTestHook>();
  ASSERT_NE(hook, nullptr);
  // The hook exists before Hide has ever been entered, so it can be fetched while it has no
  // updates yet.
  EXPECT_EQ(hook->updates, 0);
  a->SetTrigger("Hide");
  host.Step(4);
  // The first of the four frames both takes the transition and updates Hide; otherwise the count
  // would be 3.
  EXPECT_EQ(hook->updates, 4);
}

TEST_F(AnimTest, EachAnimatorHasItsOwnStateBehaviours) {
  Animator* a = MakeAnimator();
  Animator* b = MakeAnimator();
  ASSERT_NE(a->GetBehaviour<AnimTestHook>(), nullptr);
  // Both animators were given the same controller object, yet each has its own hook, so state kept
  // in a behaviour is not shared between figures.
  EXPECT_NE(a->GetBehaviour<AnimTestHook>(), b->GetBehaviour<AnimTestHook>());
}

TEST_F(AnimTest, EveryBehaviourOfTheStateIsUpdatedEachFrameUntilOneReplacesTheController) {
  AnimatorControllerData data;
  data.name = "Swap";
  data.states = {{"Loop", "", 1.0f, true, 1, {}, {}, {"AnimSwapHook", "AnimSwapHook", "AnimSwapHook"}}};
  auto* go = GameObject::Create("swapper");
  auto* a = go->AddComponent<Animator>();
  a->SetController(AnimatorController::Create(data));
  // The tally is static and would otherwise carry over from an earlier use.
  AnimSwapHook::updates = 0;
  host.Step(4);
  EXPECT_EQ(AnimSwapHook::updates % 3, 0);
  const int before = AnimSwapHook::updates;
  // Nine is three full rounds of the three hooks, which allows for one of the four frames passing
  // without an update.
  EXPECT_GE(before, 9);

  AnimSwapHook::next = controller;
  host.Step();
  // The first hook makes the swap and the other two are skipped, so the tally grows by 1 and not
  // by 3.
  EXPECT_EQ(AnimSwapHook::updates, before + 1) << "the rest of the old list is not updated";
  EXPECT_EQ(a->GetBehaviour<AnimSwapHook>(), nullptr);
  host.Step(4);
  EXPECT_EQ(AnimSwapHook::updates, before + 1);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
}

TEST_F(AnimTest, CullCompletelyStandsStillOutOfView) {
  // The camera looks at the origin, where the figure's sprite is in view; moving the figure to x =
  // 100 later takes it out.
  auto* camGo = GameObject::Create("cam");
  camGo->transform()->SetPosition({0, 0, -10});
  camGo->AddComponent<Camera>()->SetPixelSize(100, 100);
  auto* go = GameObject::Create("figure");
  go->AddComponent<SpriteRenderer>()->SetSprite(std::make_shared<Sprite>("s", SpriteRect{0, 0, 100, 100}));
  Animator* a = MakeAnimator(go);
  a->SetCullingMode(AnimatorCullingMode::CullCompletely);
  a->Play("Show", 0, 0);
  host.Step(8);
  // Eight frames of a state that lasts one second are 8/64, or 0.125. The next eight add nothing
  // while the figure is out of view, and the last eight add 0.125 again.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.125f);
  go->transform()->SetPosition({100, 0, 0});
  host.Step(8);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.125f);
  a->SetCullingMode(AnimatorCullingMode::AlwaysAnimate);
  host.Step(8);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  EXPECT_EQ(static_cast<int>(AnimatorCullingMode::CullCompletely), 2);
}

TEST_F(AnimTest, SpriteFramesFollowTheStateTime) {
  auto s1 = std::make_shared<Sprite>("walk_1", SpriteRect{});
  auto s2 = std::make_shared<Sprite>("walk_2", SpriteRect{});
  AnimatorControllerData data;
  // The sprite times are fractions of the state: 0.5 of a 0.5 s lap is 0.25 s, so the second
  // sprite comes up in frame 16.
  data.states = {{"Walk", "", 0.5f, true, 1, {}, {{0, s1}, {0.5f, s2}}, {}}};
  auto* go = GameObject::Create("walker");
  auto* sr = go->AddComponent<SpriteRenderer>();
  auto* a = go->AddComponent<Animator>();
  a->SetController(AnimatorController::Create(data));
  // The first sprite is shown as soon as the controller is set, before a frame has run.
  EXPECT_EQ(sr->sprite(), s1);
  host.Step(16);
  EXPECT_EQ(sr->sprite(), s2);
  // This lands exactly on the end of the lap, 32 frames in. It still counts as the lap's end; the
  // wrap to the first sprite shows one frame later.
  host.Step(16);
  EXPECT_EQ(sr->sprite(), s2) << "the end of a lap shows the last frame";
  host.Step(1);
  EXPECT_EQ(sr->sprite(), s1);
}

// A fold as a dropdown has it: "Open" shows the list and grows it, "Close" shrinks it and hides it at its end.
TEST_F(AnimTest, CurvesMoveTheirObjectsOverTheStateTimeAndRestWithTheState) {
  using P = AnimatedProperty;
  // A curve with a single key has the same value throughout, so the object is on for the whole
  // state.
  const AnimationCurve shown(std::vector<Keyframe>{{0, 1}});
  // Holds 1 until just before the end and drops to 0 there, so the list stays visible while it
  // shrinks.
  const AnimationCurve hiddenAtEnd(std::vector<Keyframe>{{0, 1}, {0.99f, 1}, {1, 0}});
  AnimatorControllerData data;
  // "Missing/Child" matches no object under the animator; the other curves of the state have to
  // work regardless.
  data.states = {{"Idle"},
                 {"Open", "", 0.5f, false, 1, {}, {}, {},
                  {{"List", P::Active, shown}, {"List", P::LocalScaleY, AnimationCurve::Linear(0, 0, 1, 1)},
                   {"Missing/Child", P::LocalScaleX, shown}}},
                 {"Close", "", 0.5f, false, 1, {}, {}, {},
                  {{"List", P::LocalScaleY, AnimationCurve::Linear(0, 1, 1, 0)}, {"List", P::Active, hiddenAtEnd},
                   {"", P::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 10)}}}};
  auto* go = GameObject::Create("dropdown");
  GameObject* list = GameObject::Create("List", go->transform());
  list->SetActive(false);
  auto* a = go->AddComponent<Animator>();
  a->SetController(AnimatorController::Create(data));
  host.Step(2);
  EXPECT_FALSE(list->activeSelf()) << "the default state has no curves: the list stays as laid out";

  a->Play("Open", 0, 0);
  EXPECT_TRUE(list->activeSelf()) << "applied as the state starts";
  // The linear curve starts at 0, so the list is switched on with no height and does not flash at
  // full size.
  EXPECT_FLOAT_EQ(list->transform()->localScale().y, 0);
  host.Step(16);
  EXPECT_NEAR(list->transform()->localScale().y, 0.5f, 0.01f);
  // With the 16 before, this makes 36 frames, past the 32 that Open lasts, so the curve has
  // reached its final value.
  host.Step(20);
  EXPECT_FLOAT_EQ(list->transform()->localScale().y, 1);
  // At rest the curves are not applied again.
  list->transform()->SetLocalScale({1, 2, 1});
  host.Step(3);
  EXPECT_FLOAT_EQ(list->transform()->localScale().y, 2);

  a->Play("Close", 0, 0);
  host.Step(16);
  EXPECT_TRUE(list->activeSelf());
  EXPECT_NEAR(list->transform()->localScale().y, 0.5f, 0.01f);
  // Half way through a curve from 0 to 10.
  EXPECT_NEAR(go->transform()->localPosition().x, 5, 0.2f) << "an empty path is the animator's own object";
  host.Step(20);
  EXPECT_FALSE(list->activeSelf());
  EXPECT_FLOAT_EQ(list->transform()->localScale().y, 0);
}

TEST(AnimController, FaultyDataIsLeftOut) {
  AnimatorControllerData d;
  d.defaultState = "Missing";
  d.states = {{"A"}, {"B"}, {"A"}};
  d.parameters = {{"p", AnimatorParameterType::Bool}};
  // Three of the four are dropped: the first leads to an unknown state, the second tests an
  // unknown parameter, and the third has neither a condition nor an exit time. Only the one
  // testing "p" stays.
  d.transitions = {
      {"A", "Z", {}, true, 1}, {"A", "B", {{"q"}}, false, 1}, {"A", "B", {}, false, 1}, {"A", "B", {{"p"}}, false, 1}};
  auto c = AnimatorController::Create(d);
  EXPECT_EQ(c->states().size(), 2u);
  // The named default does not exist, so the first state takes its place. The second "A" is
  // dropped as a duplicate, which leaves two states.
  EXPECT_EQ(c->defaultState(), 0);
  EXPECT_EQ(c->states()[0].transitions.size(), 1u);
}

TEST_F(AnimTest, AnAnimatorWithoutAControllerDoesNothing) {
  auto* a = GameObject::Create("bare")->AddComponent<Animator>();
  a->Play("Show");
  a->SetTrigger("Hide");
  a->Evaluate(1);
  a->FinishCurrentState();
  host.Step(2);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "");
  // The name reported is empty, but that means no state at all, so an empty name must not match.
  EXPECT_FALSE(a->IsCurrentState(0, ""));
  EXPECT_FALSE(a->ShouldAnimate());
}

TEST_F(AnimTest, AnEventThatDestroysItsAnimatorStopsCleanly) {
  Animator* a = MakeAnimator();
  // This runs inside the animator's own update, when Show ends in frame 64 and Idle is entered.
  // From then on `a` dangles, so nothing may be read through it afterwards.
  a->AddStateEnterListener("Idle", [](Animator& an, const AnimatorStateInfo&) { DestroyImmediate(an.gameObject()); });
  a->Play("Show", 0, 0);
  host.Step(70);  // ASan would catch a touch of the freed animator
  SUCCEED();
}

// --- Particles ---

TEST_F(AnimTest, ParticlesPlayStopClearAndTime) {
  auto* go = GameObject::Create("fx");
  auto* ps = go->AddComponent<ParticleSystem>();
  EXPECT_TRUE(go->GetComponent<ParticleSystemRenderer>()) << "a renderer comes with it";
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  ps->duration = 1;
  ps->loop = false;
  ps->startLifetime = 0.5f;
  auto* child = GameObject::Create("sparks", go->transform())->AddComponent<ParticleSystem>();
  child->playOnAwake = false;
  // The flag set above comes too late, since a system starts playing as it is added; the child has
  // to be stopped and emptied by hand.
  child->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  host.Step(32);
  EXPECT_FLOAT_EQ(ps->time(), 0.5f);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->HasLiveParticles()) << "its particles live on";
  // Lifetimes are 0.5 s, or 32 frames, so the last particles emitted are gone after 33.
  host.Step(33);
  EXPECT_FALSE(ps->HasLiveParticles());
  ps->Play();  // with children
  EXPECT_TRUE(child->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0);
  host.Step(64);
  EXPECT_FALSE(ps->isEmitting()) << "a single run stops emitting at its duration";
  // Playing outlasts emitting: the system counts as playing until its last particle has died,
  // which the 33 frames below allow for.
  EXPECT_TRUE(ps->isPlaying());
  host.Step(33);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play(false);
  ps->Clear();
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  host.Step(10);
  EXPECT_FLOAT_EQ(ps->time(), 0);
  // Resumes from the pause at time 0, so 16 frames later the time is 0.25.
  ps->Play(false);
  host.Step(16);
  EXPECT_FLOAT_EQ(ps->time(), 0.25f);
  go->SetActive(false);
  EXPECT_FALSE(ps->HasLiveParticles(false));
  auto* r = go->GetComponent<ParticleSystemRenderer>();
  r->SetSortingOrder(188);
  EXPECT_EQ(r->sortingOrder(), 188);
}

// Throttled figures switch their animators on for single frames, from Update, hundreds at a time.
TEST_F(AnimTest, AnAnimatorSwitchedOnInAFrameIsAdvancedOnceInIt) {
  AnimatorControllerData data;
  data.name = "Loop";
  data.states = {{"Loop", "", 1.0f, true, 1, {}, {}, {}}};
  auto loop = AnimatorController::Create(data);
  std::vector<Animator*> animators;
  for (int i = 0; i < 300; ++i) {
    auto* a = GameObject::Create("Figure" + std::to_string(i))->AddComponent<Animator>();
    a->SetController(loop);
    a->SetEnabled(false);
    animators.push_back(a);
  }
  // Frame f switches on every animator i with (i + f) % 3 == 0, twice (on, off, on) in the frame's Update, and
  // the end of the frame switches them off again.
  auto* toggler = GameObject::Create("Toggler")->AddComponent<FrameToggler>();
  toggler->list = &animators;
  std::vector<int> onFrames(animators.size(), 0);
  // The hook counts before it switches off, so it sees which animators were on in this frame. It
  // refers to locals of this test, so no frame may be stepped once the test body has returned.
  host.engine().AddPhaseHook(Phase::EndOfFrame, [&] {
    for (size_t i = 0; i < animators.size(); ++i) {
      if (animators[i]->enabled()) ++onFrames[i];
      animators[i]->SetEnabled(false);
    }
  });
  host.Step(90);
  for (size_t i = 0; i < animators.size(); ++i) {
    // Each index comes up in every third of the 90 frames, which makes 30. An animator advanced
    // twice per frame, once for each switching on, would read 60/64 and not 30/64.
    ASSERT_EQ(onFrames[i], 30) << i;
    EXPECT_NEAR(animators[i]->GetCurrentAnimatorStateInfo().normalizedTime, 30.0 / 64, 1e-5) << i;
  }
}

TEST_F(AnimTest, ALoneClipHoldsTheControllerUntilItsGraphStops) {
  Animator* a = MakeAnimator();
  host.Step(1);
  // Idle at a quarter is the state set aside when the clip starts; both its name and its time are
  // checked once the clip stops.
  a->Play("Idle", 0, 0.25f);
  log.clear();
  // "ShowClip" is the clip of "Show"; playing it alone keeps "Show" past its end, where it would go to "Idle".
  const int graph = a->PlayClip("ShowClip");
  EXPECT_NE(graph, 0);
  EXPECT_TRUE(a->IsPlayingClip());
  host.Step(64 * 3);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show");
  EXPECT_EQ(log.front(), "exit Idle@1");
  // The trigger is not used up while the clip plays. It stays set and fires in the first frame
  // after the clip has been stopped, which is why Hide is reached below.
  a->SetTrigger("Hide");
  host.Step(4);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Show") << "no transition while it plays alone";

  a->StopClip(graph + 1);
  EXPECT_TRUE(a->IsPlayingClip()) << "an unknown handle stops nothing";
  a->StopClip(graph);
  EXPECT_FALSE(a->IsPlayingClip());
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Idle") << "the state it took the place of is back";
  // Idle's time stood still during the three seconds of the clip.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4);
  host.Step(1);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Hide") << "the controller runs on";

  // A clip the controller lacks plays nothing; after a deactivation nothing is put back.
  EXPECT_EQ(a->PlayClip("NoSuchClip"), 0);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Hide");
  // Idle names no clip, so it is found by the state's own name.
  const int again = a->PlayClip("Idle");
  a->gameObject()->SetActive(false);
  // The handle is stale by now, as the deactivation ended the clip; stopping it must not bring
  // Hide back.
  a->StopClip(again);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
  EXPECT_FALSE(a->IsPlayingClip());
}
