#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Raises onClick when clicked while interactable (its own flag and the canvas groups above); a click on a button
// that is not interactable does nothing.
class Button : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(Button, Selectable)

 public:
  UiEvent<>& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& data) override;
  // A click as if by the pointer (same rules).
  void Press();

 private:
  UiEvent<> onClick_;
};

}  // namespace engine
