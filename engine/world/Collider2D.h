#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/world/Bounds.h"

namespace engine {

class Collider2D;

// The outline of a collider in world space (x, y): a circle, or closed paths (inside by the even-odd rule).
struct ColliderShape2D {
  bool circle = false;
  Vector2 center{};
  float radius = 0;
  std::vector<std::vector<Vector2>> paths;
  // One finite rectangle with its sides along the world's axes (a box without rotation), from `lo` to `hi`: two
  // such overlap when their ranges do, the same answer as the edge tests at a fraction of their cost.
  bool axisBox = false;
  Vector2 lo{}, hi{};
};

// Components that want to hear when their object's collider starts or stops overlapping a trigger (or, on a
// trigger's object, when another collider comes in or goes out) implement this. Every trigger reports every
// collider that overlaps it, checked once a frame after the Update phase. Leaving is also reported when either
// collider is disabled or its object deactivated; a destroyed collider leaves without a report (there is
// nothing left to pass). Receivers on inactive objects hear nothing; disabled ones do (so they can enable
// themselves).
class TriggerReceiver2D {
 public:
  virtual ~TriggerReceiver2D() = default;
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

// A flat shape in the plane of its object (x, y), placed by the object's transform, for point queries, taps
// and triggers. Only colliders that are enabled and whose object is active take part.
//
// In a template every collider takes "enabled" (also as the component's "enabled"), "isTrigger" and "offset"
// ([x, y]); a box adds "size" ([w, h]), a circle "radius", a polygon "points" (one outline, [[x, y], ...]) or
// "paths" (a list of outlines):
//   {"type": "BoxCollider2D", "fields": {"size": [2, 1], "offset": [0, 0.5], "isTrigger": true}}
class Collider2D : public Component {
  ENGINE_TYPE(Collider2D, Component)
  ENGINE_FIELDS(Collider2D)

 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset) { offset_ = offset; }

  // Whether the world point (x, y) lies inside the shape (edges included).
  bool OverlapPoint(Vector2 world) const;
  // A box around the shape in the world.
  virtual Bounds bounds() const = 0;
  // A box never smaller than bounds(), quicker to make: the trigger step's first test.
  virtual Bounds broadBounds() const { return bounds(); }
  ColliderShape2D WorldShape() const {
    ColliderShape2D shape;
    FillWorldShape(shape);
    return shape;
  }
  // The same into `out`, reusing its storage: the trigger step keeps its shapes between frames.
  virtual void FillWorldShape(ColliderShape2D& out) const = 0;
  // Whether the two shapes overlap (touching counts).
  static bool Overlap(const ColliderShape2D& a, const ColliderShape2D& b);

  // Every collider taking part, in the order they joined (object activated, collider added).
  static const std::vector<Collider2D*>& Active();
  uint64_t joinOrder() const { return joinOrder_; }

 protected:
  // The point in the collider's own space (its transform undone), offset included by the caller.
  virtual bool ContainsLocal(Vector2 local) const = 0;
  virtual bool ContainsWorld(Vector2 world) const;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool enabled_ = true;
  bool isTrigger_ = false;
  Vector2 offset_{};
  uint64_t joinOrder_ = 0;
  int joinSlot_ = -1;  // in Active(), while joined
};

class BoxCollider2D : public Collider2D {
  ENGINE_TYPE(BoxCollider2D, Collider2D)
  ENGINE_FIELDS(BoxCollider2D)

 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size) { size_ = size; }
  Bounds bounds() const override;
  Bounds broadBounds() const override;
  void FillWorldShape(ColliderShape2D& out) const override;

 protected:
  bool ContainsLocal(Vector2 local) const override;

 private:
  Vector2 size_{1, 1};
};

// A circle; under a non-uniform scale its radius follows the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
  ENGINE_TYPE(CircleCollider2D, Collider2D)
  ENGINE_FIELDS(CircleCollider2D)

 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  Bounds bounds() const override;
  void FillWorldShape(ColliderShape2D& out) const override;

 protected:
  bool ContainsLocal(Vector2 local) const override;
  bool ContainsWorld(Vector2 world) const override;

 private:
  float worldRadius() const;
  Vector2 worldCenter() const;
  float radius_ = 0.5f;
};

// One or more closed outlines; a point is inside by the even-odd rule over all of them (so an inner path is a
// hole).
class PolygonCollider2D : public Collider2D {
  ENGINE_TYPE(PolygonCollider2D, Collider2D)
  ENGINE_FIELDS(PolygonCollider2D)

 public:
  int pathCount() const { return static_cast<int>(paths_.size()); }
  void SetPathCount(int count);
  const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vector2> points);
  // The first path.
  const std::vector<Vector2>& points() const { return GetPath(0); }
  void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
  Bounds bounds() const override;
  void FillWorldShape(ColliderShape2D& out) const override;

 protected:
  bool ContainsLocal(Vector2 local) const override;

 private:
  std::vector<std::vector<Vector2>> paths_{1};
};

}  // namespace engine
