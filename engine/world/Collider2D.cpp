#include "engine/world/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Prefetch.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Physics2D.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider2D);
ENGINE_REGISTER_COMPONENT(CircleCollider2D);
ENGINE_REGISTER_COMPONENT(PolygonCollider2D);
[[maybe_unused]] static const bool kColliderBase = [] {
  TypeRegistry::RegisterType<Collider2D>();
  return true;
}();
ENGINE_DEFINE_FIELDS(Collider2D) {
  fields.Add("enabled", &Collider2D::SetEnabled)
      .Add("isTrigger", &Collider2D::isTrigger_)
      .Add("offset", &Collider2D::offset_);
}
ENGINE_DEFINE_FIELDS(BoxCollider2D) { fields.Add("size", &BoxCollider2D::size_); }
ENGINE_DEFINE_FIELDS(CircleCollider2D) { fields.Add("radius", &CircleCollider2D::radius_); }
ENGINE_DEFINE_FIELDS(PolygonCollider2D) {
  fields.Add("points", &PolygonCollider2D::SetPoints).Add("paths", &PolygonCollider2D::paths_);
}

namespace {
// Even-odd over every path; a point on an edge is inside.
bool InsidePaths(const std::vector<std::vector<Vector2>>& paths, Vector2 p) {
  bool inside = false;
  for (const auto& path : paths) {
    size_t n = path.size();
    if (n < 3) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      Vector2 a = path[i], b = path[j];
      Vector2 ab = b - a, ap = p - a;
      float cross = ab.x * ap.y - ab.y * ap.x;
      float dot = Vector2::Dot(ap, ab);
      const float len2 = ab.SqrMagnitude();
      // An edge of no length (a corner given twice) has every point at cross and dot 0: only its own is on it.
      const bool onEdge = len2 > 0 ? std::fabs(cross) <= 1e-6f * std::max(1.0f, len2) && dot >= 0 && dot <= len2
                                   : ap.SqrMagnitude() <= 1e-12f;
      if (onEdge) return true;
      if ((a.y > p.y) != (b.y > p.y)) {
        float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x < x) inside = !inside;
      }
    }
  }
  return inside;
}

// In join order, with holes (null) where one left, closed up when the list is next read: leaving is O(1).
struct JoinedList {
  std::vector<Collider2D*> items;
  size_t holes = 0;
};
JoinedList& Joined() {
  static JoinedList list;
  return list;
}
uint64_t nextJoin = 1;
bool hitTriggers = true;
void EnsureTriggerHook();
}  // namespace

const std::vector<Collider2D*>& Collider2D::Active() {
  JoinedList& joined = Joined();
  if (joined.holes > 0) {
    size_t kept = 0;
    for (Collider2D* c : joined.items)
      if (c) {
        c->joinSlot_ = static_cast<int>(kept);
        joined.items[kept++] = c;
      }
    joined.items.resize(kept);
    joined.holes = 0;
  }
  return joined.items;
}

void Collider2D::OnEnable() {
  EnsureTriggerHook();
  joinOrder_ = nextJoin++;
  JoinedList& joined = Joined();
  joinSlot_ = static_cast<int>(joined.items.size());
  joined.items.push_back(this);
}

void Collider2D::OnDisable() {
  if (joinSlot_ < 0) return;
  JoinedList& joined = Joined();
  joined.items[static_cast<size_t>(joinSlot_)] = nullptr;
  ++joined.holes;
  joinSlot_ = -1;
}

bool Collider2D::ContainsWorld(Vector2 world) const {
  Transform* t = transform();
  if (!t) return false;
  // Into the collider's plane: the point at the object's own depth.
  Vector3 local = t->InverseTransformPoint({world.x, world.y, t->position().z});
  return ContainsLocal(Vector2{local.x, local.y} - offset_);
}

bool Collider2D::OverlapPoint(Vector2 world) const { return ContainsWorld(world); }

// --- Box ---

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
  return std::fabs(p.x) <= size_.x * 0.5f && std::fabs(p.y) <= size_.y * 0.5f;
}

Bounds BoxCollider2D::bounds() const {
  Transform* t = transform();
  Vector2 h = size_ * 0.5f, o = offset();
  if (!t) return {{o.x, o.y, 0}, {size_.x, size_.y, 0}};
  Bounds b{t->TransformPoint({o.x - h.x, o.y - h.y, 0}), {}};
  b.Encapsulate(t->TransformPoint({o.x + h.x, o.y - h.y, 0}));
  b.Encapsulate(t->TransformPoint({o.x - h.x, o.y + h.y, 0}));
  b.Encapsulate(t->TransformPoint({o.x + h.x, o.y + h.y, 0}));
  return b;
}

