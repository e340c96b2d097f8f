/*
 * Keeps typed preferences in a sorted map, loaded from a text file when the store is built and
 * written back whole by Save. Changes go through Put or the delete methods, which set a dirty flag
 * only when something really changed, and Save does nothing while that flag is clear. One shared
 * store follows the persistent data folder and is replaced when the folder moves.
 */
#include "engine/platform/PreferenceStore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/KeyValueText.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "kr-preferences 1";

bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol leaves end at the first character it did not use, so "12x" is refused. A value beyond
  // long sets errno, and the range test catches one such as 3000000000 that fits a 64-bit long but
  // not an int.
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (*end != '\0') return false;
  out = v;
  return true;
}

std::string FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.9g", static_cast<double>(v));  // nine digits bring a float back exactly
  return buf;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

namespace {
std::unique_ptr<PreferenceStore>& DefaultStore() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

// Goes to the holder directly, not through Default(), which would open a store just to save it.
void PreferenceStore::SaveDefaultIfOpen() {
  auto& store = DefaultStore();
  if (store && store->HasUnsavedChanges()) store->Save();
}

// The reference lasts only until a call that finds another folder, since that call destroys the
// old store.
PreferenceStore& PreferenceStore::Default() {
  auto& store = DefaultStore();
  // The folder the open store's file lies in: asked for at every save, so compared before any path is made.
  static std::string openFolder;
  const std::filesystem::path& folder = Paths::PersistentDataFolder();
  if (!store || openFolder != folder.native()) {
    // Must come before the replacement below, which discards the old store's values.
    if (store && store->HasUnsavedChanges()) store->Save();
    store = std::make_unique<PreferenceStore>(folder / kFileName);
    openFolder = folder.native();
  }
  return *store;
}

void PreferenceStore::Load() {
  values_.clear();
  dirty_ = false;
  std::error_code ec;
  // With an error code given, exists reports a failed check as false, so that case also starts
  // empty, without a warning.
  if (!std::filesystem::exists(file_, ec)) return;
  auto text = AtomicFile::Read(file_);
  int bad = 0;
  auto lines = text ? detail::DecodeKeyValues(kHeader, *text, &bad) : std::nullopt;
  if (!lines) {
    Log::Warning("Preferences: {} is not a preference file; starting empty", file_.string());
    return;
  }
  for (auto& line : *lines) {
    int i = 0;
    float f = 0;
    // A number that does not parse falls through to the last branch and counts as bad. When a key
    // appears twice, the later line wins. Values go straight into the map, not through Put, so
    // loading leaves the store clean.
    if (line.type == 'i' && ParseInt(line.value, i)) values_[line.key] = i;
    else if (line.type == 'f' && ParseFloat(line.value, f)) values_[line.key] = f;
    else if (line.type == 's') values_[line.key] = line.value;
    else ++bad;
  }
  if (bad > 0) Log::Warning("Preferences: skipped {} unreadable entries in {}", bad, file_.string());
}

bool PreferenceStore::Save() {
  if (!dirty_) return true;
  std::vector<detail::KeyValueLine> lines;
  lines.reserve(values_.size());
  // The map is ordered by key, so the same contents always give the same file text.
  for (const auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value)) lines.push_back({'i', key, std::to_string(*i)});
    else if (auto* f = std::get_if<float>(&value)) lines.push_back({'f', key, FloatText(*f)});
    else lines.push_back({'s', key, std::get<std::string>(value)});
  }
  std::string error;
  if (!AtomicFile::Write(file_, detail::EncodeKeyValues(kHeader, lines), 0644, &error)) {
    Log::Error("Preferences: could not save: {}", error);
    return false;
  }
  // Cleared only after a successful write, so a failed Save can be tried again.
  dirty_ = false;
  return true;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the key holds another type: an int stored as 1 is not converted for
  // GetFloat, which returns its default.
  auto* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

// When the default is returned, the view refers to the caller's own text, which must outlive it.
std::string_view PreferenceStore::GetStringView(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? std::string_view(*v) : defaultValue;
}

void PreferenceStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Variants compare type as well as value, so replacing int 1 with float 1 counts as a change,
    // while setting the same int again does not cause a write.
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Put(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  // Clearing an empty store changes nothing, so it is not marked for saving.
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

}  // namespace engine
