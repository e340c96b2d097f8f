// The grid path finder on the largest shipped stage map: a long route between far corners of the walkable area
// with an empty cache, a search for a target no route reaches, and a repeat answered from a cache holding the
// routes between 20 points (400 pairs). Baselines: a textbook A* with a binary heap over the same cells for the
// searches, a hash-map lookup of the pair for the repeat; and the search with plain lists and linear membership
// scans, as the rules are first written, to see whether it would fit in a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <queue>
#include <unordered_map>
#include <vector>

#include "StageMap.h"
#include "academy/world/InGameAstar.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "tests/academy/AstarReference.h"

namespace {

using Kestrune::InGameAstar;
using Node = InGameAstar::Node;

// The stage map, its walkable nodes and the cases, set up once.
struct StageMap {
  engine::HeadlessHost host;
  InGameAstar* astar = nullptr;
  int side = 0;
  std::vector<Node*> walkable;
  Node* from = nullptr;  // the long route's ends
  Node* to = nullptr;
  Node* enclosed = nullptr;  // a blocked node with blocked neighbours
  std::vector<Node*> points;  // 20 room-like points

  StageMap() {
    astar = bench::LoadStagePathFinder(host, "Stage_003");
    side = 2 * astar->height();
    for (int x = 0; x < side; ++x)
      for (int y = 0; y < side; ++y)
        if (Node* n = astar->GetNode(x, y); n && !n->isObstacle) walkable.push_back(n);
    // The far corners: the lowest and the highest walkable node on the screen.
    from = to = walkable[0];
    for (Node* n : walkable) {
      if (n->WorldPos.y < from->WorldPos.y) from = n;
      if (n->WorldPos.y > to->WorldPos.y) to = n;
    }
    for (int x = 1; x < side - 1 && !enclosed; ++x)
      for (int y = 1; y < side - 1 && !enclosed; ++y) {
        Node* n = astar->GetNode(x, y);
        if (!n || !n->isObstacle) continue;
        bool shut = true;
        for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          Node* o = astar->GetNode(x + dx, y + dy);
          shut = shut && (!o || o->isObstacle);
        }
        // In the middle of the map, so the search has the whole network to go through.
        if (shut && x > side / 3 && y > side / 3) enclosed = n;
      }
    uint64_t seed = 12345;
    for (int i = 0; i < 20; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      points.push_back(walkable[static_cast<size_t>(seed >> 33) % walkable.size()]);
    }
  }
};

// The map, with the log kept off the console (every Init writes its start cell).
StageMap& Map() {
  static StageMap map;
  engine::Log::SetConsoleEnabled(false);
  return map;
}

void BM_AstarLongRoute(benchmark::State& state) {
  StageMap& m = Map();
  size_t length = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.astar->Init();  // an empty cache
    state.ResumeTiming();
    const auto* route = m.astar->FindPath(m.from->WorldPos, m.to->WorldPos);
    benchmark::DoNotOptimize(route);
    length = route ? route->size() : 0;
  }
  state.counters["nodes"] = static_cast<double>(length);
  state.counters["closed"] = static_cast<double>(m.astar->ClosedList.size());
}
// Each run empties the cache with Init (not timed), which costs far more than the search: a fixed count.
BENCHMARK(BM_AstarLongRoute)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_AstarEnclosedTarget(benchmark::State& state) {
  StageMap& m = Map();
  for (auto _ : state) benchmark::DoNotOptimize(m.astar->FindPath(m.from->WorldPos, m.enclosed->WorldPos));
  state.counters["closed"] = static_cast<double>(m.astar->ClosedList.size());
}
BENCHMARK(BM_AstarEnclosedTarget)->Unit(benchmark::kMicrosecond);

void BM_AstarCacheRepeat(benchmark::State& state) {
  StageMap& m = Map();
  m.astar->Init();
  for (Node* a : m.points)
    for (Node* b : m.points) m.astar->FindPath(a->WorldPos, b->WorldPos);
  size_t i = 0;
  for (auto _ : state) {
    Node* a = m.points[i % 20];
    Node* b = m.points[(i / 20) % 20];
    benchmark::DoNotOptimize(m.astar->FindPath(a->WorldPos, b->WorldPos));
    ++i;
  }
  state.counters["cached_routes"] = static_cast<double>(m.astar->CachingList.size());
}
BENCHMARK(BM_AstarCacheRepeat)->Unit(benchmark::kMicrosecond);

// ---- Baselines over the same cells

// A textbook A*: a binary heap ordered by F (then H), closed flags, costs reset per search.
struct HeapAstar {
  int side;
  std::vector<uint8_t> open;  // walkable cells
  std::vector<int> g, parent;
  std::vector<uint8_t> closed;

