#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace Kestrune {

// Restarts (from time 0) or stops a list of particle systems; systems destroyed since are skipped.
class PlayParticles : public engine::Behaviour {
  ENGINE_TYPE(PlayParticles, engine::Behaviour)
  ENGINE_FIELDS(PlayParticles)

 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  void Play();
  void Stop();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