// The square around the box's circumscribed circle at the largest scale: one point transformed instead of four,
// and never smaller than the exact box under any rotation.
Bounds BoxCollider2D::broadBounds() const {
  const Transform* t = transform();
  if (!t) return bounds();
  const Vector2 o = offset();
  const Vector3 centre = t->TransformPoint({o.x, o.y, 0});
  const Vector3 scale = t->lossyScale();
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const float side = std::sqrt(size_.x * size_.x + size_.y * size_.y) * largest;
  return {centre, {side, side, 0}};
}

// --- Circle ---

float CircleCollider2D::worldRadius() const {
  Transform* t = transform();
  if (!t) return radius_;
  Vector3 s = t->lossyScale();
  return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vector2 CircleCollider2D::worldCenter() const {
  Transform* t = transform();
  Vector2 o = offset();
  if (!t) return o;
  Vector3 c = t->TransformPoint({o.x, o.y, 0});
  return {c.x, c.y};
}

bool CircleCollider2D::ContainsLocal(Vector2 p) const { return p.SqrMagnitude() <= radius_ * radius_; }

bool CircleCollider2D::ContainsWorld(Vector2 world) const {
  float r = worldRadius();
  return (world - worldCenter()).SqrMagnitude() <= r * r;
}

Bounds CircleCollider2D::bounds() const {
  Vector2 c = worldCenter();
  float r = worldRadius();
  float z = transform() ? transform()->position().z : 0;
  return {{c.x, c.y, z}, {2 * r, 2 * r, 0}};
}

// --- Polygon ---

void PolygonCollider2D::SetPathCount(int count) { paths_.resize(static_cast<size_t>(std::max(0, count))); }

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  static const std::vector<Vector2> none;
  if (index < 0 || index >= pathCount()) return none;
  return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) return;
  if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
  paths_[static_cast<size_t>(index)] = std::move(points);
}

bool PolygonCollider2D::ContainsLocal(Vector2 p) const { return InsidePaths(paths_, p); }

Bounds PolygonCollider2D::bounds() const {
  Transform* t = transform();
  Vector2 o = offset();
  bool first = true;
  Bounds b;
  for (const auto& path : paths_)
    for (Vector2 p : path) {
      Vector3 w = t ? t->TransformPoint({p.x + o.x, p.y + o.y, 0}) : Vector3{p.x + o.x, p.y + o.y, 0};
      if (first)
        b = {w, {}}, first = false;
      else
        b.Encapsulate(w);
    }
  return b;
}

// --- World shapes and overlaps ---

void BoxCollider2D::FillWorldShape(ColliderShape2D& out) const {
  out.circle = false;
  out.paths.resize(1);
  std::vector<Vector2>& corners = out.paths[0];
  corners.resize(4);
  Transform* t = transform();
  Vector2 h = size_ * 0.5f, o = offset();
  Vector3 local[4] = {{o.x - h.x, o.y - h.y, 0}, {o.x + h.x, o.y - h.y, 0}, {o.x + h.x, o.y + h.y, 0},
                      {o.x - h.x, o.y + h.y, 0}};
  Vector3 world[4];
  if (t) t->TransformPoints(local, world, 4);
  for (int i = 0; i < 4; ++i) corners[i] = t ? Vector2{world[i].x, world[i].y} : Vector2{local[i].x, local[i].y};
  const Vector2 a = corners[0], b = corners[1], c = corners[2], d = corners[3];
  out.axisBox = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && std::isfinite(a.x) && std::isfinite(a.y) &&
                std::isfinite(c.x) && std::isfinite(c.y);
  if (out.axisBox) {
    out.lo = {std::min(a.x, c.x), std::min(a.y, c.y)};
    out.hi = {std::max(a.x, c.x), std::max(a.y, c.y)};
  }
}

void CircleCollider2D::FillWorldShape(ColliderShape2D& out) const {
  out.circle = true;
  out.axisBox = false;
  out.paths.clear();
  out.center = worldCenter();
  out.radius = worldRadius();
}

