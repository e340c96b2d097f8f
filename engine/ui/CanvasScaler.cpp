/*
 * Works out a canvas scale factor from the settings and a given screen, and has the canvas on the
 * same object refit itself when the scaler is enabled, disabled or changed through a setter.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasScaler);
ENGINE_DEFINE_FIELDS(CanvasScaler) {
  fields.Add("uiScaleMode", &CanvasScaler::scaleMode_)
      .Add("referenceResolution", &CanvasScaler::referenceResolution_)
      .Add("screenMatchMode", &CanvasScaler::matchMode_)
      .Add("matchWidthOrHeight", &CanvasScaler::match_)
      .Add("scaleFactor", &CanvasScaler::scaleFactor_);
}

float CanvasScaler::ComputeScaleFactor(float w, float h, float dpi) const {
  switch (scaleMode_) {
    case ScaleMode::ConstantPixelSize: return scaleFactor_ > 0 ? scaleFactor_ : 1;
    case ScaleMode::ConstantPhysicalSize: return dpi > 0 ? dpi / 96.0f : 1;
    case ScaleMode::ScaleWithScreenSize: break;
  }
  // A reference side of zero or less gives the ratio 1 instead of a division by zero.
  float rx = referenceResolution_.x > 0 ? w / referenceResolution_.x : 1;
  float ry = referenceResolution_.y > 0 ? h / referenceResolution_.y : 1;
  switch (matchMode_) {
    case ScreenMatchMode::Expand: return std::min(rx, ry);
    case ScreenMatchMode::Shrink: return std::max(rx, ry);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  float t = std::clamp(match_, 0.0f, 1.0f);
  // Opposite ratios cancel in log space: 2 and 0.5 at match 0.5 average to log 0, a factor of 1,
  // where a plain average would give 1.25.
  float logAverage = std::log2(rx) + (std::log2(ry) - std::log2(rx)) * t;
  return std::pow(2.0f, logAverage);
}

void CanvasScaler::Apply() {
  // Settings changed while disabled are kept and take effect in OnEnable.
  if (!isActiveAndEnabled()) return;
  if (auto* canvas = gameObject()->GetComponent<Canvas>()) canvas->FitToScreen();
}

void CanvasScaler::OnEnable() { Apply(); }

void CanvasScaler::OnDisable() {
  if (auto* canvas = gameObject()->GetComponent<Canvas>()) {
    // Reset before the refit, since the canvas's rectangle is the screen size divided by this
    // factor.
    canvas->SetScaleFactor(1);
    canvas->FitToScreen();
  }
}

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
  scaleMode_ = mode;
  Apply();
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
  referenceResolution_ = resolution;
  Apply();
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
  matchMode_ = mode;
  Apply();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
  match_ = match;
  Apply();
}

void CanvasScaler::SetScaleFactor(float factor) {
  scaleFactor_ = factor;
  Apply();
}

}  // namespace engine
