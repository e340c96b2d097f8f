/*
 * Records one SDK start with its three options on, unless the key is empty; Awake must run before
 * Start, which decides by the key Awake stored.
 */
#include "services/AnalyticsStarterObj.h"

#include <vector>

#include "engine/core/TypeRegistry.h"
#include "services/ServiceSettings.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(AnalyticsStarterObj);

std::vector<AnalyticsStarterObj::SdkStart>& AnalyticsStarterObj::Starts() {
  static std::vector<SdkStart> starts;
  return starts;
}

void AnalyticsStarterObj::Awake() { apiKey = ServiceSettings::Get("KR_ANALYTICS_STARTER_KEY"); }

void AnalyticsStarterObj::Start() {
  if (apiKey.empty()) return;
  Starts().push_back({apiKey, true, true, true});
}

}  // namespace Kestrune
