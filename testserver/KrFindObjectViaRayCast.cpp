/*
 * Computes where an object lies on the screen and looks for a camera that has it in view.
 * FindCameraThatSeesObject tries the cameras in list order, calling GetObjectScreenPosition for
 * each until a point falls inside the screen.
 */
#include "testserver/KrFindObjectViaRayCast.h"

#include <vector>

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "testserver/KrAutomationException.h"

namespace Kestrune {

namespace {

// The canvas on the object or its nearest ancestor that has one, active or not.
const engine::Canvas* CanvasAbove(const engine::GameObject* object) {
  return object->GetComponentInParent<engine::Canvas>(true);
}

engine::Vector3 Project(const engine::CanvasCamera* camera, engine::Vector3 world) {
  if (!camera) throw PlatformNullReferenceError();
  return camera->WorldToScreenPoint(world);
}

}  // namespace

engine::Vector3 KrFindObjectViaRayCast::GetObjectScreenPosition(const engine::GameObject* object,
                                                               const engine::CanvasCamera* camera) {
  if (!object) throw PlatformNullReferenceError();
  const engine::Transform* transform = object->transform();
  const engine::Canvas* canvas = CanvasAbove(object);
  if (!canvas) return Project(camera, transform->position());
  const auto* rect = dynamic_cast<const engine::RectTransform*>(transform);
  if (!rect) return Project(camera, transform->position());

  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 are diagonal, so their midpoint is the centre: (0, 0) and (100, 40) give (50,
  // 20).
  const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  const engine::Canvas* root = canvas->rootCanvas();
  const auto* own = dynamic_cast<const engine::CanvasCamera*>(root->worldCamera());
  const engine::RenderMode mode = root->renderMode();
  // World coordinates on such a canvas serve as screen coordinates, so no camera is needed and a
  // null one is accepted.
  if (mode == engine::RenderMode::ScreenSpaceOverlay || (mode == engine::RenderMode::ScreenSpaceCamera && !own))
    return centre;
  // The root canvas's own camera wins over the one passed in, so the point is then the same for
  // every camera the search tries.
  return Project(own ? own : camera, centre);
}

int KrFindObjectViaRayCast::FindCameraThatSeesObject(const engine::GameObject* object,
                                                    engine::Vector3& screenPosition) {
  screenPosition = {-1, -1, -1};
  const auto& cameras = engine::Camera::allCameras();
  if (!cameras.empty()) {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    int id = -1;
    // A copy: nothing here enables or disables a camera, but the list is the engine's.
    for (const engine::Camera* camera : std::vector<engine::Camera*>(cameras)) {
      // With cameras present, a null object throws here; without any, it ends in -1 below.
      screenPosition = GetObjectScreenPosition(object, camera);
      id = camera->GetInstanceID();
      const engine::Vector3 p = screenPosition;
      // The borders count as outside: at width 1920, x must lie strictly between 0 and 1920. A
      // negative z is rejected too.
      if (p.x > 0 && p.x < width && p.y > 0 && p.y < height && p.z >= 0) break;
    }
    // When no camera passes the test, this is the last camera's id, with its point, so an id alone
    // does not prove the object is visible.
    return id;
  }
  // Without cameras, only a rectangle under a canvas gets a position, taken from its transform
  // rather than its centre; others keep (-1, -1, -1).
  if (object && dynamic_cast<const engine::RectTransform*>(object->transform()) && CanvasAbove(object)) {
    const engine::Vector3 world = object->transform()->position();
    screenPosition = {world.x, world.y, 0};
  }
  return -1;
}

}  // namespace Kestrune
