/*
 * Works out the folders for player files and shipped data, each from an override first, then the
 * environment, then a default. Both results are made absolute. Only the persistent folder is
 * created and cached, with the cache keyed on the inputs that decide it, so a changed override or
 * variable takes effect at the next call.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::filesystem::path& PersistentOverride() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path& DataOverride() {
  static std::filesystem::path path;
  return path;
}

// Unset and empty variables both give an empty path, which callers take as a cue to try the next
// source.
std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// Makes the path absolute against the working folder and folds "." and ".." by text alone, without
// resolving links. On an error the path comes back unchanged.
std::filesystem::path Absolute(const std::filesystem::path& p) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(p, ec);
  return ec ? p : abs.lexically_normal();
}

}  // namespace

std::filesystem::path Paths::PersistentDataPath() { return PersistentDataFolder(); }

const std::filesystem::path& Paths::PersistentDataFolder() {
  // Stores ask for this on every use (a save asks several times): the inputs are compared where they stand, and
  // the answer is worked out (and the folder made) only when one changed.
  static std::string lastOverride, lastDir, lastXdg, lastHome;
  static std::filesystem::path lastPath, failedPath;
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  const char* dir = env("KR_PERSISTENT_DIR");
  const char* xdg = env("XDG_DATA_HOME");
  const char* home = env("HOME");
  // An empty lastPath means no folder has been made yet, so matching inputs alone are not enough.
  if (!lastPath.empty() && lastOverride == PersistentOverride().native() && lastDir == dir && lastXdg == xdg &&
      lastHome == home)
    return lastPath;

  std::filesystem::path path = PersistentOverride();
  if (path.empty()) path = FromEnvironment("KR_PERSISTENT_DIR");
  if (path.empty()) {
    std::filesystem::path base = FromEnvironment("XDG_DATA_HOME");
    if (base.empty()) {
      std::filesystem::path homePath = FromEnvironment("HOME");
      // With no HOME either, the folder goes under the working folder.
      base = homePath.empty() ? std::filesystem::path(".") : homePath / ".local" / "share";
    }
    path = base / "magic_academy";
  }
  path = Absolute(path);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    Log::Warning("Paths: cannot make the persistent data folder {}: {}", path.string(), ec.message());
    // Kept apart from lastPath, and the remembered inputs stay untouched, so a failed folder never
    // counts as the cached answer and the next call with these inputs tries again.
    failedPath = std::move(path);
    return failedPath;  // try again next time
  }
  // Recorded only once the folder exists, so the early return above hands out a folder that was
  // made successfully.
  lastOverride = PersistentOverride().native();
  lastDir = dir;
  lastXdg = xdg;
  lastHome = home;
  lastPath = std::move(path);
  return lastPath;
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) { PersistentOverride() = path; }

std::filesystem::path Paths::DataPath() {
  std::filesystem::path path = DataOverride();
  if (path.empty()) path = FromEnvironment("KR_DATA_DIR");
  if (path.empty()) path = "data";
  return Absolute(path);
}

void Paths::SetDataPath(const std::filesystem::path& path) { DataOverride() = path; }

}  // namespace engine
