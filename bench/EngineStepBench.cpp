// The engine's per-frame overhead: Step over N objects with one updating component each, against a plain loop
// calling the same virtual update on the same components.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace {

class Counter : public engine::Behaviour {
  ENGINE_TYPE(Counter, engine::Behaviour)
 public:
  void Tick() { Update(); }
  int64_t value = 0;

 protected:
  void Update() override { benchmark::DoNotOptimize(++value); }
};

void BM_EngineStep(benchmark::State& state) {
  engine::HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("o")->AddComponent<Counter>();
  host.Step();
  for (auto _ : state) host.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineStep)->Arg(10000);

void BM_PlainLoop(benchmark::State& state) {
  engine::HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  std::vector<Counter*> all;
  for (int i = 0; i < n; ++i) all.push_back(engine::GameObject::Create("o")->AddComponent<Counter>());
  for (auto _ : state)
    for (Counter* c : all) c->Tick();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainLoop)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
