#pragma once

#include <map>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class CanvasCamera;
class Graphic;

// One UI hit of a raycast.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;  // the canvas the hit is sorted by
  Vector2 screenPosition;
  Vector3 worldPosition;
  int sortingLayer = 0;
  int sortingOrder = 0;
  int depth = 0;  // draw order within its canvas; higher is on top
  bool isValid() const { return static_cast<bool>(gameObject); }
  // The camera the hit canvas is seen through; null for overlay canvases.
  CanvasCamera* eventCamera() const;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// The state of one pointer (the mouse is -1, touches go by finger id), handed to every pointer event.
struct PointerEventData {
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  int clickCount = 0;
  double clickTime = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;
  Ref<GameObject> pointerEnter;     // the object the pointer is over
  Ref<GameObject> pointerPress;     // the object that took the press (down handler, else click handler)
  Ref<GameObject> lastPress;
  Ref<GameObject> rawPointerPress;  // the object hit at the press
  Ref<GameObject> pointerDrag;      // the drag handler of the press
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
  CanvasCamera* pressEventCamera() const { return pointerPressRaycast.eventCamera(); }
  CanvasCamera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera(); }
  void SetPointerPress(GameObject* object);
};

// Pointer event handlers: a component implements the ones it answers.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

// Delivers events to handlers. A handler is a component of the object implementing the handler interface that
// is active and enabled. Execute calls every handler on the object itself; ExecuteHierarchy goes to the nearest
// object up the hierarchy (the object first) that has one.
class ExecuteEvents {
 public:
  template <class H>
  using Method = void (H::*)(PointerEventData&);

  template <class H>
  static bool CanHandle(const GameObject* object);
  template <class H>
  static bool Execute(GameObject* target, PointerEventData& data, Method<H> method);
  template <class H>
  static GameObject* GetEventHandler(GameObject* root);
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, Method<H> method);

  // The events by name, each to the nearest handler up from `target`; the object that handled it, or null.
  static GameObject* PointerEnter(GameObject* target, PointerEventData& data);
  static GameObject* PointerExit(GameObject* target, PointerEventData& data);
  static GameObject* PointerDown(GameObject* target, PointerEventData& data);
  static GameObject* PointerUp(GameObject* target, PointerEventData& data);
  static GameObject* PointerClick(GameObject* target, PointerEventData& data);
  static GameObject* InitializePotentialDrag(GameObject* target, PointerEventData& data);
  static GameObject* BeginDrag(GameObject* target, PointerEventData& data);
  static GameObject* Drag(GameObject* target, PointerEventData& data);
  static GameObject* EndDrag(GameObject* target, PointerEventData& data);
};

// Marks a canvas (and the canvases under it) as one that pointers can hit.
class GraphicRaycaster : public Behaviour {
  ENGINE_TYPE(GraphicRaycaster, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }


 public:
  // Every raycast-target graphic under the screen point, top first: canvases in sorting order (overlay
  // canvases above camera and world ones; then higher camera depth, later sorting layer, higher sorting order,
  // and a nested or later-enabled canvas over its equal), and within a canvas later-drawn graphics (later in
  // the hierarchy) first. Canvases need an enabled GraphicRaycaster on themselves or a canvas above. Objects
  // under a canvas group that does not block raycasts, and points outside an enclosing mask, are skipped.
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
};

// Turns the frame's input (engine/input/Input) into pointer events: a raycast at each pointer that moved or
// changed, then down, up and click (to the object that took the press, when the release is over it), enter and
// exit along the hierarchy, and begin drag, drag and end drag once the pointer moved past the drag threshold
// with the button held. Idle pointers cost nothing. The newest enabled event system is the current one.
class EventSystem : public Behaviour {
  ENGINE_TYPE(EventSystem, Behaviour)
  ENGINE_FIELDS(EventSystem)

 public:
  static EventSystem* current();

  int pixelDragThreshold() const { return pixelDragThreshold_; }
  void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }

  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
  // Whether the pointer (the mouse by default) is over a UI object.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  const PointerEventData* GetPointerData(int pointerId) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool touch);
  void ProcessPress(PointerEventData& data, GameObject* over, bool touch);
  void ProcessRelease(PointerEventData& data, GameObject* over, bool touch);
  void ProcessDrag(PointerEventData& data);
  static void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

  int pixelDragThreshold_ = 10;
  std::map<int, PointerEventData> pointers_;
  Vector2 lastMouse_;
  bool mouseSeen_ = false;
};

// ---- template definitions

template <class H>
bool ExecuteEvents::CanHandle(const GameObject* object) {
  if (!IsAlive(object)) return false;
  for (const auto& c : object->components())
    if (dynamic_cast<H*>(c.get()) && c->IsAlive() && c->isActiveAndEnabled()) return true;
  return false;
}

template <class H>
bool ExecuteEvents::Execute(GameObject* target, PointerEventData& data, Method<H> method) {
  if (!IsAlive(target)) return false;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
  for (auto& ref : handlers)
    if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) (dynamic_cast<H*>(c)->*method)(data);
  return !handlers.empty();
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
  for (Transform* t = IsAlive(root) ? root->transform() : nullptr; t; t = t->parent())
    if (CanHandle<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <class H>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, PointerEventData& data, Method<H> method) {
  GameObject* handler = GetEventHandler<H>(root);
  if (handler) Execute<H>(handler, data, method);
  return handler;
}

}  // namespace engine
