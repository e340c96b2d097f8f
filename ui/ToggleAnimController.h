#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Animator;
class Toggle;
}  // namespace engine

namespace Kestrune {

// Drives an animator from a toggle: "Selected" while on, "Normal" while off, "Disabled" while not interactable.
// A click only ever switches the toggle on; a press plays the button sound a moment later.
class ToggleAnimController : public engine::Behaviour,
                             public engine::IPointerClickHandler,
                             public engine::IPointerDownHandler {
  ENGINE_TYPE(ToggleAnimController, engine::Behaviour)
  ENGINE_FIELDS(ToggleAnimController)

 public:
  static constexpr const char* kSelected = "Selected";
  static constexpr const char* kNormal = "Normal";
  static constexpr const char* kDisabled = "Disabled";

  bool IsBtnSound = true;
  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Animator> anim;
  float pressTime = 0.02f;
  engine::RoutineHandle waitPressed;
  std::string curTrigger;

  // `reset` forgets the state last triggered, so the current one plays again.
  void Refresh(bool reset, bool end);
  // Plays `key` (at its end with `end`) unless it is the state last triggered.
  void TriggerAndPlay(const std::string& key, bool end);

  void OnPointerClick(engine::PointerEventData& data) override;
  void OnPointerDown(engine::PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  // The watched values; a change is reported at the next frame (while inactive the enabling's refresh covers
  // what changed).
  bool watched_ = false;
  bool lastInteractable_ = false;
  bool lastOn_ = false;
};

}  // namespace Kestrune
