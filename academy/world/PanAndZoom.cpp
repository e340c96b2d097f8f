/*
 * Moves and zooms a camera from touches, the mouse and scripted focus or follow moves, and passes
 * taps on to objects in the world. A frame reads input, damps the scroll velocity, applies one
 * view mode and then measures how fast the camera moved; that speed becomes the glide when a press
 * ends. Follow takes precedence over focus, and focus over the glide. The modes share their flags,
 * the timer and the zoom values, so a new kind of move has to reset them as StartFocus and
 * FollowCameraPos do.
 */
#include "academy/world/PanAndZoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "academy/economy/ManagerSystem.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics2D.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ClickCallback.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PanAndZoom);
// The values for focusSize and focusMoveDuration are starting values: StartFocus overwrites both
// at run time.
ENGINE_DEFINE_FIELDS(PanAndZoom) {
  fields.Add("maxDistanceForTap", &PanAndZoom::maxDistanceForTap)
      .Add("maxDurationForTap", &PanAndZoom::maxDurationForTap)
      .Add("useMouse", &PanAndZoom::useMouse)
      .Add("mouseScrollSpeed", &PanAndZoom::mouseScrollSpeed)
      .Add("controlCamera", &PanAndZoom::controlCamera)
      .Add("cam", &PanAndZoom::cam)
      .Add("ignoreUI", &PanAndZoom::ignoreUI)
      .Add("useBounds", &PanAndZoom::useBounds)
      .Add("boundMinX", &PanAndZoom::boundMinX)
      .Add("boundMaxX", &PanAndZoom::boundMaxX)
      .Add("boundMinY", &PanAndZoom::boundMinY)
      .Add("boundMaxY", &PanAndZoom::boundMaxY)
      .Add("focusSize", &PanAndZoom::focusSize)
      .Add("focusMoveDuration", &PanAndZoom::focusMoveDuration)
      .Add("focusNormalDuration", &PanAndZoom::focusNormalDuration)
      .Add("focusBackupDuration", &PanAndZoom::focusBackupDuration)
      .Add("zoomOutSizeDefault", &PanAndZoom::zoomOutSizeDefault);
}

namespace {

// Fast at first and slow at the end: halfway through the time, 0.5 gives 0.9375 of the way.
float QuarticOut(float k) {
  if (k >= 1) return 1;
  const float r = 1 - k;
  return 1 - r * r * r * r;
}

// Never starts a load of the root (as IsInit would): a bare camera scene just has no root.
GameRoot* Root() { return GameRoot::GetInstance(); }

}  // namespace

engine::Camera* PanAndZoom::TargetCamera() const {
  if (engine::Camera* c = cam.Get()) return c;
  return engine::Camera::main();
}

// Has no fallback to the main camera, unlike TargetCamera: -1 says that no camera is assigned.
float PanAndZoom::ZoomSize() const {
  const engine::Camera* c = cam.Get();
  return c ? c->orthographicSize() : -1.0f;
}

void PanAndZoom::Start() {
  canUseMouse = engine::Input::mousePresent();
  if (engine::Camera* c = cam.Get()) c->SetOrthographicSize(StartSize);
  zoomOutSize = maxZoomOutSize = StartSize;
  // Comes after the two lines above, because it reads the camera's size and can lower
  // maxZoomOutSize but not raise it.
  SetFixX();
  // Gives the first frame a starting point; otherwise its velocity would be measured from wherever
  // posLastFrame happened to be.
  if (engine::Camera* c = TargetCamera()) posLastFrame = c->transform()->position();
}

void PanAndZoom::SetFixX() {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  const float size = c->orthographicSize();
  const float width = static_cast<float>(c->pixelWidth()), height = static_cast<float>(c->pixelHeight());
  // Half the view's width in world units, measured through the camera so that it follows the
  // screen's shape.
  const float hw = c->ScreenToWorldPoint({width / 2, height / 2, 0}).x - c->ScreenToWorldPoint({0, height / 2, 0}).x;
  // With bounds from -10 to 10 and a half width of 6 this is 13. From that size on, Drag leaves x
  // alone, and Pinch refuses to zoom out that far.
  const float cx = (hw + (boundMaxX - boundMinX)) / 2;
  isFixX = size >= cx;
  maxZoomOutSize = std::min(maxZoomOutSize, cx);
  // With boundMinY at or below zero this is half the height of the bounds, the orthographic size
  // at which the view is as tall as they are: 8 for -8 to 8.
  const float cy = (boundMaxY + std::fabs(boundMinY)) / 2;
  isFixY = size >= cy;
  maxZoomOutSize = std::min(maxZoomOutSize, cy);
}