void PolygonCollider2D::FillWorldShape(ColliderShape2D& out) const {
  out.circle = false;
  out.axisBox = false;
  out.paths.resize(paths_.size());
  Transform* t = transform();
  Vector2 o = offset();
  for (size_t i = 0; i < paths_.size(); ++i) {
    std::vector<Vector2>& w = out.paths[i];
    w.clear();
    for (Vector2 p : paths_[i]) {
      Vector3 q = t ? t->TransformPoint({p.x + o.x, p.y + o.y, 0}) : Vector3{p.x + o.x, p.y + o.y, 0};
      w.push_back({q.x, q.y});
    }
  }
}

namespace {
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

bool SegmentsMeet(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
  Vector2 r = p2 - p1, s = q2 - q1;
  float d1 = Cross(r, q1 - p1), d2 = Cross(r, q2 - p1), d3 = Cross(s, p1 - q1), d4 = Cross(s, p2 - q1);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto onSegment = [](Vector2 a, Vector2 b, Vector2 p, float cross) {
    return cross == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
  };
  return onSegment(p1, p2, q1, d1) || onSegment(p1, p2, q2, d2) || onSegment(q1, q2, p1, d3) ||
         onSegment(q1, q2, p2, d4);
}

float SegmentDistanceSqr(Vector2 a, Vector2 b, Vector2 p) {
  Vector2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + ab * t - p).SqrMagnitude();
}

template <class F>
void ForEdges(const ColliderShape2D& s, F&& f) {
  for (const auto& path : s.paths) {
    size_t n = path.size();
    if (n < 2) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (f(path[j], path[i])) return;
  }
}
}  // namespace

bool Collider2D::Overlap(const ColliderShape2D& a, const ColliderShape2D& b) {
  if (a.axisBox && b.axisBox && !a.circle && !b.circle)
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
  if (a.circle && b.circle) {
    float r = a.radius + b.radius;
    return (a.center - b.center).SqrMagnitude() <= r * r;
  }
  if (a.circle || b.circle) {
    const ColliderShape2D& c = a.circle ? a : b;
    const ColliderShape2D& poly = a.circle ? b : a;
    if (InsidePaths(poly.paths, c.center)) return true;
    bool near = false;
    float r2 = c.radius * c.radius;
    ForEdges(poly, [&](Vector2 p, Vector2 q) { return near = SegmentDistanceSqr(p, q, c.center) <= r2; });
    return near;
  }
  bool meet = false;
  ForEdges(a, [&](Vector2 p, Vector2 q) {
    ForEdges(b, [&](Vector2 u, Vector2 v) { return meet = SegmentsMeet(p, q, u, v); });
    return meet;
  });
  if (meet) return true;
  // One inside the other without crossing edges.
  for (const auto& path : a.paths)
    if (!path.empty() && InsidePaths(b.paths, path.front())) return true;
  for (const auto& path : b.paths)
    if (!path.empty() && InsidePaths(a.paths, path.front())) return true;
  return false;
}

// --- Triggers ---

namespace {

// Read from the collider alone: it is active and enabled exactly while its object is active in the hierarchy and
// it is not destroyed (a destroy or deactivation switches it off first), and each look at the object or at the
// life block is a cache miss per collider per step.
bool Joins(const Collider2D* c) { return c->enabled() && c->isActiveAndEnabled(); }

bool BoxesMeet(const Bounds& x, const Bounds& y) {
  Vector3 a0 = x.min(), a1 = x.max(), b0 = y.min(), b1 = y.max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

bool Finite(const Bounds& b) {
  return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.size.x) &&
         std::isfinite(b.size.y);
}

bool SameBox(const Bounds& x, const Bounds& y) {
  return x.center.x == y.center.x && x.center.y == y.center.y && x.size.x == y.size.x && x.size.y == y.size.y;
}

struct Contact {
  Ref<Collider2D> a, b;
  uint64_t ka, kb;  // join orders, ka < kb: a collider that joins again is a new contact
  bool operator<(const Contact& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
};

// The contacts of the last step, by their pair of join orders: open addressing with linear probing, so finding,
// adding and dropping one is O(1) and a steady scene allocates nothing.
class ContactTable {
 public:
  // Marks the pair as seen in `stamp`; true when it is new (then it is added with its colliders).
  bool Touch(Collider2D* a, Collider2D* b, uint64_t ka, uint64_t kb, uint32_t stamp) {
    if ((count_ + tombs_ + 1) * 2 > slots_.size()) Rehash();
    const size_t mask = slots_.size() - 1;
    size_t free = SIZE_MAX;
    for (size_t i = Hash(ka, kb) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.state == kFull && s.ka == ka && s.kb == kb) {
        s.stamp = stamp;
        return false;
      }
      if (s.state == kTomb && free == SIZE_MAX) free = i;
      if (s.state == kEmpty) {
        if (free == SIZE_MAX) free = i;
        break;
      }
    }
    Slot& s = slots_[free];
    if (s.state == kTomb) --tombs_;
    s = {Ref<Collider2D>(a), Ref<Collider2D>(b), ka, kb, stamp, kFull};
    ++count_;
    return true;
  }
  // Moves every pair not seen in `stamp` into `out`.
  void TakeUnseen(uint32_t stamp, std::vector<Contact>& out) {
    if (count_ == 0) return;
    for (Slot& s : slots_)
      if (s.state == kFull && s.stamp != stamp) {
        out.push_back({std::move(s.a), std::move(s.b), s.ka, s.kb});
        s.a.Reset();
        s.b.Reset();
        s.state = kTomb;
        --count_;
        ++tombs_;
      }
  }
  size_t size() const { return count_; }

