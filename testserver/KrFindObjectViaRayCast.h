#pragma once

// Where a scene object appears on the screen, and which camera shows it. Screen points are pixels from the
// bottom left; z is the distance in front of the camera.

#include "engine/math/Vector.h"

namespace engine {
class Camera;
class CanvasCamera;
class GameObject;
}  // namespace engine

namespace Kestrune {

class KrFindObjectViaRayCast {
 public:
  // Outside a canvas, the camera's projection of the world position (there are no 3D colliders to centre on).
  // In a canvas, the centre of the object's rectangle: as it is on an overlay canvas (or a camera-mode one
  // without a camera, which the engine draws as overlay), else projected with the canvas's own camera when it
  // names one, else with `camera`. The root canvas's mode decides, since a nested canvas is drawn with its
  // root. A projection without a camera throws PlatformNullReferenceError.
  static engine::Vector3 GetObjectScreenPosition(const engine::GameObject* object, const engine::CanvasCamera* camera);

  // The instance id of the first enabled camera that shows the object inside the screen, with the object's
  // position on it; the last camera's when none does. With no enabled camera: -1, and the world x and y of an
  // object in a canvas with z 0 (there is no pixel grid to adjust to), else (-1, -1, -1).
  static int FindCameraThatSeesObject(const engine::GameObject* object, engine::Vector3& screenPosition);
};

}  // namespace Kestrune
