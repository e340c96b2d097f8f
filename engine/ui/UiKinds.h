#pragma once

// The UI roles of a component, found once per concrete type and cached, so that walks over many objects
// (raycasts) do not pay a dynamic cast per component. Internal to engine/ui; main thread only.

#include <cstdint>

namespace engine {

class Component;

enum UiKind : uint16_t {
  kUiCanvas = 1,
  kUiCanvasGroup = 2,
  kUiMask = 4,
  kUiRectMask = 8,
  kUiGraphic = 16,
  // Layout interfaces: a quick "no" before a cross cast.
  kUiLayoutElement = 32,
  kUiLayoutController = 64,
  kUiLayoutGroup = 128,
  kUiLayoutIgnorer = 256,
};

// The kinds of the component's type. The first five are Behaviours reached by single inheritance, so a
// static_cast to them is sound once the kind is known; the layout interfaces still need a dynamic_cast.
uint16_t UiKindsOf(const Component* component);

}  // namespace engine
