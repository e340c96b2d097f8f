#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

// The scene component of a playable mode (the academy or the seasonal event). The mode's scene registers it
// with the root's InGameSystem; the root reaches the running mode only through that registration.
class InGameMode : public engine::Behaviour {
  ENGINE_TYPE(InGameMode, engine::Behaviour)

 public:
  virtual void Load() {}
  virtual void UnLoad() {}
  virtual void LoadUI() {}
  virtual void UnLoadUI() {}
};

}  // namespace Kestrune
