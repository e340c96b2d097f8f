/*
 * Turns the command line into an AppOptions and builds the help text, both from one table of
 * flags. ParseAppOptions looks each argument up with FindFlag, settles its value and calls the
 * row's `apply`, which checks the value where needed and stores it. CheckTogether then tests the
 * rules that involve several flags. Errors travel as text, and an empty string means success, so a
 * new `apply` has to return an empty one when it accepts its value.
 */
#include "app/AppOptions.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "engine/assets/AssetStore.h"

#if KR_TEST_SERVER
#include "testserver/KrUpgradePolicy.h"
#endif

namespace Kestrune {

namespace {

struct Flag {
  const char* name;
  const char* argument;  // null for a flag without a value
  const char* help;
  // Applies the flag; returns an error line, or empty.
  std::function<std::string(AppOptions&, const std::string& value)> apply;
};

// The whole text has to be a number within the range: "12x" fails because parsing stops at the x.
// `out` is written only on success.
bool ParseInt(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old value would count as a failure.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

// Every flag of the program, in the order --help lists them.
const std::vector<Flag>& Flags() {
  // Built once, on the first call, and not changed afterwards, so the pointers FindFlag hands out
  // stay valid.
  static const std::vector<Flag> flags = {
      {"--help", nullptr, "print this help and exit",
       [](AppOptions& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
      {"--headless", nullptr, "run without a window (the default when there is no display)",
       [](AppOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
       }},
      {"--window", nullptr, "run in a window (the default when DISPLAY or WAYLAND_DISPLAY is set)",
       [](AppOptions& o, const std::string&) {
         o.window = true;
         return std::string();
       }},
      {"--seconds", "N",
       "run for N simulated seconds at 60 frames a second, then quit (default 3 headless; in a window or with "
       "the test server, until asked to quit)",
       [](AppOptions& o, const std::string& v) {
         char* end = nullptr;
         const double s = std::strtod(v.c_str(), &end);
         // strtod accepts "nan" and "inf": the negated comparison turns away the first, the upper
         // limit the second. An empty text needs its own test, because `end` then already points
         // at the terminator.
         if (v.empty() || *end != '\0' || !(s >= 0) || s > 1e7)
           return "--seconds needs a number of seconds, got '" + v + "'";
         o.seconds = s;
         return std::string();
       }},
      {"--data", "DIR", "the folder of the game's data (default: KR_DATA_DIR, else ./data)",
       [](AppOptions& o, const std::string& v) {
         // Reached with an empty value by "--data=" or by an empty argument after "--data".
         if (v.empty()) return std::string("--data needs a folder");
         o.dataFolder = v;
         return std::string();
       }},
      {"--persistent", "DIR",
       "the folder of the player's own files, such as the save (default: KR_PERSISTENT_DIR, else "
       "$XDG_DATA_HOME/magic_academy, else ~/.local/share/magic_academy)",
       [](AppOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--persistent needs a folder");
         o.persistentFolder = v;
         return std::string();
       }},
      {"--screenshot", "PATH", "when the run ends, write a PNG picture of the last frame to PATH",
       [](AppOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--screenshot needs a file path");
         o.screenshot = v;
         return std::string();
       }},
      {"--log-level", "LEVEL", "print log lines from LEVEL up: info, warning, error, assert, exception or off",
       [](AppOptions& o, const std::string& v) {
         engine::LogType level = engine::LogType::Info;
         bool off = false;
         if (!engine::Log::ParseLevel(v, level, off)) return "unknown log level '" + v + "'";
         // Written for both outcomes, so a later "--log-level info" takes back an earlier "off".
         // With "off", logLevel keeps its value.
         o.logOff = off;
         if (!off) o.logLevel = level;
         return std::string();
       }},
      {"--test-server", nullptr,
       "start the test-automation server (WebSocket, path /cmd); the token drivers must send as "
       "\"Authorization: Bearer <token>\" comes from the environment variable KR_TEST_SERVER_TOKEN",
       [](AppOptions& o, const std::string&) {
         o.testServer = true;
         return std::string();
       }},
      {"--test-server-host", "ADDRESS", "the loopback address it listens on: 127.0.0.1 (default) or ::1",
       [](AppOptions& o, const std::string& v) {
         o.testServerHost = v;
         return std::string();
       }},
      {"--test-server-port", "PORT", "the port it listens on (default 12021; 0 picks a free one)",
       [](AppOptions& o, const std::string& v) {
         long port = 0;
         if (!ParseInt(v, 0, 65535, port)) return "--test-server-port needs a port from 0 to 65535, got '" + v + "'";
         o.testServerPort = static_cast<int>(port);
         return std::string();
       }},
      {"--test-server-port-file", "PATH", "write the port it listens on to PATH once it listens",
       [](AppOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--test-server-port-file needs a path");
         o.testServerPortFile = v;
         return std::string();
       }},
      {"--window-size", "WxH",
       "the size the window opens with (default 540x960); the picture keeps the phone's shape inside it",
       [](AppOptions& o, const std::string& v) {
         const size_t x = v.find('x');
         long w = 0, h = 0;
         // Split at the first x, so in "540x960x2" the height part is "960x2", which ParseInt
         // rejects.
         if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 16384, w) || !ParseInt(v.substr(x + 1), 64, 16384, h))
           return "--window-size needs a size like 540x960 (64 to 16384 each), got '" + v + "'";
         o.windowWidth = static_cast<int>(w);
         o.windowHeight = static_cast<int>(h);
         return std::string();
       }},
      {"--list-types", nullptr,
       "when the run ends, print every type the game knows by name, one a line after \"Types:\"",
       [](AppOptions& o, const std::string&) {
         o.listTypes = true;
         return std::string();
       }},
      {"--scene", "KEY",
       "load the scene KEY (the file <data folder>/KEY.json) in place of the game, for test fixtures",
       [](AppOptions& o, const std::string& v) {
         if (!engine::AssetStore::IsValidKey(v)) return "--scene needs a scene key (like Scenes/Fixture), got '" + v + "'";
         o.scene = v;
         return std::string();
       }},
  };
  return flags;
}

const Flag* FindFlag(const std::string& name) {
  for (const Flag& f : Flags())
    if (name == f.name) return &f;
  // Relies on --help being the first row of the table.
  if (name == "-h") return &Flags().front();
  return nullptr;
}

// Checks between flags, once all are read.
std::string CheckTogether(const AppOptions& o) {
  if (o.headless && o.window) return "--headless and --window cannot go together";
  // Runs after all arguments are read, so "--test-server-port 0" may stand before "--test-server".
  const bool serverDetail = o.testServerHost || o.testServerPort || !o.testServerPortFile.empty();
  if (serverDetail && !o.testServer) return "the --test-server-* flags need --test-server";
#if KR_TEST_SERVER
  // KrUpgradePolicy is included only in builds with the test server, so this check has to stay
  // inside the #if.
  if (o.testServerHost && !KrUpgradePolicy::IsLoopbackHost(*o.testServerHost)) {
    return "--test-server-host must be a loopback address (127.0.0.1 or ::1), got '" + *o.testServerHost + "'";
  }
#else
  if (o.testServer) return "--test-server is not available: this build has no test-automation server";
#endif
  return {};
}

}  // namespace

// Stops at the first error and leaves the options read up to then in the result, so `error` has to
// be looked at first. A repeated flag overwrites its value: "--seconds 5 --seconds 9" gives 9.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args) {
  AppOptionsResult result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Split at the first '=' only: "--data=a=b" gives the value "a=b". Without '=' `value` stays
    // unset, unlike "--data=", whose value is empty and which does not take the next argument.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = FindFlag(name);
    if (!flag) {
      result.error = "unknown option '" + args[i] + "' (see --help)";
      return result;
    }
    if (flag->argument && !value) {
      if (i + 1 >= args.size()) {
        result.error = std::string(flag->name) + " needs a value (" + flag->argument + ")";
        return result;
      }
      // The next argument is taken as it stands, even if it begins with "--"; the increment keeps
      // the loop from reading it again as a flag.
      value = args[++i];
    } else if (!flag->argument && value) {
      result.error = std::string(flag->name) + " takes no value";
      return result;
    }
    if (std::string error = flag->apply(result.options, value.value_or("")); !error.empty()) {
      result.error = std::move(error);
      return result;
    }
  }
  // Conflicts between flags do not matter when help is asked for, so "--help --headless --window"
  // gives no error.
  if (!result.options.help) result.error = CheckTogether(result.options);
  return result;
}

