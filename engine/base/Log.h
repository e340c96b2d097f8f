#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Info, Warning, Error, Assert, Exception };

const char* LogTypeName(LogType type);

// The engine's log stream. Subscribers receive every message in order on the main thread; a message logged on
// another thread is handed to the main thread by the dispatcher. Messages also go to stderr at or above the
// console level.
class Log {
 public:
  using Handler = std::function<void(LogType, const std::string&)>;

  static void Write(LogType type, std::string message);
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogType::Info, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogType::Warning, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogType::Error, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Assert(fmt::format_string<A...> f, A&&... a) { Write(LogType::Assert, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Exception(fmt::format_string<A...> f, A&&... a) { Write(LogType::Exception, fmt::format(f, std::forward<A>(a)...)); }

  // Returns an id for Unsubscribe. Handlers added or removed inside a delivery take effect from the next message.
  static int Subscribe(Handler handler);
  static void Unsubscribe(int id);

  // Messages below this level are not printed to stderr (they still reach subscribers).
  static void SetConsoleLevel(LogType minimum);
  static void SetConsoleEnabled(bool enabled);
  // Parses "info", "warning", "error", "assert", "exception", "off"; false on anything else.
  static bool ParseLevel(std::string_view text, LogType& level, bool& off);

  // The thread that delivers to subscribers; set by the engine at start.
  static void SetMainThread();
};

}  // namespace engine
