#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Kestrune {

// Starts the third analytics SDK, which gets no events from the game, when the engine starts the component:
// only with a key (the setting KR_ANALYTICS_STARTER_KEY). The stand-in records the start.
class AnalyticsStarterObj : public engine::Behaviour {
  ENGINE_TYPE(AnalyticsStarterObj, engine::Behaviour)

 public:
  // The SDK's API key, read from the setting when the component wakes.
  std::string apiKey;

  struct SdkStart {
    std::string key;
    bool crashReporting = false;
    bool verboseLogging = false;
    bool messaging = false;
  };
  // The starts of this run.
  static std::vector<SdkStart>& Starts();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void Start() override;
};

}  // namespace Kestrune
