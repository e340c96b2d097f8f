#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// Sets the scale factor of the root canvas on its object from the screen size, so that a layout made for a
// reference resolution fits any screen.
//   ConstantPixelSize     the scale factor as given
//   ScaleWithScreenSize   from the reference resolution: MatchWidthOrHeight blends, in log space, the width
//                         ratio (match 0) and the height ratio (match 1); Expand takes the smaller ratio,
//                         Shrink the larger
//   ConstantPhysicalSize  screen dpi / 96 (the default dpi of the reference)
class CanvasScaler : public Behaviour {
  ENGINE_TYPE(CanvasScaler, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(CanvasScaler)

 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode() const { return scaleMode_; }
  void SetUiScaleMode(ScaleMode mode);
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution);
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);

  // The scale factor for a screen of this size.
  float ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply();
  ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float scaleFactor_ = 1;
};

ENGINE_ENUM_NAMES(CanvasScaler::ScaleMode, {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                  {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                  {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize})
ENGINE_ENUM_NAMES(CanvasScaler::ScreenMatchMode, {"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                  {"Expand", CanvasScaler::ScreenMatchMode::Expand}, {"Shrink", CanvasScaler::ScreenMatchMode::Shrink})

}  // namespace engine