  explicit HeapAstar(const StageMap& m) : side(m.side) {
    const size_t n = static_cast<size_t>(side) * static_cast<size_t>(side);
    open.assign(n, 0);
    for (const Node* node : m.walkable) open[Index(node->x, node->y)] = 1;
    g.assign(n, 0);
    parent.assign(n, -1);
    closed.assign(n, 0);
  }
  size_t Index(int x, int y) const { return static_cast<size_t>(x) * static_cast<size_t>(side) + static_cast<size_t>(y); }

  // The number of nodes on the route; 0 when none.
  int Find(int sx, int sy, int tx, int ty) {
    std::fill(g.begin(), g.end(), INT32_MAX);
    std::fill(closed.begin(), closed.end(), 0);
    struct Entry {
      int f, h, index;
      bool operator<(const Entry& o) const { return f != o.f ? f > o.f : h > o.h; }
    };
    std::priority_queue<Entry> heap;
    const int start = static_cast<int>(Index(sx, sy)), target = static_cast<int>(Index(tx, ty));
    g[static_cast<size_t>(start)] = 0;
    heap.push({10 * (std::abs(sx - tx) + std::abs(sy - ty)), 0, start});
    while (!heap.empty()) {
      const Entry e = heap.top();
      heap.pop();
      const size_t cur = static_cast<size_t>(e.index);
      if (closed[cur]) continue;
      closed[cur] = 1;
      if (e.index == target) {
        int count = 1;
        for (int n = target; n != start; n = parent[static_cast<size_t>(n)]) ++count;
        return count;
      }
      const int x = e.index / side, y = e.index % side;
      for (auto [dx, dy] : {std::pair{-1, 0}, {0, 1}, {1, 0}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
        const size_t n = Index(nx, ny);
        if (closed[n] || (!open[n] && static_cast<int>(n) != target)) continue;
        const int cost = g[cur] + 10;
        if (cost < g[n]) {
          g[n] = cost;
          parent[n] = e.index;
          const int h = 10 * (std::abs(nx - tx) + std::abs(ny - ty));
          heap.push({cost + h, h, static_cast<int>(n)});
        }
      }
    }
    return 0;
  }
};

void BM_BaselineHeapLongRoute(benchmark::State& state) {
  StageMap& m = Map();
  HeapAstar a(m);
  int length = 0;
  for (auto _ : state) {
    length = a.Find(m.from->x, m.from->y, m.to->x, m.to->y);
    benchmark::DoNotOptimize(length);
  }
  state.counters["nodes"] = length;
}
BENCHMARK(BM_BaselineHeapLongRoute)->Unit(benchmark::kMicrosecond);

void BM_BaselineHeapEnclosedTarget(benchmark::State& state) {
  StageMap& m = Map();
  HeapAstar a(m);
  for (auto _ : state) benchmark::DoNotOptimize(a.Find(m.from->x, m.from->y, m.enclosed->x, m.enclosed->y));
}
BENCHMARK(BM_BaselineHeapEnclosedTarget)->Unit(benchmark::kMicrosecond);

void BM_BaselineHashRepeat(benchmark::State& state) {
  StageMap& m = Map();
  std::unordered_map<uint64_t, std::vector<int>> routes;
  auto key = [](const Node* a, const Node* b) {
    return static_cast<uint64_t>(a->x) << 48 | static_cast<uint64_t>(a->y) << 32 | static_cast<uint64_t>(b->x) << 16 |
           static_cast<uint64_t>(b->y);
  };
  for (Node* a : m.points)
    for (Node* b : m.points) routes[key(a, b)] = {a->x, a->y, b->x, b->y};
  size_t i = 0;
  for (auto _ : state) {
    auto it = routes.find(key(m.points[i % 20], m.points[(i / 20) % 20]));
    benchmark::DoNotOptimize(it);
    ++i;
  }
}
BENCHMARK(BM_BaselineHashRepeat)->Unit(benchmark::kMicrosecond);

// ---- The rules with plain lists and linear scans

void BM_LinearListsLongRoute(benchmark::State& state) {
  StageMap& m = Map();
  astar_reference::Search s(
      m.side, [&](int x, int y) { return m.astar->GetNode(x, y) != nullptr; },
      [&](int x, int y) { return m.astar->GetNode(x, y)->isObstacle; });
  for (auto _ : state) benchmark::DoNotOptimize(s.Find({m.from->x, m.from->y}, {m.to->x, m.to->y}));
}
BENCHMARK(BM_LinearListsLongRoute)->Unit(benchmark::kMicrosecond);

void BM_LinearListsEnclosedTarget(benchmark::State& state) {
  StageMap& m = Map();
  astar_reference::Search s(
      m.side, [&](int x, int y) { return m.astar->GetNode(x, y) != nullptr; },
      [&](int x, int y) { return m.astar->GetNode(x, y)->isObstacle; });
  for (auto _ : state) benchmark::DoNotOptimize(s.Find({m.from->x, m.from->y}, {m.enclosed->x, m.enclosed->y}));
}
BENCHMARK(BM_LinearListsEnclosedTarget)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
