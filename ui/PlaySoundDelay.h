#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Plays `soundKey` once, `delay` seconds after PlaySound (a control's event or the animation event).
class PlaySoundDelay : public engine::Behaviour {
  ENGINE_TYPE(PlaySoundDelay, engine::Behaviour)
  ENGINE_FIELDS(PlaySoundDelay)

 public:
  float delay = 0;
  std::string soundKey;
  void PlaySound();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