 private:
  enum : uint8_t { kEmpty, kFull, kTomb };
  struct Slot {
    Ref<Collider2D> a, b;
    uint64_t ka = 0, kb = 0;
    uint32_t stamp = 0;
    uint8_t state = kEmpty;
  };
  static size_t Hash(uint64_t ka, uint64_t kb) {
    uint64_t h = ka * 0x9E3779B97F4A7C15ull ^ (kb + 0x7F4A7C159E3779B9ull + (ka << 6) + (ka >> 2));
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
  // Into `spare_` and back: the two tables keep their storage, so only growth past the largest size so far
  // allocates.
  void Rehash() {
    size_t cap = 16;
    while (cap < (count_ + 1) * 4) cap *= 2;
    cap = std::max(cap, slots_.size());
    spare_.resize(cap);
    for (Slot& s : spare_) s.state = kEmpty;
    const size_t mask = cap - 1;
    for (Slot& s : slots_) {
      if (s.state != kFull) continue;
      size_t i = Hash(s.ka, s.kb) & mask;
      while (spare_[i].state == kFull) i = (i + 1) & mask;
      spare_[i] = std::move(s);
    }
    for (Slot& s : slots_) s = Slot{};
    slots_.swap(spare_);
    tombs_ = 0;
  }

  std::vector<Slot> slots_, spare_;
  size_t count_ = 0, tombs_ = 0;
};

// The triggers put into square cells of the plane by their broad boxes, sorted by cell: a collider is tested
// only against the triggers in the cells its own box covers (and against those too large or too far out for
// cells). Rebuilt only when a trigger joins, leaves or moves.
class TriggerCells {
 public:
  struct Trigger {
    Collider2D* collider;
    Bounds broad;
  };

  // True when the triggers (in order) and their boxes are those already filed.
  bool Same(const std::vector<Trigger>& triggers) const {
    if (triggers.size() != filed_.size()) return false;
    for (size_t i = 0; i < triggers.size(); ++i)
      if (triggers[i].collider != filed_[i].collider || triggers[i].collider->joinOrder() != joins_[i] ||
          !SameBox(triggers[i].broad, filed_[i].broad))
        return false;
    return true;
  }

  void File(const std::vector<Trigger>& triggers) {
    filed_ = triggers;
    joins_.clear();
    for (const Trigger& t : triggers) joins_.push_back(t.collider->joinOrder());
    cells_.clear();
    everywhere_.clear();
    // The cell: the median of the triggers' larger sides, so a typical trigger covers a few cells.
    sides_.clear();
    for (const Trigger& t : triggers)
      if (Finite(t.broad)) sides_.push_back(std::max(std::fabs(t.broad.size.x), std::fabs(t.broad.size.y)));
    cell_ = 1;
    if (!sides_.empty()) {
      std::nth_element(sides_.begin(), sides_.begin() + static_cast<std::ptrdiff_t>(sides_.size() / 2), sides_.end());
      cell_ = std::max(sides_[sides_.size() / 2], 1e-3f);
    }
    for (size_t i = 0; i < triggers.size(); ++i) {
      int x0, y0, x1, y1;
      if (!Span(triggers[i].broad, x0, y0, x1, y1) ||
          static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerTrigger) {
        everywhere_.push_back(static_cast<uint32_t>(i));
        continue;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells_.push_back({Key(x, y), static_cast<uint32_t>(i)});
    }
    std::sort(cells_.begin(), cells_.end());
  }

  // Calls `f(index)` once for every filed trigger whose cells meet `box` (every trigger when the box is too
  // large or not finite). `mark` is a number not used for an earlier call.
  template <class F>
  void Near(const Bounds& box, uint64_t mark, F&& f) {
    if (marks_.size() < filed_.size()) marks_.resize(filed_.size(), 0);
    int x0, y0, x1, y1;
    if (!Span(box, x0, y0, x1, y1) ||
        static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(filed_.size()) + 4) {
      for (size_t i = 0; i < filed_.size(); ++i) f(i);
      return;
    }
    for (uint32_t i : everywhere_) f(i);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const uint64_t key = Key(x, y);
        auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair<uint64_t, uint32_t>{key, 0});
        for (; it != cells_.end() && it->first == key; ++it) {
          if (marks_[it->second] == mark) continue;
          marks_[it->second] = mark;
          f(it->second);
        }
      }
  }

