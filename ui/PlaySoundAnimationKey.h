#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Plays and stops sounds by key for its object's animations; `mute` silences the plays (stops still work).
class PlaySoundAnimationKey : public engine::Behaviour {
  ENGINE_TYPE(PlaySoundAnimationKey, engine::Behaviour)
  ENGINE_FIELDS(PlaySoundAnimationKey)

 public:
  bool mute = false;
  void PlaySound(const std::string& key);
  void StopSound(const std::string& key);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
