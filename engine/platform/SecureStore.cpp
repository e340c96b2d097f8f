/*
 * Keeps named secrets in a map and mirrors that map in one owner-only text file. The constructor
 * loads the file, and lookups are then answered from memory alone. A change runs the other way: it
 * is made on a copy of the map, the whole copy is written out, and it replaces the map once the
 * write has succeeded, so memory never runs ahead of the file.
 */
#include "engine/platform/SecureStore.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/KeyValueText.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {
constexpr std::string_view kHeader = "kr-secure 1";
constexpr unsigned kOwnerOnly = 0600;
}  // namespace

SecureStore::SecureStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

SecureStore& SecureStore::Default() {
  static std::unique_ptr<SecureStore> store;
  std::filesystem::path file = Paths::PersistentDataPath() / kFileName;
  // A changed data folder destroys the old store here, so a reference from an earlier call must
  // not be kept across such a change.
  if (!store || store->file() != file) store = std::make_unique<SecureStore>(file);
  return *store;
}

void SecureStore::Load() {
  entries_.clear();
  struct stat info {};
  if (::stat(file_.c_str(), &info) != 0) return;
  // The mask picks the group and other bits: 0644 & 077 is 044 and gets narrowed, 0600 gives 0 and
  // passes.
  if ((info.st_mode & 077) != 0) {
    Log::Warning("SecureStore: {} was readable by others; narrowing it to its owner", file_.string());
    ::chmod(file_.c_str(), kOwnerOnly);
  }
  auto text = AtomicFile::Read(file_);
  auto lines = text ? detail::DecodeKeyValues(kHeader, *text) : std::nullopt;
  if (!lines) {
    Log::Warning("SecureStore: {} could not be read; starting empty", file_.string());
    return;
  }
  // Write tags its lines 's'; lines of another type are skipped. When a name occurs twice, the
  // later line wins.
  for (auto& line : *lines)
    if (line.type == 's') entries_[line.key] = std::move(line.value);
}

bool SecureStore::Write(const std::map<std::string, std::string, std::less<>>& entries) {
  std::vector<detail::KeyValueLine> lines;
  lines.reserve(entries.size());
  for (const auto& [name, value] : entries) lines.push_back({'s', name, value});
  std::string error;
  if (!AtomicFile::Write(file_, detail::EncodeKeyValues(kHeader, lines), kOwnerOnly, &error)) {
    Log::Error("SecureStore: could not write {}: {}", file_.string(), error);
    return false;
  }
  return true;
}

std::optional<std::string> SecureStore::Get(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool SecureStore::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

bool SecureStore::Set(std::string_view name, std::string_view secret) {
  auto next = entries_;
  next[std::string(name)] = std::string(secret);
  if (!Write(next)) return false;
  entries_ = std::move(next);
  return true;
}

bool SecureStore::Delete(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return true;
  auto next = entries_;
  next.erase(std::string(name));
  if (!Write(next)) return false;
  entries_ = std::move(next);
  return true;
}

}  // namespace engine
