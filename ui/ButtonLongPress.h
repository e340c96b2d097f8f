#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Kestrune {

// Tap versus long press. A release before `PressEventMaxTimeSec` is a tap; holding that long shows the
// build-up effect, and holding `LongPressEventCallTimeSec` fires the long press (once; the later release does
// nothing). A release between the two thresholds is neither. With `ToggleLongPressType` the button keeps its
// long-pressed look until the next tap.
class ButtonLongPress : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  ENGINE_TYPE(ButtonLongPress, engine::Behaviour)
  ENGINE_FIELDS(ButtonLongPress)

 public:
  std::string NormalTrigger = "Normal";
  std::string PressedTrigger = "Pressed";
  std::string LongPressedTrigger = "Pressed";
  std::string DisabledTrigger = "Disabled";
  engine::Ref<engine::GameObject> LongPressShowFxObj;
  float PressEventMaxTimeSec = 0;
  float LongPressEventCallTimeSec = 0;
  bool ToggleLongPressType = false;
  bool bPressed = false;
  bool bStartLongPress = false;
  bool bKeepLongPress = false;
  float PressElapsedTimeSec = 0;
  engine::UiEvent<> OnPressed;
  engine::UiEvent<> OnLongPressed;
  engine::Ref<engine::Animator> animator;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  // Shows the idle or disabled look, unless (without `bForceUpdate`) the animator already shows it.
  void RefreshState(bool bForceUpdate);
  void ResetToNormal();
  void ResetPressInfo();
  bool IsKeepLongPressState() const { return bKeepLongPress; }
  void OnButtonLongPressed();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  void Play(const std::string& state);
  void ShowFx(bool show);

  bool interactable = true;
};

}  // namespace Kestrune
