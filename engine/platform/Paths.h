#pragma once

#include <filesystem>

namespace engine {

// Where the game's files live. Main thread only.
class Paths {
 public:
  // The player's own files (save file, preferences, secure store). In order: the folder set by
  // SetPersistentDataPath (the executable's flag), the environment variable KR_PERSISTENT_DIR (so each test
  // can have its own), then $XDG_DATA_HOME/magic_academy, then ~/.local/share/magic_academy. The folder is made
  // when missing; the path is absolute.
  static std::filesystem::path PersistentDataPath();
  // The same folder without a copy, for callers on every save: valid until the next call.
  static const std::filesystem::path& PersistentDataFolder();
  // An empty path goes back to the environment.
  static void SetPersistentDataPath(const std::filesystem::path& path);

  // The data shipped with the game (tables, templates, scenes, art): the folder set by SetDataPath, else the
  // environment variable KR_DATA_DIR, else "data" in the working folder. Absolute; never created.
  static std::filesystem::path DataPath();
  static void SetDataPath(const std::filesystem::path& path);
};

}  // namespace engine
