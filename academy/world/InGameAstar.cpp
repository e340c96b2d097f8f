#include "academy/world/InGameAstar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Grid.h"
#include "engine/world/Tilemap.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameAstar);
ENGINE_DEFINE_FIELDS(InGameAstar) {
  fields.Add("MapGrid", &InGameAstar::MapGrid)
      .Add("GridWorldSize", &InGameAstar::GridWorldSize)
      .Add("ObstacleMap", &InGameAstar::ObstacleMap)
      .Add("linecolor", &InGameAstar::linecolor);
}

namespace {

// A size cut to an int as a float-to-int cast would, with what no int holds taken as 0 (refused by Init).
int Truncate(float v) {
  if (!std::isfinite(v) || std::fabs(v) >= static_cast<float>(std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(v);
}

}  // namespace

engine::Grid* InGameAstar::GetMapGrid() const { return MapGrid.Get(); }
engine::Tilemap* InGameAstar::GetTileMap() const { return ObstacleMap.Get(); }

void InGameAstar::ClearCache() {
  CachingList.first_ = CachingList.count_ = 0;
  for (IndexSlot& slot : index_) slot = {};
  write_ = 0;
  longestRoute_ = 0;
}

void InGameAstar::Init() {
  // The cache's storage is laid out here, once, so that no search allocates.
  const size_t routes = std::max<size_t>(routeCapacity, 1);
  CachingList.ring_.assign(routes, PathInfo{});
  size_t slots = 2;
  while (slots < 2 * routes) slots *= 2;
  index_.assign(slots, IndexSlot{});
  store_.assign(std::max<size_t>(routeNodeCapacity, 1), nullptr);
  ClearCache();
  isInitDone_ = false;
  _width = Truncate(GridWorldSize.x);
  _height = Truncate(GridWorldSize.y);
  CreateGrid();
}

void InGameAstar::CreateGrid() {
  const int w = _width, h = _height;
  engine::Grid* grid = MapGrid.Get();
  engine::Tilemap* tiles = ObstacleMap.Get();
  nodes_.clear();
  NodeArray.clear();
  side_ = 0;
  StartNode = TargetNode = CurNode = nullptr;
  OpenList.clear();
  ClosedList.clear();
  if (!grid || !tiles || w < 1 || h < 1 || w > h) {
    // The table has 2H x 2H slots; a grid wider than high (or empty) would fill slots past its end.
    engine::Log::Error("InGameAstar on '{}': no node table for a grid of W {} x H {} (needs 1 <= W <= H){}{}",
                       gameObject() ? gameObject()->name() : name(), w, h, grid ? "" : ", no MapGrid",
                       tiles ? "" : ", no ObstacleMap");
    return;
  }

  const engine::Vector3 s = grid->cellSize();
  const engine::Vector3 p = transform() ? transform()->position() : engine::Vector3{};
  const engine::Vector3 right{1, 0, 0}, up{0, 1, 0};
  worldTopRight_ = p + right * (s.x * static_cast<float>(w)) / 2 + up * (s.y * static_cast<float>(h)) / 2;
  worldBottomLeft_ = p - right * (s.x * static_cast<float>(w)) / 2 - up * (s.y * static_cast<float>(h)) / 2;
  startCell_ = grid->WorldToCell(worldBottomLeft_ + right * s.x / 2);
  engine::Log::Info("startCell : ({}, {}, {})", startCell_.x, startCell_.y, startCell_.z);

  side_ = 2 * h;
  NodeArray.assign(static_cast<size_t>(side_) * static_cast<size_t>(side_), nullptr);
  nodes_.resize(static_cast<size_t>(side_) * static_cast<size_t>(w));
  size_t next = 0;
  for (int r = 0; r < side_; ++r) {
    for (int c = 0; c < w; ++c) {
      const int x = r / 2 + r % 2 + c;
      const int y = (w - 1) + r / 2 - c;
      const engine::Vector3Int cell{startCell_.x + x, startCell_.y + r / 2 - c, 0};
      const engine::Vector3 centre = grid->GetCellCenterWorld(cell);
      Node& n = nodes_[next++];
      n.isObstacle = !tiles->HasTile(tiles->WorldToCell(centre));
      n.x = x;
      n.y = y;
      n.WorldPos = centre;
      NodeArray[static_cast<size_t>(x) * static_cast<size_t>(side_) + static_cast<size_t>(y)] = &n;
    }
  }
  isInitDone_ = true;
}

InGameAstar::Node* InGameAstar::GetNode(int x, int y) const {
  if (x < 0 || y < 0 || x >= side_ || y >= side_) return nullptr;
  return NodeArray[static_cast<size_t>(x) * static_cast<size_t>(side_) + static_cast<size_t>(y)];
}

InGameAstar::Node* InGameAstar::WorldToNode(engine::Vector3 position) const {
  engine::Grid* grid = MapGrid.Get();
  if (!isInitDone_ || !grid) return nullptr;
  const engine::Vector3Int cell = grid->WorldToCell(position);
  // In 64 bits: a cell far off the map must not wrap back into the table.
  const long long x = static_cast<long long>(cell.x) - startCell_.x;
  const long long y = static_cast<long long>(cell.y) - startCell_.y + (_width - 1);
  if (x < 0 || y < 0 || x >= side_ || y >= side_) return nullptr;
  return GetNode(static_cast<int>(x), static_cast<int>(y));
}

uint64_t InGameAstar::PairKey(int sx, int sy, int ex, int ey) const {
  const uint64_t a = static_cast<uint64_t>(sx) * static_cast<uint64_t>(side_) + static_cast<uint64_t>(sy);
  const uint64_t b = static_cast<uint64_t>(ex) * static_cast<uint64_t>(side_) + static_cast<uint64_t>(ey);
  return a << 32 | (b & 0xFFFFFFFFu);
}

namespace {
uint64_t Mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  return k;
}
}  // namespace

size_t InGameAstar::IndexFind(uint64_t key) const {
  const size_t mask = index_.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask)
    if (index_[i].entry == kNoEntry || index_[i].key == key) return i;
}

