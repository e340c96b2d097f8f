#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Signal.h"

namespace Kestrune {

// The event type every event passes; the back ends ignore it.
enum class IngameEventType { None = 0 };

// One event parameter: an integer, a floating or a text value. The fields that do not apply hold -1 (the
// numbers) or the empty text.
class KrParameter {
 public:
  enum class Kind { Integer, Double, Text };

  KrParameter(std::string key, int64_t value) : _key(std::move(key)), _value(value), kind(Kind::Integer) {}
  KrParameter(std::string key, std::string value)
      : _key(std::move(key)), _strvalue(std::move(value)), kind(Kind::Text) {}
  KrParameter(std::string key, double value) : _key(std::move(key)), _dvalue(value), kind(Kind::Double) {}

  std::string _key;
  int64_t _value = -1;
  double _dvalue = -1;
  std::string _strvalue;
  // Which of the three the parameter carries.
  Kind kind;
};

// One event as it was handed to the fan-out.
struct KrAnalyticsEvent {
  IngameEventType eventType = IngameEventType::None;
  std::string eventName;
  // The parameter list; empty when the event has none.
  std::vector<KrParameter> parameters;
};

// The analytics fan-out. No analytics back end is reachable from this build: every event goes to the
// listeners instead (the local stand-in of the back ends, and tests).
class KrAnalyticsProp {
 public:
  static void AllEvent(IngameEventType eventType, const std::string& eventName);
  static void AllEvent(IngameEventType eventType, const std::string& eventName, std::vector<KrParameter> args);

  static engine::Signal<const KrAnalyticsEvent&>& Listeners();

  // The events sent this run, oldest first: the local stand-in of the back ends, which tests and the run
  // command read. It keeps the newest RecordLimit events.
  static constexpr size_t RecordLimit = 1000;
  static const std::vector<KrAnalyticsEvent>& Record();
  static void ClearRecord();
  // The log line of an event: its name, then each parameter as name=value, in order.
  static std::string Describe(const KrAnalyticsEvent& event);
};

}  // namespace Kestrune
