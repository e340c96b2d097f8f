#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Grid;
class Tilemap;
}  // namespace engine

namespace Kestrune {

// The path finder of a world map. Init lays a node table over the map's isometric grid (2H rows of half a cell
// height by W columns) and marks each node walkable where the walkable tilemap has a tile under its centre;
// FindPath answers routes of nodes between two world positions and keeps the routes found, both ways, so the
// many students walking between the same rooms pay for a route once per stage.
//
// Node of row r and column c: x = r / 2 + r % 2 + c, y = W - 1 + r / 2 - c, at grid cell
// (startCell.x + x, startCell.y + y - (W - 1)). Neighbours are (x ± 1, y) and (x, y ± 1).
//
// In a template:
//   {"type": "InGameAstar", "fields": {"MapGrid": {"$ref": "Astar/Grid"}, "GridWorldSize": [30, 60],
//    "ObstacleMap": {"$ref": "Astar/Grid/Walkable"}}}
class InGameAstar : public engine::Behaviour {
  ENGINE_TYPE(InGameAstar, engine::Behaviour)
  ENGINE_FIELDS(InGameAstar)

 public:
  class Node {
   public:
    bool isObstacle = false;
    Node* ParentNode = nullptr;
    engine::Vector3 WorldPos{};
    int x = 0, y = 0;
    int G = 0;
    int H = 0;
    int F() const { return G + H; }

   private:
    friend class InGameAstar;
    // Marks of the search that last touched the node, standing in for scans of the open and closed lists:
    // how often it stands in the open list and whether it was closed. Valid only while `search` is current.
    uint32_t search = 0;
    int32_t openCount = 0;
    bool closed = false;
  };

  // A route as FindPath answers it: a run of nodes in storage the path finder owns.
  class Route {
   public:
    Node* const* begin() const { return data_; }
    Node* const* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Node* operator[](size_t i) const { return data_[i]; }

   private:
    friend class InGameAstar;
    Node* const* data_ = nullptr;
    size_t size_ = 0;
  };

  // One cached route.
  struct PathInfo {
    engine::Vector2 StartTile{};
    engine::Vector2 EndTile{};
    Route Nodes;

   private:
    friend class InGameAstar;
    uint64_t key = 0;
    size_t at = 0;  // where Nodes starts in the node store
  };

  // The cached routes, oldest first. The entries and the nodes of their routes live in storage laid out by Init;
  // a full cache drops its oldest routes to take a new one, so finding routes never allocates.
  class RouteCache {
   public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const PathInfo& operator[](size_t i) const { return ring_[(first_ + i) % ring_.size()]; }

   private:
    friend class InGameAstar;
    std::vector<PathInfo> ring_;
    size_t first_ = 0;
    size_t count_ = 0;
  };

  // The map's cell layout and its walkable cells.
  engine::Ref<engine::Grid> MapGrid;
  // x = columns W, y = rows H (z is not read); W must not exceed H.
  engine::Vector3 GridWorldSize{};
  engine::Ref<engine::Tilemap> ObstacleMap;
  // The grid drawing of an editor; kept for the data.
  engine::Color linecolor = engine::Color::White();

  Node* StartNode = nullptr;
  Node* TargetNode = nullptr;
  Node* CurNode = nullptr;
  std::vector<Node*> OpenList;
  std::vector<Node*> ClosedList;
  RouteCache CachingList;
  // What Init lays out for the cache: routes held, and nodes over all of them. Stage 3's busiest day keeps a
  // few thousand routes of some tens of nodes; past these the oldest routes are found again when asked for.
  size_t routeCapacity = 8192;
  size_t routeNodeCapacity = 8192 * 48;

  // Builds the node table. Refuses (with an error naming the object and the sizes) a grid with W > H, W or H
  // below 1, or no grid or walkable tilemap: isInitDone then stays false and FindPath answers null.
  void Init();
  // The route from the node under `start` to the node under `end`, both included, or null when the target
  // cannot be reached (nothing is cached then) or either position has no node. The route belongs to the cache:
  // copy it; it stays valid until the next FindPath or Init (a later search may drop it from a full cache).
  const Route* FindPath(engine::Vector3 start, engine::Vector3 end);
  // The most nodes of any route found since Init: what a walker keeps room for.
  size_t LongestRoute() const { return longestRoute_; }
  // The node of the cell under a world position; null outside the table or on a slot no node fills.
  Node* WorldToNode(engine::Vector3 position) const;
  // One neighbour of the search's current node (a step of FindPath).
  void OpenListAdd(int x, int y);
  // The node at slot [x, y]; null outside 0 .. 2H - 1 or on an empty slot.
  Node* GetNode(int x, int y) const;

  engine::Vector2 MapSize() const { return {GridWorldSize.x, GridWorldSize.y}; }
  engine::Vector3 WorldBottomLeft() const { return worldBottomLeft_; }
  engine::Vector3 WorldTopRight() const { return worldTopRight_; }
  engine::Vector3Int startCell() const { return startCell_; }
  bool isInitDone() const { return isInitDone_; }
  engine::Grid* GetMapGrid() const;
  engine::Tilemap* GetTileMap() const;
  int width() const { return _width; }
  int height() const { return _height; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override;

 private:
  void CreateGrid();
  void ClearCache();
  // Caches `nodes` as the route from `from` to `to` unless that pair has one; the pair's entry, or null when
  // the route does not fit in the store.
  const PathInfo* AddCache(const Node& from, const Node& to, const std::vector<Node*>& nodes);
  void DropOldest();
  // The index: open addressing over a power-of-two table, at least twice the routes held.
  size_t IndexFind(uint64_t key) const;
  void IndexErase(uint64_t key);
  // A pair of nodes by their table slots; a table of 2H x 2H slots that fits in memory keeps each slot number
  // within 32 bits.
  uint64_t PairKey(int sx, int sy, int ex, int ey) const;
  // Brings a node's marks to the current search (see Node).
  void Touch(Node& n) const;

  int _width = 0;
  int _height = 0;
  engine::Vector3 worldBottomLeft_{};
  engine::Vector3 worldTopRight_{};
  engine::Vector3Int startCell_{};
  bool isInitDone_ = false;
  // The nodes, and the 2H x 2H table of slots pointing into them (null where no node stands).
  std::vector<Node> nodes_;
  std::vector<Node*> NodeArray;
  // 2H once the table is built, else 0.
  int side_ = 0;
  uint32_t search_ = 0;
  // Each cached (start tile, end tile) and its entry in CachingList, standing in for a scan of it.
  struct IndexSlot {
    uint64_t key = 0;
    uint32_t entry = kNoEntry;
  };
  static constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
  std::vector<IndexSlot> index_;
  // The nodes of the cached routes: a ring filled from `write_` on.
  std::vector<Node*> store_;
  size_t write_ = 0;
  size_t longestRoute_ = 0;
  // The route being built by a search, reused between searches; answers a route too long for the store.
  std::vector<Node*> route_;
  Route uncached_;
};

}  // namespace Kestrune
