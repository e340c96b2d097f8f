// The engine's per-frame overhead: Step over N objects with one updating component each, against a plain loop
// making the same virtual Update calls on the same components, through a member pointer the compiler cannot see
// through (so neither side is devirtualized or inlined). The behaviour asks for Update only.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRatio.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace {

class Counter : public engine::Behaviour {
  ENGINE_TYPE(Counter, engine::Behaviour)
 public:
  int64_t value = 0;
  void Update() override { benchmark::DoNotOptimize(++value); }

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
};

constexpr int kObjects = 10000;

void BM_EngineStep(benchmark::State& state) {
  engine::HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("o")->AddComponent<Counter>();
  host.Step();
  for (auto _ : state) host.Step();
  state.SetItemsProcessed(state.iterations() * n);
  // Seconds per component and frame ("2.5n" is 2.5 ns).
  state.counters["per_component"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStep)->Arg(kObjects);

// Read at run time, so the call below stays an indirect call through the object's vtable.
void (Counter::*volatile updateOf)() = &Counter::Update;

void BM_PlainLoop(benchmark::State& state) {
  engine::HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  std::vector<Counter*> all;
  for (int i = 0; i < n; ++i) all.push_back(engine::GameObject::Create("o")->AddComponent<Counter>());
  for (auto _ : state) {
    void (Counter::*update)() = updateOf;
    for (Counter* c : all) (c->*update)();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_component"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop)->Arg(kObjects);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_EngineStep/10000", "BM_PlainLoop/10000"}});
}
