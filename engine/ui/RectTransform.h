#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

// The transform of UI objects: a rectangle placed relative to the parent's rectangle.
//
// Layout rules (those of the common game-engine UI): the anchors are fractions of the parent's rectangle; the
// anchor rectangle runs from parent.min + parent.size * anchorMin to parent.min + parent.size * anchorMax. This
// rectangle's size is the anchor rectangle's size plus sizeDelta, and its pivot (a fraction of its own size)
// sits at the anchor reference point (the anchor rectangle's point at the pivot fraction) plus
// anchoredPosition. rect() is in local space, relative to the pivot: x = -pivot.x * width. The local position
// follows: a change of the parent's size moves and resizes children by their anchors; setting the local or
// world position moves anchoredPosition with it. A parent that is not a RectTransform counts as an empty
// rectangle at its origin.
//
// Re-parenting keeps anchoredPosition and sizeDelta when the local values are kept, and the world position
// otherwise.
class RectTransform : public Transform {
  ENGINE_TYPE(RectTransform, Transform)

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform();
  ~RectTransform() override;

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Everything at once, with one recalculation.
  void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector3 anchoredPosition3D, Vector2 sizeDelta);

  Rect rect() const { return rect_; }
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent at `inset` from it, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Corners in local space, then in world space: bottom left, top left, top right, bottom right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  // The parent's rectangle (empty when the parent is no RectTransform).
  Rect ParentRect() const;

  // Layout controllers on this object (layout groups, size fitters) count themselves here.
  void AddLayoutController(int delta) { layoutControllers_ += delta; }
  bool hasLayoutController() const { return layoutControllers_ > 0; }

 protected:
  void Changed() override;
  void OnParentChanged(bool worldPositionStays) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Recalculate();
  Vector2 AnchorReference(const Rect& parent) const;
  void DeriveAnchoredPosition();
  void SizeChanged();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  Rect rect_{-50, -50, 100, 100};
  const Transform* lastParent_ = nullptr;
  std::vector<Transform*> lastChildren_;
  int layoutControllers_ = 0;
  bool syncing_ = false;
};

}  // namespace engine
