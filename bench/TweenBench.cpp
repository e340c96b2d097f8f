// The per-frame cost of the tween library with 10,000 tweens running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

using namespace engine;

namespace {
constexpr int kTweens = 10000;
}

// Float tweens through a getter and a setter, looping forever so that all of them run every frame.
static void BM_TweenFrame_Floats(benchmark::State& state) {
  HeadlessHost host(1.0 / 60.0);
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + static_cast<float>(i % 7) * 0.1f)
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
  host.Step();  // the tweens start
  for (auto _ : state) {
    Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenFrame_Floats)->Unit(benchmark::kMicrosecond);

// Position tweens of 10,000 transforms (each checks that its target still exists), stepped by the engine.
static void BM_TweenFrame_TransformMoves(benchmark::State& state) {
  HeadlessHost host(1.0 / 60.0);
  for (int i = 0; i < kTweens; ++i) {
    auto* go = GameObject::Create("unit");
    TweenMove(go->transform(), {static_cast<float>(i % 100), static_cast<float>(i / 100), 0}, 2.0f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
  }
  host.Step();
  for (auto _ : state) host.Step();
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenFrame_TransformMoves)->Unit(benchmark::kMicrosecond);

// 2,000 looping sequences of five steps each (10,000 nested tweens and callbacks).
static void BM_TweenFrame_Sequences(benchmark::State& state) {
  HeadlessHost host(1.0 / 60.0);
  std::vector<float> values(kTweens, 0.0f);
  int calls = 0;
  for (int i = 0; i < kTweens / 5; ++i) {
    Sequence s = Tweens::MakeSequence();
    for (int k = 0; k < 4; ++k) {
      float* v = &values[static_cast<size_t>(i * 5 + k)];
      s.Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.25f));
    }
    s.AppendCallback([&calls] { ++calls; }).SetLoops(-1);
  }
  host.Step();
  for (auto _ : state) Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenFrame_Sequences)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
