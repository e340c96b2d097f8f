// One engine frame with 500 units walking on the largest shipped stage map between 20 points (each sent on to
// another point when it arrives; every route between the points cached), each with an animator of the
// "<state>_<direction>" states. Baseline: a plain loop doing the same moves over plain arrays (the same node
// lists and step rule, no objects, transforms or animators). Also counts heap allocations per frame, and the same
// frame with the units standing shows what the engine's frame costs and allocates by itself.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <new>
#include <vector>

#include "StageMap.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameUnit.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Kestrune::InGameAstar;
using Kestrune::InGameUnit;
using Node = InGameAstar::Node;

constexpr int kUnits = 500;
constexpr int kPoints = 20;
constexpr double kFrame = 1.0 / 60.0;

// The next point after `at` for a unit: a fixed walk over all points, never the same one twice in a row.
int NextPoint(int at, int unit) { return (at + 1 + unit % (kPoints - 1)) % kPoints; }

std::vector<Node*> SamplePoints(InGameAstar* astar) {
  std::vector<Node*> walkable;
  const int side = 2 * astar->height();
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      if (Node* n = astar->GetNode(x, y); n && !n->isObstacle) walkable.push_back(n);
  std::vector<Node*> points;
  uint64_t seed = 777;
  while (points.size() < kPoints) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    Node* n = walkable[static_cast<size_t>(seed >> 33) % walkable.size()];
    bool again = false;
    for (Node* p : points) again = again || p == n;
    if (!again) points.push_back(n);
  }
  return points;
}

std::shared_ptr<engine::AnimatorController> WalkController() {
  engine::AnimatorControllerData data;
  for (int s = 0; s < 3; ++s)
    for (int d = 0; d < 6; ++d) {
      engine::AnimatorStateData state;
      state.name = InGameUnit::AniName(static_cast<InGameUnit::UnitState>(s), static_cast<InGameUnit::Direction>(d));
      state.length = 0.5f;
      state.loop = true;
      data.states.push_back(state);
    }
  return engine::AnimatorController::Create(std::move(data));
}

// A unit that walks from point to point for ever.
class Walker : public InGameUnit {
  ENGINE_TYPE(Walker, InGameUnit)
 public:
  const std::vector<Node*>* points = nullptr;
  int at = 0;
  int index = 0;
  void Go() {
    at = NextPoint(at, index);
    MoveToAction((*points)[static_cast<size_t>(at)]->WorldPos, [this] { Go(); });
  }
};

struct Academy {
  engine::HeadlessHost host{kFrame};
  InGameAstar* astar = nullptr;
  std::vector<Node*> points;
  std::vector<Walker*> walkers;

  Academy() {
    astar = bench::LoadStagePathFinder(host, "Stage_003");
    points = SamplePoints(astar);
    for (Node* a : points)
      for (Node* b : points) astar->FindPath(a->WorldPos, b->WorldPos);
    auto controller = WalkController();
    for (int i = 0; i < kUnits; ++i) {
      auto* go = engine::GameObject::Create("Student");
      auto* anim = go->AddComponent<engine::Animator>();
      anim->SetController(controller);
      auto* w = go->AddComponent<Walker>();
      w->charAnim = anim;
      w->Init(astar);
      w->points = &points;
      w->index = i;
      w->at = i % kPoints;
      w->trans->SetPosition(points[static_cast<size_t>(w->at)]->WorldPos);
      w->Go();
      walkers.push_back(w);
    }
    // Long enough for every unit to have walked its whole round of points (its queue then has the storage of
    // its longest route): about 200 s of walking.
    host.Step(12000);
  }
};

void BM_WalkingFrame(benchmark::State& state) {
  Academy academy;
  const uint64_t before = gAllocations.load();
  for (auto _ : state) academy.host.Step();
  const uint64_t allocations = gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["units"] = kUnits;
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the units standing (not in Move): what the engine's frame itself costs and allocates.
void BM_StandingFrame(benchmark::State& state) {
  Academy academy;
  for (Walker* w : academy.walkers) w->ChangeState(InGameUnit::UnitState::Idle, false);
  academy.host.Step(10);
  const uint64_t before = gAllocations.load();
  for (auto _ : state) academy.host.Step();
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StandingFrame)->Unit(benchmark::kMicrosecond);

// The same moves over plain arrays: each unit's route as a list of points, the same step rule.
void BM_PlainWalkingLoop(benchmark::State& state) {
  Academy academy;  // for the same routes; its frames are not stepped here
  const auto& points = academy.points;
  std::vector<std::vector<engine::Vector3>> routes(kPoints * kPoints);
  for (int a = 0; a < kPoints; ++a)
    for (int b = 0; b < kPoints; ++b)
      for (Node* n : *academy.astar->FindPath(points[static_cast<size_t>(a)]->WorldPos,
                                              points[static_cast<size_t>(b)]->WorldPos))
        routes[static_cast<size_t>(a * kPoints + b)].push_back(n->WorldPos);
  struct Unit {
    engine::Vector3 pos;
    const std::vector<engine::Vector3>* route;
    size_t next;
    int at, index;
    float progress;
    int dir;
  };
  std::vector<Unit> units(kUnits);
  auto send = [&](Unit& u) {
    const int to = NextPoint(u.at, u.index);
    const auto& r = routes[static_cast<size_t>(u.at * kPoints + to)];
    u.at = to;
    u.route = &r;
    u.next = r.size() >= 2 ? 1 : 0;
  };
  for (int i = 0; i < kUnits; ++i) {
    units[static_cast<size_t>(i)] = {points[static_cast<size_t>(i % kPoints)]->WorldPos, nullptr, 0, i % kPoints, i, 0,
                                     0};
    send(units[static_cast<size_t>(i)]);
  }
  const float step = static_cast<float>(kFrame) * 2 * 2;
  const float stop = 1.0000001e-6f;
  auto towards = [](engine::Vector3 from, engine::Vector3 to, float reach) {
    const engine::Vector3 d = to - from;
    const float dist = d.Magnitude();
    return (dist <= reach || dist == 0) ? to : from + d / dist * reach;
  };
  for (auto _ : state) {
    for (Unit& u : units) {
      const engine::Vector3 t = (*u.route)[u.next];
      const float d = engine::Vector3::Distance(u.pos, t);
      engine::Vector3 np;
      if (step > d) {
        u.progress = step - d;
        np = t;
      } else {
        np = towards(u.pos, t, step + u.progress);
        u.progress = 0;
      }
      if ((np - t).SqrMagnitude() < stop) {
        if (u.next + 1 >= u.route->size()) {
          send(u);
        } else {
          ++u.next;
          const engine::Vector3 n = (*u.route)[u.next];
          np = towards(np, n, u.progress);
          u.dir = InGameUnit::GetDir({np.x, np.y}, {n.x, n.y}) == InGameUnit::Direction::Back_Left ? 1 : 0;
          u.progress = 0;
        }
      }
      u.pos = np;
    }
    benchmark::DoNotOptimize(units.data());
    benchmark::ClobberMemory();
  }
  state.counters["units"] = kUnits;
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_PlainWalkingLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
