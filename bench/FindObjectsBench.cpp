// The test server's widest search, one any-depth step with the condition "*", over about 10,000 objects in
// three loaded scenes (the persistent one holding the runner). Baseline: a plain recursive walk over the same
// transforms collecting every object into a list, as the search must at least do.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRatio.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

#if KR_TEST_SERVER
#include "testserver/KrBaseFindObjectsCommand.h"
#include "testserver/KrRunner.h"
#include "testserver/SelectorCondition.h"

namespace {

// Per scene that makes 10 * (1 + 10 * (1 + 33)) = 3,410 objects, so three scenes hold 10,230, plus
// the KrRunner object.
constexpr int kScenes = 3, kRoots = 10, kChildren = 10, kGrandchildren = 33;

struct World {
  engine::HeadlessHost host;
  World() {
    engine::Log::SetConsoleEnabled(false);
    engine::GameObject::Create("KrRunner")->AddComponent<Kestrune::KrRunner>();
    for (int s = 0; s < kScenes; ++s) {
      // Only the first load is Single; the later ones are Additive, so the scenes already filled
      // stay loaded beside the new one.
      host.engine().scenes().LoadScene("Scene " + std::to_string(s), s == 0 ? engine::LoadSceneMode::Single
                                                                             : engine::LoadSceneMode::Additive);
      engine::Scene* scene = host.engine().scenes().GetSceneByName("Scene " + std::to_string(s));
      // Must come before the roots are created, since Create is given no scene for them.
      host.engine().scenes().SetActiveScene(scene);
      for (int r = 0; r < kRoots; ++r) {
        engine::GameObject* root = engine::GameObject::Create("Root");
        for (int c = 0; c < kChildren; ++c) {
          engine::GameObject* child = engine::GameObject::Create("Child", root->transform());
          for (int g = 0; g < kGrandchildren; ++g) engine::GameObject::Create("Leaf", child->transform());
        }
      }
    }
  }
};

// Kept to the end of the program: the engine outlives every benchmark.
World& TheWorld() {
  // Built on the first call and never deleted. Both benchmarks call this before their timed loop,
  // so they search the same objects and neither times the building.
  static World* world = new World;
  return *world;
}

std::vector<Kestrune::BoundCondition> AnyPath() {
  Kestrune::BoundCondition step("//", Kestrune::BoundType::AnyChildren);
  step.Selectors = std::vector<Kestrune::SelectorCondition>{{"*", Kestrune::SelectorType::Any}};
  return {step};
}

// Adds the object itself before its descendants, so a parent precedes its children in the list.
// The recursion goes as deep as the hierarchy, here three levels.
void Collect(engine::GameObject* object, std::vector<engine::GameObject*>& out) {
  out.push_back(object);
  for (const engine::Transform* child : object->transform()->children()) Collect(child->gameObject(), out);
}

void BM_PlainWalk(benchmark::State& state) {
  World& world = TheWorld();
  size_t count = 0;
  for (auto _ : state) {
    // A new list for each pass, so its growth is part of the measured time.
    std::vector<engine::GameObject*> out;
    for (engine::Scene* scene : world.host.engine().scenes().LoadedScenes())
      for (engine::GameObject* root : scene->GetRootGameObjects()) Collect(root, out);
    for (engine::GameObject* root : world.host.engine().scenes().PersistentScene()->GetRootGameObjects())
      Collect(root, out);
    count = out.size();
    // Together with ClobberMemory this makes the compiler treat the list's contents as read, so
    // the writes to it cannot be dropped.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMicrosecond);

void BM_FindObjectsAnyDepth(benchmark::State& state) {
  // Called only for its effect: FindObjects is not handed the world, so the scenes must exist
  // before the loop starts.
  TheWorld();
  const std::optional<std::vector<Kestrune::BoundCondition>> path = AnyPath();
  size_t count = 0;
  for (auto _ : state) {
    auto found = Kestrune::KrFindObjectsSearch::FindObjects(nullptr, path, 0, false, false);
    count = found.size();
    benchmark::DoNotOptimize(found.data());
    benchmark::ClobberMemory();
  }
  // The count from the last pass, to be compared with the plain walk's.
  state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_FindObjectsAnyDepth)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_FindObjectsAnyDepth", "BM_PlainWalk"}});
}
#else
int main() { return 0; }
#endif
