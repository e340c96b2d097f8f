#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ParentChangeReceiver.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform::Transform() = default;
// Parent and children are not touched here: a destroyed subtree is freed as a whole.
Transform::~Transform() = default;

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* at = this;
  size_t start = 0;
  while (at) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next || slash == std::string::npos) return const_cast<Transform*>(next);
    at = next;
    start = slash + 1;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  GameObject* go = gameObject();
  if (!go->scene()) return 0;
  auto& roots = go->scene()->roots_;
  auto it = std::find(roots.begin(), roots.end(), go);
  return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_) {
    auto& siblings = parent_->children_;
    move(siblings, this);
    // An activation walking the siblings starts over: a sibling moved from ahead of it to behind it is still
    // reached, and those already done pass (each is activated or deactivated only while it needs to be).
    for (GameObject::ListWalk* w = parent_->gameObject()->childWalks_; w; w = w->outer) {
      w->next = 0;
      w->end = siblings.size();
    }
    parent_->Notify(Change::Children);
  } else if (Scene* scene = gameObject()->scene()) {
    move(scene->roots_, gameObject());
  }
}

void Transform::DetachFromParent() {
  GameObject* go = gameObject();
  if (parent_) {
    UnlinkMade();
    auto& siblings = parent_->children_;
    if (auto it = std::find(siblings.begin(), siblings.end(), this); it != siblings.end()) {
      GameObject::Erased(parent_->gameObject()->childWalks_, static_cast<size_t>(it - siblings.begin()));
      siblings.erase(it);
    }
    parent_->Notify(Change::Children);
    parent_ = nullptr;
  } else if (go->scene()) {
    std::erase(go->scene()->roots_, go);
  }
}

namespace {

// Tells the receivers on `top`'s object and on every object below it. By index and through references: a
// receiver may add components or children, or move or destroy objects.
void NotifyParentChanged(Transform& top) {
  Ref<Transform> self(&top);
  GameObject* go = top.gameObject();
  for (size_t i = 0; self && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (auto* receiver = dynamic_cast<ParentChangeReceiver*>(c); receiver && c->IsAlive())
      receiver->OnTransformParentChanged();
  }
  for (size_t i = 0; self && i < top.children().size(); ++i) NotifyParentChanged(*top.children()[i]);
}

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent && !parent->IsAlive()) parent = nullptr;
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Warning("SetParent refused: '{}' cannot become a child of its own descendant", gameObject()->name());
    return;
  }
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  DetachFromParent();
  GameObject* go = gameObject();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    parent->Notify(Change::Children);
    go->SetSceneRecursive(parent->gameObject()->scene());
  } else {
    Scene* scene = go->scene();
    if (!scene || !scene->isLoaded()) scene = nullptr;
    if (scene) scene->roots_.push_back(go);
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * worldRot).Normalized();
      Vector3 ps = parent_->lossyScale();
      auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
      localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  Notify(Change::Placement);
  OnParentChanged(worldPositionStays);
  go->UpdateActiveInHierarchy();
  NotifyParentChanged(*this);
}

void Transform::InvalidateWorld() {
  if (!frameValid_) return;
  frameValid_ = false;
  positionValid_ = false;
  childPositions_ = false;
  // Every child is stale after this, so the list starts empty again. Children that made nothing since the last
  // walk hold nothing to stale (the walk would miss cache on each of them).
  const Transform* c = firstMade_;
  firstMade_ = nullptr;
  while (c) {
    auto* child = const_cast<Transform*>(c);
    c = c->nextMade_;
    child->nextMade_ = child->prevMade_ = nullptr;
    child->inMade_ = false;
    child->InvalidateWorld();
  }
}

void Transform::InvalidatePositions() {
  if (!positionValid_) return;
  positionValid_ = false;
  if (!childPositions_) return;
  childPositions_ = false;
  // The children keep their frames: the list stays.
  for (const Transform* c = firstMade_; c; c = c->nextMade_) const_cast<Transform*>(c)->InvalidatePositions();
}

void Transform::LinkMade() const {
  if (inMade_ || !parent_) return;
  inMade_ = true;
  prevMade_ = nullptr;
  nextMade_ = parent_->firstMade_;
  if (nextMade_) nextMade_->prevMade_ = this;
  parent_->firstMade_ = this;
}

void Transform::UnlinkMade() {
  if (!inMade_) return;
  if (prevMade_)
    prevMade_->nextMade_ = nextMade_;
  else if (parent_)
    parent_->firstMade_ = nextMade_;
  if (nextMade_) nextMade_->prevMade_ = prevMade_;
  nextMade_ = prevMade_ = nullptr;
  inMade_ = false;
}