std::string AppUsage() {
  std::ostringstream out;
  out << "usage: magic_academy [options]\n\noptions:\n";
  for (const Flag& f : Flags()) {
    std::string left = std::string("  ") + f.name + (f.argument ? std::string(" ") + f.argument : std::string());
    // The help text starts after 32 characters. "  --test-server-port-file PATH" has 30 and gets
    // two spaces; a left part of 32 or more would push its help to the next line.
    if (left.size() < 32) left.resize(32, ' ');
    else left += "\n" + std::string(32, ' ');
    // Word-wrapped to stay within 100 columns.
    std::istringstream words(f.help);
    std::string word;
    size_t column = 32;
    bool first = true;
    while (words >> word) {
      // The 1 is the space before the word: at column 95 a word of 4 letters ends at 100 and
      // stays, one of 5 wraps. A wrapped word gets no space in front.
      if (!first && column + 1 + word.size() > 100) {
        left += "\n" + std::string(32, ' ');
        column = 32;
      } else if (!first) {
        left += ' ';
        ++column;
      }
      left += word;
      column += word.size();
      first = false;
    }
    out << left << "\n";
  }
  out << "\nSIGTERM and SIGINT quit the game cleanly (exit status 0). SIGUSR1 pauses the game and SIGUSR2 resumes\n"
         "it, as minimising and restoring a window do.\n";
  return out.str();
}

}  // namespace Kestrune
