#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The key-value preferences of the game: ints, floats and strings under string keys, kept in one file in the
// persistent data folder ("preferences.txt"). Changes stay in memory until Save, which writes the whole file
// crash-safely (AtomicFile): after a crash the file holds the last saved state, whole. Each key holds one type;
// reading it as another type gives the default. Main thread only.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.txt";

  // Reads the file now; a missing file is an empty store, an unreadable one too (with a warning).
  explicit PreferenceStore(std::filesystem::path file);

  // The store of the current persistent data folder. When that folder changes (a flag, or a test's
  // environment), the next call opens the new folder's file, saving unsaved changes of the old one first.
  static PreferenceStore& Default();
  // Saves the default store's unsaved changes, when it was opened at all (at quit).
  static void SaveDefaultIfOpen();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // The same text without a copy, for a read on a path that must not allocate. It stays valid until the key is
  // set, deleted or the store reopened.
  std::string_view GetStringView(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file when something changed since the last save; false (and an error in the log) when the write
  // failed, in which case the changes stay unsaved.
  bool Save();
  bool HasUnsavedChanges() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  void Put(std::string_view key, Value value);

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
