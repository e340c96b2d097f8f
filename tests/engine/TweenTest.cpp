/*
 * Drives the tween library frame by frame through a headless engine and compares values, callback
 * order and handle state with results worked out by hand. Apart from the ease lookup test and the
 * engine lifetime test, the tests use a fixture that offers one float, value, for tweens to read
 * and write. The usual pattern is to build a tween, step a counted number of frames, then check.
 * At 64 frames a second, 0.25 s is 16 frames. Single tweens come first, then sequences, then
 * coroutines, delayed calls and engine shutdown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

using namespace engine;

namespace {

// Frames of 1/64 s, so times add up exactly.
constexpr double kDt = 1.0 / 64.0;

// Each test gets a fresh fixture, so a new engine and value = 0. The lambdas in FloatTo capture
// the fixture, so the tweens it makes in one test all write the same value. Two that run at once
// overwrite each other, so let one finish or kill it before reading a second.
class TweenTest : public ::testing::Test {
 protected:
  HeadlessHost host{kDt};
  float value = 0;
  Tween FloatTo(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  void Frames(int n) { host.Step(n); }
};

constexpr float kPi = std::numbers::pi_v<float>;

// Closed forms written out separately from the library's code.
float BounceOutRef(float t) {
  // Four parabolas of the same steepness, each with its own centre and floor. For t = 0.5 the
  // second applies: 7.5625 × (0.5 - 0.5455)² + 0.75 = 0.765625.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) return 7.5625f * std::pow(t - 1.5f / 2.75f, 2.0f) + 0.75f;
  if (t < 2.5f / 2.75f) return 7.5625f * std::pow(t - 2.25f / 2.75f, 2.0f) + 0.9375f;
  return 7.5625f * std::pow(t - 2.625f / 2.75f, 2.0f) + 0.984375f;
}

float Reference(Ease e, float t) {
  const float s = 1.70158f;
  // Builds an in-out ease from its ease-in form: f squeezed into the first half, then its mirror
  // image. For the square, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  auto inOut = [t](auto f) { return t < 0.5f ? f(2 * t) / 2 : 1 - f(2 - 2 * t) / 2; };
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return inOut([](float x) { return 1 - std::cos(x * kPi / 2); });
    case Ease::InQuad:
      return std::pow(t, 2.0f);
    case Ease::OutQuad:
    case Ease::Unset:
      return 1 - std::pow(1 - t, 2.0f);
    case Ease::InOutQuad:
      return inOut([](float x) { return std::pow(x, 2.0f); });
    case Ease::InCubic:
      return std::pow(t, 3.0f);
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return inOut([](float x) { return std::pow(x, 3.0f); });
    case Ease::InQuart:
      return std::pow(t, 4.0f);
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return inOut([](float x) { return std::pow(x, 4.0f); });
    case Ease::InQuint:
      return std::pow(t, 5.0f);
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return inOut([](float x) { return std::pow(x, 5.0f); });
    case Ease::InExpo:
      return std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return inOut([](float x) { return std::pow(2.0f, 10 * (x - 1)); });
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (1 - t) * (1 - t));
    case Ease::InOutCirc:
      return inOut([](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack:
      return 1 - (1 - t) * (1 - t) * ((s + 1) * (1 - t) - s);
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      return inOut([s2](float x) { return x * x * ((s2 + 1) * x - s2); });
    }
    case Ease::InElastic: {
      // amplitude 1.70158 > 1: phase asin(1/a)
      float p = 0.3f, a = s, sig = p / (2 * kPi) * std::asin(1 / a);
      return -a * std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - sig) * 2 * kPi / p);
    }
    case Ease::OutElastic: {
      // The phase shift makes the sine start at -1/a, so the curve gives 1 + a × (-1/a) = 0 at t =
      // 0.
      float p = 0.3f, a = s, sig = p / (2 * kPi) * std::asin(1 / a);
      return 1 + a * std::pow(2.0f, -10 * t) * std::sin((t - sig) * 2 * kPi / p);
    }
    case Ease::InBounce:
      return 1 - BounceOutRef(1 - t);
    case Ease::OutBounce:
      return BounceOutRef(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - BounceOutRef(1 - 2 * t)) / 2 : (1 + BounceOutRef(2 * t - 1)) / 2;
    default:
      // NaN is never near a number, so an ease without a formula here shows up as a failed check.
      return NAN;
  }
}

}  // namespace

// A tween of 0 -> 10 over 1 s, read at chosen frames, against the closed form of each ease.
TEST_F(TweenTest, EasedValuesAtChosenFramesFollowTheClosedForms) {
  const Ease eases[] = {Ease::Linear,     Ease::InSine,     Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
                        Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
                        Ease::InQuart,    Ease::OutQuart,   Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,
                        Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,    Ease::InOutExpo, Ease::InCirc,
                        Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,     Ease::OutBack,   Ease::InOutBack,
                        Ease::InElastic,  Ease::OutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce,
                        Ease::Unset};
  // Counted from the tween's start. The variable at holds how many have been stepped, so each pass
  // steps only the difference: 8, 8, 13, 3, 13, 12, and 7 more reach frame 64.
  const int frames[] = {8, 16, 29, 32, 45, 57};  // of 64
  for (Ease e : eases) {
    value = 0;
    FloatTo(10, 1).SetEase(e);
    int at = 0;
    for (int f : frames) {
      Frames(f - at);
      at = f;
      float t = static_cast<float>(f) / 64.0f;
      EXPECT_NEAR(value, 10 * Reference(e, t), 1e-3) << EaseName(e) << " at t=" << t;
    }
    Frames(64 - at);
    // The end is compared with 10 itself because a closed form may miss it slightly: OutExpo gives
    // 1 - 2^-10 at t = 1, about 9.99 after scaling.
    EXPECT_FLOAT_EQ(value, 10) << EaseName(e) << " ends on its end value";
  }
}

TEST(TweenEase, NumbersNamesAndFlashForms) {
  EXPECT_EQ(EaseFromNumber(11), Ease::InQuart);
  EXPECT_EQ(EaseFromNumber(12), Ease::OutQuart);
  EXPECT_EQ(EaseFromNumber(17), Ease::InExpo);
  EXPECT_EQ(EaseFromNumber(18), Ease::OutExpo);
  EXPECT_EQ(EaseFromNumber(35), Ease::InOutFlash);
  EXPECT_FALSE(EaseFromNumber(38).has_value());
  EXPECT_FALSE(EaseFromNumber(-1).has_value());
  EXPECT_EQ(EaseFromName("OutQuint"), Ease::OutQuint);
  EXPECT_EQ(EaseFromName("InOutFlash"), Ease::InOutFlash);
  EXPECT_FALSE(EaseFromName("outquint").has_value());
  for (int i = 0; i <= 37; ++i) EXPECT_EQ(EaseFromName(EaseName(*EaseFromNumber(i))), EaseFromNumber(i));

  // Three linear flashes: up, down, up.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 6, 3, 0), 0.5f, 1e-5);
  // Each of the three flashes takes a third of the time, so t = 1/3 is the top of the first and t
  // = 0.5 is halfway down the second.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3, 3, 0), 1.0f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3, 0), 0.5f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 3, 0), 1.0f, 1e-5);
  // An even count ends back at the start; shaped flashes.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 2, 0), 0.0f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::InFlash, 0.25f, 2, 0), 0.25f, 1e-5);   // s = 0.5 rising: s²
  EXPECT_NEAR(Evaluate(Ease::OutFlash, 0.75f, 2, 0), 0.25f, 1e-5);  // s = 0.5 falling: 1 - (1 - (1-s)²)
  EXPECT_NEAR(Evaluate(Ease::InOutFlash, 0.125f, 1, 0), 0.03125f, 1e-5);
  // A positive period draws the flashes toward the end value.
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3, 1), 0.5f + 0.5f * 0.5f, 1e-5);
  // The plain flash gives 0.5 here. Period 1 closes half of the gap to the end value, 0.75, and
  // period -1 halves the value, 0.25.
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3, -1), 0.5f * 0.5f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.0f, 3, -1), 0.0f, 1e-5);
}

TEST_F(TweenTest, AuthoredCurveAndCustomFunctionEase) {
  FloatTo(10, 1).SetEase(AnimationCurve::Linear(0, 0, 1, 1));
  Frames(16);
  EXPECT_NEAR(value, 2.5f, 1e-4);
  // Without this the curve tween, only a quarter done, would go on writing value alongside the
  // next one. The reset matters too, as both checks expect the same 2.5.
  Tweens::KillAll();
  value = 0;
  FloatTo(10, 1).SetEase([](float t) { return t * t; });
  Frames(32);
  EXPECT_NEAR(value, 2.5f, 1e-4);
}

TEST_F(TweenTest, DelayStartAndCompletionCallbacksAndAutoKill) {
  std::vector<std::string> log;
  // The delay takes 16 frames and the motion 32. Start fires on frame 17, the first with time past
  // the delay, and completion on frame 48 = 16 + 32, followed by the kill callback.
  Tween t = FloatTo(4, 0.5f)
                .SetEase(Ease::Linear)
                .SetDelay(0.25f)
                .OnStart([&] { log.push_back("start@" + std::to_string(Time::frameCount())); })
                .OnComplete([&] { log.push_back("complete@" + std::to_string(Time::frameCount())); })
                .OnKill([&] { log.push_back("kill"); });
  Frames(16);
  EXPECT_EQ(value, 0) << "still in its delay";
  EXPECT_TRUE(log.empty());
  Frames(16);
  EXPECT_FLOAT_EQ(value, 2);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "start@17");
  Frames(16);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"start@17", "complete@48", "kill"}));
  EXPECT_FALSE(t.IsActive());
  // Operations on a dead handle do nothing.
  t.Restart();
  t.SetEase(Ease::InQuad).OnComplete([&] { log.push_back("never"); });
  Frames(40);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenUntilKilled) {
  // Without auto-kill the tween stays after its 16 frames, complete but not playing, so Restart
  // can run it again. Restart puts value back to 0 at once, before a frame is stepped.
  Tween t = FloatTo(1, 0.25f).SetAutoKill(false);
  Frames(20);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  EXPECT_EQ(value, 0);
  Frames(16);
  EXPECT_FLOAT_EQ(value, 1);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
  // A behaviour that starts a tween in its Update; the Tweens phase of that frame leaves it alone.
  struct Starter : Behaviour {
    float* out = nullptr;
    bool done = false;
    void Update() override {
      // Update runs each frame, so without this guard a new tween would start every time.
      if (done) return;
      done = true;
      Tweens::To([this] { return *out; }, [this](float v) { *out = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    }
  };
  auto* go = GameObject::Create("starter");
  go->AddComponent<Starter>()->out = &value;
  Frames(1);
  EXPECT_EQ(value, 0);
  // These 32 frames give exactly 0.5; had the tween also moved in the frame that made it, value
  // would be 33/64.
  Frames(32);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  // A 0 -> 8 linear tween of 0.5 s, 3 loops, read 0.125 s into each loop and at the end.
  struct Case {
    LoopType type;
    float loop0, loop1, loop2, end;
  } cases[] = {
      {LoopType::Restart, 2, 2, 2, 8},
      {LoopType::Yoyo, 2, 6, 2, 8},
      {LoopType::Incremental, 2, 10, 18, 24},
  };
  // A quarter of a loop covers 2 of the 8. On the second loop Yoyo runs back from 8, giving 6, and
  // Incremental adds the 8 already gained, giving 10. The reads fall on frames 8, 40 and 72, and
  // 96 = 3 × 32 is the end.
  for (auto& c : cases) {
    value = 0;
    int steps = 0;
    Tween t = FloatTo(8, 0.5f).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
    Frames(8);
    EXPECT_FLOAT_EQ(value, c.loop0) << int(c.type);
    Frames(32);
    EXPECT_FLOAT_EQ(value, c.loop1) << int(c.type);
    Frames(32);
    EXPECT_FLOAT_EQ(value, c.loop2) << int(c.type);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t.CompletedLoops(), 2);
    Frames(24);
    EXPECT_FLOAT_EQ(value, c.end) << int(c.type);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, YoyoEndsWhereItStartedOnAnEvenCountAndForeverNeverCompletes) {
  // Sixteen frames go out and sixteen back, so the tween ends on frame 32 and leaves value free
  // for the next one.
  FloatTo(8, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 4);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 8);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 4);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 0);

  value = 0;
  int completes = 0, steps = 0;
  Tween forever = FloatTo(1, 0.25f).SetLoops(-1).OnComplete([&] { ++completes; }).OnStepComplete([&] { ++steps; });
  // 192 frames at 16 a loop make 12 steps.
  Frames(64 * 3);
  EXPECT_EQ(steps, 12);
  forever.Complete();  // nothing for a tween that loops forever
  EXPECT_TRUE(forever.IsPlaying());
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(std::isinf(forever.Duration()));
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  std::vector<std::string> log;
  float a = 0, b = 0;
  Tween ta = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .OnComplete([&] { log.push_back("a complete"); })
                 .OnKill([&] { log.push_back("a kill"); });
  Tween tb = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .OnComplete([&] { log.push_back("b complete"); })
                 .OnKill([&] { log.push_back("b kill"); });
  Frames(16);
  // Both values stand at 2.5 here. Plain Kill leaves the value and fires only the kill callback;
  // Kill(true) first writes the end value and fires completion, then the kill callback.
  ta.Kill();
  tb.Kill(true);
  EXPECT_FLOAT_EQ(a, 2.5f) << "killed where it was";
  EXPECT_FLOAT_EQ(b, 10) << "sent to its end";
  EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
  Frames(64);
  EXPECT_FLOAT_EQ(a, 2.5f);
}

TEST_F(TweenTest, OnlyAnUnscaledTweenSurvivesAPausedTimeScale) {
  float scaled = 0, unscaled = 0;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time, so it covers half of its 32 frames while the
  // engine's time stands still.
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(0);
  Frames(16);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  Frames(16);
  EXPECT_FLOAT_EQ(unscaled, 1);
  // The scaled tween now starts from 0 without catching up on the 32 stopped frames.
  Time::SetTimeScale(1);
  Frames(16);
  EXPECT_FLOAT_EQ(scaled, 0.5f);
  // The tween's own speed and the library's.
  value = 0;
  // The two speeds multiply: 2 × 0.5 = 1, so 16 frames cover a quarter of the second.
  FloatTo(1, 1).SetEase(Ease::Linear).SetTimeScale(2);
  Tweens::SetTimeScale(0.5f);
  Frames(16);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
  auto* go = GameObject::Create("mover");
  Transform* t = go->transform();
  // Counts updates and the kill callback together, so the single extra call expected at the end
  // also shows that no kill callback fires when the target goes away.
  int callbacks = 0;
  Tween move =
      TweenMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
  Frames(16);
  EXPECT_NEAR(t->position().x, 2.5f, 1e-5);
  int before = callbacks;
  // The object lives until the end of the next frame, so the tween still updates once more. After
  // that t points to freed memory, and the checks use only the handle and the counter.
  Destroy(go);
  Frames(1);  // destroyed at the end of this frame
  Frames(4);  // ASan would catch any touch of the freed transform
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(callbacks, before + 1) << "the update of the frame it was destroyed in, then nothing";
}

TEST_F(TweenTest, KillByTargetAndById) {
  auto* go = GameObject::Create("a");
  auto* other = GameObject::Create("b");
  // m1 and m2 share a target, go's transform, while m3 has the other one. No frame is stepped in
  // this test, so the kills work on tweens that have not yet run.
  Tween m1 = TweenMoveX(go->transform(), 5, 1);
  Tween m2 = TweenScale(go->transform(), 2, 1);
  Tween m3 = TweenScale(other->transform(), 2, 1);
  Tween byId = FloatTo(3, 1).SetId("panel");
  Tween byNumber = FloatTo(3, 1).SetId(7);
  EXPECT_TRUE(Tweens::IsTweeningTarget(go->transform()));
  EXPECT_EQ(Tweens::KillTarget(go->transform()), 2);
  EXPECT_FALSE(m1.IsActive());
  EXPECT_FALSE(m2.IsActive());
  EXPECT_TRUE(m3.IsActive());
  EXPECT_EQ(Tweens::TweensById("panel").size(), 1u);
  // The second argument completes the tween before killing it, so value jumps to 3.
  EXPECT_EQ(Tweens::Kill(std::string("panel"), true), 1);
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_EQ(Tweens::Kill(8), 0);
  EXPECT_EQ(Tweens::Kill(7), 1);
  EXPECT_FALSE(byNumber.IsActive());
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
}

TEST_F(TweenTest, PauseRewindRestartAndGoto) {
  int rewinds = 0, pauses = 0, plays = 0;
  Tween t = FloatTo(8, 1)
                .SetEase(Ease::Linear)
                .SetDelay(0.25f)
                .OnRewind([&] { ++rewinds; })
                .OnPause([&] { ++pauses; })
                .OnPlay([&] { ++plays; });
  Frames(32);
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_EQ(plays, 1);
  t.Pause();
  Frames(32);
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Frames(16);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_EQ(plays, 2);
  t.Rewind(false);  // the delay is not run again
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(t.IsPlaying());
  // False skips the delay, so 16 frames give 2; with the delay value would still be 0.
  t.Restart(false);
  Frames(16);
  EXPECT_FLOAT_EQ(value, 2);
  // Goto counts from the end of the delay: 0.75 s of 1 s gives 6. The tween is left standing
  // there.
  t.Goto(0.75f);
  EXPECT_FLOAT_EQ(value, 6);
  EXPECT_FALSE(t.IsPlaying());
  t.Goto(1.0f);
  EXPECT_FALSE(t.IsActive()) << "reaching the end completes it; auto-kill applies";
  EXPECT_FLOAT_EQ(value, 8);
  // Rewind and Restart each count as a rewind. The one pause comes from Pause; stopping through
  // Rewind or Goto does not call OnPause.
  EXPECT_EQ(rewinds, 2);
  EXPECT_EQ(pauses, 1);
}

TEST_F(TweenTest, RelativeIntegerAndRotationTweens) {
  value = 5;
  FloatTo(10, 0.5f).SetRelative().SetEase(Ease::Linear);
  Frames(32);
  EXPECT_FLOAT_EQ(value, 15);

  int count = 1;
  std::vector<int> seen;
  Tweens::To([&] { return count; },
             [&](int v) {
               count = v;
               seen.push_back(v);
             },
             100, 1.0f)
      .SetEase(Ease::Linear);
  Frames(21);  // 21/64 of 99 + 1 = 33.48 -> 33
  EXPECT_EQ(count, 33);
  Frames(43);
  EXPECT_EQ(count, 100);

  auto* go = GameObject::Create("spinner");
  // From 350 to 10 the short way is 20 degrees, so halfway is 360, the same as 0. Blending the
  // plain numbers would give 180.
  go->transform()->SetEulerAngles({0, 0, 350});
  TweenRotate(go->transform(), {0, 0, 10}, 1).SetEase(Ease::Linear);
  Frames(32);
  EXPECT_NEAR(Quaternion::Angle(go->transform()->rotation(), Quaternion::Euler(0, 0, 0)), 0, 0.05f)
      << "the short way through 0, not back through 180";
  Frames(32);
  EXPECT_NEAR(Quaternion::Angle(go->transform()->rotation(), Quaternion::Euler(0, 0, 10)), 0, 0.05f);
}

TEST_F(TweenTest, AxisShortcutsLeaveTheOtherAxesToOtherCode) {
  auto* go = GameObject::Create("axis");
  Transform* t = go->transform();
  t->SetLocalPosition({1, 2, 3});
  TweenLocalMoveY(t, 6, 1).SetEase(Ease::Linear);
  TweenScaleX(t, 3, 1).SetEase(Ease::Linear);
  Frames(32);
  // Other code moves x to 7 in mid-tween. The move tween must write only y: if it wrote a whole
  // position kept from its start, x would go back to 1.
  t->SetLocalPosition({7, t->localPosition().y, 3});
  Frames(32);
  EXPECT_TRUE(Approximately(t->localPosition(), {7, 6, 3}));
  EXPECT_TRUE(Approximately(t->localScale(), {3, 1, 1}));
}

namespace {
// Stand-ins for UI classes: only the accessors matter.
struct FakeImage : Object {
  Color c{1, 1, 1, 1};
  Color color() const { return c; }
  void SetColor(Color v) { c = v; }
};
// Has an alpha but no colour, so together with FakeImage it tries TweenFade on both kinds of type.
struct FakeGroup : Object {
  float a = 1;
  float alpha() const { return a; }
  void SetAlpha(float v) { a = v; }
};
struct FakeRect : Object {
  Vector2 size{100, 50}, anchored{0, 0};
  Vector2 sizeDelta() const { return size; }
  void SetSizeDelta(Vector2 v) { size = v; }
  Vector2 anchoredPosition() const { return anchored; }
  void SetAnchoredPosition(Vector2 v) { anchored = v; }
};
}  // namespace

TEST_F(TweenTest, GenericGraphicAndRectangleShortcuts) {
  FakeImage image;
  FakeGroup group;
  FakeRect rect;
  TweenFade(&image, 0, 1).SetEase(Ease::Linear);
  TweenFade(&group, 0, 1).SetEase(Ease::Linear);
  TweenColor(&image, Color{0, 0, 0, 0}, 2).SetEase(Ease::Linear);  // later tween wins on the channels it shares
  TweenWidth(&rect, 300, 1).SetEase(Ease::Linear);
  TweenAnchorPosY(&rect, -40, 1).SetEase(Ease::Linear);
  // After half a second the 2 s colour tween is a quarter done, so red is 0.75. The 1 s tweens are
  // halfway: width from 100 to 300, y from 0 to -40.
  Frames(32);
  EXPECT_FLOAT_EQ(group.a, 0.5f);
  EXPECT_FLOAT_EQ(image.c.r, 0.75f);
  EXPECT_FLOAT_EQ(rect.size.x, 200);
  EXPECT_FLOAT_EQ(rect.size.y, 50);
  EXPECT_FLOAT_EQ(rect.anchored.y, -20);
  EXPECT_EQ(Tweens::KillTarget(&image), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Sequences

TEST_F(TweenTest, SequenceWithJoinsInsertsIntervalsAndCallbacksInOrder) {
  std::vector<std::string> log;
  auto mark = [&](std::string what) {
    return [&log, what] { log.push_back(what + "@" + std::to_string(Time::frameCount())); };
  };
  float a = 0, b = 0, c = 0;
  // v is a reference parameter, so capturing it by reference reaches the caller's float, which
  // must outlive the tween. Taken by value it would dangle once this lambda returned.
  auto to = [](float& v, float end, float d) {
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, d).SetEase(Ease::Linear);
  };
  Sequence s = Tweens::MakeSequence();
  // Append places an item at the current end, Join at the start of the tween appended last, and
  // InsertCallback at a given time. Call order and time order can therefore differ: the inserted
  // callback is added late but fires at 0.5.
  s.PrependInterval(0.25f)                                // everything starts 0.25 s in
      .AppendCallback(mark("begin"))                      // 0.25
      .Append(to(a, 4, 0.5f).OnComplete(mark("a done")))  // 0.25 .. 0.75
      .Join(to(b, 2, 0.25f).OnComplete(mark("b done")))   // 0.25 .. 0.5
      .AppendInterval(0.25f)                              // until 1.0
      .Append(to(c, 1, 0.25f).SetDelay(0.125f))           // 1.125 .. 1.375
      .InsertCallback(0.5f, mark("inserted"))             // 0.5
      .AppendCallback(mark("end"))                        // 1.375
      .OnComplete(mark("complete"));
  // 0.25 + 0.5 + 0.25 + 0.125 + 0.25; the joined tween adds nothing, as it ends before the one it
  // runs beside.
  EXPECT_FLOAT_EQ(s.Duration(), 1.375f);
  Frames(16);
  EXPECT_EQ(log, (std::vector<std::string>{"begin@16"}));
  EXPECT_EQ(a, 0);
  Frames(16);  // 0.5
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_FLOAT_EQ(b, 2);
  Frames(48);  // 1.25
  EXPECT_FLOAT_EQ(a, 4);
  EXPECT_FLOAT_EQ(c, 0.5f);
  Frames(8);  // 1.375
  EXPECT_FLOAT_EQ(c, 1);
  // Entries due in the same frame have a fixed order: on frame 32 the nested tween's completion
  // comes before the inserted callback, and on frame 88 the last callback comes before the
  // sequence's own completion.
  EXPECT_EQ(log,
            (std::vector<std::string>{"begin@16", "b done@32", "inserted@32", "a done@48", "end@88", "complete@88"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceTweensStartFromWhereTheEarlierOnesLeftTheValue) {
  Sequence s = Tweens::MakeSequence();
  // The second tween reads its start only when its turn comes. It finds 10, so the relative -10
  // ends at 0, passing 5 on frame 24. Had it read the start at build time, it would run from 0 to
  // -10.
  s.Append(FloatTo(10, 0.25f).SetEase(Ease::Linear)).Append(FloatTo(-10, 0.25f).SetRelative().SetEase(Ease::Linear));
  Frames(24);
  EXPECT_FLOAT_EQ(value, 5);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, ASequenceFrameJumpingPastANestedTweenSetsItsEnd) {
  Sequence s = Tweens::MakeSequence();
  float b = 0;
  s.Append(FloatTo(3, 0.1f)).Append(Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f));
  // The frame passes the whole 0.1 s tween and lands 0.2 s into the second. No frame falls inside
  // the first tween's span, yet it must still be set to its end.
  host.StepWithDelta(0.3);  // one long frame
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_GT(b, 0);
}

TEST_F(TweenTest, LoopingSequencesFireTheirCallbacksEachCycleAndYoyoOnTheWayBack) {
  std::vector<std::string> log;
  Sequence restart = Tweens::MakeSequence();
  // One cycle is 16 frames. On frame 16 value shows the end of the cycle, 1, not the start of the
  // next; frame 20 is a quarter into the second cycle.
  restart.Append(FloatTo(1, 0.25f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("end " + std::to_string(Time::frameCount())); })
      .SetLoops(3, LoopType::Restart);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 1);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 0.25f) << "each cycle starts over";
  Frames(28);
  EXPECT_EQ(log, (std::vector<std::string>{"end 16", "end 32", "end 48"}));
  EXPECT_FALSE(restart.IsActive());

  log.clear();
  value = 0;
  Sequence yoyo = Tweens::MakeSequence();
  // The first sequence ended on frame 48, so this one starts on 49, where the callback at time 0
  // fires. Middle comes on 56, 8 frames in. The turn is at 64, and on the way back the callbacks
  // come 8 and 16 frames later, on 72 and 80.
  yoyo.AppendCallback([&] { log.push_back("start " + std::to_string(Time::frameCount())); })
      .Append(FloatTo(1, 0.25f).SetEase(Ease::Linear))
      .InsertCallback(0.125f, [&] { log.push_back("middle " + std::to_string(Time::frameCount())); })
      .SetLoops(2, LoopType::Yoyo);
  Frames(24);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start 49", "middle 56", "middle 72", "start 80"}));
}

TEST_F(TweenTest, NestedSequenceAndSequenceSettings) {
  float a = 0;
  Sequence inner = Tweens::MakeSequence();
  inner.Append(Tweens::To([&] { return a; }, [&](float v) { a = v; }, 2.0f, 0.25f).SetEase(Ease::Linear));
  Sequence outer = Tweens::MakeSequence();
  int innerCompletes = 0;
  inner.OnComplete([&] { ++innerCompletes; });
  // Each outer cycle waits 16 frames, then runs the inner sequence for 16. Duration covers both
  // loops: 2 × 0.5 = 1. Frame 40 falls in the second wait, and frame 64 is the end.
  outer.AppendInterval(0.25f).Append(inner).SetLoops(2, LoopType::Restart);
  EXPECT_TRUE(inner.IsNested());
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  Frames(24);
  EXPECT_FLOAT_EQ(a, 1);
  Frames(8);
  EXPECT_FLOAT_EQ(a, 2);
  Frames(8);
  EXPECT_EQ(a, 0) << "the second cycle rewound the nested sequence";
  Frames(24);
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_EQ(innerCompletes, 2);
  // A sequence refuses itself and tweens that are already nested.
  Sequence s = Tweens::MakeSequence();
  Tween t = FloatTo(1, 1);
  Sequence other = Tweens::MakeSequence();
  s.Append(t);
  // Refused calls leave the durations as they were: other stays at 0, and s stays at 1 after the
  // attempt to add it to itself.
  other.Append(t);
  s.Append(s);
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  EXPECT_FLOAT_EQ(other.Duration(), 0);
}

TEST_F(TweenTest, ACallbackMayKillItsOwnSequence) {
  Sequence s = Tweens::MakeSequence();
  int after = 0;
  // The kill comes on frame 16, during the sequence's own update. The rest must be dropped at
  // once: the next callback is due at the same moment, and 40 frames would be enough to finish the
  // last tween.
  s.Append(FloatTo(1, 0.25f))
      .AppendCallback([&s] { s.Kill(); })
      .AppendCallback([&] { ++after; })
      .Append(FloatTo(2, 0.25f));
  Frames(40);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(after, 0);
  EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, EmptySequenceCompletesAtOnceAndRewindRestoresStartValues) {
  int done = 0;
  Tweens::MakeSequence().OnComplete([&] { ++done; }).AppendInterval(0);  // settings chain as a sequence
  Frames(1);
  EXPECT_EQ(done, 1);

  int calls = 0;
  Sequence s = Tweens::MakeSequence();
  // The callback sits at time 0, so each run from the start fires it once: the first play, the
  // play after Rewind and the one after Restart make three. Auto-kill is off because the sequence
  // has completed before Restart is called.
  s.AppendCallback([&] { ++calls; }).Append(FloatTo(4, 0.5f).SetEase(Ease::Linear)).SetAutoKill(false);
  Frames(16);
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_EQ(calls, 1);
  s.Rewind();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(calls, 1) << "rewinds fire no callbacks";
  s.Play();
  Frames(40);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_EQ(calls, 2);
  s.Restart();
  EXPECT_EQ(value, 0);
  Frames(1);
  EXPECT_EQ(calls, 3);
}

namespace {
struct Waiter : Behaviour {
  bool finished = false;
  // Takes the handle by value: a coroutine keeps its by-value parameters in its own frame, so the
  // temporary passed by the caller stays usable after the routine suspends.
  Routine Wait(Tween t) {
    co_await t.WaitForCompletion();
    finished = true;
  }
};
}  // namespace

TEST_F(TweenTest, ARoutineCanWaitForATween) {
  auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
  w->StartCoroutine(w->Wait(FloatTo(1, 0.25f)));
  // The tween needs 16 frames, so at 15 the routine still waits. Two more leave room for it to
  // resume on the frame of completion or the next.
  Frames(15);
  EXPECT_FALSE(w->finished);
  Frames(2);
  EXPECT_TRUE(w->finished);
}

TEST_F(TweenTest, DelayedCallAndValueTween) {
  int called = 0;
  std::vector<float> values;
  Tweens::DelayedCall(0.25f, [&] { ++called; });
  // Runs on scaled time, so with the time scale at 0 its setter is not called even once. The 16
  // later frames call it once each, from 2 + 2/16 = 2.125 up to 4.
  Tweens::Value(2, 4, 0.25f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
  Time::SetTimeScale(0);
  Frames(16);
  EXPECT_EQ(called, 1) << "delayed calls run on unscaled time by default";
  EXPECT_TRUE(values.empty());
  Time::SetTimeScale(1);
  Frames(16);
  ASSERT_EQ(values.size(), 16u);
  EXPECT_FLOAT_EQ(values.front(), 2.125f);
  EXPECT_FLOAT_EQ(values.back(), 4);
}

TEST(TweenEngine, TweensGoWithTheirEngine) {
  // The float and the handle sit outside the block to outlive the engine, and the handle must then
  // report itself inactive. At 10 s long, the tween cannot simply have finished.
  float v = 0;
  Tween t;
  {
    HeadlessHost host;
    t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 10.0f);
    host.Step(2);
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  // A second engine must start with no tweens left over from the first.
  HeadlessHost next;
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  next.Step(2);
}
