/*
 * Runs the common part of a tutorial step: it shows the step's objects, finds the target, lays a
 * marker and mask over it, waits for a tap and can pass that tap on to the target. SetupClickArea
 * ties this together: ResolveTarget finds the object, PaddedViewportRect measures it, and the
 * result goes into ClickAble, which TapReleasedInside tests afterwards. A step whose target or
 * area cannot be had is completed at once through CompleteUnfinishable, so that it does not hold
 * up the tutorial.
 */
#include "tutorial/TutorialEntity.h"

#include <cmath>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/PanAndZoom.h"
#include "core/util/KrUtility.h"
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
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/ClickCallback.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(TutorialEntity) {
  fields.Add("activeList", &TutorialEntity::activeList).Add("IgnoreDeactiveList", &TutorialEntity::IgnoreDeactiveList);
}

namespace {
float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }
std::string Vec(engine::Vector2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
}  // namespace

void TutorialEntity::StartEntity() {
  for (const auto& go : activeList) KrUtility::SetActiveCheck(go, true);
}

// Hides what StartEntity showed, except objects also named in IgnoreDeactiveList, which stay
// visible after the step. An object listed only there is not touched.
void TutorialEntity::Done() {
  for (const auto& go : activeList) {
    bool keep = false;
    for (const auto& kept : IgnoreDeactiveList)
      if (kept == go) keep = true;
    if (!keep) KrUtility::SetActiveCheck(go, false);
  }
  Complete = true;
}

std::string TutorialEntity::TemplateName() const {
  const TutorialMap* map = gameObject()->GetComponentInParent<TutorialMap>(true);
  if (!map) return "(no map)";
  std::string name = map->gameObject()->name();
  constexpr std::string_view clone = "(Clone)";
  // "Intro(Clone)" becomes "Intro". The strict size test leaves a name that is nothing but
  // "(Clone)" whole, so the result does not become empty.
  if (name.size() > clone.size() && name.ends_with(clone)) name.resize(name.size() - clone.size());
  return name;
}

// Ends the step like an ordinary Done, but sets missed_ as well, so that this ending can be told
// apart, and logs the template, step and cause.
void TutorialEntity::CompleteUnfinishable(const std::string& cause) {
  engine::Log::Warning("Tutorial \"{}\": step \"{}\" cannot finish ({}); it completes at once", TemplateName(),
                       gameObject()->name(), cause);
  missed_ = true;
  Done();
}

// Null when there is no in-game system or no current mode, so callers must check. ModeCamera and
// AcademyStage follow the same rule.
engine::Camera* TutorialEntity::MainCamera() {
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameMode* mode = inGame ? inGame->CurInGame.Get() : nullptr;
  return mode ? mode->MainCamera() : nullptr;
}

