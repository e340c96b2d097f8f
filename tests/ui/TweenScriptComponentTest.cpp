// The tween script: authored steps built into one sequence on every play, on a frame clock of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/TweenScriptComponent.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::Vector3;
using Type = TweenScriptComponent::Type;

// Kinds with a vector target read To and kinds with a single number read Value, so callers fill in
// one and leave the other at zero. The linear ease makes positions within a step easy to work out:
// halfway in time is halfway in value.
TweenInfo Step(Type type, float duration, Vector3 to = {}, float value = 0, bool relative = false, float delay = 0) {
  TweenInfo s;
  s.TweenType = type;
  s.Duration = duration;
  s.To = to;
  s.Value = value;
  s.isRelative = relative;
  s.Delay = delay;
  s.EaseType = engine::Ease::Linear;
  return s;
}

// Collects the warnings logged during its lifetime, so it has to be created before the code under
// test runs. The subscribed callback holds this, so the object must stay where it was built until
// its destructor unsubscribes.
class Warnings {
 public:
  Warnings() {
    id_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) lines.push_back(m);
    });
  }
  ~Warnings() { engine::Log::Unsubscribe(id_); }
  // Counts the lines that contain the text; a line with the text in it twice still counts once.
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

class TweenScriptTest : public ::testing::Test {
 protected:
  // An object at world (100, 0, 0) carrying a script with these steps, made active after `setup`.
  TweenScriptComponent* Make(std::vector<TweenInfo> steps, const std::function<void(GameObject*)>& setup = {},
                             bool rect = false) {
    GameObject* go = rect ? GameObject::CreateWith<engine::RectTransform>("Fx") : GameObject::Create("Fx");
    // The object is inactive while it is placed and set up, and the script is added last. The
    // script thus captures its start values, x = 100 among them, after setup is done, and finds
    // the components that setup added.
    go->SetActive(false);
    go->transform()->SetPosition({100, 0, 0});
    if (setup) setup(go);
    auto* script = go->AddComponent<TweenScriptComponent>();
    script->Tweens = std::move(steps);
    // Without this the activation below would start the sequence, and each test wants to choose
    // that moment itself.
    script->AutoPlay = false;
    go->SetActive(true);
    return script;
  }
  // Frames of 1/60 s.
  void Seconds(double s) { host.Step(static_cast<int>(s * 60 + 0.5)); }
  engine::HeadlessHost host;
};

