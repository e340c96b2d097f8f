#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Named secrets (sign-in tokens and the like) in one file of the persistent data folder ("secure_store.txt")
// that only its owner may read or write (mode 0600; a file found with wider permissions is narrowed on load).
// Every change is written at once, crash-safely. Values never reach the log: messages name the entry at most.
// Main thread only.
//
// The file keeps the values as they are; on a phone the platform's key store is where they belong.
class SecureStore {
 public:
  static constexpr const char* kFileName = "secure_store.txt";

  explicit SecureStore(std::filesystem::path file);
  // The store of the current persistent data folder (follows changes of the folder, like the preferences).
  static SecureStore& Default();

  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  // False when the file could not be written (the entry is then unchanged in memory too).
  bool Set(std::string_view name, std::string_view secret);
  // True when the entry is gone afterwards (also when there was none).
  bool Delete(std::string_view name);
  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  bool Write(const std::map<std::string, std::string, std::less<>>& entries);

  std::filesystem::path file_;
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace engine