  const std::vector<Trigger>& filed() const { return filed_; }

 private:
  static constexpr int64_t kMaxCellsPerTrigger = 256;
  static constexpr float kFarCells = 1 << 20;
  static uint64_t Key(int x, int y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
  }
  bool Span(const Bounds& b, int& x0, int& y0, int& x1, int& y1) const {
    if (!Finite(b)) return false;
    const Vector3 lo = b.min(), hi = b.max();
    const float fx0 = std::floor(lo.x / cell_), fy0 = std::floor(lo.y / cell_);
    const float fx1 = std::floor(hi.x / cell_), fy1 = std::floor(hi.y / cell_);
    if (!(std::fabs(fx0) < kFarCells && std::fabs(fy0) < kFarCells && std::fabs(fx1) < kFarCells &&
          std::fabs(fy1) < kFarCells))
      return false;
    x0 = static_cast<int>(std::min(fx0, fx1)), x1 = static_cast<int>(std::max(fx0, fx1));
    y0 = static_cast<int>(std::min(fy0, fy1)), y1 = static_cast<int>(std::max(fy0, fy1));
    return true;
  }

  std::vector<Trigger> filed_;
  std::vector<uint64_t> joins_;
  std::vector<std::pair<uint64_t, uint32_t>> cells_;  // (cell, trigger), sorted
  std::vector<uint32_t> everywhere_;
  std::vector<uint64_t> marks_;
  std::vector<float> sides_;
  float cell_ = 1;
};

struct TriggerState {
  struct Live {
    Collider2D* collider;
    Bounds broad;
  };
  // Kept between steps, so that a steady frame allocates nothing.
  std::vector<Live> live;
  std::vector<TriggerCells::Trigger> triggers;
  TriggerCells cells;
  // A trigger's world shape, made at most once a step.
  std::vector<ColliderShape2D> triggerShapes;
  std::vector<uint32_t> shapedIn;
  ColliderShape2D otherShape;
  ContactTable contacts;
  std::vector<Contact> left, came;
  std::vector<Ref<Component>> receivers;
  uint32_t step = 0;
  uint64_t query = 0;

  // Whether a component's type hears triggers, once per type: a cast to the side base is a search of the type's
  // bases, made for every component of both objects of every contact that starts or ends.
  std::unordered_map<const std::type_info*, bool> receiverTypes;
  bool IsReceiver(Component& c) {
    const std::type_info* type = &typeid(c);
    auto it = receiverTypes.find(type);
    if (it == receiverTypes.end()) it = receiverTypes.emplace(type, dynamic_cast<TriggerReceiver2D*>(&c) != nullptr).first;
    return it->second;
  }

  void Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool enter) {
    Collider2D* s = self.Get();
    Collider2D* o = other.Get();
    if (!s || !o || !s->gameObject() || !s->gameObject()->activeInHierarchy()) return;
    receivers.clear();
    for (auto& c : s->gameObject()->components())
      if (IsReceiver(*c)) receivers.emplace_back(c.get());
    // By index: the list is this step's own and is not refilled until the call returns.
    for (size_t i = 0, n = receivers.size(); i < n; ++i) {
      auto* r = dynamic_cast<TriggerReceiver2D*>(receivers[i].Get());
      if (!r || !other.Get()) continue;
      if (enter)
        r->OnTriggerEnter2D(other.Get());
      else
        r->OnTriggerExit2D(other.Get());
    }
    receivers.clear();
  }

