#pragma once

// Per-engine bookkeeping of the UI (internal to engine/ui): enabled canvases, queued layouts, sorting layers and
// event systems. Made on first use; the canvas update runs in the render phase.

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Canvas;
class Engine;
class EventSystem;
class RectTransform;

struct UiState {
  explicit UiState(Engine& engine);
  static UiState* Get();   // made on first use; null with no engine
  static UiState* Peek();  // only when already made

  void CanvasUpdate();

  std::vector<Canvas*> canvases;  // enabled, in order of enabling
  int enableCounter = 0;
  std::vector<Ref<RectTransform>> dirtyLayouts;
  bool rebuilding = false;
  std::vector<std::string> sortingLayers{"Default", "Page", "Popup", "Top"};
  std::vector<EventSystem*> eventSystems;  // enabled, newest last
  // The canvases as CanvasUpdate found them, kept between frames so that the steady frame allocates nothing.
  std::vector<Canvas*> updating;
  bool inCanvasUpdate = false;
};

}  // namespace engine
