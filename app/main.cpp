// The game executable. Until the game's root exists it runs the engine with an empty scene.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/testing/HeadlessHost.h"

namespace {

void PrintUsage() {
  std::cout << "usage: magic_academy [--headless] [--seconds N] [--log-level LEVEL]\n";
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3.0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--headless") {
      // headless is the only mode until the renderer exists
    } else if (arg == "--seconds" && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (!end || *end != '\0' || !(seconds >= 0)) {
        std::cerr << "magic_academy: --seconds needs a number of seconds, got '" << argv[i] << "'\n";
        return 2;
      }
    } else if (arg == "--log-level" && i + 1 < argc) {
      engine::LogType level;
      bool off = false;
      if (!engine::Log::ParseLevel(argv[++i], level, off)) {
        std::cerr << "magic_academy: unknown log level '" << argv[i] << "'\n";
        return 2;
      }
      if (off) engine::Log::SetConsoleEnabled(false);
      else engine::Log::SetConsoleLevel(level);
    } else {
      std::cerr << "magic_academy: unknown option '" << arg << "' (see --help)\n";
      return 2;
    }
  }
  engine::HeadlessHost host(1.0 / 60.0);
  host.StepSeconds(seconds);
  engine::Log::Info("Ran {} frames headless ({} simulated seconds) in an empty scene", host.framesStepped(), seconds);
  return 0;
}
