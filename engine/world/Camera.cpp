/*
 * Converts points between world, viewport (0 to 1 across the view) and screen pixels, makes
 * picking rays and tests boxes for visibility. Screen conversions go through viewport space, and z
 * stays the distance in front of the camera throughout. World-to-viewport work uses a cached map
 * that is rebuilt when the placement or lens values change. Enabled cameras share one list, from
 * which the main camera is picked.
 */
#include "engine/world/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);
ENGINE_DEFINE_FIELDS(Camera) {
  fields.Add("orthographic", &Camera::orthographic_)
      .Add("orthographicSize", &Camera::orthographicSize_)
      .Add("fieldOfView", &Camera::fieldOfView_)
      .Add("aspect", &Camera::aspect_)
      .Add("nearClipPlane", &Camera::near_)
      .Add("farClipPlane", &Camera::far_)
      .Add("backgroundColor", &Camera::background_)
      .Add("depth", &Camera::depth_);
}

namespace {
// Holds plain pointers in order of enabling; OnEnable and OnDisable must stay paired, or a dead
// camera would remain listed.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera* Camera::main() {
  // With several tagged cameras, the one enabled earliest wins.
  for (Camera* c : Enabled())
    if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

// One screen size for cameras and canvases alike.
void Camera::SetScreenSize(int width, int height) { Screen::SetResolution(width, height); }
int Camera::screenWidth() { return Screen::width(); }
int Camera::screenHeight() { return Screen::height(); }

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

int Camera::pixelWidth() const { return pixelWidth_ > 0 ? pixelWidth_ : Screen::width(); }
int Camera::pixelHeight() const { return pixelHeight_ > 0 ? pixelHeight_ : Screen::height(); }

// Zero or less on an axis hands that axis back to the screen size.
void Camera::SetPixelSize(int width, int height) {
  pixelWidth_ = std::max(0, width);
  pixelHeight_ = std::max(0, height);
}

float Camera::aspect() const {
  // A set aspect overrides the pixel size; otherwise 1920 by 1080 gives about 1.78.
  if (aspect_ > 0) return aspect_;
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

namespace {
// The tangent of half the vertical field of view: half the view's height at distance 1.
float HalfSlope(const Camera& c) { return std::tan(c.fieldOfView() * std::numbers::pi_v<float> / 360.0f); }

// Half the view's height and width at a distance in front of the camera.
void HalfExtents(const Camera& c, float distance, float& halfW, float& halfH) {
  if (c.orthographic()) {
    halfH = c.orthographicSize();
  } else {
    // A perspective view widens with distance: 60 degrees at distance 10 gives a half height of
    // about 5.77. Behind the camera it shrinks to nothing.
    halfH = std::max(0.0f, distance) * HalfSlope(c);
  }
  halfW = halfH * c.aspect();
}
}  // namespace

Camera::ViewportMap Camera::WorldToViewportMap() const {
  const Transform* t = transform();
  // Everything the map depends on must be in this key. It takes the computed aspect, so a screen
  // resize also renews the map. Without a transform the placement is 0, which is never treated as
  // a match.
  const MapMadeFrom from{t ? t->worldStamp() : 0, t, orthographic_, orthographicSize_, fieldOfView_, aspect()};
  const MapMadeFrom& was = mapMadeFrom_;
  // Bit for bit the values the map was made from (a NaN never matches, so it is made again each time).
  if (from.placement != 0 && from.placement == was.placement && from.transform == was.transform &&
      from.orthographic == was.orthographic && from.size == was.size && from.fieldOfView == was.fieldOfView &&
      from.aspect == was.aspect)
    return map_;
  ViewportMap map;
  if (t) {
    map.position = t->position();
    map.inverseRotation = Quaternion::Inverse(t->rotation());
  }
  map.orthographic = orthographic_;
  // For perspective this is the half height at distance 1, not a fixed size.
  map.halfHeight = orthographic_ ? orthographicSize_ : HalfSlope(*this);
  map.aspect = from.aspect;
  map_ = map;
  mapMadeFrom_ = from;
  return map;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return WorldToViewportMap()(world); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float hw, hh;
  HalfExtents(*this, viewport.z, hw, hh);
  // The view's centre is (0.5, 0.5). With orthographic size 5 and aspect 2, viewport (1, 0.5, 3)
  // becomes local (10, 0, 3).
  Vector3 local{(viewport.x - 0.5f) * 2 * hw, (viewport.y - 0.5f) * 2 * hh, viewport.z};
  Transform* t = transform();
  return t ? t->position() + t->TransformDirection(local) : local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Transform* t = transform();
  Vector3 forward = t ? t->TransformDirection({0, 0, 1}) : Vector3{0, 0, 1};
  // Orthographic rays are parallel and start on the near plane; perspective rays start at the
  // camera itself and fan out.
  if (orthographic_) return {ViewportToWorldPoint({viewport.x, viewport.y, near_}), forward};
  Vector3 origin = t ? t->position() : Vector3{};
  // Any positive distance would give the same direction; at 0 the view has no extent and every ray
  // would collapse.
  Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, 1});
  return {origin, (through - origin).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

bool Camera::IsInView(const Bounds& box) const {
  // The box's corners in viewport space against the view volume. For a perspective camera only the corners in
  // front of it count (good enough for culling).
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo = box.min(), hi = box.max();
  float minZ = inf, maxZ = -inf, minX = inf, maxX = -inf, minY = inf, maxY = -inf;
  const ViewportMap toViewport = WorldToViewportMap();
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose low or high per axis: 5 means high x, low y, high z.
    Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vector3 v = toViewport(corner);
    minZ = std::min(minZ, v.z);
    maxZ = std::max(maxZ, v.z);
    // Skipped only after its depth was counted, so a box reaching from behind the camera to in
    // front still passes the depth test.
    if (!orthographic_ && v.z <= 0) continue;
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  if (maxZ < near_ || minZ > far_) return false;
  // Compares the corners' enclosing rectangle with the view, edges included. If no corner counted,
  // the infinities make this false.
  return maxX >= 0 && minX <= 1 && maxY >= 0 && minY <= 1;
}

}  // namespace engine
