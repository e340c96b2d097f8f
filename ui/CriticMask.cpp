/*
 * Shows a mask with a hole over one target and passes a click through it. Init classifies the
 * target and runs a sequence that resizes the hole from zoomOutSize to zoomInSize, holds for
 * zoomedTime and then allows clicks. Each step goes through Place, which turns the target's
 * corners into viewport fractions for ShowHole. Update tests releases against ClickAble, the hole
 * in screen pixels, and Click forwards to the target, runs actionOnClick and closes the mask.
 */
#include "ui/CriticMask.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/ClickCallback.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(CriticMask);
ENGINE_DEFINE_FIELDS(CriticMask) {
  fields.Add("maskTrans", &CriticMask::maskTrans)
      .Add("zoomOutSize", &CriticMask::zoomOutSize)
      .Add("zoomEaseType", &CriticMask::zoomEaseType)
      .Add("zoomInSize", &CriticMask::zoomInSize)
      .Add("zoomedTime", &CriticMask::zoomedTime)
      .Add("clickobj", &CriticMask::clickobj);
}

namespace {
engine::Vector2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
engine::Vector2 ToViewport(engine::Vector2 screen) {
  const engine::Vector2 size = ScreenSize();
  // On a 1920 by 1080 screen, (960, 270) becomes (0.5, 0.25); a screen side of 0 gives 0 instead
  // of a division by zero.
  return {size.x > 0 ? screen.x / size.x : 0, size.y > 0 ? screen.y / size.y : 0};
}
std::string NameOf(const engine::GameObject* go) { return go ? "\"" + go->name() + "\"" : std::string("no target"); }
}  // namespace

engine::Camera* CriticMask::ModeCamera() const {
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameMode* mode = inGame ? inGame->CurInGame.Get() : nullptr;
  return mode ? mode->MainCamera() : nullptr;
}

engine::Rect CriticMask::RectTransformToScreenSpace(const engine::RectTransform* t) {
  if (!t) return {};
  const engine::Vector3 world = t->position();
  const engine::Vector3 scale = t->lossyScale();
  const engine::Rect r = t->rect();
  const engine::Vector2 pivot = t->pivot();
  // The position is the pivot point, so the pivot's share of the size is taken off to reach the
  // lower corner: position (500, 300), size 200 by 100 and a central pivot give (400, 250). This
  // ignores rotation and takes world units as pixels.
  return {world.x - r.width * scale.x * pivot.x, world.y - r.height * scale.y * pivot.y, r.width * scale.x,
          r.height * scale.y};
}

void CriticMask::Init(engine::GameObject* targetObject, std::function<void()> actionOnZoomEnd, float zoomIn,
                      float waitTime) {
  zoomInSize = zoomIn;
  zoomedTime = waitTime;
  if (auto* own = dynamic_cast<engine::RectTransform*>(transform())) own->SetOffsetMax({0, 0});
  target = targetObject;
  isClickable = false;
  camera_ = ModeCamera();
  placement_ = Placement::None;
  // Stops the sequence of an earlier Init, which would otherwise go on placing the hole.
  zoom_.Kill();
  if (engine::GameObject* go = target.Get()) {
    go->SetActive(true);
    // The RectTransform test comes first, so a UI target that also has a collider is placed as UI.
    // A target with neither is never placed.
    if (dynamic_cast<engine::RectTransform*>(go->transform()))
      placement_ = Placement::UI;
    else if (go->GetComponent<engine::BoxCollider2D>())
      placement_ = Placement::Collider;
  }
  // The sequence's callbacks hold a Ref, not `this`, because the mask can be destroyed before they
  // run.
  engine::Ref<CriticMask> self(this);
  engine::Tween zoom = engine::Tweens::Value(zoomOutSize, zoomInSize, kZoomSeconds, [self](float z) {
                         if (CriticMask* mask = self.Get()) mask->Place(z);
                       }).SetEase(zoomEaseType);
  zoom_ = engine::Tweens::MakeSequence();
  zoom_.Append(zoom)
      .AppendCallback([self] {
        // Places the hole once more at exactly the final size before the hold begins.
        if (CriticMask* mask = self.Get()) mask->Place(mask->zoomInSize);
      })
      .AppendInterval(zoomedTime)
      .AppendCallback([self, actionOnZoomEnd] {
        if (CriticMask* mask = self.Get()) mask->ZoomEnded(actionOnZoomEnd);
      });
}

