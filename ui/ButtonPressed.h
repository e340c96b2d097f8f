#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Animator;
}

namespace Kestrune {

// The tap and hold-to-repeat behaviour of upgrade buttons. A tap fires OnPressed once at the release; held, it
// fires its first repeat just over `click_interval` after the press, `fastPressCnt` repeats at that spacing,
// then one every `click_interval_fast` (at most one a frame), and the release after a repeat fires nothing.
// Drags that start on it stop here, so an enclosing scroll view does not move.
//
// A release fires only after a press on this button that nothing ended since (a loss of interactability, or
// disabling); Tap() is the entry for code that forwards a click without a press (tutorials, the spotlight
// mask). OnCancel stops the repeats of a hold but leaves the finger's release to fire its tap.
class ButtonPressed : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IDragHandler {
  ENGINE_TYPE(ButtonPressed, engine::Behaviour)
  ENGINE_FIELDS(ButtonPressed)

 public:
  static constexpr const char* kNormal = "Normal";
  static constexpr const char* kPressed = "Pressed";
  static constexpr const char* kDisabled = "Disabled";
  static constexpr const char* kSound = "btn";

  bool IsBtnSound = true;
  float click_interval = 0.5f;
  float click_interval_fast = 0.03f;
  int fastPressCnt = 10;
  bool pressed = false;
  float deltaTime = 0;
  int pressedCnt = 0;
  // Fired for a tap and for each repeat.
  engine::UiEvent<> OnPressed;
  engine::Ref<engine::Animator> animator;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  // A click forwarded by code: fires as a release does, without a press.
  void Tap();
  // Drops the hold: no more repeats.
  void OnCancel();

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  void Play(const char* state);
  void PlaySound();
  void Release();
  void ResetHold();

  bool interactable = true;
  // A press reached this button and nothing has ended it; the release may fire.
  bool armed_ = false;
};

}  // namespace Kestrune
