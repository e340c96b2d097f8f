#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/KrAnalyticsProp.h"

namespace Kestrune {

// One typed parameter as the analytics SDK takes it.
struct AnalyticsSdkParameter {
  std::string name;
  KrParameter::Kind kind = KrParameter::Kind::Text;
  int64_t longValue = 0;
  double doubleValue = 0;
  std::string text;
};

// The analytics SDK.
class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsSdkParameter>& parameters) = 0;
};

// The local stand-in: keeps what it was given.
class LocalAnalyticsSdk final : public IAnalyticsSdk {
 public:
  struct Logged {
    std::string name;
    std::vector<AnalyticsSdkParameter> parameters;
  };
  void LogEvent(const std::string& name, const std::vector<AnalyticsSdkParameter>& parameters) override {
    if (events.size() >= KrAnalyticsProp::RecordLimit) events.erase(events.begin());
    events.push_back({name, parameters});
  }
  std::vector<Logged> events;
};

// The analytics back end: typed parameters by the kind rule.
class KrFirebaseProp final : public IAnalytics {
 public:
  const char* Name() const override { return "KrFirebaseProp"; }
  void Event(IngameEventType eventType, const std::string& eventName, const std::vector<KrParameter>* params) override;
  // Purchases travel through the attribution back end only.
  void InAppPurchaseEvent(const std::vector<std::optional<std::string>>& /*args*/) override {}

  // The SDK behind it; the local stand-in unless a test gives another.
  static std::shared_ptr<IAnalyticsSdk>& Sdk();
  static LocalAnalyticsSdk* LocalSdk();
};

}  // namespace Kestrune
