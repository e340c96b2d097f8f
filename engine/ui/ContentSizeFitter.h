/*
 * Declares a component that resizes its own rectangle when the layout pass calls its two SetLayout
 * methods, holding one fit mode per axis.
 */
#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

// Sizes its own rectangle to its layout's minimum or preferred size, per axis.
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
  ENGINE_TYPE(ContentSizeFitter, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(ContentSizeFitter)

 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode mode);
  FitMode verticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode mode);

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit(int axis);
  void SetDirty();
  // Indexed by axis as Fit takes it: 0 is horizontal, 1 is vertical. Both start unconstrained, so
  // a new fitter changes no size.
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
  // True while this fitter is included in the rectangle's controller count.
  bool counted_ = false;
};

ENGINE_ENUM_NAMES(ContentSizeFitter::FitMode, {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                  {"MinSize", ContentSizeFitter::FitMode::MinSize}, {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize})

}  // namespace engine