PanAndZoom* TutorialEntity::ModeCamera() {
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameMode* mode = inGame ? inGame->CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

InGameAcademyStage* TutorialEntity::AcademyStage() {
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameAcademy* academy = inGame ? inGame->GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

// ---- 1: the target

bool TutorialEntity::ResolveTarget(TutorialIdent id, int targetIdx, int targetSubIdx, engine::GameObject*& found) {
  // The return value and `found` say different things. False means the id could not be looked up:
  // no GameRoot, or no register for it. True with a null `found` means the lookup worked but gave
  // no object, which is the normal result for None and which SetupClickArea treats as a failure
  // for other ids.
  found = nullptr;
  if (id == TutorialIdent::None) return true;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  TutorialSystem& tutorial = root->TutorialSystem();
  // Dynamic targets are asked for by id and both indexes; the others come from their register,
  // where the indexes play no part.
  if (TutorialSystem::IsDynamicTarget(id)) {
    found = tutorial.GetTarget(id, targetIdx, targetSubIdx);
    return true;
  }
  TutorialRegister* reg = tutorial.GetRegister(id);
  if (!reg) return false;
  found = reg->Target.Get();
  return true;
}

// ---- 2: the padded rectangle

std::optional<TutorialEntity::PaddedRect> TutorialEntity::PaddedViewportRect(engine::GameObject* go, float p) {
  if (!go) return std::nullopt;
  // The target is switched on before it is measured and stays on, even when no rectangle comes of
  // it.
  go->SetActive(true);
  PaddedRect out;
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
    engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>(true);
    if (!canvas || canvas->renderMode() == engine::RenderMode::ScreenSpaceCamera) return out;  // (0,0)-(0,0)
    const engine::Rect r = rt->rect();
    if (canvas->renderMode() == engine::RenderMode::WorldSpace) {
      engine::Camera* camera = MainCamera();
      if (!camera) return std::nullopt;
      // Here the corners are scaled about the pivot, the origin of the local space: x -50, width
      // 100 and p 1.2 give -60 and 60. The same two points are then projected twice, to viewport
      // fractions for the anchors and to pixels for the click area.
      const engine::Vector3 a = rt->TransformPoint({r.x * p, r.y * p, 0});
      const engine::Vector3 b = rt->TransformPoint({(r.x + r.width) * p, (r.y + r.height) * p, 0});
      const engine::Vector3 va = camera->WorldToViewportPoint(a), vb = camera->WorldToViewportPoint(b);
      const engine::Vector3 sa = camera->WorldToScreenPoint(a), sb = camera->WorldToScreenPoint(b);
      out.kind = PaddedRect::Kind::WorldCanvas;
      out.min = {va.x, va.y};
      out.max = {vb.x, vb.y};
      out.screen = {sa.x, sa.y, sb.x - sa.x, sb.y - sa.y};
      return out;
    }
    const engine::Vector3 pos = rt->position();
    const engine::Vector3 scale = rt->lossyScale();
    const engine::Vector2 pivot = rt->pivot();
    // Moves from the pivot to the centre, so that the padding grows evenly on both sides. With
    // position 300, pivot 0, width 200, scale 1 and p 1.1, the centre is 400 and the half width
    // 110, giving 290 to 510; on a screen 1000 wide the anchors are 0.29 and 0.51.
    const float cx = pos.x + (0.5f - pivot.x) * r.width * scale.x;
    const float cy = pos.y + (0.5f - pivot.y) * r.height * scale.y;
    const float hx = p * r.width * scale.x * 0.5f, hy = p * r.height * scale.y * 0.5f;
    const float w = ScreenW(), h = ScreenH();
    out.kind = PaddedRect::Kind::Overlay;
    // A screen size of zero gives 0 instead of a division by zero.
    out.min = {w > 0 ? (cx - hx) / w : 0, h > 0 ? (cy - hy) / h : 0};
    out.max = {w > 0 ? (cx + hx) / w : 0, h > 0 ? (cy + hy) / h : 0};
    out.screen = {cx - hx, cy - hy, 2 * hx, 2 * hy};
    return out;
  }
  engine::Camera* camera = MainCamera();
  auto* box = go->GetComponent<engine::BoxCollider2D>();
  // An object outside the UI is measured by its box collider, so without one, or without a camera,
  // there is no rectangle.
  if (!camera || !box) return std::nullopt;
  const engine::Vector2 size = box->size(), offset = box->offset();
  const engine::Vector3 pos = go->transform()->position();
  const engine::Vector3 scale = go->transform()->lossyScale();
  const float hx = p * size.x * 0.5f, hy = p * size.y * 0.5f;
  // The absolute x scale keeps `a` on the left and `b` on the right when the object is mirrored by
  // a negative scale.
  const engine::Vector3 a{pos.x + (offset.x - hx) * std::fabs(scale.x), pos.y + (offset.y - hy) * scale.y,
                          pos.z * scale.z};
  const engine::Vector3 b{pos.x + (offset.x + hx) * std::fabs(scale.x), pos.y + (offset.y + hy) * scale.y,
                          pos.z * scale.z};
  const engine::Vector3 va = camera->WorldToViewportPoint(a), vb = camera->WorldToViewportPoint(b);
  // `screen` is not filled for this kind; SetupClickArea takes the pixels from the placed marker
  // instead.
  out.kind = PaddedRect::Kind::World;
  out.min = {va.x, va.y};
  out.max = {vb.x, vb.y};
  return out;
}

// ---- 3: placing an object

void TutorialEntity::PlaceOnRect(engine::RectTransform* placed, engine::Vector2 min, engine::Vector2 max) {
  if (!placed) return;
  placed->gameObject()->SetActive(true);
  placed->SetAnchorMin(min);
  placed->SetAnchorMax(max);
  // Zero offsets put the edges exactly on the anchors, so the object covers the span from `min` to
  // `max` of its parent, whatever size it had before.
  placed->SetOffsetMin({0, 0});
  placed->SetOffsetMax({0, 0});
}

engine::Rect TutorialEntity::ScreenRectOf(const engine::RectTransform* t) {
  if (!t) return {};
  const engine::Vector3 world = t->position();
  const engine::Vector3 scale = t->lossyScale();
  const engine::Rect r = t->rect();
  const engine::Vector2 pivot = t->pivot();
  // Steps back from the pivot to the lower corner: position 500, width 200, scale 1 and pivot 0.5
  // give x 400 and width 200. The world position is used as pixels without any projection.
  return {world.x - r.width * scale.x * pivot.x, world.y - r.height * scale.y * pivot.y, r.width * scale.x,
          r.height * scale.y};
}

// ---- 4: the click area and the wait

bool TutorialEntity::SetupClickArea(const ClickSetup& s) {
  // Clearing the area first keeps an earlier one from surviving a failed setup, and makes the size
  // check at the end meaningful. The mask is hidden for the same reason and comes back only on the
  // paths that show it.
  ClickAble = {};
  if (s.maskTrans) s.maskTrans->gameObject()->SetActive(false);
  engine::GameObject* found = nullptr;
  if (!ResolveTarget(s.id, s.targetIdx, s.targetSubIdx, found)) {
    CompleteUnfinishable(fmt::format("target {} is not registered", TutorialIdentName(s.id)));
    return false;
  }
  target = found;
  if (!found) {
    // Only None may go on without an object; a named target that is absent completes the step.
    if (s.id != TutorialIdent::None) {
      CompleteUnfinishable(fmt::format("target {} is not in the world", TutorialIdentName(s.id)));
      return false;
    }
    // No target: any tap completes the step, and the mask stays as the template placed it.
    ClickAble = {0, 0, ScreenW(), ScreenH()};
    if (s.maskTrans) s.maskTrans->gameObject()->SetActive(true);
    return true;
  }
  // Both branches below need the marker. With a target but no marker, ClickAble stays empty and
  // the step ends at the size check.
  auto* marker = s.clickobj ? dynamic_cast<engine::RectTransform*>(s.clickobj->transform()) : nullptr;
  const bool uiTarget = dynamic_cast<engine::RectTransform*>(found->transform()) != nullptr;
  if (uiTarget && marker) {
    const std::optional<PaddedRect> rect = PaddedViewportRect(found, s.paddingValue);
    if (rect) {
      if (rect->kind == PaddedRect::Kind::Overlay || rect->kind == PaddedRect::Kind::WorldCanvas)
        ClickAble = rect->screen;
      engine::Log::Info("viewportPointMin = {}", Vec(rect->min));
      engine::Log::Info("viewportPointMax = {}", Vec(rect->max));
      PlaceOnRect(marker, rect->min, rect->max);
      // The offset moves only the marker; ClickAble was already taken from the target's own
      // rectangle.
      marker->SetAnchoredPosition(marker->anchoredPosition() + s.clickObjOffset);
      // PlaceOnRect also activates the mask, so when `mask` is false it stays hidden.
      if (s.mask) PlaceOnRect(s.maskTrans, rect->min, rect->max);
    }
  } else if (!uiTarget && marker) {
    if (const std::optional<PaddedRect> rect = PaddedViewportRect(found, s.paddingValue)) {
      marker->gameObject()->SetActive(true);
      marker->SetAnchorMin(rect->min);
      marker->SetAnchorMax(rect->max);
      // With no size beyond the anchors, the marker is as large as the span between them. This has
      // to precede ScreenRectOf, which reads the marker's resulting rectangle.
      marker->SetSizeDelta({0, 0});
      ClickAble = ScreenRectOf(marker);
      if (s.mask) PlaceOnRect(s.maskTrans, rect->min, rect->max);
    }
  }
  // Also catches a negative size, as from a mirrored target. No tap could land in such an area, so
  // the step is completed instead of waiting.
  if (ClickAble.width <= 0 || ClickAble.height <= 0) {
    CompleteUnfinishable(fmt::format("no click area over \"{}\"", found->name()));
    return false;
  }
  return true;
}

bool TutorialEntity::TapReleasedInside() {
  // The press is remembered because the release usually comes in a later call, so this has to be
  // called every frame while the step waits. Testing the press first lets a press and release
  // within one frame count. The press may start anywhere; only the point of release must be inside
  // ClickAble.
  if (engine::Input::GetPrimaryDown()) isClicked = true;
  if (!isClicked || !engine::Input::GetPrimaryUp()) return false;
  return ClickAble.Contains(engine::Input::primaryPosition());
}

// ---- 5: passing the tap on

void TutorialEntity::PassTapOn(engine::GameObject* go) {
  // The first handler found takes the tap and the rest are not tried, so an object with both a
  // Button and a ClickCallback runs only the button's onClick. An object with none of the four is
  // left alone.
  if (!go) return;
  if (auto* button = go->GetComponent<engine::Button>()) {
    button->onClick().Invoke();
  } else if (go->GetComponent<engine::Toggle>()) {
    // A toggle gets a click event built by hand, carrying the current pointer position, so that
    // its own click handler does the switching.
    engine::PointerEventData data;
    data.position = engine::Input::primaryPosition();
    data.pointerPress = go;
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(go, data, &engine::IPointerClickHandler::OnPointerClick);
  } else if (auto* callback = go->GetComponent<ClickCallback>()) {
    callback->TutorialClick();
  } else if (auto* pressed = go->GetComponent<ButtonPressed>()) {
    pressed->Tap();
  }
}

}  // namespace Kestrune
