#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Plays `soundKey` once from where it is laid out: a control's event or the animation event "PlaySoundDirect".
class PlaySound : public engine::Behaviour {
  ENGINE_TYPE(PlaySound, engine::Behaviour)
  ENGINE_FIELDS(PlaySound)

 public:
  std::string soundKey;
  void PlaySoundDirect();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
