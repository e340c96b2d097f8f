/*
 * Fans game events out to the analytics back ends and keeps a bounded record of them in memory.
 * AllEvent and TargetEvent both end in Send, which logs the event, records it, hands it to the
 * chosen back ends and then emits it to the listeners. Purchases have two separate paths: the
 * overload with the argument list goes to the back ends, the one with named fields to the purchase
 * record. The shared state sits in function-local statics without a lock, so calls must stay on
 * one thread.
 */
#include "services/KrAnalyticsProp.h"

#include <exception>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrFirebaseProp.h"

namespace Kestrune {

// Apart from NullText, the fields decide and not `kind`. The integer 7 leaves `_dvalue` at -1,
// fails that test and goes as Integer; the double -0.5 is above -1 and goes as Double. A number of
// -1 or less falls through to Text with the empty `_strvalue`.
KrParameter::Kind KrParameter::SentKind() const {
  if (kind == Kind::NullText) return Kind::NullText;
  if (_dvalue > -1) return Kind::Double;
  if (_value >= 0) return Kind::Integer;
  return Kind::Text;
}

std::pair<std::string, std::optional<std::string>> KrParameter::ConvertToKeyValuePair() const {
  switch (SentKind()) {
    case Kind::Double: return {_key, fmt::format("{}", _dvalue)};
    case Kind::Integer: return {_key, std::to_string(_value)};
    case Kind::Text: return {_key, _strvalue};
    case Kind::NullText: break;
  }
  return {_key, std::nullopt};
}

namespace {
std::vector<KrAnalyticsEvent>& Events() {
  static std::vector<KrAnalyticsEvent> events;
  return events;
}
std::vector<KrAnalyticsProp::InAppPurchase>& Purchases() {
  static std::vector<KrAnalyticsProp::InAppPurchase> purchases;
  return purchases;
}

// One back end's failure stays its own: events are sent from reward and save paths.
template <class F>
void Guarded(IAnalytics& backend, const std::string& eventName, F&& send) {
  try {
    send();
  } catch (const std::exception& e) {
    engine::Log::Warning("Analytics: {} failed to send \"{}\": {}", backend.Name(), eventName, e.what());
  } catch (...) {
    engine::Log::Warning("Analytics: {} failed to send \"{}\"", backend.Name(), eventName);
  }
}

void Send(IngameEventType eventType, const std::string& eventName, std::vector<KrParameter> args, bool hasArgs,
          IAnalytics* only) {
  KrAnalyticsEvent event{eventType, eventName, std::move(args), hasArgs};
  engine::Log::Info("{}", KrAnalyticsProp::Describe(event));
  auto& events = Events();
  // At the limit the oldest entry goes first: 1000 held events drop to 999 and the push makes it
  // 1000 again. The erase shifts the rest, so references into the record do not survive a send.
  if (events.size() >= KrAnalyticsProp::RecordLimit) events.erase(events.begin());
  events.push_back(event);
  // The pointer leads into the local `event`, so a back end must copy what it wants to keep after
  // the call.
  const std::vector<KrParameter>* params = event.hasArgs ? &event.parameters : nullptr;
  for (auto& backend : KrAnalyticsProp::Backends()) {
    if (!backend || (only && backend.get() != only)) continue;
    Guarded(*backend, eventName, [&] { backend->Event(eventType, eventName, params); });
  }
  // A listener may send an event of its own, which moves the record: it gets the local copy.
  KrAnalyticsProp::Listeners().Emit(event);
}

}  // namespace

std::vector<std::unique_ptr<IAnalytics>>& KrAnalyticsProp::Backends() {
  // A unique_ptr cannot be copied out of an initializer list, so a lambda run once builds the
  // vector. The order must match the Analytics enum, whose value TargetEvent uses as the index.
  static std::vector<std::unique_ptr<IAnalytics>> backends = [] {
    std::vector<std::unique_ptr<IAnalytics>> list;
    list.push_back(std::make_unique<KrFirebaseProp>());
    list.push_back(std::make_unique<KrAppsflyerProp>());
    return list;
  }();
  return backends;
}

void KrAnalyticsProp::AllEvent(IngameEventType eventType, const std::string& eventName) {
  Send(eventType, eventName, {}, false, nullptr);
}

void KrAnalyticsProp::AllEvent(IngameEventType eventType, const std::string& eventName,
                               std::vector<KrParameter> args) {
  Send(eventType, eventName, std::move(args), true, nullptr);
}

void KrAnalyticsProp::TargetEvent(Analytics analytics, IngameEventType eventType, const std::string& eventName,
                                  std::vector<KrParameter> args) {
  auto& backends = Backends();
  const auto at = static_cast<size_t>(analytics);
  // An unknown target or an empty slot ends here, before Send, so such an event is neither logged
  // nor recorded and no listener hears it.
  if (at >= backends.size() || !backends[at]) return;
  Send(eventType, eventName, std::move(args), true, backends[at].get());
}

void KrAnalyticsProp::InAppPurchaseEvent(std::vector<std::optional<std::string>> args) {
  // The values are read by position, so a short list is padded with none and extra values are cut:
  // three arguments leave slots 3 and 4 without a value.
  args.resize(5);
  for (auto& backend : Backends()) {
    if (!backend) continue;
    Guarded(*backend, "af_purchase", [&] { backend->InAppPurchaseEvent(args); });
  }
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
    // This goes by `kind`, not SentKind, so the log shows what the caller passed: the integer -3
    // prints as -3. Doubles print with six decimals, 0.5 as 0.500000.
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