void Transform::Notify(Change change) {
  // Restored after: Changed() of a derived transform may move the position again from inside.
  const Change outer = change_;
  change_ = change;
  Changed();
  change_ = outer;
}

// The same arithmetic as walking the chain on every read, so cached and fresh values are bit for bit equal.
void Transform::UpdateFrame() const {
  if (frameValid_) return;
  // The local map's columns: each axis rotated, then scaled.
  const Vector3 local[3] = {localRotation_ * Vector3{localScale_.x, 0, 0}, localRotation_ * Vector3{0, localScale_.y, 0},
                            localRotation_ * Vector3{0, 0, localScale_.z}};
  if (parent_) {
    parent_->UpdateFrame();
    worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    for (int i = 0; i < 3; ++i) worldAxes_[i] = parent_->ApplyAxes(local[i]);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    for (int i = 0; i < 3; ++i) worldAxes_[i] = local[i];
  }
  inverseValid_ = false;
  frameValid_ = true;
  LinkMade();
}

void Transform::UpdateWorld() const {
  if (positionValid_) return;
  UpdateFrame();
  if (parent_) {
    parent_->UpdateWorld();
    worldPosition_ = parent_->ApplyAxes(localPosition_) + parent_->worldPosition_;
  } else {
    worldPosition_ = localPosition_;
  }
  static uint64_t stamps = 0;
  worldStamp_ = ++stamps;
  positionValid_ = true;
  if (parent_) parent_->childPositions_ = true;
}

bool Transform::WorldToLocalMap(Vector3 (&axes)[3], Vector3& position) const {
  UpdateWorld();
  if (!inverseValid_) {
    // The rows of the inverse are the cross products of the columns over the determinant.
    const Vector3 r0 = Vector3::Cross(worldAxes_[1], worldAxes_[2]);
    const Vector3 r1 = Vector3::Cross(worldAxes_[2], worldAxes_[0]);
    const Vector3 r2 = Vector3::Cross(worldAxes_[0], worldAxes_[1]);
    const float det = Vector3::Dot(worldAxes_[0], r0);
    invertible_ = std::isfinite(det) && det != 0;
    if (invertible_) {
      const Vector3 a = r0 / det, b = r1 / det, c = r2 / det;
      // As columns, so that applying it is the same product as ApplyAxes.
      inverseAxes_[0] = {a.x, b.x, c.x};
      inverseAxes_[1] = {a.y, b.y, c.y};
      inverseAxes_[2] = {a.z, b.z, c.z};
    }
    inverseValid_ = true;
  }
  if (!invertible_) return false;
  for (int i = 0; i < 3; ++i) axes[i] = inverseAxes_[i];
  position = worldPosition_;
  return true;
}

Vector3 Transform::ApplyAxes(Vector3 v) const {
  return worldAxes_[0] * v.x + worldAxes_[1] * v.y + worldAxes_[2] * v.z;
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Notify(Change::Position);
}

Quaternion Transform::rotation() const {
  UpdateFrame();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * world).Normalized() : world.Normalized();
  Notify(Change::Placement);
}

Vector3 Transform::lossyScale() const {
  UpdateFrame();
  return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  UpdateWorld();
  return ApplyAxes(local) + worldPosition_;
}

void Transform::TransformPoints(const Vector3* local, Vector3* world, size_t n) const {
  UpdateWorld();
  for (size_t i = 0; i < n; ++i) world[i] = ApplyAxes(local[i]) + worldPosition_;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  UpdateFrame();
  return ApplyAxes(local);
}

namespace {

// The rotation by an identity and the division by a unit scale give back every finite non-zero component
// exactly (a zero may change its sign, an infinity turns into a NaN), so only such points skip them.
bool PassesUnchanged(Vector3 v) {
  auto plain = [](float f) { return f != 0 && std::isfinite(f); };
  return plain(v.x) && plain(v.y) && plain(v.z);
}

}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Most levels of the world (containers, rooms) neither turn nor scale: their step is the subtraction alone.
  if (localRotation_ == Quaternion::Identity() && localScale_ == Vector3{1, 1, 1}) {
    const Vector3 moved = p - localPosition_;
    if (PassesUnchanged(moved)) return moved;
  }
  Vector3 q = Quaternion::Inverse(localRotation_) * (p - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(q.x, localScale_.x), div(q.y, localScale_.y), div(q.z, localScale_.z)};
}

}  // namespace engine
