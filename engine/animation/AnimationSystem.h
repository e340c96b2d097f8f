#pragma once

// The engine's step of animators and particle systems (the Animation phase). Internal to engine/animation.

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace engine::detail {

void AddSteppedAnimator(Animator* animator);
void RemoveSteppedAnimator(Animator* animator);
void AddSteppedParticles(ParticleSystem* particles);
void RemoveSteppedParticles(ParticleSystem* particles);

}  // namespace engine::detail
