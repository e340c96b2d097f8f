#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Rect.h"

namespace engine {

// Base of the layout groups: places the active children that do not ignore layout (rectChildren) inside the
// group's rectangle less its padding, aligned by childAlignment. Children placed by a group are anchored to the
// group's top left. Derived groups override the calculation and the two placing passes.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
  ENGINE_TYPE(LayoutGroup, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(LayoutGroup)

 public:
  const RectOffset& padding() const { return padding_; }
  void SetPadding(RectOffset padding);
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  RectTransform* rectTransform() const;
  // Queues the layout for the canvas update.
  void SetDirty();

 protected:
  void OnEnable() override;
  void OnDisable() override;

  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // The start of content of the given size along the axis, after padding and alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Anchors the child to the top left and places it at `pos` from the group's top or left edge; with a size
  // also sizes it along the axis (scaleFactor: the child's scale, when used).
  static void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
  static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
  static void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
  static void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
  bool counted_ = false;
};

// Children in one row (horizontal) or column (vertical) with spacing. With childControlWidth/Height the group
// sets the children's sizes from their minimum, preferred and flexible sizes; childForceExpand gives every
// child a share of the spare room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  ENGINE_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup)
  ENGINE_FIELDS(HorizontalOrVerticalLayoutGroup)

 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void SetChildForceExpandWidth(bool v);
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void SetChildForceExpandHeight(bool v);
  bool childControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool v);
  bool childControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool v);
  bool childScaleWidth() const { return scale_[0]; }
  void SetChildScaleWidth(bool v);
  bool childScaleHeight() const { return scale_[1]; }
  void SetChildScaleHeight(bool v);
  bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool v);

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool scale_[2] = {false, false};
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENGINE_TYPE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENGINE_TYPE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace engine
