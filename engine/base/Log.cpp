/*
 * Prints each message to stderr if the console settings let it through, then hands it to the
 * subscribers: directly on the main thread, otherwise through MainThreadDispatcher, where it waits
 * for the next Drain. One mutex guards the handler list and the console settings; handlers run
 * after it is released.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Dispatcher.h"
#include "engine/base/KeptPerDepth.h"

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  // Shared, so that a delivery's copy of the list keeps a handler unsubscribed meanwhile alive.
  std::vector<std::pair<int, std::shared_ptr<Log::Handler>>> handlers;
  // The list as each delivery took it, by nesting depth (a handler may log), in storage kept between lines:
  // a copy of the handlers' functions per line allocated on every line. Main thread only.
  KeptPerDepth<std::vector<std::shared_ptr<Log::Handler>>> deliveries;
  int nextId = 1;
  LogType consoleLevel = LogType::Info;
  bool consoleEnabled = true;
  // Until SetMainThread is called, the thread that first touches the log counts as the main one.
  std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<spdlog::logger> console;
};

LogState& State() {
  static LogState state;
  return state;
}

// Builds the logger on the first printed line. Write calls this with the mutex held, so two
// threads cannot both create it.
spdlog::logger& Console(LogState& s) {
  if (!s.console) {
    s.console = std::make_shared<spdlog::logger>("engine", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    s.console->set_pattern("[%l] %v");
    // The logger itself lets everything through; Write has already applied the console level.
    s.console->set_level(spdlog::level::trace);
  }
  return *s.console;
}

// Error, Assert and Exception share the top rank, so a console level of Exception still prints
// errors (2 >= 2).
int Rank(LogType t) {
  switch (t) {
    case LogType::Info: return 0;
    case LogType::Warning: return 1;
    default: return 2;
  }
}

void Deliver(LogType type, const std::string& message) {
  auto& s = State();
  auto handlers = s.deliveries.Take();
  {
    // The lock covers only the copying. std::mutex is not recursive, so a handler that logs or
    // unsubscribes would deadlock if it ran under it. A handler removed during the walk still gets
    // this message.
    std::lock_guard lock(s.mutex);
    for (const auto& [id, handler] : s.handlers) handlers->push_back(handler);
  }
  for (const auto& handler : *handlers) (*handler)(type, message);
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Info: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Exception: return "exception";
  }
  return "info";
}

void Log::Write(LogType type, std::string message) {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && Rank(type) >= Rank(s.consoleLevel)) {
      auto level = type == LogType::Info ? spdlog::level::info
                   : type == LogType::Warning ? spdlog::level::warn
                   : type == LogType::Error   ? spdlog::level::err
                                              : spdlog::level::critical;
      // Both types print at spdlog's critical level, so the name in front is what tells them
      // apart.
      if (type == LogType::Assert || type == LogType::Exception) {
        Console(s).log(level, "{}: {}", LogTypeName(type), message);
      } else {
        Console(s).log(level, "{}", message);
      }
    }
  }
  if (std::this_thread::get_id() == s.mainThread) {
    Deliver(type, message);
  } else {
    // The closure owns the message, because it runs after Write has returned.
    MainThreadDispatcher::Post([type, message = std::move(message)] { Deliver(type, message); });
  }
}

int Log::Subscribe(Handler handler) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.handlers.emplace_back(id, std::make_shared<Log::Handler>(std::move(handler)));
  return id;
}

// An id that is not in the list removes nothing.
void Log::Unsubscribe(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.handlers, [id](const auto& h) { return h.first == id; });
}

void Log::SetConsoleLevel(LogType minimum) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = minimum;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

// Matching is exact and case-sensitive. For "off" and for unknown text, level keeps the caller's
// value.
bool Log::ParseLevel(std::string_view text, LogType& level, bool& off) {
  off = false;
  if (text == "info") level = LogType::Info;
  else if (text == "warning") level = LogType::Warning;
  else if (text == "error") level = LogType::Error;
  else if (text == "assert") level = LogType::Assert;
  else if (text == "exception") level = LogType::Exception;
  else if (text == "off") off = true;
  else return false;
  return true;
}

void Log::SetMainThread() {
  std::lock_guard lock(State().mutex);
  State().mainThread = std::this_thread::get_id();
}

}  // namespace engine
