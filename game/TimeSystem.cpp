#include "game/TimeSystem.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/platform/WebRequest.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/time/Time.h"

namespace Kestrune {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

engine::DateTime TimeSystem::standardTime;

namespace {

NetworkTimeSettings& Settings() {
  static NetworkTimeSettings settings = NetworkTimeSettings::FromEnvironment();
  return settings;
}

std::function<int()>& EditorTime() {
  static std::function<int()> source;
  return source;
}

bool StartsWithHttps(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

// Every match of "(.*? GMT)" in the text, searched from left to right without overlap. "." stops at line ends,
// so a match starts after the last line break before its " GMT". A plain scan: a regular expression engine
// recurses per character and a long hostile header could exhaust the stack.
std::vector<std::string_view> GmtPieces(std::string_view text) {
  constexpr std::string_view gmt = " GMT";
  std::vector<std::string_view> pieces;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(gmt, from);
    if (at == std::string_view::npos) break;
    size_t start = from;
    size_t lineEnd = text.substr(from, at - from).find_last_of("\r\n");
    if (lineEnd != std::string_view::npos) start = from + lineEnd + 1;
    pieces.push_back(text.substr(start, at + gmt.size() - start));
    from = at + gmt.size();
  }
  return pieces;
}

// "^[a-zA-Z]{3}, \d{2} [a-zA-Z]{3} \d{4} \d{2}:\d{2}:\d{2} GMT$": A for a letter, 0 for a digit.
bool IsHttpDateShape(std::string_view text) {
  constexpr std::string_view shape = "AAA, 00 AAA 0000 00:00:00 GMT";
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool ok = shape[i] == 'A' ? (std::isalpha(c) != 0) : shape[i] == '0' ? (c >= '0' && c <= '9') : c == shape[i];
    if (!ok) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

NetworkTimeSettings NetworkTimeSettings::FromEnvironment() {
  NetworkTimeSettings settings;
  if (const char* url = std::getenv(kUrlVariable)) settings.url = url;
  if (const char* timeout = std::getenv(kTimeoutVariable)) {
    char* end = nullptr;
    const double seconds = std::strtod(timeout, &end);
    if (end != timeout && *end == '\0' && seconds > 0 && seconds <= 3600) settings.timeoutSeconds = seconds;
    else engine::Log::Warning("{} is not a number of seconds; the time-out stays {} s", kTimeoutVariable,
                              kDefaultTimeoutSeconds);
  }
  return settings;
}

void TimeSystem::SetNetworkTimeSettings(NetworkTimeSettings settings) {
  if (!(settings.timeoutSeconds > 0)) settings.timeoutSeconds = NetworkTimeSettings::kDefaultTimeoutSeconds;
  Settings() = std::move(settings);
}

const NetworkTimeSettings& TimeSystem::GetNetworkTimeSettings() { return Settings(); }

void TimeSystem::SetEditorTimeSource(std::function<int()> source) { EditorTime() = std::move(source); }

int64_t TimeSystem::SinceStartupTicks() {
  return std::llround(engine::Time::realtimeSinceStartup() * static_cast<double>(TimeSpan::TicksPerSecond));
}

engine::Routine TimeSystem::FetchNetworkTime(std::function<void()> onLoad) {
  const NetworkTimeSettings settings = Settings();
  if (settings.url.empty()) {
    SetBaseFromDevice();
  } else if (!StartsWithHttps(settings.url)) {
    engine::Log::Warning("Network time: the address is not https; using the device clock");
    SetBaseFromDevice();
  } else {
    auto answer = std::make_shared<std::optional<engine::WebResponse>>();
    engine::WebRequest request = engine::WebRequest::Get(settings.url);
    request.timeoutSeconds = settings.timeoutSeconds;
    request.httpsOnly = true;
    engine::WebRequests::Send(std::move(request), [answer](const engine::WebResponse& r) { *answer = r; });
    // A named awaiter: g++ 12 destroys a capturing lambda made inside a co_await operand twice, which would
    // drop a reference to `answer` too many.
    auto arrived = engine::WaitUntil([answer] { return answer->has_value(); });
    co_await arrived;
    SetBaseFromResponse(**answer);
  }
  if (onLoad) onLoad();
}

void TimeSystem::SetBaseFromResponse(const engine::WebResponse& response) {
  if (!response.Succeeded()) {
    engine::Log::Info("Network time: {}; using the device clock",
                      response.error.empty() ? engine::WebResultName(response.result) : response.error);
    SetBaseFromDevice();
    return;
  }
  const std::optional<std::string> header = response.GetHeader("date");
  if (!header) {
    SetBaseFromDevice();
    return;
  }
  const std::vector<std::string_view> pieces = GmtPieces(*header);
  if (pieces.empty() || !IsHttpDateShape(pieces.front())) {
    SetBaseFromDevice();
    return;
  }
  const std::optional<DateTime> parsed = DateTime::TryParseExact(pieces.front(), "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
  if (!parsed || pieces.size() > 1) {
    SetBaseFromDevice();
    return;
  }
  const DateTime local = DateTime::SpecifyKind(*parsed, DateTimeKind::Utc).ToLocalTime();
  standardTime = local.AddTicks(-SinceStartupTicks());
}

void TimeSystem::SetBaseFromDevice() { standardTime = DateTime::Now().AddTicks(-SinceStartupTicks()); }

engine::DateTime TimeSystem::GetCurTime() {
  const auto& editor = EditorTime();
  const int64_t offset = (editor ? static_cast<int64_t>(editor()) : 0) * TimeSpan::TicksPerSecond;
  if (standardTime.Ticks() == 0) return DateTime::Now().AddTicks(offset);
  return DateTime::SpecifyKind(standardTime, DateTimeKind::Local).AddTicks(SinceStartupTicks() + offset);
}

engine::Observable<float> TimeSystem::CreateCountDownObservable(float countTime) {
  using Out = engine::Observable<float>;
  return Out([countTime](Out::Next next, Out::Completed completed) -> engine::Subscription {
    struct State {
      bool ended = false;
      engine::Subscription timer;
    };
    auto state = std::make_shared<State>();
    auto end = [state, completed] {
      if (state->ended) return;
      state->ended = true;
      state->timer.Dispose();
      if (completed) completed();
    };
    if (!(countTime > 0)) {
      end();
      return {};
    }
    next(countTime);
    if (state->ended) return {};
    state->timer = engine::FrameTimers::Interval(1.0).Subscribe([state, next, end, countTime](const int64_t& i) {
      if (state->ended) return;
      const float value = countTime - static_cast<float>(i + 1);
      if (value > 0) next(value);
      else end();
    });
    return engine::Subscription([state] {
      state->ended = true;
      state->timer.Dispose();
    });
  });
}

// The en-US forms read, each date alone or followed by one of its times:
//   M/d/yyyy               with  h:mm:ss tt | h:mm tt | H:mm:ss | H:mm      ("1/5/2026 9:00:00 AM")
//   yyyy-MM-dd             with  HH:mm:ss | HH:mm, after a space or a 'T', seconds with up to 7 decimals
//   MMMM d, yyyy           with  h:mm:ss tt | h:mm tt
//   dddd, MMMM d, yyyy     with  h:mm:ss tt | h:mm tt  (the weekday must be the date's)
// Month and day names in English, AM/PM in either case, surrounding blanks ignored. Times carry no zone and are
// read as they are written.
engine::DateTime TimeSystem::GetConvertUSTimeFromString(std::string_view strTime) {
  static const char* const kPatterns[] = {
      "M/d/yyyy",
      "M/d/yyyy h:mm:ss tt",
      "M/d/yyyy h:mm tt",
      "M/d/yyyy H:mm:ss",
      "M/d/yyyy H:mm",
      "yyyy-MM-dd",
      "yyyy-MM-dd HH:mm:ss",
      "yyyy-MM-dd HH:mm:ss.FFFFFFF",
      "yyyy-MM-dd HH:mm",
      "yyyy-MM-dd'T'HH:mm:ss",
      "yyyy-MM-dd'T'HH:mm:ss.FFFFFFF",
      "yyyy-MM-dd'T'HH:mm",
      "MMMM d, yyyy",
      "MMMM d, yyyy h:mm:ss tt",
      "MMMM d, yyyy h:mm tt",
      "dddd, MMMM d, yyyy",
      "dddd, MMMM d, yyyy h:mm:ss tt",
      "dddd, MMMM d, yyyy h:mm tt",
  };
  const std::string_view text = Trim(strTime);
  if (text.empty()) return DateTime();
  for (const char* pattern : kPatterns) {
    if (auto parsed = DateTime::TryParseExact(text, pattern)) return *parsed;
  }
  return DateTime();
}

}  // namespace Kestrune