void InGameAstar::IndexErase(uint64_t key) {
  const size_t mask = index_.size() - 1;
  size_t hole = IndexFind(key);
  if (index_[hole].entry == kNoEntry) return;
  // Backward shift: later slots of the run move up into the hole unless they sit at or past their home slot.
  for (size_t i = (hole + 1) & mask; index_[i].entry != kNoEntry; i = (i + 1) & mask) {
    const size_t home = Mix(index_[i].key) & mask;
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      index_[hole] = index_[i];
      hole = i;
    }
  }
  index_[hole] = {};
}

void InGameAstar::DropOldest() {
  RouteCache& c = CachingList;
  const PathInfo& oldest = c.ring_[c.first_];
  const size_t slot = IndexFind(oldest.key);
  if (index_[slot].entry == c.first_) IndexErase(oldest.key);
  c.first_ = (c.first_ + 1) % c.ring_.size();
  --c.count_;
}

const InGameAstar::PathInfo* InGameAstar::AddCache(const Node& from, const Node& to, const std::vector<Node*>& nodes) {
  RouteCache& c = CachingList;
  const uint64_t key = PairKey(from.x, from.y, to.x, to.y);
  // The first entry of a pair answers it (a route within one cell comes as the same pair twice).
  if (const size_t slot = IndexFind(key); index_[slot].entry != kNoEntry) return &c.ring_[index_[slot].entry];
  const size_t n = nodes.size();
  if (n == 0 || n > store_.size()) return nullptr;
  // The store is a ring: the oldest routes stand right after `write_`, so making room drops them in order.
  size_t at = write_;
  if (at + n > store_.size()) {
    // Too near the end: the tail is left unused and the route starts over at 0. Routes still in the tail are
    // the oldest.
    while (c.count_ > 0 && c.ring_[c.first_].at >= write_) DropOldest();
    at = 0;
  }
  while (c.count_ > 0) {
    const PathInfo& oldest = c.ring_[c.first_];
    const bool overlaps = oldest.at < at + n && at < oldest.at + oldest.Nodes.size();
    if (!overlaps && c.count_ < c.ring_.size()) break;
    DropOldest();
  }
  std::copy(nodes.begin(), nodes.end(), store_.begin() + static_cast<std::ptrdiff_t>(at));
  write_ = at + n;
  const size_t entry = (c.first_ + c.count_) % c.ring_.size();
  ++c.count_;
  PathInfo& info = c.ring_[entry];
  info.StartTile = {static_cast<float>(from.x), static_cast<float>(from.y)};
  info.EndTile = {static_cast<float>(to.x), static_cast<float>(to.y)};
  info.Nodes.data_ = store_.data() + at;
  info.Nodes.size_ = n;
  info.key = key;
  info.at = at;
  index_[IndexFind(key)] = {key, static_cast<uint32_t>(entry)};
  return &info;
}