void PanAndZoom::ClampToBounds() {
  engine::Camera* c = TargetCamera();
  if (!controlCamera || !useBounds || !c || !c->orthographic()) return;
  const float width = static_cast<float>(c->pixelWidth()), height = static_cast<float>(c->pixelHeight());
  const engine::Vector3 centre = c->ScreenToWorldPoint({width / 2, height / 2, 0});
  const engine::Vector3 corner = c->ScreenToWorldPoint({0, 0, 0});
  const float hw = centre.x - corner.x, hh = centre.y - corner.y;
  engine::Transform* t = c->transform();
  engine::Vector3 pos = t->position();
  bool changed = false;
  auto clamp = [&changed](float& v, float lo, float hi) {
    // Bounds narrower than the view leave no position between them: the middle is the one place to stand.
    if (lo > hi) {
      const float middle = (lo + hi) / 2;
      if (v != middle) v = middle, changed = true;
    } else if (v < lo) {
      v = lo, changed = true;
    } else if (v > hi) {
      v = hi, changed = true;
    }
  };
  // The centre stays half a view away from the edges, so the view's border does not cross them.
  // With bounds of -10 to 10 and a half width of 6, x is held within -4 to 4; with a half width of
  // 12 the limits cross (2 and -2) and x becomes 0.
  clamp(pos.x, boundMinX + hw, boundMaxX - hw);
  clamp(pos.y, boundMinY + hh, boundMaxY - hh);
  if (changed) t->SetPosition(pos);
}

// ---- Focus moves

void PanAndZoom::StartFocus(engine::Vector3 target, float size, float duration) {
  engine::Camera* c = TargetCamera();
  follow = false;
  focusing = true;
  moving = false;
  focusTargetPos = target;
  focusOriginPos = c ? c->transform()->position() : engine::Vector3{};
  focusDeltaTime = 0;
  focusSize = size;
  focusMoveDuration = duration;
  focusOriginCameraSize = c ? c->orthographicSize() : 0;
}

void PanAndZoom::FocusPosition(engine::Vector3 pos, float size, bool backup, engine::Ease ease, float duration) {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  // A negative duration asks for the default. Zero is taken as given and makes the next view step
  // finish the zoom.
  if (duration < 0) duration = focusNormalDuration;
  if (backup) backupCamSize = c->orthographicSize();
  engine::Transform* t = c->transform();
  // The camera keeps its own depth; pos.z is ignored.
  StartFocus({pos.x, pos.y, t->position().z}, size, duration);
  // The earlier tween has to go first, or two tweens would write to the same transform.
  focusMoveTween_.Kill();
  focusMoveTween_ = engine::TweenMove(t, focusTargetPos, duration);
  focusMoveTween_.SetEase(ease);
}

void PanAndZoom::FocusOutBackup() {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  const engine::Vector3 here = c->transform()->position();
  // A backup size of 0 counts as none saved: the size then stays as it is, but the focus still
  // runs its time and its end callbacks.
  StartFocus(here, backupCamSize != 0 ? backupCamSize : c->orthographicSize(), focusBackupDuration);
}

void PanAndZoom::FocusOut() {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  // Uses focusMoveDuration as the previous focus left it, so zooming out takes as long as that
  // focus did.
  StartFocus(c->transform()->position(), zoomOutSize, focusMoveDuration);
}

// Sets no duration: the zoom to size takes focusMoveDuration as it stands. A target that is gone
// leaves the camera in place, but follow stays on until StartFocus ends it.
void PanAndZoom::FollowCameraPos(engine::Transform* target, float size, FollowType type) {
  engine::Camera* c = TargetCamera();
  followTrans = target;
  focusing = moving = false;
  follow = true;
  focusSize = size;
  focusDeltaTime = 0;
  followType = type;
  focusOriginCameraSize = c ? c->orthographicSize() : 0;
}

