#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "services/KrAnalyticsProp.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// The attribution SDK: install attribution, invite links, the customer id.
class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  // `callbackObject` receives the conversion data; null when the root has none.
  virtual void Init(const std::string& devKey, const std::string& appId, engine::GameObject* callbackObject) = 0;
  virtual void Start() = 0;
  virtual void SetAppInviteOneLinkID(const std::string& templateId) = 0;
  virtual void SetCustomerUserId(const std::string& userId) = 0;
  // An event with its text map; null for an event sent without one.
  virtual void SendEvent(const std::string& name, const KrTextMap* values) = 0;
  virtual void SetCurrencyCode(const std::optional<std::string>& code) = 0;
  // An ad revenue record with its additional parameters.
  struct AdRevenue {
    std::string monetizationNetwork;
    std::string mediationNetwork;
    std::string currency;
    double revenue = 0;
    KrTextMap parameters;
  };
  virtual void LogAdRevenue(const AdRevenue& record) = 0;
  // The SDK's own identifier of this installation; none before the SDK has one. May throw on a broken bridge.
  virtual std::optional<std::string> GetDeviceId() const = 0;
};

// The local stand-in: records what it was given, and hands its conversion text to the callback object's
// conversion receiver on the frame after its start.
class LocalAttributionSdk final : public IAttributionSdk {
 public:
  void Init(const std::string& key, const std::string& id, engine::GameObject* callbacks) override;
  void Start() override;
  void SetAppInviteOneLinkID(const std::string& templateId) override;
  void SetCustomerUserId(const std::string& userId) override;
  void SendEvent(const std::string& name, const KrTextMap* values) override;
  void SetCurrencyCode(const std::optional<std::string>& code) override { currencyCode = code; }
  void LogAdRevenue(const AdRevenue& record) override { revenues.push_back(record); }
  std::optional<std::string> GetDeviceId() const override;
  std::vector<AdRevenue> revenues;
  // The installation's identifier the stand-in answers with: a desktop install has none unless a test sets one;
  // with `deviceIdFails` the read throws, as a broken phone bridge would.
  std::optional<std::string> deviceId;
  bool deviceIdFails = false;

  struct Sent {
    std::string name;
    // None: the event came without a map.
    std::optional<KrTextMap> values;
  };
  std::vector<Sent> events;
  std::optional<std::string> currencyCode;

  std::string devKey;
  std::string appId;
  // The conversion data the stand-in delivers to the callback object a frame after its start: empty, as for an
  // install that no campaign brought.
  std::string conversionText;
  engine::Ref<engine::GameObject> callbackObject;
  std::string inviteTemplate;
  std::string customerUserId;
  int initCount = 0;
  int startCount = 0;
};

}  // namespace Kestrune
