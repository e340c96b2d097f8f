#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Prefetch.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// Placement in the hierarchy. Every game object has exactly one, created with it and destroyed with it.
class Transform : public Component {
  ENGINE_TYPE(Transform, Component)

 public:
  Transform();
  ~Transform() override;

  Transform* parent() const { return parent_; }
  // Re-parents; `worldPositionStays` keeps the world placement (position, rotation, scale), otherwise the local
  // values are kept. A null parent makes the object a root of its scene. A parent inside this object's own
  // subtree is refused with a warning. The object becomes the last sibling; the same parent changes nothing.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or by a path of names separated by '/'; inactive children included.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the sibling range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Notify(Change::Position);
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    Notify(Change::Placement);
  }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Notify(Change::Placement);
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  // Asks memory for what a read or a move of the position touches, for a walk over many (see Prefetch).
  void PrefetchPlacement() const {
    Prefetch(&parent_);
    Prefetch(&worldPosition_);
  }
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the chain (exact without rotation, approximate with it, as game engines do).
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  // TransformPoint for `n` points, the placement brought up to date once (a collider's corners every frame).
  void TransformPoints(const Vector3* local, Vector3* world, size_t n) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const;
  void Translate(Vector3 delta) { SetPosition(position() + delta); }

  // Bumped on every change of this transform's local values; derived classes use it for caches.
  unsigned version() const { return version_; }
  // Changes whenever the world placement is made again after a change of this transform or one above it, so
  // a cache made from the placement can tell when it is stale. Never 0.
  uint64_t worldStamp() const {
    UpdateWorld();
    return worldStamp_;
  }
  // The world-to-local map's linear part (columns x, y, z) and the world position it is taken from: local =
  // axes · (world − position). The inverse of the cached world map, made once until the placement changes;
  // false when the world map cannot be inverted (a zero scale). It differs from InverseTransformPoint only by
  // float rounding: that one undoes the chain a level at a time.
  bool WorldToLocalMap(Vector3 (&axes)[3], Vector3& position) const;

 protected:
  virtual void Changed() {
    ++version_;
    if (change_ == Change::Position) InvalidatePositions();
    else if (change_ == Change::Placement) InvalidateWorld();
  }
  // Lets a derived transform (the UI's) react when it gets a new parent: by SetParent (with its
  // `worldPositionStays`) or by being created under one (false: its local values are the ones to keep).
  virtual void OnParentChanged(bool worldPositionStays) { (void)worldPositionStays; }

 private:
  friend class GameObject;
  void DetachFromParent();
  // World position, rotation and scale are cached until this transform or one above it changes. A transform
  // whose cache is stale has stale descendants too (a child's values are made from its parent's), so the walk
  // down stops at the first stale one.
  // Two levels: a move of the position alone leaves the rotations, scales and axes of the object and of everything
  // below it as they were, so only the positions are made again (`positionValid_`); any other change makes the
  // whole placement again (`frameValid_`). A stale frame means a stale position, and both go stale down the
  // hierarchy together, so each walk down stops at the first stale one.
  void InvalidateWorld();
  void InvalidatePositions();
  // The children that made their frame since this transform's last frame walk (with those that made their
  // position too), linked through the children themselves: a walk visits only them, and a child leaving is
  // unlinked in O(1) (a container may hold thousands of children).
  void LinkMade() const;
  void UnlinkMade();
  // What a call of Changed() is about: the whole local placement, the local position alone, or only the list of
  // children (which leaves every world placement as it was). The override is called the same way for each.
  enum class Change : unsigned char { Placement, Position, Children };
  void Notify(Change change);
  void UpdateFrame() const;
  void UpdateWorld() const;
  // The world map's linear part applied to `v` (the cache must be current).
  Vector3 ApplyAxes(Vector3 v) const;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  unsigned version_ = 0;
  mutable bool frameValid_ = false;
  mutable bool positionValid_ = false;
  // A child's cache is current only while its parent's is, so a walk that stales a parent need visit only the
  // children that made theirs since the last walk: those in the made list, and for positions only when one of them
  // made its position (`childPositions_`).
  mutable bool childPositions_ = false;
  mutable bool inMade_ = false;
  mutable const Transform* firstMade_ = nullptr;
  mutable const Transform* nextMade_ = nullptr;
  mutable const Transform* prevMade_ = nullptr;
  Change change_ = Change::Placement;
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
  // The world's rotation and scale as one linear map (columns x, y, z), composed down the hierarchy: a point is
  // taken to the world with one product instead of a walk up to the root.
  mutable Vector3 worldAxes_[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  mutable uint64_t worldStamp_ = 0;
  // The inverse of worldAxes_, made on first use after each change.
  mutable bool inverseValid_ = false;
  mutable bool invertible_ = false;
  mutable Vector3 inverseAxes_[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

}  // namespace engine
