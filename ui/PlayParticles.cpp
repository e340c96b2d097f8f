/*
 * Starts or stops a list of particle systems together, passing over empty entries.
 */
#include "ui/PlayParticles.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlayParticles);
ENGINE_DEFINE_FIELDS(PlayParticles) { fields.Add("particles", &PlayParticles::particles); }

void PlayParticles::Play() {
  for (const auto& ref : particles)
    if (engine::ParticleSystem* system = ref.Get()) {
      // Rewinding first makes a repeated Play start over instead of going on from the current
      // time.
      system->SetTime(0);
      system->Play();
    }
}

void PlayParticles::Stop() {
  for (const auto& ref : particles)
    if (engine::ParticleSystem* system = ref.Get()) system->Stop();
}

}  // namespace Kestrune
