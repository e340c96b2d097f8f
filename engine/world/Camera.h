#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasCamera.h"
#include "engine/world/Bounds.h"

namespace engine {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera at its object's transform, looking along its forward axis (+z without rotation). Orthographic by
// default: it shows orthographicSize world units from the centre to the top edge, and aspect times that to the
// side edge. It is the UI's camera too (CanvasCamera) for canvases in camera mode or world space.
//
// Points: viewport (0,0) is the lower-left corner of the view and (1,1) the upper-right; screen points are in
// pixels from the lower-left corner; the z of a viewport or screen point is the distance in front of the camera.
//
// In a template: {"type": "Camera", "enabled": true, "fields": {"orthographic": true, "orthographicSize": 5,
// "fieldOfView": 60, "aspect": 0, "nearClipPlane": 0.3, "farClipPlane": 1000, "backgroundColor": "#304C78",
// "depth": -1}}; its position is the object's transform, and the main camera is the one whose object has the
// tag "MainCamera". An aspect of 0 follows the pixel size.
class Camera : public Behaviour, public CanvasCamera {
  ENGINE_TYPE(Camera, Behaviour)
  ENGINE_FIELDS(Camera)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 public:
  // The first enabled camera (in the order they were enabled) whose object is tagged "MainCamera"; null if none.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  // The size of the screen in pixels (the engine's Screen size), for every camera without a pixel size of its
  // own; setting it sets the Screen's resolution.
  static void SetScreenSize(int width, int height);
  static int screenWidth();
  static int screenHeight();

  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool ortho) { orthographic_ = ortho; }
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // Vertical, in degrees (perspective cameras).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // Width over height: the pixel size's unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  // Cameras draw in increasing depth.
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }

  int pixelWidth() const;
  int pixelHeight() const;
  // A size of its own (a render target); 0 × 0 follows the screen.
  void SetPixelSize(int width, int height);

  Vector3 WorldToViewportPoint(Vector3 world) const;
  // WorldToViewportPoint with the camera's placement and lens taken once: for many points against one camera
  // placement (a culling walk). Bit for bit the same result; stale once the camera moves or its lens changes.
  struct ViewportMap {
    Vector3 position{};
    Quaternion inverseRotation{};
    bool orthographic = true;
    // Half the view's height (orthographic), or its slope (perspective: half the height at distance 1).
    float halfHeight = 0;
    float aspect = 1;
    Vector3 operator()(Vector3 world) const {
      const Vector3 local = inverseRotation * (world - position);
      const float hh = orthographic ? halfHeight : std::max(0.0f, local.z) * halfHeight;
      const float hw = hh * aspect;
      if (hw == 0 || hh == 0) return {0.5f, 0.5f, local.z};
      return {local.x / (2 * hw) + 0.5f, local.y / (2 * hh) + 0.5f, local.z};
    }
  };
  ViewportMap WorldToViewportMap() const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const override;
  Vector3 ScreenToWorldPoint(Vector3 screen) const override;
  float cameraDepth() const override { return depth_; }
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // The ray from the camera through a screen point (for an orthographic camera it starts on the near plane).
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  // True when the box meets what the camera shows (between its clip planes).
  bool IsInView(const Bounds& box) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool orthographic_ = true;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float aspect_ = 0;
  float near_ = 0.3f;
  float far_ = 1000;
  Color background_{0.19f, 0.3f, 0.47f, 1};
  float depth_ = -1;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  // The last map made, with what it was made from: every figure's culling asks for it, and the camera seldom
  // moves or changes its lens between them. The lens is kept as its raw values, so that a change through the
  // fields is seen too.
  struct MapMadeFrom {
    uint64_t placement = 0;  // the transform's world stamp (never 0 once made)
    const Transform* transform = nullptr;
    bool orthographic = true;
    float size = 0, fieldOfView = 0, aspect = 0;
  };
  mutable MapMadeFrom mapMadeFrom_;
  mutable ViewportMap map_;
};

}  // namespace engine
