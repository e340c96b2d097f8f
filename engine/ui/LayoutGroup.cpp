/*
 * Places children in a row or column in two steps per axis: CalcAlongAxis sums up what the
 * children need, then SetChildrenAlongAxis divides the group's actual size among them. The totals
 * stored by the first step are the input of the second, and are also what a parent group reads as
 * this group's own sizes. The horizontal calculation must come first of all, because it gathers
 * the child list that the other three passes reuse. Axis 0 is horizontal and axis 1 vertical
 * throughout, including in the two-element arrays.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKinds.h"

namespace engine {

ENGINE_DEFINE_FIELDS(LayoutGroup) {
  fields.Add("padding", &LayoutGroup::padding_).Add("childAlignment", &LayoutGroup::childAlignment_);
}

ENGINE_DEFINE_FIELDS(HorizontalOrVerticalLayoutGroup) {
  using G = HorizontalOrVerticalLayoutGroup;
  // The flags below are array elements, which a member pointer cannot name, so they are bound
  // through their setters and getters.
  fields.Add("spacing", &G::spacing_)
      .Add("childForceExpandWidth", &G::SetChildForceExpandWidth, &G::childForceExpandWidth)
      .Add("childForceExpandHeight", &G::SetChildForceExpandHeight, &G::childForceExpandHeight)
      .Add("childControlWidth", &G::SetChildControlWidth, &G::childControlWidth)
      .Add("childControlHeight", &G::SetChildControlHeight, &G::childControlHeight)
      .Add("childScaleWidth", &G::SetChildScaleWidth, &G::childScaleWidth)
      .Add("childScaleHeight", &G::SetChildScaleHeight, &G::childScaleHeight)
      .Add("reverseArrangement", &G::reverse_);
}

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);

namespace {
float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutGroup::SetDirty() {
  if (RectTransform* rt = rectTransform(); rt && isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::SetPadding(RectOffset padding) {
  padding_ = padding;
  SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  childAlignment_ = alignment;
  SetDirty();
}

void LayoutGroup::OnEnable() {
  // counted_ pairs each increment of the rectangle's controller count with one decrement in
  // OnDisable, even if a call is repeated.
  if (RectTransform* rt = rectTransform(); rt && !counted_) {
    rt->AddLayoutController(1);
    counted_ = true;
  }
  SetDirty();
}

void LayoutGroup::OnDisable() {
  RectTransform* rt = rectTransform();
  if (rt && counted_) {
    rt->AddLayoutController(-1);
    counted_ = false;
  }
  // Marks directly instead of through SetDirty, which asks that this component be enabled. The
  // object only has to be active, so switching off just the group still lets the layouts around it
  // adjust.
  if (rt && gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Rebuilt from scratch at each horizontal pass, so children added, removed or deactivated since
  // the last one are picked up here and nowhere else.
  rectChildren_.clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  for (Transform* t : rt->children()) {
    auto* child = dynamic_cast<RectTransform*>(t);
    if (!child || !child->gameObject()->activeInHierarchy()) continue;
    bool ignore = false;
    for (const auto& c : child->gameObject()->components()) {
      // The kind bits rule out most components before the dynamic_cast. One enabled ignorer that
      // answers true is enough to leave the child out.
      if (!(UiKindsOf(c.get()) & kUiLayoutIgnorer)) continue;
      if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get()); ig && c->isActiveAndEnabled() && ig->ignoreLayout()) ignore = true;
    }
    if (!ignore) rectChildren_.push_back(child);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // Reads the enum as a grid of three columns by three rows, so its order matters: value 5 gives
  // column 2, hence 1.0 across, and row 1, hence 0.5 down.
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  RectTransform* rt = rectTransform();
  float available = rt ? At(rt->rect().size(), axis) : 0;
  // With 200 available, padding of 10 on both sides and content of 100, the surplus is 80;
  // centred, the start is 10 + 40 = 50. If the content is too large the surplus is negative, and
  // any alignment but 0 moves the start back past the padding.
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) { SetChildAlongAxisWithScale(rect, axis, pos, 1.0f); }

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

// Moves the child without resizing it along the axis; its current sizeDelta serves to find where
// the pivot falls.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
  if (!rect) return;
  Vector2 sizeDelta = rect->sizeDelta(), ap = rect->anchoredPosition();
  float size = At(sizeDelta, axis), pivot = At(rect->pivot(), axis);
  // The position is that of the pivot, measured from the top left anchor with y pointing up, hence
  // the minus signs. For pos 10, size 40, pivot 0.5 and scale 1, x becomes 30 and y becomes -30.
  Put(ap, axis, axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  rect->SetLayout({0, 1}, {0, 1}, rect->pivot(), {ap.x, ap.y, rect->anchoredPosition3D().z}, sizeDelta);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
  if (!rect) return;
  Vector2 sizeDelta = rect->sizeDelta(), ap = rect->anchoredPosition();
  Put(sizeDelta, axis, size);
  float pivot = At(rect->pivot(), axis);
  Put(ap, axis, axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  // The other axis keeps its old position value although the anchors change for both, so a child
  // is fully placed only once both the horizontal and the vertical pass have run.
  rect->SetLayout({0, 1}, {0, 1}, rect->pivot(), {ap.x, ap.y, rect->anchoredPosition3D().z}, sizeDelta);
}

// ---- horizontal and vertical

#define ENGINE_SETTER(Name, member)                    \
  void HorizontalOrVerticalLayoutGroup::Name(bool v) { \
    member = v;                                        \
    SetDirty();                                        \
  }
ENGINE_SETTER(SetChildForceExpandWidth, forceExpand_[0])
ENGINE_SETTER(SetChildForceExpandHeight, forceExpand_[1])
ENGINE_SETTER(SetChildControlWidth, control_[0])
ENGINE_SETTER(SetChildControlHeight, control_[1])
ENGINE_SETTER(SetChildScaleWidth, scale_[0])
ENGINE_SETTER(SetChildScaleHeight, scale_[1])
ENGINE_SETTER(SetReverseArrangement, reverse_)
#undef ENGINE_SETTER

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
  spacing_ = spacing;
  SetDirty();
}

// Gives the sizes the group reckons with for one child. Both passes call it with the same flags,
// so that the totals match the sizes handed out.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!controlSize) {
    // A child whose size is not controlled is taken as it is: minimum and preferred are equal, so
    // it neither shrinks nor stretches.
    min = At(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  // Applies to uncontrolled children too: their cell grows, while the child keeps its size and is
  // aligned inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  bool controlSize = control_[axis], useScale = scale_[axis], forceExpand = forceExpand_[axis];
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when the axis runs across the line of children: the vertical axis of a row or the
  // horizontal axis of a column.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float s = At(child->localScale(), axis);
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    if (alongOtherAxis) {
      // Across the line the group needs only as much as its largest child, while along it the
      // sizes add up.
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !children.empty()) {
    // The loop added a gap after each child, the last included. Three children of 50 with spacing
    // 10 and padding 20 come to 20 + 180 - 10 = 190.
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  // Children with several sources of size or with odd spacing and scale still leave preferred at
  // or above minimum, which the interpolation in SetChildrenAlongAxis relies on.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float size = At(rt->rect().size(), axis);
  bool controlSize = control_[axis], useScale = scale_[axis], forceExpand = forceExpand_[axis];
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  // A copy, so that reversing it leaves the gathered order intact for the next pass.
  std::vector<RectTransform*> children = rectChildren();
  if (reverse_) std::reverse(children.begin(), children.end());
  if (alongOtherAxis) {
    float inner = size - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scaleFactor = useScale ? At(child->localScale(), axis) : 1.0f;
      // A flexible child fills the inner space, others stop at their preferred size. With size
      // 100, padding 20, minimum 10 and preferred 50, the result is 80 if flexible and 50 if not.
      // The inner std::max calls keep the upper bound from falling below the lower, which
      // std::clamp requires.
      float required = std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
      float start = GetStartOffset(axis, required * scaleFactor);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scaleFactor);
      } else {
        float offsetInCell = (required - At(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scaleFactor);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0;
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    // Spare room goes to one use only. Without flexible children the whole line is shifted by the
    // alignment; GetStartOffset adds the padding itself, so it is taken off the total first.
    // Otherwise the children absorb it: a surplus of 100 over a flexible total of 2 gives 50 per
    // unit.
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical()));
    else if (GetTotalFlexibleSize(axis) > 0)
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0;
  // Says how far the children get from minimum to preferred size. Totals of 100 and 200 in a size
  // of 150 give 0.5, so a child with 20 and 60 gets 40. Equal totals would divide by zero, so the
  // factor stays 0.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scaleFactor = useScale ? At(child->localScale(), axis) : 1.0f;
    float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scaleFactor);
    } else {
      // Aligns a child of fixed size in its cell: 60 wide in a cell of 100, centred, it moves in
      // by 20.
      float offsetInCell = (childSize - At(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scaleFactor);
    }
    // Advances by the scaled size, matching the scaled sizes that CalcAlongAxis added up.
    pos += childSize * scaleFactor + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come before CalcAlongAxis, which works on the list gathered here.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
// Gathers nothing, so it depends on the horizontal calculation having run in the same rebuild.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

}  // namespace engine
