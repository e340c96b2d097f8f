#include "engine/world/Collider2D.h"

#include <algorithm>
#include <cmath>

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

namespace {
std::vector<Collider2D*>& Joined() {
  static std::vector<Collider2D*> list;
  return list;
}
uint64_t nextJoin = 1;
bool hitTriggers = true;
}  // namespace

const std::vector<Collider2D*>& Collider2D::Active() { return Joined(); }

void Collider2D::OnEnable() {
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

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
  bool inside = false;
  for (const auto& path : paths_) {
    size_t n = path.size();
    if (n < 3) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      Vector2 a = path[i], b = path[j];
      // On an edge counts as inside.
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

Bounds PolygonCollider2D::bounds() const {
  Transform* t = transform();
  Vector2 o = offset();
  bool first = true;
  Bounds b;
  for (const auto& path : paths_)
    for (Vector2 p : path) {
      Vector3 w = t ? t->TransformPoint({p.x + o.x, p.y + o.y, 0}) : Vector3{p.x + o.x, p.y + o.y, 0};
      if (first) b = {w, {}}, first = false;
      else b.Encapsulate(w);
    }
  return b;
}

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
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    return a.distance < b.distance;
  });
  return out;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  auto all = GetRayIntersectionAll(ray, distance, layerMask);
  return all.empty() ? RaycastHit2D{} : all.front();
}

bool Physics2D::queriesHitTriggers() { return hitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { hitTriggers = hit; }

}  // namespace engine
