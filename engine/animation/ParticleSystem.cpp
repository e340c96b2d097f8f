/*
 * Keeps the clock of a particle effect without simulating particles: one counter, particlesLeft_,
 * stands for them all. Play, Pause and Stop only change the state of one system or of a tree of
 * them; Step, for which OnEnable registers the system, turns that state and the frame time into
 * progress. Playing and emitting are tracked apart, because a single run stops emitting at its
 * duration but plays on while particles remain.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);
ENGINE_REGISTER_COMPONENT(ParticleSystemRenderer);
ENGINE_DEFINE_FIELDS(ParticleSystem) {
  fields.Add("duration", &ParticleSystem::duration)
      .Add("loop", &ParticleSystem::loop)
      .Add("startLifetime", &ParticleSystem::startLifetime)
      .Add("playOnAwake", &ParticleSystem::playOnAwake)
      .Add("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Add("simulationSpeed", &ParticleSystem::simulationSpeed);
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(this);
    return;
  }
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(p);
}

void ParticleSystem::Awake() {
  // Every particle system is drawn by a renderer of its own.
  if (gameObject() && !gameObject()->GetComponent<ParticleSystemRenderer>())
    gameObject()->AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* p) {
    // Resuming leaves time_ and emitting_ as they were, so a run that was only draining its
    // particles does not start emitting again.
    if (p->paused_) {
      p->paused_ = false;
      return;
    }
    if (!p->playing_) {
      p->time_ = 0;
      p->playing_ = true;
    }
    p->emitting_ = true;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* p) {
    if (p->playing_) p->paused_ = true;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem* p) {
    // Covers a system stopped before its first Step, whose counter would still be 0 although it
    // was emitting.
    if (p->emitting_) p->particlesLeft_ = std::max(p->particlesLeft_, p->startLifetime);
    p->playing_ = false;
    p->paused_ = false;
    p->emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->particlesLeft_ = 0;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* p) { p->particlesLeft_ = 0; });
}

bool ParticleSystem::HasLiveParticles(bool withChildren) const {
  auto alive = [](const ParticleSystem* p) { return p->emitting_ || p->particlesLeft_ > 0; };
  if (!withChildren || !gameObject()) return alive(this);
  auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
  return std::any_of(all.begin(), all.end(), alive);
}

// The inner max keeps the bounds in order for a negative duration, as std::clamp requires.
void ParticleSystem::SetTime(float seconds) { time_ = std::clamp(seconds, 0.0f, std::max(0.0f, duration)); }

void ParticleSystem::Step(float deltaTime, float unscaledDeltaTime) {
  if (paused_) return;
  float dt = (useUnscaledTime ? unscaledDeltaTime : deltaTime) * simulationSpeed;
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  // Comes before the playing_ test so that particles left by Stop still die out.
  if (particlesLeft_ > 0) particlesLeft_ = std::max(0.0f, particlesLeft_ - dt);
  if (!playing_) return;
  if (emitting_) particlesLeft_ = std::max(particlesLeft_, startLifetime);
  time_ += dt;
  if (time_ < duration) return;
  if (loop && duration > 0) {
    // Keeps the overshoot: with duration 2, reaching 2.2 continues at 0.2.
    time_ = std::fmod(time_, duration);
    return;
  }
  // A single run: emitting ends with the duration; the system plays on until its particles are gone.
  time_ = duration;
  if (emitting_) {
    emitting_ = false;
    particlesLeft_ = startLifetime;
  }
  // With duration 1, lifetime 0.5 and steps of 0.25, emitting ends at 1 and playing at 1.5.
  if (particlesLeft_ <= 0) playing_ = false;
}

void ParticleSystem::OnEnable() {
  detail::AddSteppedParticles(this);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  detail::RemoveSteppedParticles(this);
  // Clears as well, since a system removed from stepping would never count its particles down.
  Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace engine
