#include "services/KrAnalyticsProp.h"

#include "engine/base/Log.h"

namespace Kestrune {

namespace {
std::vector<KrAnalyticsEvent>& Events() {
  static std::vector<KrAnalyticsEvent> events;
  return events;
}
}  // namespace

void KrAnalyticsProp::AllEvent(IngameEventType eventType, const std::string& eventName) {
  AllEvent(eventType, eventName, {});
}

void KrAnalyticsProp::AllEvent(IngameEventType eventType, const std::string& eventName,
                               std::vector<KrParameter> args) {
  KrAnalyticsEvent event{eventType, eventName, std::move(args)};
  engine::Log::Info("{}", Describe(event));
  auto& events = Events();
  if (events.size() >= RecordLimit) events.erase(events.begin());
  events.push_back(event);
  // A listener may send an event of its own, which moves the record: it gets the local copy.
  Listeners().Emit(event);
}

engine::Signal<const KrAnalyticsEvent&>& KrAnalyticsProp::Listeners() {
  static engine::Signal<const KrAnalyticsEvent&> listeners;
  return listeners;
}

const std::vector<KrAnalyticsEvent>& KrAnalyticsProp::Record() { return Events(); }

void KrAnalyticsProp::ClearRecord() { Events().clear(); }

std::string KrAnalyticsProp::Describe(const KrAnalyticsEvent& event) {
  std::string line = "Analytics event " + event.eventName;
  for (const KrParameter& p : event.parameters) {
    line += ' ';
    line += p._key;
    line += '=';
    switch (p.kind) {
      case KrParameter::Kind::Integer: line += std::to_string(p._value); break;
      case KrParameter::Kind::Double: line += std::to_string(p._dvalue); break;
      case KrParameter::Kind::Text: line += '"' + p._strvalue + '"'; break;
      case KrParameter::Kind::NullText: line += "null"; break;
    }
  }
  return line;
}

}  // namespace Kestrune