// ---- The frame

void PanAndZoom::Update() {
  UpdateInput();
  Damp();
  ViewStep();
  if (engine::Camera* c = TargetCamera()) {
    // Read after ViewStep, so clamping counts: a drag held against the bounds measures no speed
    // and is released without a glide.
    const engine::Vector3 pos = c->transform()->position();
    const float dt = engine::Time::deltaTime();
    // A frame without time (time scale 0) measures nothing: dividing by it would carry an infinite velocity
    // into the next glide.
    if (dt > 0) camVelocity = (pos - posLastFrame) * 3 / dt;
    posLastFrame = pos;
  }
}

void PanAndZoom::UpdateInput() {
  // Blocks input alone; a focus, follow or glide already under way goes on.
  if (GameRoot* root = Root())
    if (root->ManagerSystem().isRunLevelup.Value()) return;
  if (useMouse && canUseMouse)
    UpdateMouse();
  else
    UpdateTouch();
}

void PanAndZoom::Damp() {
  engine::Vector3& v = cameraScrollVelocity;
  if (v.SqrMagnitude() <= std::numeric_limits<float>::min()) {
    moving = false;
    return;
  }
  const float sinceRelease = static_cast<float>(engine::Time::realtimeSinceStartup()) - timeRealDragStop;
  // Braking grows to full strength over the first half second after release. After 0.25 seconds
  // this is 0.5, and with a frame of 0.02 seconds and a curve value of 1 the velocity loses 0.5 *
  // 300 * 0.02 = 3.
  const float t = std::clamp(sinceRelease * 2, 0.0f, 1.0f);
  const float length = v.Magnitude();
  const engine::Vector3 d = length <= 0.00001f ? engine::Vector3{} : v / length;
  // The curve is read from 0 at a speed of 60 or more up to 1 near standstill; a speed of 15 reads
  // it at 0.75. An empty curve brakes evenly.
  const float k = autoScrollDampCurve.keys().empty()
                      ? 1
                      : autoScrollDampCurve.Evaluate(std::clamp(1 - length / 60, 0.0f, 1.0f));
  const engine::Vector3 step = d * (t * 300 * engine::Time::deltaTime() * k);
  // A step as long as the velocity would stop it and a longer one would reverse it, so both end at
  // zero, and the next frame clears moving.
  if (v.SqrMagnitude() > step.SqrMagnitude())
    v = v - step;
  else
    v = {};
}

void PanAndZoom::ZoomStep(engine::Camera* c) {
  // A duration of zero counts as finished, which avoids the division. Going from size 10 to 6,
  // half the time gives 10 - 4 * 0.9375 = 6.25.
  const float t = std::clamp(QuarticOut(focusMoveDuration > 0 ? focusDeltaTime / focusMoveDuration : 1), 0.0f, 1.0f);
  c->SetOrthographicSize(focusOriginCameraSize + (focusSize - focusOriginCameraSize) * t);
}

void PanAndZoom::ViewStep() {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform* t = c->transform();
  if (follow) {
    ZoomStep(c);
    if (engine::Transform* target = followTrans.Get()) {
      const engine::Vector3 p = target->position();
      const float z = t->position().z;
      // OnlyY also puts x at 0 rather than keeping the camera's x. Following is not held to the
      // bounds, as this branch returns before the clamp.
      t->SetPosition(followType == FollowType::OnlyY ? engine::Vector3{0, p.y, z} : engine::Vector3{p.x, p.y, z});
    }
    // Once the time is up, the exact size is set in every followed frame, so a pinch cannot change
    // it lastingly.
    if (focusDeltaTime < focusMoveDuration)
      focusDeltaTime += dt;
    else
      c->SetOrthographicSize(focusSize);
    return;
  }
  if (focusing) {
    if (focusDeltaTime >= focusMoveDuration) {
      focusing = false;
      c->SetOrthographicSize(focusSize);
      // The flag is cleared and the list emptied before the calls, so a callback may start another
      // focus and add to OnFocusEnd: the new entries wait for that focus to end, and this loop is
      // not disturbed.
      std::vector<std::function<void()>> ends = std::move(OnFocusEnd);
      OnFocusEnd.clear();
      for (auto& end : ends)
        if (end) end();
      return;
    }
    // A press released during the focus sets moving; clearing it here keeps the glide from
    // competing with the focus.
    moving = false;
    ZoomStep(c);
    focusDeltaTime += dt;
    ClampToBounds();
    return;
  }
  if (moving) {
    // The minus cancels the one in EndPress, so the glide keeps the camera's direction. A camera
    // moving at 5 units per second has a camVelocity of 15 and a scroll velocity of -7.5, and its
    // glide starts at 1.125 units per second.
    const engine::Vector3 v = cameraScrollVelocity * (dt * -0.15f);
    t->SetPosition(t->position() + engine::Vector3{v.x, v.y, 0});
    // Listeners get world units here but screen distances from Drag.
    onSwipe.OnNext(engine::Vector2{v.x, v.y});
  }
  ClampToBounds();
}

