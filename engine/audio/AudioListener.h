#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Where the world is heard from: the position of its object's transform, followed every frame. The first
// active one (in the order they became active) is the one that counts.
class AudioListener : public Behaviour {
  ENGINE_TYPE(AudioListener, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }


 public:
  static AudioListener* current();
  // Master volume (0..1) and pause over every source.
  static float volume();
  static void SetVolume(float volume);
  static bool pause();
  static void SetPause(bool paused);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
