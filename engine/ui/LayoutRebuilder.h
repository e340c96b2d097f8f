#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

// Layout as the common game-engine UI does it. Elements report minimum, preferred and flexible sizes;
// controllers (layout groups, size fitters) set sizes and positions. A rebuild of a layout root runs, per axis
// (horizontal first, then vertical): the size calculation bottom up (children before parents), then the
// controllers top down (self-sizing controllers of an object before its layout groups).
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // Negative values mean "not given" (the element does not take part in that value).
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// A controller that sets its own object's rectangle (content size fitter).
class ILayoutSelfController : public ILayoutController {};
// A controller that places its children (layout groups).
class ILayoutGroup : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

class LayoutRebuilder {
 public:
  // Queues the layout that `rect` belongs to (its topmost chain of layout groups) for the canvas update of this
  // frame (in the render phase). Ignored while a rebuild runs.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds the layout under `rect` now.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  static bool IsRebuilding();
  // Rebuilds every queued layout; the canvas update calls it.
  static void RebuildQueued();
};

// Sizes of an object's layout elements along an axis (0 horizontal, 1 vertical): of the enabled elements
// giving a value, those of the highest priority decide, the largest value winning; 0 when none gives one.
class LayoutUtility {
 public:
  static float GetMinSize(RectTransform* rect, int axis);
  static float GetPreferredSize(RectTransform* rect, int axis);  // at least the minimum
  static float GetFlexibleSize(RectTransform* rect, int axis);
  // All three in one look at the object's components.
  static void GetSizes(RectTransform* rect, int axis, float& min, float& preferred, float& flexible);
};

}  // namespace engine
