#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Plays `keySound` once at each click of the button on its object.
class PlaySoundButtonClick : public engine::Behaviour {
  ENGINE_TYPE(PlaySoundButtonClick, engine::Behaviour)
  ENGINE_FIELDS(PlaySoundButtonClick)

 public:
  std::string keySound;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