// A relative step adds its target to the captured value: x goes 100 + 10 = 110, the y scale 1 +
// 0.5 = 1.5, an image's alpha 1 - 0.25 = 0.75. Rotation and a sprite's alpha ignore the flag, so
// they end at 90 and not 120, and at 0.25 and not 1.25.
TEST_F(TweenScriptTest, EachKindReachesItsTargetRelativeToTheCapturedValueWhereItsTableSaysSo) {
  struct Case {
    const char* name;
    TweenInfo step;
    std::function<void(GameObject*)> setup;
    std::function<void(GameObject*)> check;
  };
  auto pos = [](GameObject* go) { return go->transform()->position(); };
  const Case cases[] = {
      {"Position", Step(Type::Position, 0.5f, {3, 4, 0}), {}, [&](GameObject* g) { EXPECT_EQ(pos(g), Vector3(3, 4, 0)); }},
      {"Position relative", Step(Type::Position, 0.5f, {3, 4, 0}, 0, true), {},
       [&](GameObject* g) { EXPECT_EQ(pos(g), Vector3(103, 4, 0)); }},
      {"LocalPosition relative", Step(Type::LocalPosition, 0.5f, {1, 2, 3}, 0, true), {},
       [](GameObject* g) { EXPECT_EQ(g->transform()->localPosition(), Vector3(101, 2, 3)); }},
      {"MoveX relative", Step(Type::MoveX, 0.5f, {}, 10, true), {}, [&](GameObject* g) { EXPECT_EQ(pos(g).x, 110); }},
      {"MoveY", Step(Type::MoveY, 0.5f, {}, -7), {}, [&](GameObject* g) { EXPECT_EQ(pos(g), Vector3(100, -7, 0)); }},
      {"LocalMoveX", Step(Type::LocalMoveX, 0.5f, {}, 5), {},
       [](GameObject* g) { EXPECT_EQ(g->transform()->localPosition().x, 5); }},
      {"LocalMoveY relative", Step(Type::LocalMoveY, 0.5f, {}, 5, true), {},
       [](GameObject* g) { EXPECT_EQ(g->transform()->localPosition().y, 5); }},
      {"Scale relative", Step(Type::Scale, 0.5f, {1, 1, 0}, 0, true), {},
       [](GameObject* g) { EXPECT_EQ(g->transform()->localScale(), Vector3(2, 2, 1)); }},
      {"ScaleX", Step(Type::ScaleX, 0.5f, {}, 3), {},
       [](GameObject* g) { EXPECT_EQ(g->transform()->localScale(), Vector3(3, 1, 1)); }},
      {"ScaleY relative", Step(Type::ScaleY, 0.5f, {}, 0.5f, true), {},
       [](GameObject* g) { EXPECT_EQ(g->transform()->localScale(), Vector3(1, 1.5f, 1)); }},
      {"Rotation is never relative", Step(Type::Rotation, 0.5f, {0, 0, 90}, 0, true),
       [](GameObject* g) { g->transform()->SetEulerAngles({0, 0, 30}); },
       [](GameObject* g) { EXPECT_NEAR(g->transform()->eulerAngles().z, 90, 1e-3); }},
      {"LocalRotation the short way", Step(Type::LocalRotation, 0.5f, {0, 0, 350}),
       [](GameObject* g) { g->transform()->SetLocalEulerAngles({0, 0, 10}); },
       [](GameObject* g) { EXPECT_NEAR(g->transform()->localEulerAngles().z, 350, 1e-3); }},
      {"Alpha relative on an image", Step(Type::Alpha, 0.5f, {}, -0.25f, true),
       [](GameObject* g) { g->AddComponent<engine::Image>(); },
       [](GameObject* g) { EXPECT_FLOAT_EQ(g->GetComponent<engine::Image>()->color().a, 0.75f); }},
      {"Alpha relative on a sprite is absolute", Step(Type::Alpha, 0.5f, {}, 0.25f, true),
       [](GameObject* g) { g->AddComponent<engine::SpriteRenderer>(); },
       [](GameObject* g) { EXPECT_FLOAT_EQ(g->GetComponent<engine::SpriteRenderer>()->color().a, 0.25f); }},
      {"Alpha on a text", Step(Type::Alpha, 0.5f, {}, 0.5f), [](GameObject* g) { g->AddComponent<engine::Text>(); },
       [](GameObject* g) { EXPECT_FLOAT_EQ(g->GetComponent<engine::Text>()->color().a, 0.5f); }},
      {"Alpha fades the image before a canvas group", Step(Type::Alpha, 0.5f, {}, 0.5f),
       [](GameObject* g) {
         // The group is added first, so the image is not picked merely for being the earlier
         // component.
         g->AddComponent<engine::CanvasGroup>();
         g->AddComponent<engine::Image>();
       },
       [](GameObject* g) {
         EXPECT_FLOAT_EQ(g->GetComponent<engine::Image>()->color().a, 0.5f);
         EXPECT_FLOAT_EQ(g->GetComponent<engine::CanvasGroup>()->alpha(), 1);
       }},
      {"Alpha on a canvas group", Step(Type::Alpha, 0.5f, {}, 0.5f),
       [](GameObject* g) { g->AddComponent<engine::CanvasGroup>(); },
       [](GameObject* g) { EXPECT_FLOAT_EQ(g->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenScriptComponent* script = Make({c.step}, c.setup);
    script->Play();
    // 0.25 s is 15 frames, half of each step. The next 15 end the sequence on its last frame,
    // where the target must be met and isPlaying must already be false.
    Seconds(0.25);
    EXPECT_TRUE(script->isPlaying());
    Seconds(0.25);
    c.check(script->gameObject());
    EXPECT_FALSE(script->isPlaying());
    engine::Destroy(script->gameObject());
    // A frame is stepped so that the object is gone before the next case begins.
    host.Step();
  }
}

TEST_F(TweenScriptTest, StepsRunOneAfterAnotherWithEachCallbackAtItsStepsEnd) {
  TweenScriptComponent* script =
      Make({Step(Type::MoveX, 0.5f, {}, 10, true, 0.2f), Step(Type::DelayCallback, 0.3f)});
  std::vector<int64_t> frames;
  // framesStepped() + 1: the frame being stepped.
  script->Tweens[0].Callback.AddListener([&] { frames.push_back(host.framesStepped() + 1); });
  // The negative sign marks the second step's calls, so one list shows both the order and the
  // frame. Step 0 takes 12 frames of delay and 30 of movement and ends in frame 42; step 1 calls
  // at the start of its wait, also in frame 42, and then waits 18 frames up to 60.
  script->Tweens[1].Callback.AddListener([&] { frames.push_back(-host.framesStepped() - 1); });
  int64_t done = -1;
  script->PlayWithCallback([&] { done = host.framesStepped() + 1; });
  // 12 frames are exactly the 0.2 s delay, so the object must not have moved yet.
  host.Step(12);
  EXPECT_EQ(script->transform()->position().x, 100) << "the delay comes first";
  // The limit of 120 frames is twice the expected length, so a callback that never comes leads to
  // a failed check and not to an endless wait.
  host.StepUntil([&] { return done >= 0; }, 120);
  EXPECT_EQ(frames, (std::vector<int64_t>{42, -42})) << "a DelayCallback calls before its wait";
  EXPECT_EQ(done, 60) << "1.0 s: the sum of every delay and duration";
  EXPECT_EQ(script->transform()->position().x, 110);

  // An empty list completes at once and takes no loop.
  TweenScriptComponent* empty = Make({});
  empty->LoopType = TweenScriptComponent::Loop::Restart;
  int calls = 0;
  empty->PlayWithCallback([&] { ++calls; });
  // A sequence of no length that looped would call back again and again; three frames give it the
  // time to show up as more than one call.
  host.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(empty->isPlaying());
}

TEST_F(TweenScriptTest, EveryPlayStartsFromTheCapturedValuesUntilTheyAreCapturedAgain) {
  TweenScriptComponent* script = Make({Step(Type::MoveX, 0.5f, {}, 10, true)});
  script->Play();
  Seconds(0.25);
  // This copy is a handle to the running sequence, kept because script->seq is replaced by the
  // next Play.
  engine::Sequence first = script->seq;
  EXPECT_EQ(script->transform()->position().x, 105);
  script->Play();
  EXPECT_FALSE(first.IsActive()) << "the first sequence is killed";
  // No frame has been stepped since Play, so Play itself puts the object back before it builds the
  // new sequence.
  EXPECT_EQ(script->transform()->position().x, 100) << "and the object is back at its start";
  Seconds(0.5);
  EXPECT_EQ(script->transform()->position().x, 110);

  script->transform()->SetPosition({50, 0, 0});
  script->Restart(engine::TweenId("again"));
  EXPECT_EQ(script->transform()->position().x, 100);
  // The id passed to Restart tags the new sequence, which lets other code find it by name.
  EXPECT_TRUE(engine::Tweens::IsTweening("again"));
  Seconds(0.5);
  EXPECT_EQ(script->transform()->position().x, 110) << "the captured x, not the present one";

  script->transform()->SetPosition({50, 0, 0});
  // InitSequence captures the present values anew, so the relative step now runs from 50 to 60.
  script->InitSequence();
  script->Play();
  Seconds(0.5);
  EXPECT_EQ(script->transform()->position().x, 60);

  script->transform()->SetPosition({0, 0, 0});
  // GetSequence needs no Play: it captures again, here x = 0, and hands out a sequence that is
  // already running. With the earlier captured 50 the end would have been 60, not 10.
  engine::Sequence got = script->GetSequence();
  EXPECT_TRUE(got == script->seq);
  Seconds(0.5);
  EXPECT_EQ(script->transform()->position().x, 10);
}

TEST_F(TweenScriptTest, AddCallbackLandsOnTheTimelineOrOnTheLastStepForEveryLaterPlay) {
  TweenScriptComponent* script = Make({Step(Type::ScaleX, 0.2f, {}, 2)});
  script->LoopType = TweenScriptComponent::Loop::Restart;
  script->Restart(engine::TweenId());
  int ends = 0;
  // A sequence is running, so the callback goes on its timeline. One cycle is 0.2 s or 12 frames,
  // which puts the calls at frames 12, 24 and 36.
  script->AddCallback([&] { ++ends; });
  host.Step(37);  // 0.6 s and a frame
  EXPECT_EQ(ends, 3) << "at the end of every cycle";
  script->Pause();
  EXPECT_FALSE(script->isPlaying());
  // One frame into the fourth cycle the scale would be above 1, so Pause does more than stop: it
  // puts the captured scale back.
  EXPECT_EQ(script->transform()->localScale().x, 1);

  int lasting = 0;
  script->LoopType = TweenScriptComponent::Loop::Once;
  // No sequence is running after Pause, so the callback is added to the last step itself and is
  // built into every later play. Two plays give two calls.
  script->AddCallback([&] { ++lasting; });
  for (int play = 0; play < 2; ++play) {
    script->Play();
    Seconds(0.3);
  }
  EXPECT_EQ(lasting, 2) << "a listener of the last step's Callback";

  Warnings warnings;
  TweenScriptComponent* empty = Make({});
  // With no steps there is nothing to attach the callback to, so the script warns. The last value
  // and the longest duration of an empty list read as zero.
  empty->AddCallback([&] { ++lasting; });
  EXPECT_EQ(warnings.Count("\"Fx\": a callback added with no steps"), 1);
  EXPECT_EQ(empty->LastValue(), Vector3());
  EXPECT_EQ(empty->GetTweensMaxDuration(), 0);
}

TEST_F(TweenScriptTest, YoyoGoesBackAndForthAndSpeedScalesTheSequence) {
  TweenScriptComponent* script = Make({Step(Type::MoveX, 0.5f, {}, 20)});
  script->LoopType = TweenScriptComponent::Loop::Yoyo;
  script->Play();
  // The step is absolute, so x runs from 100 down to 20 in 0.5 s and then back up. After 0.75 s it
  // is halfway up again, at 60.
  Seconds(0.75);
  EXPECT_NEAR(script->transform()->position().x, 60, 1e-3) << "halfway back";
  script->SetPlaySpeed(2);
  // At double speed 0.1 s covers 0.2 s of the sequence, which brings it to 0.95 s. That is 0.45 s
  // into the way back: 20 + 80 * 0.9 = 92.
  Seconds(0.1);
  EXPECT_NEAR(script->transform()->position().x, 92, 1e-3) << "0.2 s of the sequence in 0.1 s";
  EXPECT_TRUE(script->isPlaying());
}

TEST_F(TweenScriptTest, DisablingPutsColourAndScaleBackAndTheTransformOnlyWhenAsked) {
  for (bool resetTransform : {false, true}) {
    SCOPED_TRACE(resetTransform);
    TweenScriptComponent* script =
        Make({Step(Type::Scale, 0.5f, {3, 3, 3}), Step(Type::Alpha, 0.5f, {}, 0)},
             [](GameObject* g) { g->AddComponent<engine::Image>()->SetColor({1, 0, 0, 0.8f}); });
    script->DisableResetTransform = resetTransform;
    // Make has already activated the object, so this takes effect at the next enabling. The first
    // run still needs the explicit Play.
    script->AutoPlay = true;
    script->Play();
    Seconds(0.75);  // in the fade
    script->transform()->SetPosition({7, 7, 7});  // moved from outside while it plays
    // The scale stands at 3 and the alpha is halfway from 0.8 to 0. Both return to their captured
    // values; an alpha of 0.8 rather than 1 tells the captured value from a plain reset to opaque.
    script->gameObject()->SetActive(false);
    EXPECT_FALSE(script->seq.IsActive());
    EXPECT_FLOAT_EQ(script->GetComponent<engine::Image>()->color().a, 0.8f);
    EXPECT_EQ(script->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(script->transform()->position(), resetTransform ? Vector3(100, 0, 0) : Vector3(7, 7, 7));

    script->gameObject()->SetActive(true);
    EXPECT_TRUE(script->isPlaying()) << "AutoPlay plays on enabling";
    engine::Destroy(script->gameObject());
    host.Step();
  }
}

TEST_F(TweenScriptTest, AUIObjectKeepsItsAnchoredPositionUnlessAStepMovesIt) {
  // The cast holds only for an object made with a RectTransform, so Make must be called with rect
  // set to true.
  auto place = [](GameObject* g) { static_cast<engine::RectTransform*>(g->transform())->SetAnchoredPosition({30, 40}); };
  TweenScriptComponent* scaler = Make({Step(Type::Scale, 0.1f, {2, 2, 2})}, place, true);
  EXPECT_TRUE(scaler->isUI);
  EXPECT_EQ(scaler->originAnchorPosition, Vector3(30, 40, 0));
  auto* rect = static_cast<engine::RectTransform*>(scaler->transform());
  rect->SetAnchoredPosition({0, 0});
  // Play was never called, so the position that comes back was captured when the object became
  // active.
  scaler->ReverseInit();
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(30, 40));
  EXPECT_FALSE(scaler->seq.IsActive());
  EXPECT_EQ(scaler->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenScriptTest, BadStepsAreSkippedOrEasedLinearlyWithOneWarningEach) {
  Warnings warnings;
  TweenInfo unknown = Step(static_cast<Type>(13), 1.0f);
  TweenInfo badEase = Step(Type::MoveX, 0.5f, {}, 200);
  badEase.EaseType = static_cast<engine::Ease>(40);
  TweenInfo noCurve = Step(Type::MoveY, 0.5f, {}, 100);
  noCurve.customGraph = true;
  // A negative delay and duration both count as zero, so this step sets its target at once and
  // takes no time on the timeline.
  TweenInfo negative = Step(Type::ScaleX, -1.0f, {}, 4, false, -2.0f);
  TweenInfo curve = Step(Type::ScaleY, 0.5f, {}, 3);
  curve.customGraph = true;
  curve.customCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
  curve.EaseType = static_cast<engine::Ease>(99);  // not used with a curve
  TweenScriptComponent* script = Make({unknown, badEase, noCurve, negative, curve});
  script->Play();
  // The second Play builds everything again but must not repeat the warnings. It also restarts the
  // timeline, so the waits below count from here.
  script->Play();
  EXPECT_EQ(warnings.Count("\"Fx\": step 0 has the unknown kind 13"), 1);
  EXPECT_EQ(warnings.Count("\"Fx\": step 1 has the unknown ease 40"), 1);
  EXPECT_EQ(warnings.Count("\"Fx\": step 2 eases by a curve with no keys"), 1);
  EXPECT_EQ(warnings.Count("\"Fx\": step 3 has a negative delay or duration"), 1);
  // Five steps give four warnings: the last one eases by a curve with keys, so its unknown ease 99
  // is never looked at.
  EXPECT_EQ(warnings.lines.size(), 4u);

  Seconds(0.25);
  EXPECT_NEAR(script->transform()->position().x, 150, 1e-3) << "linear, and the unknown kind took no time";
  // This is 0.75 s in all: MoveX took the first 0.5 s and MoveY is halfway from 0 to 100.
  Seconds(0.5);
  EXPECT_NEAR(script->transform()->position().y, 50, 1e-3);
  // At 1.25 s the last step is 0.25 s into its 0.5 s. Its curve already reads 1 at 0.5, so the y
  // scale is at 3.
  Seconds(0.5);
  EXPECT_EQ(script->transform()->localScale().x, 4) << "no delay and no duration";
  EXPECT_NEAR(script->transform()->localScale().y, 3, 1e-3) << "the curve is at its end halfway";
  // This is the longest single duration, not the 1.5 s that the sequence lasts, and the skipped
  // step of unknown kind still counts with its 1.0.
  EXPECT_EQ(script->GetTweensMaxDuration(), 1.0f);
  // The last step has its target in Value and To at zero, and the zero vector is what comes back.
  EXPECT_EQ(script->LastValue(), Vector3());
}

TEST_F(TweenScriptTest, ADestroyedObjectTakesItsSequenceWithIt) {
  TweenScriptComponent* script = Make({Step(Type::MoveX, 1.0f, {}, 5)});
  int fired = 0;
  script->PlayWithCallback([&] { ++fired; });
  // The handle is copied because the script goes away together with its object.
  engine::Sequence s = script->seq;
  Seconds(0.25);
  engine::Destroy(script->gameObject());
  // 90 frames go well past the 1 s end of the sequence, so a completion callback still pending
  // would have fired. Being killed does not count as completing.
  host.Step(90);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace Kestrune
