/*
 * Turns touches and the mouse into pointer events on UI objects. Update feeds each changed pointer
 * to ProcessPointer, which raycasts and then handles press, release, hover and drag against the
 * topmost hit. GraphicRaycaster::RaycastAll makes one group per canvas that sorts by itself, walks
 * its objects for hits and sorts them front to back. What a pointer pressed, drags and hovers
 * lives in its PointerEventData between frames; a touch's entry ends with the touch, the mouse's
 * stays until the system is disabled. Only the latest enabled EventSystem handles input.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/assets/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiState.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GraphicRaycaster);
ENGINE_REGISTER_COMPONENT(EventSystem);
ENGINE_DEFINE_FIELDS(EventSystem) { fields.Add("pixelDragThreshold", &EventSystem::pixelDragThreshold_); }

CanvasCamera* RaycastResult::eventCamera() const {
  Canvas* c = canvas.Get();
  if (!c || c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  return c->rootCanvas()->eventCamera();
}

void PointerEventData::SetPointerPress(GameObject* object) {
  if (pointerPress.Get() == object) return;
  // The release sets the press to null, which moves the released object here for the next press to
  // compare with.
  lastPress = pointerPress;
  pointerPress = object;
}

// ---- events by name

#define ENGINE_EVENT(Name, Interface, Method)                                        \
  GameObject* ExecuteEvents::Name(GameObject* target, PointerEventData& data) {      \
    return ExecuteHierarchy<Interface>(target, data, &Interface::Method);            \
  }
ENGINE_EVENT(PointerEnter, IPointerEnterHandler, OnPointerEnter)
ENGINE_EVENT(PointerExit, IPointerExitHandler, OnPointerExit)
ENGINE_EVENT(PointerDown, IPointerDownHandler, OnPointerDown)
ENGINE_EVENT(PointerUp, IPointerUpHandler, OnPointerUp)
ENGINE_EVENT(PointerClick, IPointerClickHandler, OnPointerClick)
ENGINE_EVENT(InitializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag)
ENGINE_EVENT(BeginDrag, IBeginDragHandler, OnBeginDrag)
ENGINE_EVENT(Drag, IDragHandler, OnDrag)
ENGINE_EVENT(EndDrag, IEndDragHandler, OnEndDrag)
#undef ENGINE_EVENT

// ---- raycast

namespace {

// One canvas that sorts by itself, with the camera its points are converted with. The fields from
// `overlay` down are the sort key of its hits, a larger value being nearer the front.
struct Group {
  Canvas* canvas;
  const CanvasCamera* camera;
  bool overlay;
  float cameraDepth;
  int layer;
  int order;
  int nesting;
  int enableOrder;
};

int Nesting(const Transform* t) {
  int n = 0;
  // Counts the object itself: a root gives 1 and its child 2, so a nested canvas wins a tie with
  // the one above it.
  for (; t; t = t->parent()) ++n;
  return n;
}

bool HasRaycaster(const Canvas* canvas) {
  // The search begins at the canvas's own object, so one raycaster on the root canvas serves the
  // nested canvases too.
  for (Transform* t = canvas->transform(); t; t = t->parent())
    if (auto* r = t->gameObject()->GetComponent<GraphicRaycaster>(); r && r->isActiveAndEnabled()) {
      // Only a raycaster on a canvas counts.
      if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
    }
  return false;
}

// Whether anything above `t` (exclusive) stops raycasts: a canvas group that does not block, or a mask the
// point is outside of.
bool AncestorsAllow(const Transform* t, Vector2 point, const CanvasCamera* camera, bool& blocks) {
  // A group that does not block is reported through `blocks` and not as a false return, because a
  // lower group that ignores its parents may turn blocking on again. The canvas's own object is
  // left to Visit.
  blocks = CanvasGroup::GroupsBlockRaycasts(t->parent() ? t->parent()->gameObject() : nullptr);
  for (const Transform* p = t->parent(); p; p = p->parent()) {
    GameObject* go = p->gameObject();
    if (auto* m = go->GetComponent<Mask>(); m && m->isActiveAndEnabled() && !m->Contains(point, camera)) return false;
    if (auto* m = go->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled() && !m->Contains(point, camera)) return false;
  }
  return true;
}

// Walks one group's objects depth first, parents before children, and appends the graphics under
// the point to `out`. One Walker serves a whole group, so `depth` runs on across objects and
// larger numbers lie nearer the front.
struct Walker {
  Vector2 point;
  const CanvasCamera* camera;
  const Group* group;
  std::vector<std::pair<const Group*, RaycastResult>>* out;
  int depth = 0;
  // A stack shared by the recursion: each Visit uses the part from `first` on and cuts it off
  // before going to the children or returning.
  std::vector<Graphic*> graphics;

  void Visit(GameObject* go, bool blocks, bool isGroupRoot) {
    if (!go->activeInHierarchy()) return;
    size_t first = graphics.size();
    for (const auto& comp : go->components()) {
      uint16_t kinds = UiKindsOf(comp.get());
      if (!kinds || !comp->isActiveAndEnabled()) continue;
      Component* c = comp.get();
      if (kinds & kUiCanvas) {
        auto* canvas = static_cast<Canvas*>(c);
        // A canvas that sorts by itself below this one is a group of its own.
        if (!isGroupRoot && canvas->sortingCanvas() == canvas) {
          graphics.resize(first);
          return;
        }
      } else if (kinds & kUiCanvasGroup) {
        auto* g = static_cast<CanvasGroup*>(c);
        // `blocks` comes from above and is passed on to the children. Under a parent that does not
        // block, a blocking group gives false, but true if it ignores its parents.
        blocks = g->ignoreParentGroups() ? g->blocksRaycasts() : (blocks && g->blocksRaycasts());
      } else if (kinds & kUiMask) {
        if (!static_cast<Mask*>(c)->Contains(point, camera)) {
          graphics.resize(first);
          return;
        }
      } else if (kinds & kUiRectMask) {
        if (!static_cast<RectMask2D*>(c)->Contains(point, camera)) {
          graphics.resize(first);
          return;
        }
      } else if (kinds & kUiGraphic) {
        graphics.push_back(static_cast<Graphic*>(c));
      }
    }
    // Tested only after the component loop, because a group or mask may follow the graphic on the
    // same object and must still apply to it.
    for (size_t i = first; i < graphics.size(); ++i) {
      Graphic* g = graphics[i];
      int d = depth++;
      if (!blocks || !g->raycastTarget()) continue;
      RectTransform* rt = g->rectTransform();
      if (!rt || !RectangleContainsScreenPoint(rt, point, camera) || !g->IsRaycastLocationValid(point, camera)) continue;
      RaycastResult r;
      r.gameObject = go;
      r.graphic = g;
      r.canvas = group->canvas;
      r.screenPosition = point;
      Vector3 world = camera ? camera->ScreenToWorldPoint({point.x, point.y, 0}) : Vector3(point.x, point.y, 0);
      r.worldPosition = {world.x, world.y, rt->position().z};
      r.sortingLayer = group->layer;
      r.sortingOrder = group->order;
      r.depth = d;
      out->emplace_back(group, r);
    }
    graphics.resize(first);
    for (Transform* child : go->transform()->children()) Visit(child->gameObject(), blocks, false);
  }
};

}  // namespace

void GraphicRaycaster::RaycastAll(Vector2 point, std::vector<RaycastResult>& results) {
  results.clear();
  UiState* s = UiState::Get();
  if (!s) return;
  // Queued layouts and fits run first, so the test uses current rectangles.
  s->CanvasUpdate();
  std::vector<Group> groups;
  for (Canvas* c : s->canvases) {
    if (c->sortingCanvas() != c || !HasRaycaster(c)) continue;
    Canvas* root = c->rootCanvas();
    // A camera-mode canvas without a camera is treated as overlay, with screen pixels as its world
    // units.
    bool overlay = root->renderMode() == RenderMode::ScreenSpaceOverlay ||
                   (root->renderMode() == RenderMode::ScreenSpaceCamera && !root->eventCamera());
    const CanvasCamera* camera = overlay ? nullptr : root->eventCamera();
    if (!overlay && !camera) continue;  // a world canvas with no camera cannot be pointed at
    groups.push_back({c, camera, overlay, camera ? camera->cameraDepth() : 0, c->sortingLayerValue(), c->sortingOrder(),
                      Nesting(c->transform()), c->enableOrder()});
  }
  // Hits point into `groups`, so it must not grow from here on.
  std::vector<std::pair<const Group*, RaycastResult>> hits;
  for (const Group& g : groups) {
    bool blocks = true;
    if (!AncestorsAllow(g.canvas->transform(), point, g.camera, blocks)) continue;
    Walker w{point, g.camera, &g, &hits};
    w.Visit(g.canvas->gameObject(), blocks, true);
  }
  // Compared left to right, largest first: an overlay canvas beats a camera canvas whatever their
  // orders, and order 30000 beats 29999 only when everything before it is equal.
  auto key = [](const Group* g) { return std::make_tuple(g->overlay, g->cameraDepth, g->layer, g->order, g->nesting, g->enableOrder); };
  std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
    auto ka = key(a.first), kb = key(b.first);
    if (ka != kb) return ka > kb;
    return a.second.depth > b.second.depth;
  });
  results.reserve(hits.size());
  for (auto& [g, r] : hits) results.push_back(std::move(r));
}

// ---- event system

EventSystem* EventSystem::current() {
  UiState* s = UiState::Peek();
  // The latest enabled system is current; disabling it hands over to the one enabled before it.
  return s && !s->eventSystems.empty() ? s->eventSystems.back() : nullptr;
}

void EventSystem::OnEnable() {
  if (UiState* s = UiState::Get()) s->eventSystems.push_back(this);
}

void EventSystem::OnDisable() {
  if (UiState* s = UiState::Peek()) std::erase(s->eventSystems, this);
  // Pointers held over the UI let go of it.
  for (auto& [id, data] : pointers_) HandlePointerExitAndEnter(data, nullptr);
  pointers_.clear();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
  GraphicRaycaster::RaycastAll(data.position, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = GetPointerData(pointerId);
  return data && data->pointerEnter;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Update() {
  if (current() != this) return;
  for (const Touch& t : Input::touches()) {
    bool pressed = t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    auto it = pointers_.find(t.fingerId);
    if (it == pointers_.end()) {
      // A touch whose beginning this system did not see is ignored until the finger touches anew.
      if (!pressed) continue;
      it = pointers_.emplace(t.fingerId, PointerEventData{}).first;
      it->second.pointerId = t.fingerId;
      it->second.position = t.position;
    }
    if (!pressed && !released && t.position == it->second.position) continue;  // a touch held still
    ProcessPointer(it->second, t.position, pressed, released, true);
    if (released) pointers_.erase(t.fingerId);
  }
  if (!Input::mousePresent()) return;
  Vector3 m = Input::mousePosition();
  Vector2 mouse{m.x, m.y};
  bool pressed = Input::GetMouseButtonDown(0), released = Input::GetMouseButtonUp(0);
  bool moved = !mouseSeen_ || mouse != lastMouse_;
  if (!moved && !pressed && !released) return;  // idle: no raycast
  mouseSeen_ = true;
  lastMouse_ = mouse;
  // The mouse has the key -1. Its entry outlives the release, which keeps lastPress and clickTime
  // for counting double clicks. Starting a new one at the mouse makes its first delta zero.
  auto [it, fresh] = pointers_.try_emplace(-1);
  if (fresh) it->second.position = mouse;
  ProcessPointer(it->second, mouse, pressed, released, false);
}

void EventSystem::ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool touch) {
  data.delta = position - data.position;
  data.position = position;
  data.button = InputButton::Left;
  std::vector<RaycastResult> hits;
  GraphicRaycaster::RaycastAll(position, hits);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* over = data.pointerCurrentRaycast.gameObject.Get();

  if (pressed) ProcessPress(data, over, touch);
  if (released) {
    ProcessRelease(data, over, touch);
    // ProcessRelease settles the hover itself, and a released pointer drags nothing.
    return;
  }
  HandlePointerExitAndEnter(data, over);
  ProcessDrag(data);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* over, bool) {
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  if (data.pointerEnter.Get() != over) HandlePointerExitAndEnter(data, over);

  GameObject* pressed = ExecuteEvents::PointerDown(over, data);
  // Without a down handler the nearest click handler counts as pressed, so that the release has
  // something to click.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  double time = Time::unscaledTime();
  // Must come before SetPointerPress, which overwrites lastPress. Presses on one object at 1.0,
  // 1.2 and 1.6 seconds count 1, 2 and 1, as each is timed against the press before.
  if (pressed && pressed == data.lastPress.Get()) {
    data.clickCount = time - data.clickTime < 0.3 ? data.clickCount + 1 : 1;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = time;
  data.SetPointerPress(pressed);
  data.rawPointerPress = over;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (data.pointerDrag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag.Get(), data,
                                                            &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* over, bool touch) {
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
  // A click needs the release to lie over the pressed object or something whose nearest click
  // handler it is; sliding off and lifting gives no click.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(), data, &IPointerClickHandler::OnPointerClick);
  data.eligibleForClick = false;
  data.SetPointerPress(nullptr);
  data.rawPointerPress = nullptr;
  // OnEndDrag goes out only if OnBeginDrag did.
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
  data.dragging = false;
  data.pointerDrag = nullptr;
  if (touch) {
    HandlePointerExitAndEnter(data, nullptr);  // a finger that lifts leaves everything
  } else if (over != data.pointerEnter.Get()) {
    // Leaving everything first means shared parents get an exit and an enter, unlike in a plain
    // move.
    HandlePointerExitAndEnter(data, nullptr);
    HandlePointerExitAndEnter(data, over);
  }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    float threshold = static_cast<float>(pixelDragThreshold_);
    // Compared as squares: with a threshold of 10, a move of (6, 8) from the press gives 100 and
    // starts the drag.
    if (!data.useDragThreshold || (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // When something other than the pressed object is dragged, the press is given up: it gets its up
  // event now and the release will not click. If they are the same object, the press stays and can
  // still end in a click.
  if (data.pointerPress.Get() != data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.SetPointerPress(nullptr);
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  // Also taken when the old object is gone: the rest of the hovered list still gets its exits.
  if (!newEnter || !data.pointerEnter) {
    std::vector<Ref<GameObject>> hovered;
    // Swapped out first, so that handlers changing the list do not disturb the loop.
    hovered.swap(data.hovered);
    for (auto& h : hovered) ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), data, &IPointerExitHandler::OnPointerExit);
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.Get() == newEnter) return;
  // The nearest object both are under gets neither event.
  GameObject* common = nullptr;
  if (GameObject* old = data.pointerEnter.Get())
    for (Transform* a = old->transform(); a && !common; a = a->parent())
      if (newEnter->transform()->IsChildOf(a)) common = a->gameObject();
  // Moving from C to D, both children of B: C gets the exit, D the enter, and B and its parents
  // nothing.
  if (GameObject* old = data.pointerEnter.Get()) {
    for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent()) {
      GameObject* go = t->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
      std::erase_if(data.hovered, [go](const Ref<GameObject>& r) { return r.Get() == go || !r; });
    }
  }
  // Set before the enter events, so that handlers see the new object.
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(t->gameObject());
  }
}

}  // namespace engine
