#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays the particle systems beneath it (its own object's included) inside its canvas, each scaled by `scale`.
class UIParticle : public Behaviour {
  ENGINE_TYPE(UIParticle, Behaviour)
  ENGINE_FIELDS(UIParticle)

 public:
  float scale = 1;

  void Play();
  void Stop();
  // How many systems the last Play started.
  int playedCount() const { return played_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  int played_ = 0;
};

}  // namespace engine
