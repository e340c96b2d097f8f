/*
 * Holds the state that interactive widgets share: the flags that pointer handlers write and the
 * colours chosen from them. A derived widget that overrides a handler or lifecycle method calls
 * the base version to keep the flags and tint right.
 */
#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

// Base of the interactive widgets: an interactable flag (combined with the canvas groups above), and a colour
// transition of a target graphic by state.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  ENGINE_TYPE(Selectable, Behaviour)
 protected:
  // The tint changes on events, so no per-frame call is needed; a derived class with per-frame
  // work overrides this.
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(Selectable)

 public:
  // With None, UpdateTransition leaves the graphic's tint alone.
  enum class Transition { None = 0, ColorTint = 1 };
  // Computed on request by currentSelectionState and not stored.
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
  struct ColorBlock {
    ENGINE_FIELDS(ColorBlock)
   public:
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Multiplies all four channels of the chosen colour, alpha included.
    float colorMultiplier = 1;
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // The own flag, the canvas groups above, and active and enabled.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  SelectionState currentSelectionState() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool IsPressed() const { return pressed_; }
  void UpdateTransition();

 private:
  // The widget's own switch only; IsInteractable adds the other conditions.
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  // Set by a left press while interactable; cleared by the left release, by SetInteractable(false)
  // and by disabling.
  bool pressed_ = false;
  // Tracked even while not interactable, so the highlight can show as soon as the widget is usable
  // again.
  bool hovered_ = false;
};

ENGINE_ENUM_NAMES(Selectable::Transition, {"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint})

}  // namespace engine
