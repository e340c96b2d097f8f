#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
}

namespace Kestrune {

// The world camera of a mode scene (the mode holds it as `ingameCamera`). So far it keeps the camera, its zoom
// sizes and the rectangle the view stays inside, and moves it to a point of the map (focus moves); dragging,
// pinching and taps come with the world camera's own work.
class PanAndZoom : public engine::Behaviour {
  ENGINE_TYPE(PanAndZoom, engine::Behaviour)
  ENGINE_FIELDS(PanAndZoom)

 public:
  static constexpr float StartSize = 8;

  // The controlled camera; when missing, the main camera is taken.
  engine::Ref<engine::Camera> cam;
  // Input may move the camera; also gates the bounds clamp.
  bool controlCamera = true;
  bool useBounds = false;
  float boundMinX = -150, boundMaxX = 150, boundMinY = -150, boundMaxY = 150;
  // The stage's normal and default sizes, and the size a zoom-out may not reach.
  float zoomOutSize = StartSize;
  float zoomOutSizeDefault = 20;
  float maxZoomOutSize = StartSize;
  // The view is too wide (or tall) for the bounds to drag along that axis.
  bool isFixX = false;
  bool isFixY = false;
  // A press is in progress; the root reads and clears it on resume.
  bool isTouching = false;
  // Length of a focus move asked for with a negative duration.
  float focusNormalDuration = 2;
  // The size saved by the last focus move with backup; 0 when none was saved.
  float backupCamSize = 0;

  // Moves the camera to `pos` (its own depth kept) with `ease` and zooms to `size`, both over `duration`
  // seconds (negative: focusNormalDuration). With `backup` the size before the move is saved in backupCamSize.
  // A new focus move replaces the running one.
  void FocusPosition(engine::Vector3 pos, float size, bool backup, engine::Ease ease, float duration);

  // The camera's orthographic size; -1 without a camera.
  float ZoomSize() const;
  // Recomputes isFixX and isFixY at the current size and caps maxZoomOutSize so the view fits the bounds.
  void SetFixX();
  // Keeps the view inside the bounds (when the bounds are used and the camera is orthographic).
  void ClampToBounds();
  // The controlled camera, else the main camera.
  engine::Camera* TargetCamera() const;

 protected:
  void Start() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  engine::Tween focusMoveTween_;
  engine::Tween focusSizeTween_;
};

}  // namespace Kestrune
