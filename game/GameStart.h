#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

// The boot component of the first scene: asks for the game root when its scene starts.
class GameStart : public engine::Behaviour {
  ENGINE_TYPE(GameStart, engine::Behaviour)

 public:
  // The key of the first scene, which holds this component.
  static constexpr const char* SceneKey = "GameStart";
  // The version of this build, "major.minor.build"; the version gate reads the build number.
  static constexpr const char* AppVersion = "1.0.1";

  // The end of a run on the desktop (the window closed, SIGTERM or SIGINT, the end of --seconds) told as a phone
  // tells the app going away: the pause first, so that the pause save keeps what was played, then the quit.
  static void EndRun();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Start() override;
};

}  // namespace Kestrune