// ---- Input

bool PanAndZoom::IsPointerOverUI(engine::Vector2 screenPosition) {
  if (!engine::EventSystem::current()) return false;
  std::vector<engine::RaycastResult> results;
  engine::GraphicRaycaster::RaycastAll(screenPosition, results);
  return !results.empty();
}

void PanAndZoom::BeginPress(engine::Vector2 position) {
  // A refused press does not set isTouching, and Drag and Tap depend on that flag, so a press that
  // begins on the UI does not move the camera. With ignoreUI set, a running focus does not refuse
  // it either.
  if (!ignoreUI && (focusing || IsPointerOverUI(position))) return;
  touch0StartPosition = touch0LastPosition = position;
  touch0StartTime = static_cast<float>(engine::Time::time());
  moving = false;
  isTouching = true;
}

void PanAndZoom::EndPress(engine::Vector2 position) {
  // Both limits are inclusive, and isTouching has to be read before it is cleared below.
  const bool tap = static_cast<float>(engine::Time::time()) - touch0StartTime <= maxDurationForTap &&
                   engine::Vector2::Distance(position, touch0StartPosition) <= maxDistanceForTap && isTouching;
  if (tap) Tap(position);
  onEndTouch.OnNext(position);
  isTouching = false;
  // Camera control switched off during a press comes back with its end.
  cameraControlEnabled = true;
  timeRealDragStop = static_cast<float>(engine::Time::realtimeSinceStartup());
  moving = true;
  cameraScrollVelocity = camVelocity * -0.5f;
}

void PanAndZoom::UpdateTouch() {
  const int count = engine::Input::touchCount();
  if (count == 2) {
    const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
    if (!ignoreUI && (IsPointerOverUI(a.position) || IsPointerOverUI(b.position))) return;
    auto ended = [](const engine::Touch& t) {
      return t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    };
    // A finger being lifted no longer counts toward a pinch.
    if (ended(a) || ended(b)) return;
    // Lets the finger that remains after a pinch go on dragging, although it gets no new Began.
    isTouching = true;
    // Rebuilds last frame's distance from the movements: fingers now at 100 and 300, the second
    // having moved by 20, give 180 before and 200 now.
    const float oldDistance = engine::Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float newDistance = engine::Vector2::Distance(a.position, b.position);
    if (oldDistance != newDistance) Pinch((a.position + b.position) * 0.5f, oldDistance, newDistance);
    return;
  }
  if (count != 1) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      BeginPress(touch.position);
      break;
    case engine::TouchPhase::Moved:
      touch0LastPosition = touch.position;
      if ((touch.deltaPosition.x != 0 || touch.deltaPosition.y != 0) && isTouching) Drag(touch.deltaPosition);
      break;
    case engine::TouchPhase::Ended:
      EndPress(touch.position);
      break;
    default:
      break;
  }
}

