#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace Kestrune {

// Opens the offerwall from the HUD.
class HudOfferwallBtn : public engine::Behaviour {
  ENGINE_TYPE(HudOfferwallBtn, engine::Behaviour)
  ENGINE_FIELDS(HudOfferwallBtn)

 public:
  // The laid-out button; the button of its own object when none is.
  engine::Ref<engine::Button> button;

  void OnClick();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

}  // namespace Kestrune
