/*
 * Keeps two descriptions of a UI rectangle in step: the anchor values and the transform's local
 * position. Setters store their inputs and end in Recalculate, which derives the size and local
 * position and passes a changed rectangle down to the children. In the other direction, Changed
 * turns a directly set local position back into anchoredPosition_. The syncing_ flag separates the
 * two directions, and lastParent_ holds off that second path while the object changes parents.
 * Changes of size, children or enabled state also queue a layout rebuild where a layout controller
 * is involved.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {
[[maybe_unused]] const bool kRegistered = [] {
  TypeRegistry::RegisterType<RectTransform>();
  return true;
}();

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect_;
  return {};
}

// The pivot fraction is applied to the anchor rectangle here, not to this one. With a parent from
// x = 0 to 200, anchors 0.25 and 0.75 and pivot 0.5, the anchor span is 50 to 150 and the
// reference is 100.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
  Vector2 minA{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
  Vector2 maxA{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
  return {minA.x + (maxA.x - minA.x) * pivot_.x, minA.y + (maxA.y - minA.y) * pivot_.y};
}

void RectTransform::Recalculate() {
  Rect p = ParentRect();
  Vector2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  Rect old = rect_;
  // The pivot is the local origin: width 180 with pivot 0.5 gives x = -90.
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Vector2 ref = AnchorReference(p);
  Vector3 local = localPosition();
  Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, local.z};
  lastParent_ = parent();
  if (!(want == local)) {
    // SetLocalPosition can lead back into Changed, which would derive anchoredPosition_ again from
    // the value just computed from it; the flag makes it return early.
    syncing_ = true;
    SetLocalPosition(want);
    syncing_ = false;
  }
  // Children depend on this rectangle alone, so an unchanged one ends the recursion. A pivot
  // change alters x and y, which children must follow, but leaves the size equal and so queues no
  // layout.
  if (old == rect_) return;
  for (Transform* child : children())
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Recalculate();
  if (old.size() != rect_.size()) SizeChanged();
}

void RectTransform::SizeChanged() {
  // The controllers themselves resize rectangles during a rebuild; those changes must not ask for
  // another one.
  if (LayoutRebuilder::IsRebuilding()) return;
  if (layoutControllers_ > 0) LayoutRebuilder::MarkLayoutForRebuild(this);
  if (auto* p = dynamic_cast<RectTransform*>(parent()); p && p->layoutControllers_ > 0)
    LayoutRebuilder::MarkLayoutForRebuild(p);
}

void RectTransform::DeriveAnchoredPosition() {
  Vector2 ref = AnchorReference(ParentRect());
  Vector3 local = localPosition();
  anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
}

void RectTransform::Changed() {
  Transform::Changed();
  if (syncing_) return;
  // While re-parenting, the parent is already new here; OnParentChanged settles the position.
  if (parent() != lastParent_) return;
  DeriveAnchoredPosition();
  // The whole list is compared, so a new sibling order counts as a change as well as an added or
  // removed child.
  if (layoutControllers_ > 0 && children() != lastChildren_) {
    lastChildren_ = children();
    if (!LayoutRebuilder::IsRebuilding()) LayoutRebuilder::MarkLayoutForRebuild(this);
  }
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
  lastParent_ = parent();
  // Deriving first makes the anchored position match the current place under the new parent, so
  // Recalculate leaves it there. Otherwise the old anchoredPosition_ stands and Recalculate moves
  // the object to fit it.
  if (worldPositionStays) DeriveAnchoredPosition();
  Recalculate();
}

void RectTransform::OnEnable() {
  if (auto* p = dynamic_cast<RectTransform*>(parent()); p && p->layoutControllers_ > 0)
    LayoutRebuilder::MarkLayoutForRebuild(p);
}

void RectTransform::OnDisable() {
  // When the parent is itself inactive there is no visible layout to close up, so nothing is
  // queued.
  if (auto* p = dynamic_cast<RectTransform*>(parent()); p && p->layoutControllers_ > 0 && p->gameObject()->activeInHierarchy())
    LayoutRebuilder::MarkLayoutForRebuild(p);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Recalculate();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Recalculate();
}

void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Recalculate();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Recalculate();
}

Vector3 RectTransform::anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  anchoredPosition_ = {v.x, v.y};
  Vector3 local = localPosition();
  if (local.z != v.z) {
    // Only z is written here. Without the flag, Changed would overwrite the new anchoredPosition_
    // with one derived from the old x and y.
    syncing_ = true;
    SetLocalPosition({local.x, local.y, v.z});
    syncing_ = false;
  }
  Recalculate();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Recalculate();
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector3 anchoredPosition3D, Vector2 sizeDelta) {
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  SetAnchoredPosition3D(anchoredPosition3D);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, sizeDelta
  // 100 and position 0, raising offsetMin from -50 to -30 gives sizeDelta 80 and position 10, so
  // offsetMax stays 50.
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Scale(offset, Vector2(1, 1) - pivot_);
  Recalculate();
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + Scale(sizeDelta_, Vector2(1, 1) - pivot_); }

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Scale(offset, pivot_);
  Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int a = static_cast<int>(axis);
  Vector2 parentSize = ParentRect().size();
  Vector2 sd = sizeDelta_;
  // Solves the size rule for sizeDelta: a width of 150 in a 200 wide parent with anchors 0 and 1
  // needs -50.
  At(sd, a) = size - At(parentSize, a) * (At(anchorMax_, a) - At(anchorMin_, a));
  SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  At(anchorMin_, axis) = anchor;
  At(anchorMax_, axis) = anchor;
  At(sizeDelta_, axis) = size;
  // For the right edge with inset 10, size 100 and pivot 0.5 this gives -60, which puts the
  // rectangle's right side 10 inside the parent's.
  At(anchoredPosition_, axis) = end ? -inset - size * (1 - At(pivot_, axis)) : inset + size * At(pivot_, axis);
  Recalculate();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect_;
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

}  // namespace engine