void PanAndZoom::UpdateMouse() {
  const engine::Vector2 mouse{engine::Input::mousePosition().x, engine::Input::mousePosition().y};
  if (engine::Input::GetMouseButtonDown(0)) {
    BeginPress(mouse);
    if (isTouching) onStartTouch.OnNext(mouse);
  } else if (engine::Input::GetMouseButton(0) && isTouching) {
    const engine::Vector2 delta = mouse - touch0LastPosition;
    touch0LastPosition = mouse;
    if (delta.x != 0 || delta.y != 0) Drag(delta);
  } else if (engine::Input::GetMouseButtonUp(0) && isTouching) {
    EndPress(mouse);
  }
  const float scroll = engine::Input::mouseScrollDelta().y;
  // The wheel acts as a pinch that starts at distance 1, and just the direction of the scroll
  // counts. At a speed of 1.1, scrolling up divides the size by 1.1 and scrolling down multiplies
  // it by 1.1.
  if (scroll != 0) Pinch(mouse, 1, scroll > 0 ? mouseScrollSpeed : 1 / mouseScrollSpeed);
}

void PanAndZoom::Drag(engine::Vector2 delta) {
  if (!allowMove) return;
  moving = false;
  // Sent before the camera tests, so listeners hear of swipes even when the camera itself is not
  // to move.
  onSwipe.OnNext(delta);
  if (!controlCamera || !cameraControlEnabled) return;
  engine::Camera* c = TargetCamera();
  if (!c) return;
  // The difference of two converted points is a pure displacement, independent of where the camera
  // stands. It is subtracted below, so the world follows the finger.
  const engine::Vector3 world = c->ScreenToWorldPoint({delta.x, delta.y, 0}) - c->ScreenToWorldPoint({0, 0, 0});
  engine::Transform* t = c->transform();
  engine::Vector3 pos = t->position();
  if (isFixX) {
    pos.y -= world.y;
  } else {
    pos.x -= world.x;
    pos.y -= world.y;
  }
  t->SetPosition(pos);
}

void PanAndZoom::Pinch(engine::Vector2 centre, float oldDistance, float newDistance) {
  if (!allowMove) return;
  if (GameRoot* root = Root()) {
    if (root->UISystem().GetOpenPopupCount() != 0 || root->TutorialSystem().IsActive(-1)) return;
  }
  moving = false;
  onPinch.OnNext({oldDistance, newDistance});
  // A new distance of zero would be divided by below.
  if (!controlCamera || !cameraControlEnabled || newDistance == 0) return;
  engine::Camera* c = TargetCamera();
  if (!c) return;
  if (!c->orthographic()) {
    c->SetFieldOfView(std::clamp(c->fieldOfView() * oldDistance / newDistance, 0.1f, 179.9f));
    return;
  }
  const engine::Vector3 before = c->ScreenToWorldPoint({centre.x, centre.y, 0});
  const float size = std::max(MinZoomSize, c->orthographicSize() * oldDistance / newDistance);
  // A size at or above the limit is refused, not cut down to it, so the view stays at its last
  // size.
  if (size >= maxZoomOutSize) return;
  c->SetOrthographicSize(size);
  const engine::Vector3 after = c->ScreenToWorldPoint({centre.x, centre.y, 0});
  engine::Transform* t = c->transform();
  // Keeps the world point under the pinch in place. A point 4 units right of the centre at size 10
  // would sit at 3.6 after zooming to 9, so the camera moves 0.4 to the right.
  const engine::Vector3 shift = before - after;
  t->SetPosition(t->position() + engine::Vector3{shift.x, shift.y, 0});
}

void PanAndZoom::Tap(engine::Vector2 screenPosition) {
  // With ignoreUI set, taps do not reach the world at all.
  if (ignoreUI || focusing || IsPointerOverUI(screenPosition)) return;
  if (screenPosition.x < 0 || screenPosition.y < 0 || screenPosition.x > static_cast<float>(engine::Screen::width()) ||
      screenPosition.y > static_cast<float>(engine::Screen::height()))
    return;
  engine::Camera* c = TargetCamera();
  if (!c) return;
  const engine::Ray ray = c->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
  for (const engine::RaycastHit2D& hit : engine::Physics2D::GetRayIntersectionAll(ray)) {
    engine::GameObject* go = hit.transform ? hit.transform->gameObject() : nullptr;
    ClickCallback* callback = go ? go->GetComponent<ClickCallback>() : nullptr;
    // Hits without a callback do not block the ones behind them; the first with one takes the tap
    // and ends the search.
    if (!callback) continue;
    callback->Click(go->tag(), screenPosition);
    return;
  }
}

}  // namespace Kestrune
