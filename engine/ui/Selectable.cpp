/*
 * Keeps pressed and hovered flags from pointer events and tints the target graphic to match. The
 * state is worked out afresh from the flags whenever UpdateTransition runs, so code that changes
 * an input to it calls UpdateTransition afterwards. Disabling the component drops both flags and
 * the tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_DEFINE_FIELDS(Selectable) {
  fields.Add("interactable", &Selectable::interactable_)
      .Add("targetGraphic", &Selectable::targetGraphic_)
      .Add("transition", &Selectable::transition_)
      .Add("colors", &Selectable::colors_);
}

ENGINE_DEFINE_FIELDS(Selectable::ColorBlock) {
  fields.Add("normalColor", &ColorBlock::normalColor)
      .Add("highlightedColor", &ColorBlock::highlightedColor)
      .Add("pressedColor", &ColorBlock::pressedColor)
      .Add("disabledColor", &ColorBlock::disabledColor)
      .Add("colorMultiplier", &ColorBlock::colorMultiplier);
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // A press does not survive switching off, so switching on again cannot show a stale pressed
  // state. The hover flag stays, as the pointer may still be over the widget.
  if (!value) pressed_ = false;
  UpdateTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  targetGraphic_ = graphic;
  UpdateTransition();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  UpdateTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order is the priority: disabled hides a press, and a press hides the hover.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateTransition() {
  Graphic* g = targetGraphic();
  if (!g || transition_ != Transition::ColorTint) return;
  Color c = colors_.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  float m = colors_.colorMultiplier;
  // The multiplier scales alpha too: the default disabled alpha 0.5 with a multiplier of 0.5 gives
  // 0.25.
  g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::Awake() {
  // A graphic already assigned is kept; otherwise the one on the same object is used.
  if (!targetGraphic_) targetGraphic_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTransition(); }

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  // Set directly, because UpdateTransition would pick one of the state colours instead of leaving
  // the graphic untinted.
  if (Graphic* g = targetGraphic()) g->SetTint(Color::White());
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsInteractable()) return;
  pressed_ = true;
  UpdateTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  // Interactability is not checked here, so a press still ends if the widget was blocked while
  // held.
  if (data.button != InputButton::Left) return;
  pressed_ = false;
  UpdateTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  UpdateTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  UpdateTransition();
}

}  // namespace engine