  void Step() {
    ++step;
    live.clear();
    triggers.clear();
    const std::vector<Collider2D*>& active = Collider2D::Active();
    for (size_t i = 0, n = active.size(); i < n; ++i) {
      // Two steps ahead: the collider first, then (once it is in) its transform, which its bounds read.
      if (i + 2 * kPrefetchAhead < n) Prefetch(active[i + 2 * kPrefetchAhead]);
      if (i + kPrefetchAhead < n)
        if (const Transform* t = active[i + kPrefetchAhead]->transform()) t->PrefetchPlacement();
      Collider2D* c = active[i];
      if (Joins(c)) {
        live.push_back({c, c->broadBounds()});
        if (c->isTrigger()) triggers.push_back({c, live.back().broad});
      }
    }
    if (!triggers.empty()) {
      if (!cells.Same(triggers)) cells.File(triggers);
      if (triggerShapes.size() < triggers.size()) triggerShapes.resize(triggers.size());
      shapedIn.assign(triggers.size(), 0);
      for (const Live& lc : live) {
        Collider2D* c = lc.collider;
        bool shaped = false;
        cells.Near(lc.broad, ++query, [&](size_t i) {
          const TriggerCells::Trigger& lt = triggers[i];
          Collider2D* t = lt.collider;
          if (c == t || (c->isTrigger() && c->joinOrder() < t->joinOrder())) return;  // trigger pairs once
          if (!BoxesMeet(lt.broad, lc.broad)) return;
          if (shapedIn[i] != step) t->FillWorldShape(triggerShapes[i]), shapedIn[i] = step;
          if (!shaped) c->FillWorldShape(otherShape), shaped = true;
          if (!Collider2D::Overlap(triggerShapes[i], otherShape)) return;
          const bool tFirst = t->joinOrder() < c->joinOrder();
          Collider2D* a = tFirst ? t : c;
          Collider2D* b = tFirst ? c : t;
          if (contacts.Touch(a, b, a->joinOrder(), b->joinOrder(), step))
            came.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), a->joinOrder(), b->joinOrder()});
        });
      }
    }
    contacts.TakeUnseen(step, left);
    if (left.empty() && came.empty()) return;
    std::sort(left.begin(), left.end());
    std::sort(came.begin(), came.end());
    // Contacts a receiver starts or ends meanwhile are the next step's.
    for (const Contact& c : left) {
      Deliver(c.a, c.b, false);
      Deliver(c.b, c.a, false);
    }
    for (const Contact& c : came) {
      Deliver(c.a, c.b, true);
      Deliver(c.b, c.a, true);
    }
    left.clear();
    came.clear();
  }
};

// One per engine, kept inside its phase hook.
void EnsureTriggerHook() {
  static std::weak_ptr<TriggerState> bound;
  static Engine* boundEngine = nullptr;
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (auto s = bound.lock(); s && boundEngine == engine) return;
  auto s = std::make_shared<TriggerState>();
  engine->AddPhaseHook(Phase::Update, [s] { s->Step(); });
  bound = s;
  boundEngine = engine;
}

}  // namespace

// --- Queries ---

namespace {
bool Takes(const Collider2D* c, int layerMask) {
  if (!c->enabled() || !c->IsAlive()) return false;
  if (c->isTrigger() && !hitTriggers) return false;
  GameObject* go = c->gameObject();
  if (!go || !go->activeInHierarchy()) return false;
  int layer = go->layer();
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) & (1u << layer)) != 0;
}

float Depth(const Collider2D* c) { return c->transform() ? c->transform()->position().z : 0; }
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Collider2D::Active())
    if (Takes(c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return Depth(a) < Depth(b); });
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
  std::vector<RaycastHit2D> out;
  Vector3 dir = ray.direction.Normalized();
  if (std::fabs(dir.z) < 1e-6f) return out;  // parallel to every collider's plane
  for (Collider2D* c : Collider2D::Active()) {
    if (!Takes(c, layerMask)) continue;
    float t = (Depth(c) - ray.origin.z) / dir.z;
    if (t < 0 || t > distance) continue;
    Vector3 p = ray.origin + dir * t;
    Vector2 p2{p.x, p.y};
    if (!c->OverlapPoint(p2)) continue;
    out.push_back({c, c->transform(), c->gameObject()->tag(), p2, t});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  return out;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  auto all = GetRayIntersectionAll(ray, distance, layerMask);
  return all.empty() ? RaycastHit2D{} : all.front();
}

bool Physics2D::queriesHitTriggers() { return hitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { hitTriggers = hit; }

}  // namespace engine
