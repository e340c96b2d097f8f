#pragma once

// Small helpers shared by the engine's value, reactive and platform tests.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

// Records every log line while alive.
class LogCapture {
 public:
  LogCapture() {
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      lines_.emplace_back(type, message);
    });
  }
  ~LogCapture() { engine::Log::Unsubscribe(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int Count(engine::LogType type) const {
    int n = 0;
    for (auto& [t, m] : lines_) n += t == type;
    return n;
  }
  bool Contains(const std::string& part) const {
    for (auto& [t, m] : lines_)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  const std::vector<std::pair<engine::LogType, std::string>>& lines() const { return lines_; }

 private:
  int id_ = 0;
  std::vector<std::pair<engine::LogType, std::string>> lines_;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr_test_XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? std::filesystem::path(made) : std::filesystem::path();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
