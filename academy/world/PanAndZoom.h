#pragma once

#include <functional>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subject.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Kestrune {

// The world camera of a mode scene (the mode holds it as `ingameCamera`). One finger or the mouse drags the
// view, two fingers or the wheel zoom around the pinch centre, a short press taps the map object under it, a
// released drag glides on and slows down; game code moves the view with focus moves and can make it follow an
// object. The view stays inside the bounds the map areas set.
class PanAndZoom : public engine::Behaviour {
  ENGINE_TYPE(PanAndZoom, engine::Behaviour)
  ENGINE_FIELDS(PanAndZoom)

 public:
  static constexpr float StartSize = 8;
  // The zoom-in floor.
  static constexpr float MinZoomSize = 5;

  enum class FollowType { All = 0, OnlyY = 1 };

  // Raised with the pointer position when a mouse drag begins, and when a press ends.
  engine::Subject<engine::Vector2> onStartTouch;
  engine::Subject<engine::Vector2> onEndTouch;
  // Each drag and glide step.
  engine::Subject<engine::Vector2> onSwipe;
  // The old and new pinch distance of each zoom step.
  engine::Subject<std::pair<float, float>> onPinch;

  // A press that moved further (pixels) or lasted longer (scaled seconds) is no tap.
  float maxDistanceForTap = 60;
  float maxDurationForTap = 0.4f;
  bool useMouse = true;
  // Zoom factor of one wheel notch.
  float mouseScrollSpeed = 2;
  // Input may move the camera; also gates the bounds clamp.
  bool controlCamera = true;
  // The controlled camera; when missing, the main camera is taken.
  engine::Ref<engine::Camera> cam;
  // Presses over screen controls and during focus moves count too, and nothing is tapped.
  bool ignoreUI = false;
  bool useBounds = false;
  float boundMinX = -150, boundMaxX = 150, boundMinY = -150, boundMaxY = 150;
  // Target size and length of the running focus or follow zoom.
  float focusSize = 15;
  float focusMoveDuration = 2;
  // Length of a focus move asked for with a negative duration, and of FocusOutBackup.
  float focusNormalDuration = 2;
  float focusBackupDuration = 1;
  // The stage's default size, its normal size, and the size a pinch or the wheel may not reach.
  float zoomOutSizeDefault = 20;
  float zoomOutSize = StartSize;
  float maxZoomOutSize = StartSize;

  bool follow = false;
  engine::Ref<engine::Transform> followTrans;
  FollowType followType = FollowType::All;
  bool focusing = false;
  // The view glides after a released drag.
  bool moving = false;
  engine::Vector3 focusTargetPos{}, focusOriginPos{};
  float focusOriginCameraSize = 0;
  float focusDeltaTime = 0;
  engine::Vector2 touch0StartPosition{}, touch0LastPosition{};
  float touch0StartTime = 0;
  // Drags and zooms move the camera; set again at every release.
  bool cameraControlEnabled = true;
  // Run once when the running focus move ends, then emptied.
  std::vector<std::function<void()>> OnFocusEnd;
  bool canUseMouse = false;
  // A press is in progress; the root reads and clears it on resume.
  bool isTouching = false;
  // Real time of the last release, the glide velocity and its damping by speed.
  float timeRealDragStop = 0;
  engine::Vector3 cameraScrollVelocity{};
  engine::AnimationCurve autoScrollDampCurve{
      {{0, 1, 0, 0}, {0.7f, 0.9f, -0.5f, -0.5f}, {1, 0.01f, -0.85f, -0.85f}}};
  // 3 × the camera's movement per second, measured each frame.
  engine::Vector3 camVelocity{};
  engine::Vector3 posLastFrame{};
  // The view is too wide (or tall) for the bounds to drag along that axis.
  bool isFixX = false;
  bool isFixY = false;
  // The size saved by the last focus move with backup; 0 when none was saved.
  float backupCamSize = 0;
  // Drags, glides and zooms are allowed.
  bool allowMove = true;

  // The camera's orthographic size; -1 without a camera.
  float ZoomSize() const;
  // Recomputes isFixX and isFixY at the current size and caps maxZoomOutSize so the view fits the bounds.
  void SetFixX();
  // Keeps the view inside the bounds (when the bounds are used and the camera is orthographic). An axis whose
  // bounds are narrower than the view holds the camera at their middle.
  void ClampToBounds();
  // The controlled camera, else the main camera.
  engine::Camera* TargetCamera() const;

  // Moves the camera to `pos` (its own depth kept) with `ease` and zooms to `size` on the quartic-out curve,
  // over `duration` seconds (negative: focusNormalDuration). With `backup` the size before the move is saved in
  // backupCamSize. Callers add to OnFocusEnd right after.
  void FocusPosition(engine::Vector3 pos, float size, bool backup, engine::Ease ease, float duration);
  // Zooms back in place to backupCamSize over focusBackupDuration; with nothing saved the size stays.
  void FocusOutBackup();
  // Zooms back in place to zoomOutSize with the last duration.
  void FocusOut();
  void FollowCameraPos(engine::Transform* target, float size, FollowType type);
  void EndFollow() { follow = false; }
  // Drags and zooms leave the camera alone until the next release.
  void CancelCamera() { cameraControlEnabled = false; }
  void SetAllowMove(bool flag) { allowMove = flag; }
  bool IsZoomOutOver() const { return zoomOutSize < ZoomSize(); }
  engine::Vector2 touchPosition() const { return touch0LastPosition; }

  // The input rules, also for tests: a drag by a screen movement, a zoom around a screen point, a tap.
  void Drag(engine::Vector2 delta);
  void Pinch(engine::Vector2 centre, float oldDistance, float newDistance);
  void Tap(engine::Vector2 screenPosition);
  // Whether a screen point lies over a screen control (a UI raycast hits something).
  static bool IsPointerOverUI(engine::Vector2 screenPosition);

 protected:
  void Start() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  void UpdateInput();
  void UpdateTouch();
  void UpdateMouse();
  void BeginPress(engine::Vector2 position);
  void EndPress(engine::Vector2 position);
  void Damp();
  void ViewStep();
  void ZoomStep(engine::Camera* c);
  void StartFocus(engine::Vector3 target, float size, float duration);

  engine::Tween focusMoveTween_;
};

}  // namespace Kestrune
