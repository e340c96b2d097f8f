#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/KrAnalyticsProp.h"

namespace Kestrune {

class IAttributionSdk;
class LocalAttributionSdk;

// The attribution back end: events with text maps to the attribution SDK, and the purchases as "af_purchase".
class KrAppsflyerProp final : public IAnalytics {
 public:
  const char* Name() const override { return "KrAppsflyerProp"; }
  void Event(IngameEventType eventType, const std::string& eventName, const std::vector<KrParameter>* params) override;
  void InAppPurchaseEvent(const std::vector<std::optional<std::string>>& args) override;
  // The event with the map as given.
  static void EventWithParameter(const std::string& eventName, const KrTextMap& values);

  // The identifier the attribution SDK gave this installation, as the SDK answers (none before it has one).
  static std::optional<std::string> GetAppsflyerID();

  // The attribution SDK, shared with the service hub, which starts it; the local stand-in unless a test gives
  // another.
  static std::shared_ptr<IAttributionSdk>& Sdk();
  static LocalAttributionSdk* LocalSdk();
};

}  // namespace Kestrune
