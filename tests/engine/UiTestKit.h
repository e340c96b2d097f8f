/*
 * Builds the objects that UI tests click, drag and hit-test, and reads back what happened. The
 * makers build on one another: a canvas or an image starts as a rect from MakeRect and then gets
 * its components. At turns an offset from the centre into the screen point that the pointer and
 * HitNames work with, and PointerLog writes events into a list the test owns.
 */
#pragma once

// Small builders for UI tests: overlay canvases on the default 1080 x 1920 screen, whose world units are
// pixels with (540, 960) at the centre.

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uikit {

using namespace engine;

// The default anchors and the fixed pivot are all at the middle, so position is the offset from
// the parent's centre. The object is created with a RectTransform as its transform, which is what
// makes the cast below valid.
inline RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position = {}, Vector2 size = {100, 100},
                               Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f}) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetLayout(anchorMin, anchorMax, {0.5f, 0.5f}, position, size);
  return rt;
}

inline Canvas* MakeCanvas(const std::string& name, const std::string& layer = "Default", int order = 0, Transform* parent = nullptr) {
  RectTransform* rt = MakeRect(name, parent);
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->SetSortingLayerName(layer);
  canvas->SetSortingOrder(order);
  // A canvas under a parent has to override sorting for its own layer and order to count; a root
  // canvas does not need it.
  if (parent) canvas->SetOverrideSorting(true);
  rt->gameObject()->AddComponent<GraphicRaycaster>();
  return canvas;
}

// An image at a position from the parent's centre.
inline Image* MakeImage(const std::string& name, Transform* parent, Vector2 position = {}, Vector2 size = {100, 100}) {
  return MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
}

// Screen point of a position from the screen's centre.
inline Vector2 At(float x, float y) { return {540 + x, 960 + y}; }

// Keeps the order in which RaycastAll lists the hits, so a test can compare the stacking too.
inline std::vector<std::string> HitNames(Vector2 point) {
  std::vector<RaycastResult> hits;
  GraphicRaycaster::RaycastAll(point, hits);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.gameObject->name());
  return names;
}

// Records the pointer events it gets, as "event:object".
class PointerLog : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  ENGINE_TYPE(PointerLog, Behaviour)

 public:
  // Events are dropped while this is null. The log does not own the list, so the list must outlive
  // the events.
  std::vector<std::string>* sink = nullptr;
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("end"); }

 private:
  void Add(const char* what) {
    if (sink) sink->push_back(std::string(what) + ":" + gameObject()->name());
  }
};

}  // namespace uikit