void CriticMask::ZoomEnded(const std::function<void()>& actionOnZoomEnd) {
  if (ClickAble.width <= 0 || ClickAble.height <= 0) {
    // Nothing could be pressed through the hole; a mask left up would swallow every touch for good.
    engine::Log::Warning("CriticMask: no clickable hole over {}; the mask closes without a click",
                         NameOf(target.Get()));
    engine::Ref<CriticMask> self(this);
    // The listeners still run, so code that waits for the click can go on, but the target gets no
    // click and actionOnZoomEnd is not called.
    actionOnClick.Invoke();
    if (CriticMask* mask = self.Get()) {
      mask->actionOnClick.RemoveAllListeners();
      mask->CloseMask();
    }
    return;
  }
  // Set before the callback, so the mask already accepts clicks while it runs.
  isClickable = true;
  if (actionOnZoomEnd) actionOnZoomEnd();
}

void CriticMask::Place(float zoom) {
  switch (placement_) {
    case Placement::UI: PlaceUI(zoom); break;
    case Placement::Collider: PlaceCollider(zoom); break;
    case Placement::None: break;
  }
}

void CriticMask::PlaceUI(float zoom) {
  engine::GameObject* go = target.Get();
  auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
  engine::Canvas* canvas = go ? go->GetComponentInParent<engine::Canvas>(true) : nullptr;
  // Without a canvas above the target the hole stays where it was.
  if (!rt || !canvas) return;
  const engine::Rect r = rt->rect();
  const engine::Vector3 scale = rt->lossyScale();
  const engine::Vector2 size{r.width * scale.x, r.height * scale.y};
  const engine::Vector3 pos = rt->position();
  const engine::Vector2 pivot = rt->pivot();
  engine::Vector2 vmin, vmax;
  switch (canvas->renderMode()) {
    case engine::RenderMode::ScreenSpaceOverlay: {
      // Zoom must grow the hole about the rectangle's centre, not its pivot. Position (500, 300),
      // size 200 by 100 and pivot (0, 0) give centre (600, 350); zoom 1.5 then spans (450, 275) to
      // (750, 425).
      const engine::Vector2 centre{pos.x + (0.5f - pivot.x) * size.x, pos.y + (0.5f - pivot.y) * size.y};
      const engine::Vector2 half{size.x * zoom * 0.5f, size.y * zoom * 0.5f};
      vmin = ToViewport({centre.x - half.x, centre.y - half.y});
      vmax = ToViewport({centre.x + half.x, centre.y + half.y});
      break;
    }
    case engine::RenderMode::WorldSpace:
    case engine::RenderMode::ScreenSpaceCamera: {
      // Framed like an overlay target: both corners scaled about the rectangle's centre, seen through the
      // mode's camera (world canvases) or the canvas's own camera.
      auto* eye = canvas->renderMode() == engine::RenderMode::WorldSpace
                      ? static_cast<engine::CanvasCamera*>(camera_.Get())
                      : dynamic_cast<engine::CanvasCamera*>(canvas->worldCamera());
      if (!eye) return;
      // The local rectangle already accounts for the pivot, so its centre needs no correction
      // here.
      const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
      const float hx = r.width * 0.5f * zoom, hy = r.height * 0.5f * zoom;
      const engine::Vector3 a = rt->TransformPoint({cx - hx, cy - hy, 0});
      const engine::Vector3 b = rt->TransformPoint({cx + hx, cy + hy, 0});
      const engine::Vector3 sa = eye->WorldToScreenPoint(a), sb = eye->WorldToScreenPoint(b);
      vmin = ToViewport({sa.x, sa.y});
      vmax = ToViewport({sb.x, sb.y});
      // Stands only when there is no clickobj rectangle; otherwise ShowHole overwrites it.
      ClickAble = engine::Rect::MinMax(sa.x, sa.y, sb.x, sb.y);
      break;
    }
  }
  ShowHole(vmin, vmax);
}

void CriticMask::PlaceCollider(float zoom) {
  engine::GameObject* go = target.Get();
  auto* box = go ? go->GetComponent<engine::BoxCollider2D>() : nullptr;
  engine::Camera* eye = camera_.Get();
  if (!box || !eye) return;
  const engine::Vector2 half{box->size().x * 0.5f * zoom, box->size().y * 0.5f * zoom};
  const engine::Vector2 offset = box->offset();
  const engine::Vector3 p = go->transform()->position();
  const engine::Vector3 s = go->transform()->lossyScale();
  // Box corners are local, so offset and half size are scaled before the position is added;
  // rotation is ignored. At x = 10, scale 2, offset 1, width 4 and zoom 1, the box runs from 8 to
  // 16.
  const engine::Vector3 a{p.x + (offset.x - half.x) * s.x, p.y + (offset.y - half.y) * s.y, p.z * s.z};
  const engine::Vector3 b{p.x + (offset.x + half.x) * s.x, p.y + (offset.y + half.y) * s.y, p.z * s.z};
  const engine::Vector3 va = eye->WorldToViewportPoint(a), vb = eye->WorldToViewportPoint(b);
  // These are viewport fractions already, so they skip ToViewport.
  ShowHole({va.x, va.y}, {vb.x, vb.y});
}

