#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "engine/sprite/Renderer.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// A particle effect as a playable placeholder: it keeps the timing a real one would have (emitting for its
// duration, looping or not, its particles living on for their lifetime) and draws nothing of its own. It
// advances in the engine's Animation phase, on scaled time unless told otherwise.
//
// In a template its settings are fields by their names here ("duration", "loop", "startLifetime",
// "playOnAwake", "useUnscaledTime", "simulationSpeed"); its sorting is a ParticleSystemRenderer's on the same
// object (one is added when the template has none):
//   {"type": "ParticleSystem", "fields": {"duration": 1, "loop": false, "startLifetime": 0.5}},
//   {"type": "ParticleSystemRenderer", "fields": {"sortingLayerName": "Popup", "sortingOrder": 10}}
class ParticleSystem : public Component {
  ENGINE_TYPE(ParticleSystem, Component)
  ENGINE_FIELDS(ParticleSystem)

 public:
  // Settings.
  float duration = 5;
  bool loop = true;
  float startLifetime = 5;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  float simulationSpeed = 1;

  // Starts (from the beginning when stopped, where it was when paused); with children, every particle system
  // below it too.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Removes the particles alive now.
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isEmitting() const { return emitting_ && !paused_; }
  // Emitting, or particles still alive.
  // (Named apart from Object::IsAlive, which says whether the component itself still exists.)
  bool HasLiveParticles(bool withChildren = true) const;
  // Playback time within the duration.
  float time() const { return time_; }
  void SetTime(float seconds);

  // The engine's step (internal).
  void Step(float deltaTime, float unscaledDeltaTime);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class F>
  void ForTree(bool withChildren, F&& f);
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float particlesLeft_ = 0;  // seconds until the last emitted particle dies

 public:
  int stepSlot_ = -1;  // internal
};

// How a particle system is sorted among the other renderers.
class ParticleSystemRenderer : public Renderer {
  ENGINE_TYPE(ParticleSystemRenderer, Renderer)
};

}  // namespace engine
