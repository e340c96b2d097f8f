#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Signal.h"

namespace Kestrune {

// The event type every event passes; the back ends ignore it.
enum class IngameEventType { None = 0 };

// One event parameter: an integer, a floating or a text value. The fields that do not apply hold -1 (the
// numbers) or the empty text.
class KrParameter {
 public:
  // NullText: a text parameter sent without a value, which the back ends tell apart from the empty text.
  enum class Kind { Integer, Double, Text, NullText };

  KrParameter(std::string key, int64_t value) : _key(std::move(key)), _value(value), kind(Kind::Integer) {}
  KrParameter(std::string key, std::string value)
      : _key(std::move(key)), _strvalue(std::move(value)), kind(Kind::Text) {}
  KrParameter(std::string key, double value) : _key(std::move(key)), _dvalue(value), kind(Kind::Double) {}
  // A text parameter without a value.
  static KrParameter WithoutValue(std::string key) {
    KrParameter p(std::move(key), std::string());
    p.kind = Kind::NullText;
    return p;
  }

  std::string _key;
  int64_t _value = -1;
  double _dvalue = -1;
  std::string _strvalue;
  // Which of the three the parameter carries.
  Kind kind;

  // The kind the back ends send: a double when `_dvalue` is above -1, else an integer when `_value` is 0 or
  // more, else a text (`_strvalue`); a parameter made without a value stays a text without one.
  Kind SentKind() const;
  // The key and the value as text by that rule (a double in its shortest round-trip form); none for a text
  // without a value.
  std::pair<std::string, std::optional<std::string>> ConvertToKeyValuePair() const;
};

// The text map of the attribution back end, in the order the keys were added.
using KrTextMap = std::vector<std::pair<std::string, std::optional<std::string>>>;

// One event as it was handed to the fan-out.
struct KrAnalyticsEvent {
  IngameEventType eventType = IngameEventType::None;
  std::string eventName;
  // The parameter list; empty when the event has none.
  std::vector<KrParameter> parameters;
  // False for an event sent without an argument list (the bare name); true with one, even an empty one.
  bool hasArgs = true;
};

// One analytics back end. `params` is null for an event without an argument list.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual const char* Name() const = 0;
  virtual void Event(IngameEventType eventType, const std::string& eventName,
                     const std::vector<KrParameter>* params) = 0;
  // A completed store purchase: currency code, product id, revenue, order id, package index; each may be none.
  virtual void InAppPurchaseEvent(const std::vector<std::optional<std::string>>& args) = 0;
};

// The analytics fan-out. No analytics back end is reachable from this build: every event goes to the
// listeners instead (the local stand-in of the back ends, and tests).
class KrAnalyticsProp {
 public:
  // What gems were spent on, sent by value as "usetype".
  enum class LogCostCashType {
    TimeTravel = 0,
    BuyBox = 2,
    MagicStoneStatue = 3,
    MagicStoneAbility = 4,
    StudentLack = 5,
    Symbol = 12,
    MoneyQuickBuy = 13,
    SeasonalManagerUpgrade = 15,
    SeasonalFacilityUpgrade = 16,
    SeasonalElixirSupply = 17,
    SeasonalTimeTravel = 18,
    SeasonalMaterial = 19,
    SeasonalOffline = 20,
    ManagerLackPotion = 21,
    ManagerLackCard = 22,
    Marketing = 23,
    MiniGameTicket = 24,
    None = 9999,
  };

  // Which back end TargetEvent reaches.
  enum class Analytics { Firebase = 0, Appsflyer = 1 };

  // The event without an argument list, and with one (which may be empty), to every back end in order. A back
  // end that throws is logged as a warning; the others still get the event and the caller never sees it.
  static void AllEvent(IngameEventType eventType, const std::string& eventName);
  static void AllEvent(IngameEventType eventType, const std::string& eventName, std::vector<KrParameter> args);
  // The event to one back end only.
  static void TargetEvent(Analytics analytics, IngameEventType eventType, const std::string& eventName,
                          std::vector<KrParameter> args);
  // A completed store purchase (currency code, product id, revenue, order id, package index), which only the
  // attribution back end sends, as "af_purchase".
  static void InAppPurchaseEvent(std::vector<std::optional<std::string>> args);
  // The back ends in their order; tests may replace them.
  static std::vector<std::unique_ptr<IAnalytics>>& Backends();

  static engine::Signal<const KrAnalyticsEvent&>& Listeners();

  // A completed store purchase, for the revenue reports. No revenue back end is reachable: it is kept in
  // InAppPurchaseRecord (the newest RecordLimit).
  struct InAppPurchase {
    std::string currency;
    std::string productId;
    double revenue = 0;
    std::string orderId;
    int packageIdx = -1;
  };
  static void InAppPurchaseEvent(const std::string& currency, const std::string& productId, double revenue,
                                 const std::string& orderId, int packageIdx);
  static const std::vector<InAppPurchase>& InAppPurchaseRecord();

  // The events sent this run, oldest first: the local stand-in of the back ends, which tests and the run
  // command read. It keeps the newest RecordLimit events.
  static constexpr size_t RecordLimit = 1000;
  static const std::vector<KrAnalyticsEvent>& Record();
  static void ClearRecord();
  // The log line of an event: its name, then each parameter as name=value, in order.
  static std::string Describe(const KrAnalyticsEvent& event);
};

}  // namespace Kestrune