void CriticMask::ShowHole(engine::Vector2 viewportMin, engine::Vector2 viewportMax) {
  engine::RectTransform* hole = maskTrans.Get();
  if (!hole) return;
  hole->gameObject()->SetActive(true);
  // Anchors at the viewport fractions with zero offsets make the hole cover that share of its
  // parent, which therefore has to span the screen.
  hole->SetAnchorMin(viewportMin);
  hole->SetAnchorMax(viewportMax);
  hole->SetOffsetMin({0, 0});
  hole->SetOffsetMax({0, 0});
  engine::GameObject* follower = clickobj.Get();
  auto* rect = follower ? dynamic_cast<engine::RectTransform*>(follower->transform()) : nullptr;
  // ClickAble then keeps its earlier value. Overlay and collider targets get theirs only from
  // clickobj, so they need it to be clickable.
  if (!rect) return;
  rect->SetAnchorMin(viewportMin);
  rect->SetAnchorMax(viewportMax);
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  // Read after the anchors are set, so that it matches the hole just shown.
  ClickAble = RectTransformToScreenSpace(rect);
}

void CriticMask::Update() {
  if (closed_) return;
  if (engine::Input::GetMouseButtonDown(0)) isClicked = true;
  // A release counts only after a press seen by this mask, so the finger that was down when it
  // opened does not click. Only the release has to fall inside the hole.
  if (!isClicked || !engine::Input::GetMouseButtonUp(0)) return;
  const engine::Vector3 at = engine::Input::mousePosition();
  // The upper edges are excluded, so an empty rectangle contains no point.
  if (at.x >= ClickAble.xMin() && at.x < ClickAble.xMax() && at.y >= ClickAble.yMin() && at.y < ClickAble.yMax())
    Click();
}

void CriticMask::ForwardClick() {
  engine::GameObject* go = target.Get();
  if (!go) return;
  // The first match wins: a target with both a Button and a ClickCallback gets only the button's
  // onClick.
  if (auto* button = go->GetComponent<engine::Button>()) {
    button->onClick().Invoke();
  } else if (go->GetComponent<engine::Toggle>()) {
    // The toggle is driven through its click handler, which needs event data built by hand.
    engine::PointerEventData data;
    data.position = {engine::Input::mousePosition().x, engine::Input::mousePosition().y};
    data.pointerPress = go;
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(go, data,
                                                                 &engine::IPointerClickHandler::OnPointerClick);
  } else if (auto* callback = go->GetComponent<ClickCallback>()) {
    callback->TutorialClick();
  } else if (auto* pressed = go->GetComponent<ButtonPressed>()) {
    // No press reached the button itself, so OnPointerUp would fire nothing; Tap needs none.
    pressed->Tap();
  }
}

void CriticMask::Click() {
  // Releases during the zoom and the hold are ignored.
  if (!isClickable || closed_) return;
  engine::Ref<CriticMask> self(this);
  ForwardClick();
  // The forwarded click may have destroyed the mask.
  if (!self) return;
  // A copy: the handlers may add to the event or close the mask themselves.
  engine::UiEvent<> handlers = actionOnClick;
  // Emptied before the call, so listeners that a handler adds are not wiped.
  actionOnClick.RemoveAllListeners();
  handlers.Invoke();
  if (CriticMask* mask = self.Get()) mask->CloseMask();
}

void CriticMask::CloseMask() {
  // Handlers may have closed the mask before Click does; this keeps the object from being released
  // twice.
  if (closed_) return;
  closed_ = true;
  isClickable = false;
  // Stopped before the object is given back, so no later step places the hole or enables clicks.
  zoom_.Kill();
  if (engine::RectTransform* hole = maskTrans.Get()) hole->gameObject()->SetActive(false);
  engine::AssetStore::ReleaseOrDestroy(gameObject());
}

// Covers a mask destroyed without CloseMask.
void CriticMask::OnDestroy() { zoom_.Kill(); }

}  // namespace Kestrune
