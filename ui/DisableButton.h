#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace Kestrune {

// A button inside another button: its click sends the outer one a pointer exit, so the outer button drops its
// highlighted or pressed look.
class DisableButton : public engine::Behaviour {
  ENGINE_TYPE(DisableButton, engine::Behaviour)
  ENGINE_FIELDS(DisableButton)

 public:
  engine::Ref<engine::Button> parentBtn;
  engine::Ref<engine::Button> thisBtn;

  // Fills a missing parentBtn with the nearest button from this object upwards, a missing thisBtn with the
  // button on this object.
  void CheckButton();
  void OnClick();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
