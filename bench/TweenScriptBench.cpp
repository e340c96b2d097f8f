// Plays of an authored five-step tween script against the same sequence built by hand, on one object: the
// script's cost over the tween library is what every pooled effect pays per play.
#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "ui/TweenScriptComponent.h"

using namespace engine;
using Kestrune::TweenInfo;
using Kestrune::TweenScriptComponent;
using Type = TweenScriptComponent::Type;

namespace {

TweenInfo MakeStep(Type type, float duration, Vector3 to, float value, bool relative, float delay, Ease ease) {
  TweenInfo s;
  s.TweenType = type;
  s.Duration = duration;
  s.To = to;
  s.Value = value;
  s.isRelative = relative;
  s.Delay = delay;
  s.EaseType = ease;
  return s;
}

GameObject* MakeTarget() {
  GameObject* go = GameObject::Create("Fx");
  go->AddComponent<Image>();
  return go;
}

int gCalls = 0;

}  // namespace

// Restart as the effect base calls it: the previous sequence rewound and killed, the start restored, five steps
// built (a relative move, a scale, a fade, a wait-and-call, a rotation), then one frame of the library.
static void BM_TweenScript_Play(benchmark::State& state) {
  HeadlessHost host(1.0 / 60.0);
  GameObject* go = MakeTarget();
  go->SetActive(false);
  auto* script = go->AddComponent<TweenScriptComponent>();
  script->AutoPlay = false;
  script->Tweens = {MakeStep(Type::MoveX, 0.2f, {}, 10, true, 0.05f, Ease::OutQuad),
                    MakeStep(Type::Scale, 0.1f, {1.2f, 1.2f, 1}, 0, false, 0, Ease::OutBack),
                    MakeStep(Type::Alpha, 0.2f, {}, 0, false, 0, Ease::Linear),
                    MakeStep(Type::DelayCallback, 0.1f, {}, 0, false, 0.05f, Ease::Unset),
                    MakeStep(Type::LocalRotation, 0.2f, {0, 0, 90}, 0, false, 0, Ease::InOutSine)};
  script->Tweens[3].Callback.AddListener([] { ++gCalls; });
  go->SetActive(true);
  for (auto _ : state) {
    script->Restart(TweenId());
    Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(script->seq.core());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenScript_Play)->Unit(benchmark::kMicrosecond);

// The same work written out by hand with the library's shortcuts: the baseline of the ratio.
static void BM_TweenScript_HandBuiltBaseline(benchmark::State& state) {
  HeadlessHost host(1.0 / 60.0);
  GameObject* go = MakeTarget();
  Transform* t = go->transform();
  auto* image = go->GetComponent<Image>();
  const Vector3 startPos = t->position(), startLocal = t->localPosition(), startScale = t->localScale();
  const Quaternion startRot = t->rotation();
  const float startX = startPos.x;
  Sequence seq;
  for (auto _ : state) {
    if (seq.IsActive()) {
      seq.Rewind();
      seq.Kill();
    }
    t->SetPosition(startPos);
    t->SetLocalPosition(startLocal);
    t->SetPosition(startPos);
    t->SetRotation(startRot);
    t->SetLocalScale(startScale);
    seq = Tweens::MakeSequence();
    seq.SetTarget(go);
    seq.AppendInterval(0.05f).Append(TweenMoveX(t, startX + 10, 0.2f).SetEase(Ease::OutQuad)).AppendCallback([] {});
    seq.AppendInterval(0).Append(TweenScale(t, Vector3(1.2f, 1.2f, 1), 0.1f).SetEase(Ease::OutBack)).AppendCallback([] {});
    seq.AppendInterval(0).Append(TweenFade(image, 0.0f, 0.2f).SetEase(Ease::Linear)).AppendCallback([] {});
    seq.AppendInterval(0.05f).AppendCallback([] { ++gCalls; }).AppendInterval(0.1f);
    seq.AppendInterval(0).Append(TweenLocalRotate(t, {0, 0, 90}, 0.2f).SetEase(Ease::InOutSine)).AppendCallback([] {});
    Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(seq.core());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenScript_HandBuiltBaseline)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
