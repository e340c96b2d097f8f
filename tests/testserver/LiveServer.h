#pragma once

// Helpers for tests that run the real server on loopback: frames stepped until something happens, within a
// time limit, and a scratch folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/testing/HeadlessHost.h"

namespace kr_test {

// Steps frames (and waits a little between them) until the condition holds; false after `seconds`.
inline bool Eventually(engine::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    host.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Keeps the log off the console while it lives; declared first in a fixture, it outlives the servers whose
// closing connections still log.
struct QuietConsole {
  QuietConsole() { engine::Log::SetConsoleEnabled(false); }
  ~QuietConsole() { engine::Log::SetConsoleEnabled(true); }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
};

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr_testserver_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace kr_test
