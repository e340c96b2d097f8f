#include "academy/world/PanAndZoom.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/world/Camera.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PanAndZoom);
ENGINE_DEFINE_FIELDS(PanAndZoom) {
  fields.Add("cam", &PanAndZoom::cam)
      .Add("controlCamera", &PanAndZoom::controlCamera)
      .Add("useBounds", &PanAndZoom::useBounds)
      .Add("boundMinX", &PanAndZoom::boundMinX)
      .Add("boundMaxX", &PanAndZoom::boundMaxX)
      .Add("boundMinY", &PanAndZoom::boundMinY)
      .Add("boundMaxY", &PanAndZoom::boundMaxY)
      .Add("zoomOutSizeDefault", &PanAndZoom::zoomOutSizeDefault)
      .Add("focusNormalDuration", &PanAndZoom::focusNormalDuration);
}

engine::Camera* PanAndZoom::TargetCamera() const {
  if (engine::Camera* c = cam.Get()) return c;
  return engine::Camera::main();
}

float PanAndZoom::ZoomSize() const {
  const engine::Camera* c = cam.Get();
  return c ? c->orthographicSize() : -1.0f;
}

void PanAndZoom::FocusPosition(engine::Vector3 pos, float size, bool backup, engine::Ease ease, float duration) {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  if (duration < 0) duration = focusNormalDuration;
  if (backup) backupCamSize = c->orthographicSize();
  focusMoveTween_.Kill();
  focusSizeTween_.Kill();
  engine::Transform* t = c->transform();
  focusMoveTween_ = engine::TweenMove(t, {pos.x, pos.y, t->position().z}, duration);
  focusMoveTween_.SetEase(ease);
  focusSizeTween_ = engine::TweenOrthoSize(c, size, duration);
  focusSizeTween_.SetEase(engine::Ease::OutQuart);
}

void PanAndZoom::Start() {
  if (engine::Camera* c = cam.Get()) c->SetOrthographicSize(StartSize);
  zoomOutSize = maxZoomOutSize = StartSize;
  SetFixX();
}

void PanAndZoom::SetFixX() {
  engine::Camera* c = TargetCamera();
  if (!c) return;
  const float size = c->orthographicSize();
  const float width = static_cast<float>(c->pixelWidth()), height = static_cast<float>(c->pixelHeight());
  const float hw = c->ScreenToWorldPoint({width / 2, height / 2, 0}).x - c->ScreenToWorldPoint({0, height / 2, 0}).x;
  const float cx = (hw + (boundMaxX - boundMinX)) / 2;
  isFixX = size >= cx;
  maxZoomOutSize = std::min(maxZoomOutSize, cx);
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
    if (v < lo) v = lo, changed = true;
    else if (v > hi) v = hi, changed = true;
  };
  clamp(pos.x, boundMinX + hw, boundMaxX - hw);
  clamp(pos.y, boundMinY + hh, boundMaxY - hh);
  if (changed) t->SetPosition(pos);
}

void PanAndZoom::Update() { ClampToBounds(); }

}  // namespace Kestrune
