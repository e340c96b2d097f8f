#include "services/KrAnalyticsProp.h"

namespace Kestrune {

void KrAnalyticsProp::AllEvent(IngameEventType eventType, const std::string& eventName) {
  AllEvent(eventType, eventName, {});
}

void KrAnalyticsProp::AllEvent(IngameEventType eventType, const std::string& eventName,
                               std::vector<KrParameter> args) {
  const KrAnalyticsEvent event{eventType, eventName, std::move(args)};
  Listeners().Emit(event);
}

engine::Signal<const KrAnalyticsEvent&>& KrAnalyticsProp::Listeners() {
  static engine::Signal<const KrAnalyticsEvent&> listeners;
  return listeners;
}

}  // namespace Kestrune
