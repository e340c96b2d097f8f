/*
 * Resizes a rectangle to its own layout size: a changed mode or an enable queues a layout rebuild,
 * and the SetLayout calls, one per axis, do the resizing through Fit.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ContentSizeFitter);
ENGINE_DEFINE_FIELDS(ContentSizeFitter) {
  fields.Add("horizontalFit", &ContentSizeFitter::SetHorizontalFit, &ContentSizeFitter::horizontalFit).Add("verticalFit", &ContentSizeFitter::SetVerticalFit, &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::SetDirty() {
  // A disabled fitter queues nothing; OnEnable marks the rectangle later, with the modes set
  // meanwhile.
  if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt && isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  fit_[0] = mode;
  SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  fit_[1] = mode;
  SetDirty();
}

void ContentSizeFitter::OnEnable() {
  // counted_ pairs each +1 with one -1, so a repeated enable or disable cannot skew the
  // rectangle's controller count.
  if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt && !counted_) {
    rt->AddLayoutController(1);
    counted_ = true;
  }
  SetDirty();
}

void ContentSizeFitter::OnDisable() {
  if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt && counted_) {
    rt->AddLayoutController(-1);
    counted_ = false;
  }
}

void ContentSizeFitter::Fit(int axis) {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  // An unconstrained axis keeps whatever size it has, and an object without a RectTransform is
  // left alone.
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

}  // namespace engine
