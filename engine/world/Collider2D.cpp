#include "engine/world/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/Engine.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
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
      if (std::fabs(cross) <= 1e-6f * std::max(1.0f, ab.SqrMagnitude()) && dot >= 0 && dot <= ab.SqrMagnitude())
        return true;
      if ((a.y > p.y) != (b.y > p.y)) {
        float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x < x) inside = !inside;
      }
    }
  }
  return inside;
}

std::vector<Collider2D*>& Joined() {
  static std::vector<Collider2D*> list;
  return list;
}
uint64_t nextJoin = 1;
bool hitTriggers = true;
void EnsureTriggerHook();
}  // namespace

const std::vector<Collider2D*>& Collider2D::Active() { return Joined(); }

void Collider2D::OnEnable() {
  EnsureTriggerHook();
  joinOrder_ = nextJoin++;
  Joined().push_back(this);
}

void Collider2D::OnDisable() { std::erase(Joined(), this); }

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
  corners.clear();
  Transform* t = transform();
  Vector2 h = size_ * 0.5f, o = offset();
  for (Vector2 c : {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}}) {
    Vector3 w = t ? t->TransformPoint({o.x + c.x, o.y + c.y, 0}) : Vector3{o.x + c.x, o.y + c.y, 0};
    corners.push_back({w.x, w.y});
  }
}

void CircleCollider2D::FillWorldShape(ColliderShape2D& out) const {
  out.circle = true;
  out.paths.clear();
  out.center = worldCenter();
  out.radius = worldRadius();
}

void PolygonCollider2D::FillWorldShape(ColliderShape2D& out) const {
  out.circle = false;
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

struct Contact {
  Ref<Collider2D> a, b;
  uint64_t ka, kb;  // join orders, ka < kb: a collider that joins again is a new contact
  bool operator<(const Contact& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
  bool operator==(const Contact& o) const { return ka == o.ka && kb == o.kb; }
};

bool Joins(const Collider2D* c) {
  return c->enabled() && c->IsAlive() && c->gameObject() && c->gameObject()->activeInHierarchy();
}

bool BoxesMeet(const Bounds& x, const Bounds& y) {
  Vector3 a0 = x.min(), a1 = x.max(), b0 = y.min(), b1 = y.max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

void Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool enter) {
  Collider2D* s = self.Get();
  Collider2D* o = other.Get();
  if (!s || !o || !s->gameObject() || !s->gameObject()->activeInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (auto& c : s->gameObject()->components())
    if (dynamic_cast<TriggerReceiver2D*>(c.get())) receivers.emplace_back(c.get());
  for (auto& ref : receivers) {
    auto* r = dynamic_cast<TriggerReceiver2D*>(ref.Get());
    if (!r || !other.Get()) continue;
    if (enter)
      r->OnTriggerEnter2D(other.Get());
    else
      r->OnTriggerExit2D(other.Get());
  }
}

// A box around the collider for the broad test, made once per step. A box collider's is the square around its
// circumscribed circle at the largest scale: one point transformed instead of four, and never smaller than the
// exact box under any rotation.
Bounds BroadBounds(const Collider2D* c) {
  const auto* box = dynamic_cast<const BoxCollider2D*>(c);
  const Transform* t = c->transform();
  if (!box || !t) return c->bounds();
  const Vector2 o = box->offset();
  const Vector3 centre = t->TransformPoint({o.x, o.y, 0});
  const Vector3 scale = t->lossyScale();
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const Vector2 size = box->size();
  const float side = std::sqrt(size.x * size.x + size.y * size.y) * largest;
  return {centre, {side, side, 0}};
}

struct TriggerState {
  struct Live {
    Collider2D* collider;
    Bounds broad;
  };
  std::vector<Contact> contacts;  // sorted
  // Kept between steps, so that a steady frame allocates nothing.
  std::vector<Live> live;
  std::vector<Contact> now, left, came;
  ColliderShape2D triggerShape, otherShape;

  void Step() {
    live.clear();
    bool anyTrigger = false;
    for (Collider2D* c : Collider2D::Active())
      if (Joins(c)) {
        live.push_back({c, {}});
        anyTrigger = anyTrigger || c->isTrigger();
      }
    now.clear();
    if (anyTrigger) {
      for (Live& l : live) l.broad = BroadBounds(l.collider);
      for (const Live& lt : live) {
        Collider2D* t = lt.collider;
        if (!t->isTrigger()) continue;
        bool shaped = false;
        for (const Live& lc : live) {
          Collider2D* c = lc.collider;
          if (c == t || (c->isTrigger() && c->joinOrder() < t->joinOrder())) continue;  // trigger pairs once
          if (!BoxesMeet(lt.broad, lc.broad)) continue;
          if (!shaped) t->FillWorldShape(triggerShape), shaped = true;
          c->FillWorldShape(otherShape);
          if (!Collider2D::Overlap(triggerShape, otherShape)) continue;
          bool tFirst = t->joinOrder() < c->joinOrder();
          now.push_back(tFirst ? Contact{Ref<Collider2D>(t), Ref<Collider2D>(c), t->joinOrder(), c->joinOrder()}
                               : Contact{Ref<Collider2D>(c), Ref<Collider2D>(t), c->joinOrder(), t->joinOrder()});
        }
      }
      std::sort(now.begin(), now.end());
      now.erase(std::unique(now.begin(), now.end()), now.end());
    }
    if (now.empty() && contacts.empty()) return;
    left.clear();
    came.clear();
    std::set_difference(contacts.begin(), contacts.end(), now.begin(), now.end(), std::back_inserter(left));
    std::set_difference(now.begin(), now.end(), contacts.begin(), contacts.end(), std::back_inserter(came));
    contacts.swap(now);
    // Contacts a receiver starts or ends meanwhile are the next step's.
    for (const Contact& c : left) {
      Deliver(c.a, c.b, false);
      Deliver(c.b, c.a, false);
    }
    for (const Contact& c : came) {
      Deliver(c.a, c.b, true);
      Deliver(c.b, c.a, true);
    }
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
