#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace Kestrune {

// What the command line asked for. Flags are declared in one table (AppOptions.cpp); --help lists them all.
struct AppOptions {
  bool help = false;
  // A window, or none; with neither flag there is a window when a display is there (DISPLAY or
  // WAYLAND_DISPLAY is set).
  bool headless = false;
  bool window = false;
  // The run length in simulated seconds, at FrameRate frames a second; without it a headless run lasts
  // DefaultSeconds, and a run in a window or with the test server lasts until it is asked to quit.
  std::optional<double> seconds;
  // The data the game ships with (empty: KR_DATA_DIR, else ./data) and the player's own files (empty: the
  // default of engine::Paths).
  std::string dataFolder;
  std::string persistentFolder;
  // Where a PNG of the last frame goes when the run ends (empty: none).
  std::string screenshot;
  std::optional<engine::LogType> logLevel;
  bool logOff = false;

  bool testServer = false;
  std::optional<std::string> testServerHost;
  std::optional<int> testServerPort;
  std::string testServerPortFile;
  // Print the type registry's names at the end of the run (the shipping check reads them).
  bool listTypes = false;
  // A scene to load by key in place of the game (test fixtures).
  std::string scene;
  // The size a window opens with, in points: half a phone screen unless asked.
  int windowWidth = 540;
  int windowHeight = 960;

  static constexpr double DefaultSeconds = 3.0;
  static constexpr int FrameRate = 60;
};

// The environment variable that holds the test server's token (never a flag: command lines are visible to
// every user of the machine).
inline constexpr const char* TestServerTokenVariable = "KR_TEST_SERVER_TOKEN";

struct AppOptionsResult {
  AppOptions options;
  std::string error;  // one line, empty when the command line was good
};

// Reads the arguments after the program name. "--flag value" and "--flag=value" both work.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args);
// The --help text.
std::string AppUsage();

}  // namespace Kestrune
