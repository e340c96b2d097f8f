#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/DateTime.h"
#include "engine/reactive/Observable.h"
#include "engine/routine/Routine.h"

namespace engine {
struct WebResponse;
}

namespace Kestrune {

// Where the start-up asks for the time: any https address whose answers carry a standard "date" header. With no
// address the device clock serves at once. The request has a short time-out of its own, so that start-up never
// waits long for a network that is not there.
struct NetworkTimeSettings {
  static constexpr double kDefaultTimeoutSeconds = 3.0;
  static constexpr const char* kUrlVariable = "KR_NETWORK_TIME_URL";
  static constexpr const char* kTimeoutVariable = "KR_NETWORK_TIME_TIMEOUT";  // seconds

  std::string url;
  double timeoutSeconds = kDefaultTimeoutSeconds;

  // The settings the game starts with: from the environment variables above when they are set.
  static NetworkTimeSettings FromEnvironment();
};

// The game clock that every timed rule reads: a base instant fixed once at start-up (the local time at which the
// app started, from the network's date when it can be had, else from the device) plus the real time the app has
// run since, so that changing the device clock while the game runs changes nothing. The state is static; the
// game root owns the one instance.
class TimeSystem {
 public:
  // The local instant of app start; zero until FetchNetworkTime has finished.
  static engine::DateTime standardTime;
  // The base unchanged: despite its name it is local time.
  static engine::DateTime TimeUTC() { return standardTime; }

  static void SetNetworkTimeSettings(NetworkTimeSettings settings);
  static const NetworkTimeSettings& GetNetworkTimeSettings();
  // Where the developer time offset (the root's editorTime, whole seconds) is read; unset reads 0.
  static void SetEditorTimeSource(std::function<int()> source);

  // Asks the network-time address for its date and sets the base from it, or from the device clock when that
  // fails in any way; then calls onLoad. Never fails, never retries. Resumes on later frames while it waits.
  engine::Routine FetchNetworkTime(std::function<void()> onLoad = {});

  // The base plus the time since start-up plus the developer offset. Before the first fetch (tools and tests
  // that run without the start-up) it reads the device's local time plus the offset.
  static engine::DateTime GetCurTime();

  // countTime at once, then one second less each second, completing at the first value not above 0 (which is
  // not emitted). On the scaled frame clock.
  static engine::Observable<float> CreateCountDownObservable(float countTime);

  // Reads a date-time text in the en-US forms the design data uses ("1/5/2026 9:00:00 AM" and its kin, listed
  // in the .cpp); anything else gives the zero date-time.
  static engine::DateTime GetConvertUSTimeFromString(std::string_view strTime);

 private:
  static void SetBaseFromResponse(const engine::WebResponse& response);
  static void SetBaseFromDevice();
  // Real time since the engine started, in ticks (a float sum would lose resolution within a day of play).
  static int64_t SinceStartupTicks();
};

}  // namespace Kestrune
