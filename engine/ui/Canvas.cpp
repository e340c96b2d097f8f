/*
 * Keeps screen-space root canvases sized and placed over the screen or in front of their camera,
 * and converts between screen points and rects. OnEnable lists a canvas in UiState and fits it; a
 * render-phase hook then runs CanvasUpdate, which rebuilds queued layouts and refits where needed.
 * fittedVersion_ holds the screen version of the last fit, which is how a screen change is
 * noticed. Fitting overwrites the RectTransform, so the canvas's own layout waits in ownLayout_
 * until the canvas is nested under another.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/input/PerEngine.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas);
ENGINE_DEFINE_FIELDS(Canvas) {
  fields.Add("renderMode", &Canvas::renderMode_)
      .Add("worldCamera", &Canvas::worldCamera_)
      .Add("planeDistance", &Canvas::planeDistance_)
      .Add("overrideSorting", &Canvas::overrideSorting_)
      .Add("sortingLayerName", &Canvas::sortingLayerName_)
      .Add("sortingOrder", &Canvas::sortingOrder_)
      .Add("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit_);
}

UiState::UiState(Engine& engine) {
  engine.AddPhaseHook(Phase::Render, [this] { CanvasUpdate(); });
}

UiState* UiState::Get() { return PerEngine<UiState>::Get(); }
UiState* UiState::Peek() { return PerEngine<UiState>::Peek(); }

void UiState::CanvasUpdate() {
  if (!dirtyLayouts.empty()) LayoutRebuilder::RebuildQueued();
  unsigned version = Screen::version();
  // A copy, as fitting may enable or disable canvases; a nested update (a fit that forces one) makes its own.
  std::vector<Canvas*> nested;
  // Assigning to the shared list in a nested call would invalidate the iterators of the outer
  // loop. For the same reason only the outer call clears the flag at the end.
  const bool outer = !inCanvasUpdate;
  std::vector<Canvas*>& list = outer ? updating : nested;
  list.assign(canvases.begin(), canvases.end());
  inCanvasUpdate = true;
  for (Canvas* c : list) {
    if (c->renderMode_ == RenderMode::WorldSpace) continue;
    // Camera canvases follow their camera every frame; overlay canvases only when the screen changed.
    if (c->fittedVersion_ != version || (c->renderMode_ == RenderMode::ScreenSpaceCamera && c->eventCamera())) c->FitToScreen();
  }
  if (outer) inCanvasUpdate = false;
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  const auto& names = layers();
  auto it = std::find(names.begin(), names.end(), name);
  // The value is the position in the list: with the defaults, "Popup" is 2. An unknown name gives
  // 0, the same as the first layer.
  return it == names.end() ? 0 : static_cast<int>(it - names.begin());
}

const std::vector<std::string>& SortingLayer::layers() {
  static const std::vector<std::string> defaults{"Default", "Page", "Popup", "Top"};
  UiState* s = UiState::Get();
  return s ? s->sortingLayers : defaults;
}

void SortingLayer::SetLayers(std::vector<std::string> names) {
  if (UiState* s = UiState::Get()) s->sortingLayers = std::move(names);
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  fittedVersion_ = 0;
  if (isActiveAndEnabled()) FitToScreen();
}

void Canvas::SetWorldCamera(Component* camera) {
  worldCamera_ = camera;
  if (isActiveAndEnabled()) FitToScreen();
}

// Null when the component is not a CanvasCamera; FitToScreen then places a camera canvas as it
// would an overlay one.
CanvasCamera* Canvas::eventCamera() const { return dynamic_cast<CanvasCamera*>(worldCamera_.Get()); }

void Canvas::SetPlaneDistance(float d) {
  planeDistance_ = d;
  if (isActiveAndEnabled()) FitToScreen();
}

void Canvas::SetScaleFactor(float factor) {
  // Written as a negation so that NaN is replaced too, along with zero and negatives; FitToScreen
  // divides by this factor.
  if (!(factor > 0)) factor = 1;
  if (scaleFactor_ == factor) return;
  scaleFactor_ = factor;
  if (isActiveAndEnabled()) FitToScreen();
}

// Disabled or inactive canvases above do not count, so a canvas below only such ones is a root and
// gets fitted.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The walk does not stop at the first match, so the topmost active canvas wins: for A above B
  // above C, C gets A.
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled()) root = canvas;
  return root;
}

// The nearest active canvas above answers by the same rule, so the search ends at the first one
// that overrides sorting, or at the topmost.
const Canvas* Canvas::sortingCanvas() const {
  if (overrideSorting_) return this;
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled())
        return canvas->sortingCanvas();
  return this;
}

void Canvas::FitToScreen() {
  // Recorded before the early returns, so that a nested canvas is not tried again every frame
  // while the screen stays the same.
  fittedVersion_ = Screen::version();
  if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  auto* rect = dynamic_cast<RectTransform*>(transform());
  if (!rect) return;
  // Saved only before the first fit; a later save would capture the fitted values instead of the
  // canvas's own.
  if (!ownLayout_)
    ownLayout_ = OwnLayout{rect->anchorMin(), rect->anchorMax(), rect->pivot(), rect->anchoredPosition3D(),
                           rect->sizeDelta(), rect->localScale(), rect->localRotation()};
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
    scaleFactor_ = scaler->ComputeScaleFactor(w, h, Screen::dpi());
  float s = scaleFactor_;
  Vector3 position{w / 2, h / 2, 0};
  float unit = s;
  if (renderMode_ == RenderMode::ScreenSpaceCamera)
    if (CanvasCamera* cam = eventCamera()) {
      position = cam->ScreenToWorldPoint({w / 2, h / 2, planeDistance_});
      // Measured across the whole screen: one pixel far from the origin is lost in float rounding.
      Vector3 left = cam->ScreenToWorldPoint({0, h / 2, planeDistance_});
      Vector3 right = cam->ScreenToWorldPoint({w, h / 2, planeDistance_});
      // World units per canvas unit. If a 1920-pixel width spans 19.2 world units and s is 2, unit
      // is 0.02; the rect is 1920 / 2 = 960 wide, and 960 * 0.02 covers the 19.2 again.
      unit = (right - left).Magnitude() / w * s;
    }
  Vector2 size{w / s, h / s};
  // Camera canvases come here every frame, so each property is written only when it differs. The
  // old anchored position is passed through because SetPosition below does the placing.
  if (rect->anchorMin() != Vector2(0, 0) || rect->anchorMax() != Vector2(0, 0) || rect->pivot() != Vector2(0.5f, 0.5f) ||
      rect->sizeDelta() != size)
    rect->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, rect->anchoredPosition3D(), size);
  if (rect->localScale() != Vector3(unit, unit, unit)) rect->SetLocalScale({unit, unit, unit});
  if (rect->localRotation() != Quaternion::Identity()) rect->SetLocalRotation(Quaternion::Identity());
  if (!Approximately(rect->position(), position)) rect->SetPosition(position);
}

void Canvas::OnEnable() {
  UiState* s = UiState::Get();
  if (!s) return;
  enableOrder_ = ++s->enableCounter;
  s->canvases.push_back(this);
  FitToScreen();
}

void Canvas::OnTransformParentChanged() {
  if (isRootCanvas()) {
    if (isActiveAndEnabled()) FitToScreen();
    return;
  }
  auto* rect = dynamic_cast<RectTransform*>(transform());
  if (!ownLayout_ || !rect) return;
  const OwnLayout own = *ownLayout_;
  // Cleared so that, if the canvas becomes a root again, the next fit saves the layout it has
  // then.
  ownLayout_.reset();
  rect->SetLayout(own.anchorMin, own.anchorMax, own.pivot, own.anchoredPosition, own.sizeDelta);
  rect->SetLocalScale(own.scale);
  rect->SetLocalRotation(own.rotation);
}

void Canvas::OnDisable() {
  if (UiState* s = UiState::Peek()) std::erase(s->canvases, this);
}

void Canvas::ForceUpdateCanvases() {
  if (UiState* s = UiState::Get()) s->CanvasUpdate();
}

const std::vector<Canvas*>& Canvas::allCanvases() {
  static const std::vector<Canvas*> none;
  UiState* s = UiState::Get();
  return s ? s->canvases : none;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const CanvasCamera* camera,
                                        Vector2& localPoint) {
  if (!rect) return false;
  // Without a camera, screen pixels serve as world x and y, which matches how FitToScreen centres
  // an overlay canvas at (w / 2, h / 2).
  Vector3 world{screenPoint.x, screenPoint.y, rect->position().z};
  if (camera) {
    Vector3 w = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    world = {w.x, w.y, rect->position().z};
  }
  Vector3 local = rect->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const CanvasCamera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  Rect r = rect->rect();
  // All four edges count as inside, so a point on a border shared by two rects is in both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const CanvasCamera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace engine
