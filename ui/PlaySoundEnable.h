#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace Kestrune {

// Plays `keySound` `delay` seconds after each activation of its object: once, or with `BGM` as the music,
// remembering the music that played, which comes back at the deactivation. A deactivation during the delay
// cancels the pending start (music started after its object went would never be given back).
class PlaySoundEnable : public engine::Behaviour {
  ENGINE_TYPE(PlaySoundEnable, engine::Behaviour)
  ENGINE_FIELDS(PlaySoundEnable)

 public:
  std::string keySound;
  bool BGM = false;
  float delay = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void Begin();
  engine::Tween pending_;
};

}  // namespace Kestrune
