#include "services/KrAnalyticsProp.h"

#include "engine/base/Log.h"

namespace Kestrune {

namespace {
std::vector<KrAnalyticsEvent>& Events() {
  static std::vector<KrAnalyticsEvent> events;
  return events;
}
std::vector<KrAnalyticsProp::InAppPurchase>& Purchases() {
  static std::vector<KrAnalyticsProp::InAppPurchase> purchases;
  return purchases;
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

void KrAnalyticsProp::ClearRecord() {
  Events().clear();
  Purchases().clear();
}

void KrAnalyticsProp::InAppPurchaseEvent(const std::string& currency, const std::string& productId, double revenue,
                                         const std::string& orderId, int packageIdx) {
  engine::Log::Info("In-app purchase {} order {} ({} {}, package {})", productId, orderId, revenue, currency,
                    packageIdx);
  auto& purchases = Purchases();
  if (purchases.size() >= RecordLimit) purchases.erase(purchases.begin());
  purchases.push_back({currency, productId, revenue, orderId, packageIdx});
}

const std::vector<KrAnalyticsProp::InAppPurchase>& KrAnalyticsProp::InAppPurchaseRecord() { return Purchases(); }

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
