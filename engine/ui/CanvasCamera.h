#pragma once

#include "engine/math/Vector.h"

namespace engine {

// What the UI needs of a camera: conversions between screen points (pixels from the bottom left; z is the
// distance in front of the camera) and world points. The world's camera component implements it; the UI
// assumes an unrotated orthographic camera looking down the z axis.
class CanvasCamera {
 public:
  virtual ~CanvasCamera() = default;
  virtual Vector3 ScreenToWorldPoint(Vector3 screen) const = 0;
  virtual Vector3 WorldToScreenPoint(Vector3 world) const = 0;
  // Canvases of cameras with a higher depth are on top.
  virtual float cameraDepth() const { return 0; }
};

}  // namespace engine
