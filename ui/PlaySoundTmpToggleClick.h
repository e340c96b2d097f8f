#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Plays `keySound` once at each change of the drop-down list on its object.
class PlaySoundTmpToggleClick : public engine::Behaviour {
  ENGINE_TYPE(PlaySoundTmpToggleClick, engine::Behaviour)
  ENGINE_FIELDS(PlaySoundTmpToggleClick)

 public:
  std::string keySound;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
