/*
 * Restarts or stops the particle systems at and below its object; Play overwrites each one's local
 * scale first, so a change to the factor shows only at the next Play.
 */
#include "engine/ui/UIParticle.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UIParticle);
ENGINE_DEFINE_FIELDS(UIParticle) { fields.Add("scale", &UIParticle::scale); }

void UIParticle::Play() {
  // Counting afresh makes two Plays over three systems report 3, not 6.
  played_ = 0;
  for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>()) {
    // The canvas draws in pixels: the systems are sized up by the factor.
    system->transform()->SetLocalScale({scale, scale, 1});
    system->Clear(false);
    system->Play(false);
    ++played_;
  }
}

void UIParticle::Stop() {
  for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>()) system->Stop(false);
}

}  // namespace engine