void InGameAstar::Touch(Node& n) const {
  if (n.search == search_) return;
  n.search = search_;
  n.openCount = 0;
  n.closed = false;
}

const InGameAstar::Route* InGameAstar::FindPath(engine::Vector3 start, engine::Vector3 end) {
  if (!isInitDone_) return nullptr;
  StartNode = WorldToNode(start);
  TargetNode = WorldToNode(end);
  if (!StartNode) {
    engine::Log::Warning("StartNode is Null");
    return nullptr;
  }
  if (!TargetNode) {
    engine::Log::Warning("TargetNode is Null");
    return nullptr;
  }

  if (const size_t slot = IndexFind(PairKey(StartNode->x, StartNode->y, TargetNode->x, TargetNode->y));
      index_[slot].entry != kNoEntry)
    return &CachingList.ring_[index_[slot].entry].Nodes;

  if (++search_ == 0) {
    // The stamp wrapped: old marks could pass for current ones.
    for (Node& n : nodes_) n.search = 0;
    search_ = 1;
  }
  OpenList.clear();
  ClosedList.clear();
  // Costs of one search are all offset by the start's G; starting at 0 keeps them from climbing over searches.
  StartNode->G = 0;
  Touch(*StartNode);
  OpenList.push_back(StartNode);
  StartNode->openCount = 1;

  while (!OpenList.empty()) {
    // The first element, replaced only by a later one with F <= and H <. A node standing in the list twice is
    // only ever chosen at its first place, so the chosen index is the occurrence to remove.
    size_t chosen = 0;
    Node* cur = OpenList[0];
    int curF = cur->F();
    for (size_t i = 1, n = OpenList.size(); i < n; ++i) {
      Node* e = OpenList[i];
      const int f = e->G + e->H;
      if (f <= curF && e->H < cur->H) {
        cur = e;
        curF = f;
        chosen = i;
      }
    }
    CurNode = cur;
    OpenList.erase(OpenList.begin() + static_cast<std::ptrdiff_t>(chosen));
    --cur->openCount;
    ClosedList.push_back(cur);
    cur->closed = true;

    if (cur == TargetNode) {
      route_.clear();
      for (Node* n = TargetNode; n != StartNode; n = n->ParentNode) route_.push_back(n);
      route_.push_back(StartNode);
      longestRoute_ = std::max(longestRoute_, route_.size());
      AddCache(*TargetNode, *StartNode, route_);
      std::reverse(route_.begin(), route_.end());
      if (const PathInfo* forth = AddCache(*StartNode, *TargetNode, route_)) return &forth->Nodes;
      uncached_.data_ = route_.data();
      uncached_.size_ = route_.size();
      return &uncached_;
    }
    OpenListAdd(cur->x - 1, cur->y);
    OpenListAdd(cur->x, cur->y + 1);
    OpenListAdd(cur->x + 1, cur->y);
    OpenListAdd(cur->x, cur->y - 1);
  }
  return nullptr;
}

void InGameAstar::OpenListAdd(int x, int y) {
  Node* n = GetNode(x, y);
  if (!n || !CurNode || !TargetNode) return;
  Touch(*n);
  if (n->closed) return;
  if (n->isObstacle && n != TargetNode) return;
  const int cost = (x == CurNode->x || y == CurNode->y) ? 10 : 14;
  const int g = CurNode->G + cost;
  if (g < n->G || n->openCount == 0) {
    n->G = g;
    n->H = 10 * (std::abs(n->x - TargetNode->x) + std::abs(n->y - TargetNode->y));
    n->ParentNode = CurNode;
    OpenList.push_back(n);
    ++n->openCount;
  }
}

void InGameAstar::OnDestroy() {
  ClearCache();
  if (engine::Transform* t = transform()) {
    std::vector<engine::Transform*> children = t->children();
    for (engine::Transform* child : children) engine::Destroy(child->gameObject());
  }
}

}  // namespace Kestrune
