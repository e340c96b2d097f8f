/*
 * Checks the world layer: camera conversions, grids and tilemaps, point and ray queries on 2D
 * colliders, Bezier paths, and the reports triggers make when colliders come and go. The tests
 * build objects through GameObject::Create and AddComponent, then read answers straight from the
 * components or after stepping the HeadlessHost. Trigger tests follow a fixed order: change the
 * scene, step the host, then read what the receivers logged. The last test compares those logs,
 * order included, with a reference that tries every pair, so the reference must step once for each
 * host step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <numbers>

#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/BezierPath.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Grid.h"
#include "engine/world/Physics2D.h"
#include "engine/world/Tilemap.h"

using namespace engine;

namespace {
// The host is a member, so it exists before a test body creates its first object, and each test
// gets a new one.
class WorldTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  // The size is half the height of the view: size 5 shows 10 units from bottom to top and, at 1080
  // by 1920, 5.625 across. The fixed pixel size keeps the expected numbers independent of the
  // program's screen size.
  Camera* MakeCamera(Vector3 at, float size, bool main = true) {
    auto* go = GameObject::Create("cam");
    go->transform()->SetPosition(at);
    if (main) go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(size);
    cam->SetPixelSize(1080, 1920);
    return cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(WorldTest, OrthographicCameraConversionsAndRoundTrips) {
  Camera* cam = MakeCamera({3, -2, -10}, 5);
  const float aspect = 1080.0f / 1920.0f;
  EXPECT_FLOAT_EQ(cam->aspect(), aspect);
  ExpectNear(cam->WorldToViewportPoint({3, -2, 0}), {0.5f, 0.5f, 10});
  // The view's top right corner: half the height is 5, half the width 5 × 0.5625 = 2.8125. The z
  // of a viewport or screen point is the depth in front of the camera, here 0 - (-10) = 10.
  ExpectNear(cam->WorldToViewportPoint({3 + 5 * aspect, 3, 0}), {1, 1, 10});
  // The way back reads z as depth too: 10 in front of a camera at z = -10 gives world z = 0.
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {3 - 5 * aspect, -7, 0});
  ExpectNear(cam->WorldToScreenPoint({3, -2, 0}), {540, 960, 10});
  ExpectNear(cam->ViewportToScreenPoint({0.25f, 0.75f, 1}), {270, 1440, 1});

  // Round trips, also for a camera turned about its view axis and zoomed.
  Random rng(7);
  for (int turn = 0; turn < 2; ++turn) {
    if (turn == 1) {
      cam->transform()->SetEulerAngles({0, 0, 30});
      cam->SetOrthographicSize(11.5f);
    }
    for (int i = 0; i < 50; ++i) {
      Vector3 w{rng.Range(-20.0f, 20.0f), rng.Range(-20.0f, 20.0f), rng.Range(-5.0f, 5.0f)};
      ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w);
      Vector3 s{rng.Range(0.0f, 1080.0f), rng.Range(0.0f, 1920.0f), rng.Range(1.0f, 30.0f)};
      // The tolerance here is in pixels. At size 5 a world unit is 1920 / 10 = 192 pixels, so the
      // same rounding error shows up much larger than in world units.
      ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-2f);
    }
  }
}

// The culling map is kept between calls: every change of what it is made from (the camera's placement or a
// parent's, its lens, the screen it follows) must make it again. Checked against the way back to the world, which
// does not use it.
TEST_F(WorldTest, TheCullingMapFollowsEveryChangeOfTheCameraAndItsParents) {
  // The screen size is the whole program's: put back after.
  struct ScreenBack {
    // The size is read when the object is built, so it must be declared before the first change of
    // the screen; the destructor also runs if the test returns early.
    int w = Camera::screenWidth(), h = Camera::screenHeight();
    ~ScreenBack() { Camera::SetScreenSize(w, h); }
  } screenBack;
  Transform* rig = GameObject::Create("rig")->transform();
  Camera* cam = MakeCamera({0, 0, -10}, 5);
  cam->transform()->SetParent(rig, false);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes add up, so their order matters: the camera must follow the screen before a resize
  // can reach it, and must be in perspective before the field of view counts.
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"camera moved", [&] { cam->transform()->SetLocalPosition({2, 1, -10}); }},
      {"parent moved", [&] { rig->SetLocalPosition({-4, 3, 0}); }},
      {"parent turned", [&] { rig->SetLocalEulerAngles({0, 0, 25}); }},
      {"size", [&] { cam->SetOrthographicSize(8); }},
      {"pixel size", [&] { cam->SetPixelSize(1920, 1080); }},
      {"follows the screen", [&] {
         // A pixel size of zero gives up the camera's own size and returns it to the screen's.
         cam->SetPixelSize(0, 0);
         Camera::SetScreenSize(800, 1600);
       }},
      {"screen resized", [] { Camera::SetScreenSize(1600, 800); }},
      {"aspect set", [&] { cam->SetAspect(0.75f); }},
      {"perspective", [&] { cam->SetOrthographic(false); }},
      {"field of view", [&] { cam->SetFieldOfView(40); }},
  };
  // All three points stay in front of the camera, at depths 10, 14 and 12, so they can be
  // projected in perspective as well.
  const Vector3 points[] = {{1, 2, 0}, {-3, 0.5f, 4}, {6, -6, 2}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    (void)cam->WorldToViewportMap();  // made before the change
    c.apply();
    // Asked for again after the change: a map left from before would send the points elsewhere,
    // and the way back would miss them.
    const Camera::ViewportMap map = cam->WorldToViewportMap();
    for (Vector3 w : points) {
      const Vector3 v = map(w);
      ExpectNear(cam->ViewportToWorldPoint(v), w, 2e-3f);
      const Vector3 once = cam->WorldToViewportPoint(w);
      EXPECT_TRUE(once.x == v.x && once.y == v.y && once.z == v.z) << "the same answer, bit for bit";
    }
  }
}

TEST_F(WorldTest, MainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Enabled but without the tag, so it never counts as the main camera, though it was made first.
  Camera* other = MakeCamera({0, 0, -10}, 5, false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera({0, 0, -10}, 5);
  Camera* b = MakeCamera({0, 0, -10}, 5);
  // Both tagged cameras qualify; the one created earlier wins.
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  // Deactivating the object takes its camera out just as disabling the component does.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The list leaves out the disabled camera and the one on the inactive object, while the untagged
  // one stays.
  EXPECT_EQ(Camera::allCameras().size(), 1u);
  EXPECT_EQ(Camera::allCameras()[0], other);
}

TEST_F(WorldTest, RenderersAreVisibleInsideACameraView) {
  MakeCamera({0, 0, -10}, 5);
  auto* go = GameObject::Create("sprite");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(std::make_shared<Sprite>("s", SpriteRect{0, 0, 200, 100}));  // 2 × 1 units
  EXPECT_TRUE(sr->isVisible());
  go->transform()->SetPosition({3.8f, 0, 0});  // half-width is 2.8125; the sprite's left edge is at 2.8
  EXPECT_TRUE(sr->isVisible());
  // The left edge is now at 3.9 - 1 = 2.9, past the half-width of 2.8125.
  go->transform()->SetPosition({3.9f, 0, 0});
  EXPECT_FALSE(sr->isVisible());
  // Still centred in x and y, so only the depth can hide it.
  go->transform()->SetPosition({0, 0, -20});  // behind the camera
  EXPECT_FALSE(sr->isVisible());
  go->transform()->SetPosition({0, 0, 0});
  sr->SetEnabled(false);
  EXPECT_FALSE(sr->isVisible());
}

TEST_F(WorldTest, IsometricGridWorldToCellAndBack) {
  auto* go = GameObject::Create("grid");
  go->transform()->SetPosition({10, -4, 0});
  auto* grid = go->AddComponent<Grid>();
  grid->SetCellLayout(CellLayout::Isometric);
  grid->SetCellSize({1, 0.5f, 1});
  // Centres: ((x - y)/2, (x + y + 1)/4) plus the grid's position.
  struct {
    Vector3Int cell;
    Vector3 centre;
  } table[] = {
      {{0, 0, 0}, {10, -3.75f, 0}},
      {{2, 1, 0}, {10.5f, -3, 0}},
      {{-3, 2, 0}, {7.5f, -4.0f, 0}},
      {{-1, -1, 0}, {10, -4.25f, 0}},
  };
  for (auto& row : table) {
    ExpectNear(grid->GetCellCenterWorld(row.cell), row.centre);
    EXPECT_EQ(grid->WorldToCell(row.centre), row.cell);
    EXPECT_EQ(grid->WorldToCell(grid->CellToWorld(row.cell)), row.cell) << "a cell's own corner is in it";
  }
  // Any point falls in the cell whose diamond holds it.
  Random rng(3);
  for (int i = 0; i < 200; ++i) {
    Vector3 p{rng.Range(0.0f, 20.0f), rng.Range(-10.0f, 2.0f), 0};
    Vector3Int c = grid->WorldToCell(p);
    Vector3 centre = grid->GetCellCenterWorld(c);
    // The distance from the centre in half-widths (0.5) plus half-heights (0.25) is exactly 1 on
    // the diamond's edge. A point 0.25 right and 0.125 up gives 0.5 + 0.5 = 1; anything larger
    // belongs to a neighbour.
    float diamond = std::fabs(p.x - centre.x) / 0.5f + std::fabs(p.y - centre.y) / 0.25f;
    EXPECT_LE(diamond, 1.0f + 1e-3f) << p.x << "," << p.y;
  }
}

TEST_F(WorldTest, RectangularGridWithGapAndScale) {
  auto* go = GameObject::Create("grid");
  go->transform()->SetLocalScale({2, 2, 1});
  auto* grid = go->AddComponent<Grid>();
  grid->SetCellSize({1, 1, 0});
  grid->SetCellGap({0.5f, 0, 0});
  // Columns start every 1 + 0.5 units and rows every 1, so cell (2, 3) starts at local (3, 3),
  // which the scale of 2 takes to (6, 6). The centre adds half a cell without the gap: (3.5, 3.5)
  // becomes (7, 7).
  ExpectNear(grid->CellToWorld({2, 3, 0}), {6, 6, 0});
  ExpectNear(grid->GetCellCenterWorld({2, 3, 0}), {7, 7, 0});
  EXPECT_EQ(grid->WorldToCell({7, 7, 0}), (Vector3Int{2, 3, 0}));
  // Local x is -0.05, which lies in the gap after column -1 and belongs to that column. Rounding
  // toward zero would have answered 0.
  EXPECT_EQ(grid->WorldToCell({-0.1f, 0, 0}), (Vector3Int{-1, 0, 0}));
}

// The grid converts world points to cells with one precomputed map: it finds the cells the transform chain's
// own inverse finds, and follows a parent moved, turned or stretched and a new cell shape.
TEST_F(WorldTest, GridWorldToCellFollowsItsPlacementAndShape) {
  auto* parent = GameObject::Create("stage");
  auto* go = GameObject::Create("grid", parent->transform());
  go->transform()->SetLocalPosition({1.5f, -2, 0});
  auto* grid = go->AddComponent<Grid>();
  grid->SetCellLayout(CellLayout::Isometric);
  grid->SetCellSize({1, 0.5f, 1});
  Random rng(11);
  // Compares the direct conversion with the two-step one, world to local and then local to cell,
  // at 300 random points. It is called after each change below, so a map kept from before the
  // change would disagree.
  auto agree = [&](const char* what) {
    SCOPED_TRACE(what);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
      const Vector3 p{rng.Range(-15.0f, 15.0f), rng.Range(-15.0f, 15.0f), 0};
      const Vector3 cell = grid->LocalToCellInterpolated(grid->WorldToLocal(p));
      // Points within rounding of a cell edge may go either way.
      auto nearEdge = [](float c) { return std::fabs(c - std::round(c)) < 1e-3f; };
      // The two ways round differently, and on an edge the smallest difference picks another cell.
      if (nearEdge(cell.x) || nearEdge(cell.y)) continue;
      EXPECT_EQ(grid->WorldToCell(p), grid->LocalToCell(grid->WorldToLocal(p))) << p.x << "," << p.y;
      ++checked;
    }
    // Only about one point in 250 lies that near an edge, so a low count would mean the comparison
    // had mostly been skipped.
    EXPECT_GT(checked, 250);
  };
  agree("placed");
  parent->transform()->SetPosition({-4, 3, 0});
  agree("parent moved");
  parent->transform()->SetEulerAngles({0, 0, 33});
  parent->transform()->SetLocalScale({1.5f, 0.75f, 1});
  agree("parent turned and stretched");
  grid->SetCellLayout(CellLayout::Rectangle);
  grid->SetCellSize({0.7f, 1.3f, 0});
  grid->SetCellGap({0.1f, 0.2f, 0});
  agree("cells reshaped");
  // Without an inverse (a zero scale) it walks the chain as before.
  parent->transform()->SetLocalScale({0, 1, 1});
  // Only agreement is asked for here; which cell a flattened grid gives is left open.
  EXPECT_EQ(grid->WorldToCell({2, 2, 0}), grid->LocalToCell(grid->WorldToLocal({2, 2, 0})));
}

TEST_F(WorldTest, TilemapTilesPresenceAndBounds) {
  auto* gridGo = GameObject::Create("grid");
  auto* grid = gridGo->AddComponent<Grid>();
  grid->SetCellLayout(CellLayout::Isometric);
  grid->SetCellSize({1, 0.5f, 1});
  auto* mapGo = GameObject::Create("walkable", gridGo->transform());
  auto* map = mapGo->AddComponent<Tilemap>();
  // The map was given no grid: it finds the one on its parent.
  EXPECT_EQ(map->layoutGrid(), grid);
  EXPECT_EQ(map->cellBounds(), BoundsInt{});

  auto floor = std::make_shared<Tile>("floor");
  // Tiles are placed by name and looked up in the palette that follows, which knows only the
  // floor.
  map->SetTiles({{{0, 0, 0}, "floor"}, {{3, -2, 0}, "floor"}, {{1, 4, 0}, "rug"}}, {{"floor", floor}});
  EXPECT_EQ(map->tileCount(), 3);
  EXPECT_TRUE(map->HasTile({3, -2, 0}));
  EXPECT_FALSE(map->HasTile({3, -1, 0}));
  EXPECT_EQ(map->GetTile({0, 0, 0}), floor);
  ASSERT_TRUE(map->GetTile({1, 4, 0}));
  EXPECT_EQ(map->GetTile({1, 4, 0})->name(), "rug") << "a tile the palette lacks is still there";
  // Bounds are a lowest cell and a size: x runs 0 to 3, which is 4 cells, and y runs -2 to 4,
  // which is 7.
  EXPECT_EQ(map->cellBounds(), (BoundsInt{{0, -2, 0}, {4, 7, 1}}));
  // A null tile empties the cell, and the bounds shrink to what is left: y now ends at 0, so 3
  // rows remain.
  map->SetTile({1, 4, 0}, nullptr);
  EXPECT_EQ(map->cellBounds(), (BoundsInt{{0, -2, 0}, {4, 3, 1}}));
  // The map's own transform with the grid's layout.
  mapGo->transform()->SetLocalPosition({1, 0, 0});
  // Cell (3, -2) has its centre at (5 / 2, 2 / 4) = (2.5, 0.5) in the layout, and the map's own
  // shift adds 1 to x. The grid, which is not shifted, has cell (4, -3) at that point, so the map
  // must convert with its own transform.
  Vector3 centre = map->GetCellCenterWorld({3, -2, 0});
  ExpectNear(centre, {1 + 2.5f, 0.5f, 0});
  EXPECT_EQ(map->WorldToCell(centre), (Vector3Int{3, -2, 0}));
  EXPECT_TRUE(map->HasTile(map->WorldToCell(centre)));
  map->ClearAllTiles();
  EXPECT_EQ(map->tileCount(), 0);
}

TEST_F(WorldTest, CollidersAtAPointInTheDocumentedOrderWithTags) {
  auto make = [](const char* name, Vector3 at, const char* tag) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->SetTag(tag);
    return go;
  };
  // The objects are made in an order other than their depth order, so the expected result cannot
  // come from creation order alone.
  auto* far = make("far", {0, 0, 5}, "Room");
  far->AddComponent<BoxCollider2D>()->SetSize({4, 4});
  auto* nearA = make("nearA", {0.5f, 0, -1}, "Student");
  nearA->AddComponent<CircleCollider2D>()->SetRadius(1);
  auto* nearB = make("nearB", {0, 0, -1}, "Bubble");
  auto* poly = nearB->AddComponent<PolygonCollider2D>();
  poly->SetPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  auto* mid = make("trigger", {0, 0, 0}, "Area");
  auto* trig = mid->AddComponent<BoxCollider2D>();
  trig->SetIsTrigger(true);

  auto hits = Physics2D::OverlapPointAll({0.2f, 0.2f});
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0]->gameObject(), nearA) << "lowest z first; equal z in joining order";
  EXPECT_EQ(hits[1]->gameObject(), nearB);
  EXPECT_EQ(hits[2]->gameObject(), mid);
  EXPECT_EQ(hits[3]->gameObject(), far);

  // The switch is shared by all queries, so it is turned back on before the next one.
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0.2f}).size(), 3u);
  Physics2D::SetQueriesHitTriggers(true);
  nearA->SetActive(false);
  poly->SetEnabled(false);
  far->SetLayer(5);
  // The mask has every layer but 5. With nearA inactive, the polygon disabled and the far box on
  // layer 5, only the trigger box remains.
  auto masked = Physics2D::OverlapPointAll({0.2f, 0.2f}, ~(1 << 5));
  ASSERT_EQ(masked.size(), 1u);
  EXPECT_EQ(masked[0], trig);

  // A camera tap: the ray through the screen point meets them in depth order, each with its tag.
  nearA->SetActive(true);
  // Enabled after nearA came back, yet the polygon is met first below: switching a collider off
  // keeps its place in the joining order, while deactivating its object gives the place up.
  poly->SetEnabled(true);
  Camera* cam = MakeCamera({0, 0, -10}, 5);
  Vector3 screen = cam->WorldToScreenPoint({0.2f, 0.2f, 0});
  auto rays = Physics2D::GetRayIntersectionAll(cam->ScreenPointToRay(screen));
  ASSERT_EQ(rays.size(), 4u);
  EXPECT_EQ(rays[0].tag, "Bubble");
  EXPECT_EQ(rays[1].tag, "Student") << "reactivated, so it joined again after the polygon";
  EXPECT_EQ(rays[2].tag, "Area");
  EXPECT_EQ(rays[3].tag, "Room");
  EXPECT_NEAR(rays[1].point.x, 0.2f, 1e-4);
  EXPECT_LT(rays[0].distance, rays[3].distance);
  Destroy(nearA);
  // The destruction takes effect with the step, so the count is read after it.
  host.Step();
  EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0.2f}).size(), 3u);
}

TEST_F(WorldTest, ColliderShapesUnderTransforms) {
  auto* go = GameObject::Create("box");
  go->transform()->SetPosition({10, 10, 0});
  go->transform()->SetEulerAngles({0, 0, 45});
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetSize({2, 2});
  // Half the diagonal of a 2 by 2 square is about 1.414, so the corner is at y = 11.414. The next
  // point would be inside an unturned box, but it is 1.27 from the centre straight through a side
  // that is only 1 away.
  EXPECT_TRUE(box->OverlapPoint({10, 11.4f}));  // the turned square's corner points up
  EXPECT_FALSE(box->OverlapPoint({10.9f, 10.9f}));
  box->SetOffset({1, 0});  // along the turned x axis
  // The offset turns with the object: (1, 0) at 45 degrees is (0.7071, 0.7071), the box's new
  // centre.
  EXPECT_TRUE(box->OverlapPoint({10 + 0.7071f, 10 + 0.7071f}));

  auto* c = GameObject::Create("circle");
  c->transform()->SetLocalScale({1, 3, 1});
  auto* circle = c->AddComponent<CircleCollider2D>();
  // A circle stays a circle under an uneven scale, so the radius of 1.5 applies along x too, where
  // the scale is only 1.
  EXPECT_TRUE(circle->OverlapPoint({1.4f, 0}));  // radius 0.5 × the larger scale 3
  EXPECT_FALSE(circle->OverlapPoint({1.6f, 0}));

  auto* p = GameObject::Create("ring");
  auto* ring = p->AddComponent<PolygonCollider2D>();
  // The second path lies within the first and cuts a hole out of it, leaving a band 1 unit wide.
  ring->SetPath(0, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
  ring->SetPath(1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  EXPECT_TRUE(ring->OverlapPoint({1.5f, 0}));
  EXPECT_FALSE(ring->OverlapPoint({0, 0})) << "inside the hole";
  EXPECT_TRUE(ring->OverlapPoint({2, 0})) << "an edge counts";
  EXPECT_FALSE(ring->OverlapPoint({2.1f, 0}));

  // A corner given twice makes an edge of no length: only its own point is on it, not the whole plane.
  auto* q = GameObject::Create("twice");
  auto* twice = q->AddComponent<PolygonCollider2D>();
  twice->SetPath(0, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_TRUE(twice->OverlapPoint({0.5f, 0.5f}));
  EXPECT_TRUE(twice->OverlapPoint({1, 0}));
  EXPECT_FALSE(twice->OverlapPoint({5, 5}));
  EXPECT_FALSE(twice->OverlapPoint({1.5f, 0.5f}));
}

TEST(WorldPath, EndModesOnAStraightPath) {
  VertexPath path(BezierCurve::FromAnchors({{0, 0, 0}, {10, 0, 0}}), 0.5f);
  EXPECT_NEAR(path.length(), 10, 1e-3);
  // 10 units at a spacing of 0.5 make 20 gaps and so 21 points, both ends included.
  EXPECT_EQ(path.NumPoints(), 21);
  // Loop keeps the fraction: 1.25 becomes 0.25 and -0.25 becomes 0.75. Reverse runs back and forth
  // with a period of 2: 1.25 becomes 0.75, and 2.5 becomes 0.5. Stop clamps to the ends. A time of
  // exactly 1 stays at the end in Loop mode and does not wrap to the start.
  struct {
    float t;
    EndOfPathInstruction end;
    float x;
  } table[] = {
      {0.25f, EndOfPathInstruction::Stop, 2.5f},    {1.25f, EndOfPathInstruction::Loop, 2.5f},
      {1.25f, EndOfPathInstruction::Reverse, 7.5f}, {1.25f, EndOfPathInstruction::Stop, 10},
      {-0.25f, EndOfPathInstruction::Loop, 7.5f},   {-0.25f, EndOfPathInstruction::Reverse, 2.5f},
      {-0.25f, EndOfPathInstruction::Stop, 0},      {2.5f, EndOfPathInstruction::Reverse, 5},
      {1.0f, EndOfPathInstruction::Loop, 10},
  };
  for (auto& row : table)
    EXPECT_NEAR(path.GetPointAtTime(row.t, row.end).x, row.x, 1e-3) << row.t << " mode " << int(row.end);
  EXPECT_NEAR(path.GetPointAtDistance(12.5f, EndOfPathInstruction::Reverse).x, 7.5f, 1e-3);
  // 0.26 × 20 gaps is 5.2, and the index is the vertex at or before that point.
  EXPECT_EQ(path.GetIndexAtTime(0.26f, EndOfPathInstruction::Stop), 5);
  EXPECT_EQ(path.GetIndexAtTime(1.0f, EndOfPathInstruction::Stop), 20);
  EXPECT_NEAR(path.GetTimeAtIndex(4), 0.2f, 1e-5);
  // 3.3 / 0.5 is 6.6, so vertex 7 at x = 3.5 is nearest. The closest time below is not tied to
  // vertices and gives 3.3 / 10.
  EXPECT_EQ(path.GetClosestVertexIndex({3.3f, 5, 0}), 7);
  EXPECT_NEAR(path.GetClosestTimeOnPath({3.3f, 5, 0}), 0.33f, 1e-4);
  // A point past the end maps to the end, not onto the line continued.
  EXPECT_NEAR(path.GetClosestPointOnPath({30, 5, 0}).x, 10, 1e-4);
}

TEST(WorldPath, CurvedPathLengthRotationAndVertices) {
  // A quarter circle of radius 1 from (1,0) to (0,1) with the usual handle length k.
  const float k = 0.5522847f;
  VertexPath arc(BezierCurve::FromControlPoints({{1, 0, 0}, {1, k, 0}, {k, 1, 0}, {0, 1, 0}}), 0.01f);
  EXPECT_NEAR(arc.length(), std::numbers::pi_v<float> / 2, 2e-3);
  for (int i = 0; i < arc.NumPoints(); ++i) EXPECT_NEAR(arc.GetPoint(i).Magnitude(), 1, 1e-3);
  // The last gap is left out, since the length need not be a whole number of spacings: 1.571 /
  // 0.01 is about 157.1.
  for (int i = 1; i + 1 < arc.NumPoints(); ++i)
    EXPECT_NEAR(Vector3::Distance(arc.GetPoint(i - 1), arc.GetPoint(i)), 0.01f, 1e-3);
  ExpectNear(arc.GetPoint(0), {1, 0, 0});
  ExpectNear(arc.GetPoint(arc.NumPoints() - 1), {0, 1, 0});
  // At the start the path heads up (+y): +x turned 90 degrees about z; half way it heads up-left (135).
  Quaternion start = arc.GetRotationAtDistance(0);
  // The direction turns by about 0.01 radians, or 0.6 degrees, from one vertex to the next, so the
  // tolerance is under three vertices' worth.
  EXPECT_NEAR(Quaternion::Angle(start, Quaternion::Euler(0, 0, 90)), 0, 1.5f);
  Quaternion half = arc.GetRotationAtDistance(arc.length() / 2);
  EXPECT_NEAR(Quaternion::Angle(half, Quaternion::Euler(0, 0, 135)), 0, 1.5f);
  // Going straight back (-x) turns about z, not about some other axis.
  VertexPath back(BezierCurve::FromAnchors({{0, 0, 0}, {-5, 0, 0}}));
  EXPECT_NEAR(Quaternion::Angle(back.GetRotationAtDistance(1), Quaternion::Euler(0, 0, 180)), 0, 0.01f);
  // Bad control-point layouts give an empty path that answers safely.
  VertexPath empty(BezierCurve::FromControlPoints({{0, 0, 0}, {1, 1, 0}}));
  // One cubic segment needs four control points, and two cannot form any.
  EXPECT_EQ(empty.NumPoints(), 0);
  ExpectNear(empty.GetPointAtTime(0.5f), {0, 0, 0});
}

TEST(WorldPath, ClosedPathAndTheComponentInWorldSpace) {
  HeadlessHost host;
  auto* go = GameObject::Create("lane");
  // Far from the origin, so an answer left in local space would stand out.
  go->transform()->SetPosition({100, 0, 0});
  auto* path = go->AddComponent<BezierPath>();
  path->SetCurve(BezierCurve::FromAnchors({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true), 0.05f);
  EXPECT_TRUE(path->localPath().isClosedLoop());
  ExpectNear(path->GetPoint(0), {100, 0, 0});
  ExpectNear(path->GetPoint(path->NumPoints() - 1), {100, 0, 0});  // a closed path ends where it began
  ExpectNear(path->GetPointAtTime(1.0f, EndOfPathInstruction::Loop), {100, 0, 0}, 1e-2f);
  // The first and last vertices share this point, and the first is reported.
  EXPECT_EQ(path->GetClosestVertexIndex({100, 0, 0}), 0);
  Vector3 p = path->GetPointAtTime(0.4f, EndOfPathInstruction::Stop);
  // Goes from time to point and back, which also takes the world point into the path's own space
  // and returns the same time.
  EXPECT_NEAR(path->GetClosestTimeOnPath(p), 0.4f, 1e-3);
  EXPECT_GT(p.x, 50) << "world space";
}

namespace {
// Each object keeps its own log, so a test can tell which side of a contact was told and in what
// order.
struct TriggerLog : Behaviour, TriggerReceiver2D {
  std::vector<std::string> seen;
  void OnTriggerEnter2D(Collider2D* other) override { seen.push_back("enter " + other->gameObject()->name()); }
  void OnTriggerExit2D(Collider2D* other) override { seen.push_back("exit " + other->gameObject()->name()); }
};
}  // namespace

TEST_F(WorldTest, TriggersReportCollidersComingAndGoing) {
  auto* area = GameObject::Create("area");
  auto* zone = area->AddComponent<BoxCollider2D>();
  zone->SetSize({4, 4});
  zone->SetIsTrigger(true);
  auto* areaLog = area->AddComponent<TriggerLog>();
  auto* student = GameObject::Create("student");
  student->transform()->SetPosition({10, 0, 0});
  student->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto* studentLog = student->AddComponent<TriggerLog>();

  host.Step();
  EXPECT_TRUE(areaLog->seen.empty());
  // The circle's near edge is at 2.4 - 0.5 = 1.9, inside the box's side at 2.
  student->transform()->SetPosition({2.4f, 0, 0});  // the circle's edge touches the box
  host.Step();
  // A contact that lasts must not be reported again, so a second step adds nothing.
  host.Step();
  EXPECT_EQ(areaLog->seen, (std::vector<std::string>{"enter student"}));
  EXPECT_EQ(studentLog->seen, (std::vector<std::string>{"enter area"}));
  // Now the near edge is at 2.1, clear of the box.
  student->transform()->SetPosition({2.6f, 0, 0});
  host.Step();
  EXPECT_EQ(areaLog->seen.back(), "exit student");
  // Deactivating the student counts as leaving; only the active side hears of it.
  student->transform()->SetPosition({0, 0, 0});
  host.Step();
  student->SetActive(false);
  host.Step();
  EXPECT_EQ(areaLog->seen,
            (std::vector<std::string>{"enter student", "exit student", "enter student", "exit student"}));
  // The student heard enter, exit and enter; the exit caused by its own deactivation was not
  // delivered to it.
  EXPECT_EQ(studentLog->seen.size(), 3u);
  // Coming back active while inside the box counts as a new contact, the area's fifth report.
  student->SetActive(true);
  host.Step();
  EXPECT_EQ(areaLog->seen.back(), "enter student");
  // A receiver that is merely disabled still hears (so it can enable itself); a destroyed collider leaves.
  areaLog->SetEnabled(false);
  Destroy(student);
  host.Step();
  host.Step();
  EXPECT_EQ(areaLog->seen.size(), 5u) << "the partner is gone, so there is no one to report";

  // Two overlapping triggers meet once; a polygon crossing a box without holding a corner of it overlaps.
  auto* other = GameObject::Create("other");
  auto* second = other->AddComponent<PolygonCollider2D>();
  // A bar 10 long and 1 high through the 4 by 4 box: neither holds a corner of the other, so only
  // their crossing edges show the overlap.
  second->SetPoints({{-5, -0.5f}, {5, -0.5f}, {5, 0.5f}, {-5, 0.5f}});
  second->SetIsTrigger(true);
  auto* otherLog = other->AddComponent<TriggerLog>();
  host.Step();
  EXPECT_EQ(otherLog->seen, (std::vector<std::string>{"enter area"}));
  // The area's receiver is still disabled from above and hears this all the same.
  EXPECT_EQ(areaLog->seen.back(), "enter other");
  EXPECT_EQ(areaLog->seen.size(), 6u);
}

TEST_F(WorldTest, ATriggerFindsAContactAtTheCornerOfARotatedStretchedBox) {
  // The box's corner reaches out to about x = 3.18 only after its stretch and turn; a touch there is a contact.
  auto* area = GameObject::Create("area");
  auto* zone = area->AddComponent<BoxCollider2D>();
  zone->SetSize({2, 1});
  zone->SetOffset({0.5f, 0});
  zone->SetIsTrigger(true);
  area->transform()->SetLocalScale({2, 1, 1});
  area->transform()->SetEulerAngles({0, 0, 30});
  auto* areaLog = area->AddComponent<TriggerLog>();
  auto* probe = GameObject::Create("probe");
  probe->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
  // Just beyond the rotated corner, then just inside it.
  const Vector3 corner = area->transform()->TransformPoint({1.5f, 0.5f, 0});
  // The probe is about 0.22 from the box's slanted side with a radius of 0.1, so it misses. It is
  // within the turned box's upright bounds, which reach x = 2.85, so testing bounds alone would
  // report a contact.
  probe->transform()->SetPosition({corner.x + 0.25f, corner.y, 0});
  host.Step();
  EXPECT_TRUE(areaLog->seen.empty());
  probe->transform()->SetPosition({corner.x - 0.05f, corner.y - 0.05f, 0});
  host.Step();
  EXPECT_EQ(areaLog->seen, (std::vector<std::string>{"enter probe"}));
}

TEST(WorldShapes, OverlapTests) {
  // The values are whether it is a circle, then centre and radius for a circle, or the paths for a
  // polygon.
  ColliderShape2D box{false, {}, 0, {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}};
  ColliderShape2D inner{false, {}, 0, {{{0.5f, 0.5f}, {1, 0.5f}, {1, 1}}}};
  ColliderShape2D far{false, {}, 0, {{{5, 5}, {6, 5}, {6, 6}}}};
  ColliderShape2D circle{true, {3, 1}, 1.0f, {}};
  // Its left edge is at 3.2 - 1 = 2.2, while the circle at 3 just reaches the box's side at 2.
  ColliderShape2D circleFar{true, {3.2f, 1}, 1.0f, {}};
  ColliderShape2D circleIn{true, {1, 1}, 0.1f, {}};
  EXPECT_TRUE(Collider2D::Overlap(box, inner)) << "held inside";
  // Asked both ways round, because a shape held inside another has no crossing edges and must be
  // found from either side.
  EXPECT_TRUE(Collider2D::Overlap(inner, box));
  EXPECT_FALSE(Collider2D::Overlap(box, far));
  EXPECT_TRUE(Collider2D::Overlap(box, circle)) << "touching";
  EXPECT_FALSE(Collider2D::Overlap(box, circleFar));
  EXPECT_TRUE(Collider2D::Overlap(circleIn, box));
  EXPECT_TRUE(Collider2D::Overlap(circle, circleFar));
  // The centres are 2.2 apart and the radii add up to 1.1.
  EXPECT_FALSE(Collider2D::Overlap(circleIn, circleFar));
}

TEST_F(WorldTest, UnturnedBoxesOverlapByTheirRangesAsTheirEdgesSay) {
  // Boxes on a coarse grid touch edge to edge and corner to corner often; flipped and stretched ones stay
  // axis-aligned. The range test must give the edge tests' answer for every pair.
  engine::Random random(11);
  auto box = [&] {
    auto* go = GameObject::Create("box");
    auto* c = go->AddComponent<BoxCollider2D>();
    // The upper limit of an integer range is left out, so widths go from 0 to 2 in halves. A width
    // of 0 gives a box flattened to a line, which must also pass.
    c->SetSize({static_cast<float>(random.Range(0, 5)) * 0.5f, static_cast<float>(random.Range(1, 5)) * 0.5f});
    c->SetOffset({static_cast<float>(random.Range(-2, 3)) * 0.25f, 0});
    go->transform()->SetPosition({static_cast<float>(random.Range(-6, 7)) * 0.5f,
                                  static_cast<float>(random.Range(-6, 7)) * 0.5f, 0});
    // A negative scale swaps a box's sides, so the ranges must still come out with the lower value
    // first. Sizes, offsets, places and scales are all sums of powers of two, so touching edges
    // are exactly equal, not nearly.
    go->transform()->SetLocalScale({random.Value() < 0.3f ? -1.0f : 2.0f, random.Value() < 0.3f ? -0.5f : 1.0f, 1});
    ColliderShape2D shape;
    c->FillWorldShape(shape);
    return shape;
  };
  std::vector<ColliderShape2D> shapes;
  for (int i = 0; i < 40; ++i) shapes.push_back(box());
  int overlaps = 0;
  for (const ColliderShape2D& a : shapes) {
    ASSERT_TRUE(a.axisBox);
    for (const ColliderShape2D& b : shapes) {
      ColliderShape2D generalA = a, generalB = b;
      // With the flag cleared on the copies, Overlap takes the general edge tests for the same
      // outlines.
      generalA.axisBox = generalB.axisBox = false;
      const bool byRanges = Collider2D::Overlap(a, b);
      EXPECT_EQ(byRanges, Collider2D::Overlap(generalA, generalB));
      overlaps += byRanges;
    }
  }
  // There are 40 × 40 = 1600 ordered pairs, each box with itself included. The two limits make
  // sure that both answers come up often enough for the comparison to mean something.
  EXPECT_GT(overlaps, 100);
  EXPECT_LT(overlaps, 1500);

  auto* turned = GameObject::Create("turned");
  turned->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  turned->transform()->SetEulerAngles({0, 0, 30});
  // A box turned by 30 degrees must not be flagged, since its ranges cover more than the box.
  EXPECT_FALSE(turned->GetComponent<BoxCollider2D>()->WorldShape().axisBox);
}

namespace {

// Every trigger report in delivery order, as "self enter|exit other".
std::vector<std::string> heard;

// Writes to the one shared list, so the order of reports between different objects is checked as
// well.
struct Recorder : Behaviour, TriggerReceiver2D {
  void OnTriggerEnter2D(Collider2D* other) override {
    heard.push_back(gameObject()->name() + " enter " + other->gameObject()->name());
  }
  void OnTriggerExit2D(Collider2D* other) override {
    heard.push_back(gameObject()->name() + " exit " + other->gameObject()->name());
  }
};

// The trigger step without a broad phase: every trigger against every collider taking part, the same box test
// and shapes, contacts kept by join order. It says which reports the step must make.
struct BruteForceTriggers {
  // One contact, with a the collider that joined earlier. The join orders are kept as plain
  // numbers beside the references, so a pair can still be sorted and matched after one of its
  // colliders is destroyed.
  struct Pair {
    Ref<Collider2D> a, b;
    uint64_t ka, kb;
    bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
  };
  // The contacts of the step before, sorted; the next step is compared with them.
  std::vector<Pair> contacts;

  static bool Joins(const Collider2D* c) {
    return c->enabled() && c->IsAlive() && c->gameObject() && c->gameObject()->activeInHierarchy();
  }
  // The ranges include their ends, so boxes that only touch do meet. Depth plays no part.
  static bool BoxesMeet(const Bounds& x, const Bounds& y) {
    Vector3 a0 = x.min(), a1 = x.max(), b0 = y.min(), b1 = y.max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
  }
  static void Say(std::vector<std::string>& out, const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                  const char* what) {
    Collider2D* s = self.Get();
    Collider2D* o = other.Get();
    // Nothing is said if either collider is gone, or if the one to be told is on an inactive
    // object or has no recorder. The other may be inactive, so the active side still hears that it
    // left.
    if (!s || !o || !s->gameObject()->activeInHierarchy() || !s->gameObject()->GetComponent<Recorder>()) return;
    out.push_back(s->gameObject()->name() + " " + what + " " + o->gameObject()->name());
  }

  std::vector<std::string> Step() {
    std::vector<Collider2D*> live;
    for (Collider2D* c : Collider2D::Active())
      if (Joins(c)) live.push_back(c);
    std::vector<Pair> now;
    for (Collider2D* t : live) {
      if (!t->isTrigger()) continue;
      for (Collider2D* c : live) {
        // Two triggers come up twice, once from each side, and only the turn of the earlier one
        // counts. With join orders 3 and 7, the pair is taken when t is 3 and skipped when t is 7.
        // A collider that is no trigger is never skipped this way, since it has no turn of its
        // own.
        if (c == t || (c->isTrigger() && c->joinOrder() < t->joinOrder())) continue;
        if (!BoxesMeet(t->broadBounds(), c->broadBounds())) continue;
        if (!Collider2D::Overlap(t->WorldShape(), c->WorldShape())) continue;
        // The earlier collider always goes first, so the same two give the same pair in every
        // step, whichever of them is the trigger.
        Collider2D* a = t->joinOrder() < c->joinOrder() ? t : c;
        Collider2D* b = a == t ? c : t;
        now.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), a->joinOrder(), b->joinOrder()});
      }
    }
    // set_difference needs both lists sorted by the same rule, and this order is also the order of
    // the reports.
    std::sort(now.begin(), now.end());
    std::vector<Pair> left, came;
    // Contacts held before but not now have ended; the next line finds the new ones the other way
    // round.
    std::set_difference(contacts.begin(), contacts.end(), now.begin(), now.end(), std::back_inserter(left));
    std::set_difference(now.begin(), now.end(), contacts.begin(), contacts.end(), std::back_inserter(came));
    contacts = now;
    std::vector<std::string> out;
    // All exits come before any enter, and within a pair the collider that joined earlier is told
    // first.
    for (const Pair& p : left) Say(out, p.a, p.b, "exit"), Say(out, p.b, p.a, "exit");
    for (const Pair& p : came) Say(out, p.a, p.b, "enter"), Say(out, p.b, p.a, "enter");
    return out;
  }
};

}  // namespace

// The trigger step files the triggers by cell and tests each collider only against those near it: over a
// randomised scene (shapes of every kind, turned and stretched; colliders walking, joining, leaving, switched
// off, destroyed; triggers moved at run time and so filed again) it reports exactly what testing every pair
// reports.
TEST_F(WorldTest, TriggerReportsMatchTestingEveryPairOverARandomScene) {
  // The list is shared by the whole program, so it may hold reports from elsewhere.
  heard.clear();
  // A fixed seed gives the same scene on each run, so a failing frame can be repeated.
  Random random(20261228);
  auto spot = [&](float range) { return Vector3{random.Range(-range, range), random.Range(-range, range), 0}; };
  int made = 0;
  auto make = [&](bool trigger) {
    // The running number makes each name unique, so a report tells exactly which two objects met.
    auto* go = GameObject::Create((trigger ? "t" : "m") + std::to_string(made++));
    go->transform()->SetPosition(spot(trigger ? 30.0f : 40.0f));
    Collider2D* c = nullptr;
    // The range gives 0, 1 or 2, and 2 falls to the polygon.
    switch (random.Range(0, 3)) {
      case 0:
        c = go->AddComponent<BoxCollider2D>();
        static_cast<BoxCollider2D*>(c)->SetSize({random.Range(0.2f, trigger ? 12.0f : 2.0f), random.Range(0.2f, 4.0f)});
        break;
      case 1:
        c = go->AddComponent<CircleCollider2D>();
        static_cast<CircleCollider2D*>(c)->SetRadius(random.Range(0.1f, trigger ? 6.0f : 1.0f));
        break;
      default: {
        auto* p = go->AddComponent<PolygonCollider2D>();
        const float r = random.Range(0.5f, trigger ? 8.0f : 1.5f);
        // An uneven triangle, so that turning and stretching it changes the outline.
        p->SetPoints({{-r, -r}, {r, -r * 0.5f}, {0.3f * r, r}});
        c = p;
      }
    }
    c->SetOffset({random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)});
    c->SetIsTrigger(trigger);
    go->transform()->SetEulerAngles({0, 0, random.Range(0.0f, 360.0f)});
    go->transform()->SetLocalScale({random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), 1});
    go->AddComponent<Recorder>();
    return go;
  };
  std::vector<GameObject*> triggers, movers;
  for (int i = 0; i < 14; ++i) triggers.push_back(make(true));
  // One trigger over most of the map: too large for the cells, it is tested against everyone.
  triggers.front()->GetComponent<Collider2D>()->SetOffset({0, 0});
  // The offset was set to zero first because the scale applies to it as well: an offset of 1 would
  // move this trigger 40 units away.
  triggers.front()->transform()->SetLocalScale({40, 40, 1});
  for (int i = 0; i < 60; ++i) movers.push_back(make(false));
  // A trigger on a walking figure too.
  movers.push_back(make(true));

  // It remembers contacts from frame to frame, as the engine does, so it must be stepped once for
  // each host step.
  BruteForceTriggers reference;
  int reports = 0;
  for (int frame = 0; frame < 240; ++frame) {
    for (GameObject* m : movers)
      if (random.Value() < 0.7f) m->transform()->SetPosition(m->transform()->position() + spot(1.5f));
    // Values 0 to 5 each make one change, and 6 to 9 leave the frame to walking alone.
    const int what = random.Range(0, 10);
    GameObject* someMover = movers[static_cast<size_t>(random.Range(0, static_cast<int>(movers.size())))];
    // The choice starts at 1 so that the large trigger stays active and in place throughout.
    GameObject* someTrigger = triggers[static_cast<size_t>(random.Range(1, static_cast<int>(triggers.size())))];
    if (what == 0) {
      someTrigger->transform()->SetPosition(spot(30));  // filed again
    } else if (what == 1) {
      someTrigger->transform()->SetEulerAngles({0, 0, random.Range(0.0f, 360.0f)});
    } else if (what == 2) {
      auto* c = someMover->GetComponent<Collider2D>();
      c->SetEnabled(!c->enabled());
    } else if (what == 3) {
      someMover->SetActive(!someMover->activeSelf());
    } else if (what == 4) {
      // Destroyed at once, not at the next step, so that the reference and the engine both see the
      // scene without it. Its pointer must leave the list before the next frame walks the movers.
      DestroyImmediate(someMover);
      std::erase(movers, someMover);
      movers.push_back(make(false));
    } else if (what == 5) {
      someTrigger->SetActive(!someTrigger->activeSelf());
    }
    // The reference goes first and only reads the scene; nothing may change between it and the
    // host's step, or the two would judge different positions.
    const std::vector<std::string> expected = reference.Step();
    heard.clear();
    host.Step();
    // The order must match, not only the set of reports. It stops at the first difference, because
    // from then on the two would hold different contacts.
    ASSERT_EQ(heard, expected) << "frame " << frame;
    reports += static_cast<int>(expected.size());
  }
  // Without enough reports the frames could agree merely by both being empty.
  EXPECT_GT(reports, 200) << "the scene keeps its colliders meeting and parting";
}
