/*
 * Checks the path finder InGameAstar on small maps painted in code and on three stages loaded from
 * the data folder. The small-map fixture builds a grid and a tilemap under one object, lays tiles
 * to open cells and then runs Init again, so that the node table is rebuilt from them. Routes are
 * compared by node coordinates, either with lists written by hand or with a separate reference
 * search that has to settle ties the same way. Requests go in as world positions, so the helpers
 * depend on the start cell, width and height left by the latest Init.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "academy/world/InGameAstar.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Grid.h"
#include "engine/world/Tilemap.h"
#include "tests/academy/AstarReference.h"

using Kestrune::InGameAstar;
using engine::Vector3;
using engine::Vector3Int;
using Node = InGameAstar::Node;

namespace {

// Collects log lines from construction to destruction, so a test creates it just before the calls
// whose messages it counts. The callback captures this, so the object has to stay where it was
// built until the destructor unsubscribes; a copy or move would leave the log writing into the
// first object.
struct LogLines {
  LogLines() {
    id = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) { lines.push_back({t, m}); });
  }
  ~LogLines() { engine::Log::Unsubscribe(id); }
  // Matches the text anywhere in a line. That lets a test look for two parts of one message: in
  // the bad grid test the size text and 'Astar' each count 1, and with an error total of 1 both
  // must stand in the same line.
  int Count(engine::LogType type, const std::string& text) const {
    int n = 0;
    for (const auto& [t, m] : lines) n += (t == type && m.find(text) != std::string::npos);
    return n;
  }
  int Count(engine::LogType type) const {
    int n = 0;
    for (const auto& l : lines) n += l.first == type;
    return n;
  }
  std::vector<std::pair<engine::LogType, std::string>> lines;
  int id;
};

// Reduces node pointers to coordinates, which is what the reference search returns. It is a
// template so that a returned route and the Nodes of a cache entry go through the same code. Each
// pointer is read, so a list holding null must not be passed.
template <class Nodes>
std::vector<astar_reference::Cell> Cells(const Nodes& nodes) {
  std::vector<astar_reference::Cell> out;
  for (const Node* n : nodes) out.push_back({n->x, n->y});
  return out;
}

// An isometric map of W x H under a path finder at the origin, every node blocked until Walk opens it.
class SmallMap : public ::testing::Test {
 protected:
  // Hangs grid and tilemap under the path finder's object, which the destruction test relies on.
  // Init comes last because the grid, the map and the size have to be set before it lays the
  // table. With no tile painted yet, the result is a full set of blocked nodes.
  void Build(int w, int h) {
    auto* go = engine::GameObject::Create("Astar");
    astar = go->AddComponent<InGameAstar>();
    auto* gridGo = engine::GameObject::Create("Grid");
    gridGo->transform()->SetParent(go->transform(), false);
    grid = gridGo->AddComponent<engine::Grid>();
    grid->SetCellLayout(engine::CellLayout::Isometric);
    grid->SetCellSize({1, 0.5f, 0});
    auto* tilesGo = engine::GameObject::Create("Walkable");
    tilesGo->transform()->SetParent(gridGo->transform(), false);
    tiles = tilesGo->AddComponent<engine::Tilemap>();
    astar->MapGrid = grid;
    astar->ObstacleMap = tiles;
    astar->GridWorldSize = {static_cast<float>(w), static_cast<float>(h), 0};
    astar->Init();
  }
  // Converts node coordinates to a tile cell. Node y is raised by width - 1 because y falls along
  // a row and would otherwise go negative. On the 4 x 6 map node (0, 3) is the start cell itself
  // and node (3, 0) is the cell 3 right and 3 down in y. It needs a successful Init, since it
  // reads the start cell and the width.
  Vector3Int CellOf(int x, int y) const {
    return {astar->startCell().x + x, astar->startCell().y + y - (astar->width() - 1), 0};
  }
  // Opens the nodes (by node coordinates) and lays the table again.
  void Walk(const std::vector<std::pair<int, int>>& nodes) {
    for (auto [x, y] : nodes) tiles->SetTile(CellOf(x, y), tile);
    astar->Init();
  }
  // Runs over the whole square table, 2 * height on a side. Many slots hold no node (on 4 x 6 only
  // 48 of 12 * 12 = 144 do), so each is tested for null before a tile is laid.
  void WalkAll() {
    for (int x = 0; x < 2 * astar->height(); ++x)
      for (int y = 0; y < 2 * astar->height(); ++y)
        if (astar->GetNode(x, y)) tiles->SetTile(CellOf(x, y), tile);
    astar->Init();
  }
  // The coordinates must name a filled slot, as the node is read without a null test. The position
  // comes back by value and so remains usable after a later Init replaces the table.
  Vector3 At(int x, int y) const { return astar->GetNode(x, y)->WorldPos; }
  const InGameAstar::Route* Find(std::pair<int, int> from, std::pair<int, int> to) {
    return astar->FindPath(At(from.first, from.second), At(to.first, to.second));
  }

  // Declared first, so the host exists before the other members and is destroyed after them.
  engine::HeadlessHost host;
  InGameAstar* astar = nullptr;
  engine::Grid* grid = nullptr;
  engine::Tilemap* tiles = nullptr;
  std::shared_ptr<engine::Tile> tile = std::make_shared<engine::Tile>("Walk");
};

TEST_F(SmallMap, TheNodeTableFollowsRowsAndColumnsOverTheGrid) {
  LogLines log;
  Build(4, 6);
  ASSERT_TRUE(astar->isInitDone());
  EXPECT_EQ(astar->width(), 4);
  EXPECT_EQ(astar->height(), 6);
  EXPECT_EQ(astar->MapSize(), engine::Vector2(4, 6));
  // The map is centred on the origin. Four columns of one unit give x from -2 to 2; six cell
  // heights of 0.5 give y from -1.5 to 1.5. The start cell is sampled half a column in from the
  // left, at x = -1.5.
  EXPECT_EQ(astar->WorldTopRight(), Vector3(2, 1.5f, 0));
  EXPECT_EQ(astar->WorldBottomLeft(), Vector3(-2, -1.5f, 0));
  EXPECT_EQ(astar->startCell(), grid->WorldToCell({-1.5f, -1.5f, 0}));
  EXPECT_EQ(log.Count(engine::LogType::Info, "startCell"), 1);
  EXPECT_EQ(astar->GetMapGrid(), grid);
  EXPECT_EQ(astar->GetTileMap(), tiles);

  std::set<std::pair<int, int>> filled;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 4; ++c) {
      // Turns row and column into node coordinates: row 3, column 1 gives x = 1 + 1 + 1 = 3 and y
      // = 3 + 1 - 1 = 3. Since x + y is 3 + r, a pair leads back to exactly one row and column,
      // which is why 12 rows of 4 must fill 48 different slots.
      const int x = r / 2 + r % 2 + c, y = 3 + r / 2 - c;
      Node* n = astar->GetNode(x, y);
      ASSERT_NE(n, nullptr) << r << "," << c;
      EXPECT_EQ(n->x, x);
      EXPECT_EQ(n->y, y);
      EXPECT_TRUE(n->isObstacle) << "no tile anywhere yet";
      const Vector3Int cell{astar->startCell().x + x, astar->startCell().y + r / 2 - c, 0};
      EXPECT_EQ(n->WorldPos, grid->GetCellCenterWorld(cell));
      EXPECT_EQ(astar->WorldToNode(n->WorldPos), n);
      filled.insert({x, y});
    }
  EXPECT_EQ(filled.size(), 48u);
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 12; ++y)
      if (!filled.count({x, y})) {
        EXPECT_EQ(astar->GetNode(x, y), nullptr) << x << "," << y;
      }
  EXPECT_EQ(astar->GetNode(-1, 0), nullptr);
  EXPECT_EQ(astar->GetNode(0, 12), nullptr);
  // Row 0 runs along the bottom edge, one world unit per column; each row up is a quarter unit higher.
  EXPECT_EQ(astar->GetNode(0, 3)->WorldPos, Vector3(-1.5f, -1.5f, 0));
  EXPECT_EQ(astar->GetNode(3, 0)->WorldPos, Vector3(1.5f, -1.5f, 0));
  EXPECT_EQ(astar->GetNode(1, 3)->WorldPos, Vector3(-1, -1.25f, 0));

  // A tile under a node's centre makes it walkable.
  Walk({{2, 3}});
  EXPECT_FALSE(astar->GetNode(2, 3)->isObstacle);
  EXPECT_TRUE(astar->GetNode(3, 3)->isObstacle);
}

// The largest x lies at the end of the top row: row 9, column 4 gives 4 + 1 + 4 = 9, the last
// index of a table with side 10. In general it is W + H - 1 against a last index of 2 * H - 1, so
// the width may equal the height but not pass it.
TEST_F(SmallMap, ASquareGridReachesTheLastSlotOfTheTable) {
  Build(5, 5);
  ASSERT_TRUE(astar->isInitDone());
  int highest = 0;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      if (astar->GetNode(x, y)) highest = std::max(highest, x);
  EXPECT_EQ(highest, 9);
}

TEST_F(SmallMap, BadGridsAreRefusedWithOneErrorAndFindNothing) {
  // The field named is text the single error must contain. A 7 x 6 grid would need x up to 7 + 6 -
  // 1 = 12 where the table ends at 11. A height of 0.5 is cut to 0, and a width that is not a
  // number is reported as 0.
  struct Case {
    const char* what;
    Vector3 size;
    bool grid, map;
    const char* named;
  } cases[] = {{"wider than high", {7, 6, 0}, true, true, "W 7 x H 6"},
               {"no columns", {0, 6, 0}, true, true, "W 0 x H 6"},
               {"height cut to 0", {1, 0.5f, 0}, true, true, "W 1 x H 0"},
               {"not a number", {NAN, 6, 0}, true, true, "W 0 x H 6"},
               {"no grid", {4, 6, 0}, false, true, "no MapGrid"},
               {"no walkable map", {4, 6, 0}, true, false, "no ObstacleMap"}};
  Build(4, 6);
  WalkAll();
  // Read before the loop, while the table is still valid; inside it there are no nodes left to
  // take positions from.
  const Vector3 a = At(3, 3), b = At(5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogLines log;
    astar->GridWorldSize = c.size;
    astar->MapGrid = c.grid ? grid : nullptr;
    astar->ObstacleMap = c.map ? tiles : nullptr;
    astar->Init();
    EXPECT_FALSE(astar->isInitDone());
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_EQ(log.Count(engine::LogType::Error, c.named), 1);
    EXPECT_EQ(log.Count(engine::LogType::Error, "'Astar'"), 1);
    // Slot (0, 3) was filled by the good 4 x 6 grid above, so null here shows that a refused Init
    // leaves no nodes of the former table behind.
    EXPECT_EQ(astar->GetNode(0, 3), nullptr);
    EXPECT_EQ(astar->WorldToNode(a), nullptr);
    EXPECT_EQ(astar->FindPath(a, b), nullptr);
    EXPECT_TRUE(astar->CachingList.empty());
  }
}

TEST_F(SmallMap, RoutesAndTheirCacheEntries) {
  Build(4, 6);
  WalkAll();
  // Ties go to the earlier node of the open list: with (x, y + 1) and (x + 1, y) alike, (x, y + 1) is taken.
  const auto* route = Find({3, 3}, {5, 5});
  ASSERT_NE(route, nullptr);
  const std::vector<astar_reference::Cell> expected{{3, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5}};
  EXPECT_EQ(Cells(*route), expected);
  ASSERT_EQ(astar->CachingList.size(), 2u);
  // One search adds two entries, the reversed route first and the requested one second. The
  // pointer returned by FindPath leads into the second entry and is not a separate copy, which the
  // address comparisons below depend on.
  const auto& back = astar->CachingList[0];
  const auto& forth = astar->CachingList[1];
  EXPECT_EQ(back.StartTile, engine::Vector2(5, 5));
  EXPECT_EQ(back.EndTile, engine::Vector2(3, 3));
  EXPECT_EQ(Cells(back.Nodes), std::vector<astar_reference::Cell>(expected.rbegin(), expected.rend()));
  EXPECT_EQ(forth.StartTile, engine::Vector2(3, 3));
  EXPECT_EQ(forth.EndTile, engine::Vector2(5, 5));
  EXPECT_EQ(route, &forth.Nodes);

  // The same request, from anywhere in the same cells, is the cached list; the way back is the stored reverse.
  EXPECT_EQ(astar->FindPath(At(3, 3) + Vector3(0.1f, 0.05f, 0), At(5, 5)), &forth.Nodes);
  EXPECT_EQ(Find({5, 5}, {3, 3}), &back.Nodes);
  EXPECT_EQ(astar->CachingList.size(), 2u) << "answered without a search";

  // Start and target in one cell: one node, one entry with equal tiles, which answers later requests.
  const auto* here = Find({4, 4}, {4, 4});
  ASSERT_NE(here, nullptr);
  ASSERT_EQ(here->size(), 1u);
  EXPECT_EQ((*here)[0], astar->GetNode(4, 4));
  ASSERT_EQ(astar->CachingList.size(), 3u);
  EXPECT_EQ(astar->CachingList[2].StartTile, engine::Vector2(4, 4));
  EXPECT_EQ(astar->CachingList[2].EndTile, engine::Vector2(4, 4));
  EXPECT_EQ(Find({4, 4}, {4, 4}), &astar->CachingList[2].Nodes);

  // Init empties the cache.
  astar->Init();
  EXPECT_TRUE(astar->CachingList.empty());
}

// A cache far smaller than the requests: the oldest routes make room, in order, in both the entry ring and the
// node store (which wraps), and every route still held keeps its own nodes.
TEST_F(SmallMap, AFullCacheDropsItsOldestRoutesAndKeepsTheRestIntact) {
  Build(4, 6);
  // Both capacities are set before WalkAll, so that its Init runs with them in place. One search
  // can add two entries and there is room for five, so a pair may lose one half; each entry is
  // therefore checked on its own below.
  astar->routeCapacity = 5;
  astar->routeNodeCapacity = 23;  // not a multiple of any route length: the store's tail is skipped on a wrap
  WalkAll();
  const int side = 2 * astar->height();
  // The last argument answers whether a node is blocked. It can be a constant false because
  // WalkAll has opened every node.
  astar_reference::Search reference(
      side, [&](int x, int y) { return astar->GetNode(x, y) != nullptr; }, [](int, int) { return false; });
  std::vector<Node*> open;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      if (Node* n = astar->GetNode(x, y)) open.push_back(n);
  auto reversed = [](std::vector<astar_reference::Cell> v) {
    return std::vector<astar_reference::Cell>(v.rbegin(), v.rend());
  };
  uint64_t seed = 7;
  for (int i = 0; i < 300; ++i) {
    // The seed is fixed and unsigned arithmetic wraps at 64 bits by definition, so each run asks
    // for the same 300 pairs and a failure can be repeated. Start and target come from different
    // shifts of one number.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    Node* a = open[static_cast<size_t>(seed >> 33) % open.size()];
    Node* b = open[static_cast<size_t>(seed >> 13) % open.size()];
    const auto* route = astar->FindPath(a->WorldPos, b->WorldPos);
    ASSERT_NE(route, nullptr) << i;
    // The answer is a search's route, or the way back of one cached before.
    const auto cells = Cells(*route);
    const auto forth = reference.Find({a->x, a->y}, {b->x, b->y});
    const auto back = reversed(reference.Find({b->x, b->y}, {a->x, a->y}));
    ASSERT_TRUE(cells == forth || cells == back) << i;
    ASSERT_LE(astar->CachingList.size(), 5u);
    // The nodes of all entries together must fit into the store of 23. Comparing each entry's
    // cells as well catches a newer route that was written over the nodes of an older one still
    // listed.
    size_t held = 0;
    for (size_t e = 0; e < astar->CachingList.size(); ++e) {
      const auto& info = astar->CachingList[e];
      held += info.Nodes.size();
      const astar_reference::Cell from{static_cast<int>(info.StartTile.x), static_cast<int>(info.StartTile.y)};
      const astar_reference::Cell to{static_cast<int>(info.EndTile.x), static_cast<int>(info.EndTile.y)};
      const auto kept = Cells(info.Nodes);
      ASSERT_TRUE(kept == reference.Find(from, to) || kept == reversed(reference.Find(to, from)))
          << "entry " << e << " after request " << i;
    }
    ASSERT_LE(held, 23u);
    // The newest entry answers its pair again without a search.
    const auto& newest = astar->CachingList[astar->CachingList.size() - 1];
    const size_t before = astar->CachingList.size();
    EXPECT_EQ(Find({static_cast<int>(newest.StartTile.x), static_cast<int>(newest.StartTile.y)},
                   {static_cast<int>(newest.EndTile.x), static_cast<int>(newest.EndTile.y)}),
              &newest.Nodes);
    ASSERT_EQ(astar->CachingList.size(), before);
  }
  // A route longer than the whole store is answered, not cached.
  astar->routeNodeCapacity = 3;
  // Init is run again for the smaller store to count. The route of 5 nodes does not fit into 3,
  // yet it is still returned, and LongestRoute includes it although no entry was made.
  astar->Init();
  const auto* tooLong = Find({3, 3}, {5, 5});
  ASSERT_NE(tooLong, nullptr);
  EXPECT_EQ(tooLong->size(), 5u);
  EXPECT_TRUE(astar->CachingList.empty());
  EXPECT_EQ(astar->LongestRoute(), 5u);
}

TEST_F(SmallMap, BlockedTargetsAndClosedOffOnes) {
  Build(4, 6);
  // A corridor (5, 3) .. (5, 7) with blocked cells around it.
  Walk({{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}});
  // A blocked target next to the corridor is entered: the route ends on it.
  ASSERT_TRUE(astar->GetNode(6, 5)->isObstacle);
  const auto* toWall = Find({5, 3}, {6, 5});
  ASSERT_NE(toWall, nullptr);
  EXPECT_EQ(Cells(*toWall), (std::vector<astar_reference::Cell>{{5, 3}, {5, 4}, {5, 5}, {6, 5}}));
  // The start is never tested: a unit standing on a blocked cell still walks off it.
  const auto* offWall = Find({6, 5}, {5, 7});
  ASSERT_NE(offWall, nullptr);
  EXPECT_EQ(Cells(*offWall), (std::vector<astar_reference::Cell>{{6, 5}, {5, 5}, {5, 6}, {5, 7}}));

  // A target two cells into the blocked area cannot be reached: null, nothing cached, searched again each time.
  const size_t cached = astar->CachingList.size();
  // Cell (6, 5) touches both the corridor and the target (7, 5), but it is blocked and not the
  // target of this request, so it is not entered. The search ends with just the five corridor
  // cells closed, the start among them.
  EXPECT_EQ(Find({5, 3}, {7, 5}), nullptr);
  EXPECT_EQ(astar->CachingList.size(), cached);
  EXPECT_EQ(astar->ClosedList.size(), 5u) << "every reachable node was closed";
  // Emptied by hand so that the next count of 5 can come only from a second search and not from
  // what the first one left.
  astar->ClosedList.clear();
  EXPECT_EQ(Find({5, 3}, {7, 5}), nullptr);
  EXPECT_EQ(astar->ClosedList.size(), 5u);
}

TEST_F(SmallMap, PositionsWithoutANodeAnswerNullWithTheirLogLine) {
  Build(4, 6);
  WalkAll();
  LogLines log;
  const Vector3 inside = At(3, 3);
  // 200 units off the map, and a cell inside the table's range that no node fills.
  const Vector3 far{200, 0, 0};
  // Node coordinates satisfy x + y = 3 + r on this map, so (0, 0) would be row -3, below the
  // bottom edge, although both indexes are within the table.
  const Vector3 gap = grid->GetCellCenterWorld(CellOf(0, 0));
  ASSERT_EQ(astar->GetNode(0, 0), nullptr);
  EXPECT_EQ(astar->WorldToNode(far), nullptr);
  EXPECT_EQ(astar->WorldToNode(gap), nullptr);
  EXPECT_EQ(astar->FindPath(far, inside), nullptr);
  EXPECT_EQ(astar->FindPath(gap, inside), nullptr);
  // Two lines for the two FindPath calls; the direct WorldToNode calls above add none.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "StartNode is Null"), 2);
  EXPECT_EQ(astar->FindPath(inside, far), nullptr);
  EXPECT_EQ(astar->FindPath(inside, {-1e6f, -1e6f, 0}), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "TargetNode is Null"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "a unit off the map must not stop the save's backups";
  EXPECT_TRUE(astar->CachingList.empty());
}

TEST_F(SmallMap, DestroyingThePathFinderTakesItsChildren) {
  Build(4, 6);
  WalkAll();
  ASSERT_NE(Find({3, 3}, {5, 5}), nullptr);
  engine::Ref<engine::GameObject> gridObject = grid->gameObject();
  engine::GameObject* owner = astar->gameObject();
  // Destroys only the component. The owner is still read after the step and must survive, while
  // its children go. The grid object is held through a Ref, which turns null on destruction where
  // a plain pointer would dangle.
  engine::Destroy(astar);
  host.Step();
  EXPECT_TRUE(owner->transform()->children().empty());
  EXPECT_EQ(gridObject.Get(), nullptr);
}

// ---- The shipped stage maps

struct StageMap {
  int stage;
  int w, h;
};
void PrintTo(const StageMap& m, std::ostream* os) { *os << "Stage_00" << m.stage << " " << m.w << " x " << m.h; }

class ShippedStage : public ::testing::TestWithParam<StageMap> {
 protected:
  // The data folder is shared by the whole process, so the old one is kept for TearDown to put
  // back. The load is asynchronous and needs a host step before its result is read. Stage 1 is
  // requested as Stage_001.
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    auto op = engine::AssetStore::InstantiateAsync(fmt::format("Stage_{:03d}", GetParam().stage));
    host_.Step();
    ASSERT_TRUE(op.Succeeded()) << op.error();
    astar = op.Result()->GetComponentInChildren<InGameAstar>();
    ASSERT_NE(astar, nullptr);
    astar->Init();
    ASSERT_TRUE(astar->isInitDone());
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }

  engine::HeadlessHost host_;
  std::string oldFolder_;
  InGameAstar* astar = nullptr;
};

TEST_P(ShippedStage, TheWalkableMapLiesOnTheNodesAndIsOneNetwork) {
  const StageMap m = GetParam();
  EXPECT_EQ(astar->MapSize(), engine::Vector2(static_cast<float>(m.w), static_cast<float>(m.h)));
  engine::Grid* grid = astar->GetMapGrid();
  engine::Tilemap* tiles = astar->GetTileMap();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(grid->cellLayout(), engine::CellLayout::Isometric);
  EXPECT_EQ(grid->cellSize(), Vector3(1, 0.5f, 0));

  // Every walkable cell is under a node (a cell off the node table would be a corridor nobody can walk).
  int walkable = 0;
  // First direction: each painted cell must lead to an open node. The count further down covers
  // the other one, since more open nodes than tiles would mean nodes opened without a tile of
  // their own.
  for (const Vector3Int& cell : tiles->Cells()) {
    Node* n = astar->WorldToNode(tiles->GetCellCenterWorld(cell));
    ASSERT_NE(n, nullptr) << cell.x << "," << cell.y;
    EXPECT_FALSE(n->isObstacle);
  }
  std::vector<Node*> open;
  for (int x = 0; x < 2 * m.h; ++x)
    for (int y = 0; y < 2 * m.h; ++y)
      if (Node* n = astar->GetNode(x, y); n && !n->isObstacle) open.push_back(n);
  walkable = static_cast<int>(open.size());
  EXPECT_EQ(walkable, tiles->tileCount());

  // One network: every walkable node reaches every other.
  std::set<Node*> seen{open[0]};
  std::queue<Node*> next;
  next.push(open[0]);
  while (!next.empty()) {
    Node* n = next.front();
    next.pop();
    const std::pair<int, int> around[4] = {{n->x - 1, n->y}, {n->x, n->y + 1}, {n->x + 1, n->y}, {n->x, n->y - 1}};
    for (auto [x, y] : around)
      if (Node* o = astar->GetNode(x, y); o && !o->isObstacle && seen.insert(o).second) next.push(o);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), walkable);
}

TEST_P(ShippedStage, RoutesMatchTheReferenceSearchBetweenSampledCells) {
  const int side = 2 * GetParam().h;
  // The second function reads the node without a null test, so the search may ask it only about
  // coordinates the first one has accepted.
  astar_reference::Search reference(
      side, [&](int x, int y) { return astar->GetNode(x, y) != nullptr; },
      [&](int x, int y) { return astar->GetNode(x, y)->isObstacle; });
  std::vector<Node*> open;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      if (Node* n = astar->GetNode(x, y); n && !n->isObstacle) open.push_back(n);
  ASSERT_GT(open.size(), 100u);
  uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(GetParam().stage);
  auto pick = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return open[static_cast<size_t>(seed >> 33) % open.size()];
  };
  // Each answer must equal the forward search exactly. A pair asked earlier the other way round
  // would be answered with its stored reverse, which can differ where routes tie; the fixed seed
  // per stage keeps the sampled pairs the same in each run.
  for (int i = 0; i < 120; ++i) {
    Node* a = pick();
    Node* b = pick();
    const auto expected = reference.Find({a->x, a->y}, {b->x, b->y});
    const auto* route = astar->FindPath(a->WorldPos, b->WorldPos);
    ASSERT_NE(route, nullptr) << i;
    ASSERT_EQ(Cells(*route), expected) << "route " << i << " from " << a->x << "," << a->y << " to " << b->x << ","
                                       << b->y;
  }
  // Blocked cells as targets: a room's middle cannot be reached, its edge next to a corridor can.
  for (int i = 0; i < 40; ++i) {
    Node* a = pick();
    Node* b = nullptr;
    // Draws slots until one holds a blocked node, skipping empty slots and open nodes. The first
    // draw reuses the number left by pick, taken at other shifts, and the seed moves on after each
    // try, so a miss is not repeated.
    while (!b) {
      Node* n = astar->GetNode(static_cast<int>((seed >> 40) % static_cast<uint64_t>(side)),
                               static_cast<int>((seed >> 20) % static_cast<uint64_t>(side)));
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      if (n && n->isObstacle) b = n;
    }
    const auto expected = reference.Find({a->x, a->y}, {b->x, b->y});
    const auto* route = astar->FindPath(a->WorldPos, b->WorldPos);
    // An empty list from the reference means there is no way, and the path finder has to say so
    // with null.
    if (expected.empty()) {
      EXPECT_EQ(route, nullptr) << i;
    } else {
      ASSERT_NE(route, nullptr) << i;
      EXPECT_EQ(Cells(*route), expected) << i;
    }
  }
}

// The sizes must match the stage data, as the tests derive the table side from them: stage 1 with
// height 60 has side 120. The last argument names the cases Stage1 to Stage3.
INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage,
                         ::testing::Values(StageMap{1, 30, 60}, StageMap{2, 36, 72}, StageMap{3, 40, 80}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

}  // namespace
