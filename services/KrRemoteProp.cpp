/*
 * Writes remote values over the rows of the Define table, so code that reads a row gets the remote
 * number. FetchRemote is the path: dependency check, defaults taken from the rows, fetch,
 * activation, then ApplyToDefine; a failed check or fetch ends it early with the rows untouched.
 * The local service keeps defaults, the last fetch and the active values apart: lookups try the
 * active values before the defaults, and fetched ones count only after Activate.
 */
#include "services/KrRemoteProp.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"

namespace Kestrune {

// ---- The local stand-in

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(const std::string&)> done) {
  engine::MainThreadDispatcher::Post([done = std::move(done), status = dependencyStatus] { done(status); });
}

void LocalRemoteConfig::SetDefaults(std::vector<std::pair<std::string, int64_t>> defaults,
                                    std::function<void(bool)> done) {
  defaults_ = std::move(defaults);
  PostAnswer(StandInAnswer::Success, std::move(done));
}

void LocalRemoteConfig::Fetch(std::function<void(bool)> done) {
  // The old result is dropped first, so after a failed fetch Activate has nothing to copy and the
  // earlier active values stay.
  fetched_.clear();
  fetchedOk_ = false;
  if (fetchAnswer == StandInAnswer::Success) {
    const std::filesystem::path file = engine::Paths::PersistentDataPath() / kOverridesFile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      std::ifstream in(file);
      // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
      // object either, so one test catches both cases.
      nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
      if (!json.is_object()) {
        engine::Log::Warning("RemoteConfig: \"{}\" is not a JSON object; nothing fetched", file.string());
        PostAnswer(StandInAnswer::Failure, std::move(done));
        return;
      }
      for (const auto& [key, value] : json.items()) {
        Value v;
        // Only a JSON integer gets a number: 20 gives integer 20 and text "20", while "20" in
        // quotes, 1.5 or true give text alone, and GetInt64 then answers none.
        if (value.is_number_integer()) {
          v.integer = value.get<int64_t>();
          v.text = std::to_string(*v.integer);
        } else if (value.is_string()) {
          v.text = value.get<std::string>();
        } else {
          v.text = value.dump();
        }
        fetched_.emplace_back(key, std::move(v));
      }
    }
    // Set even when there is no file: the next Activate then copies an empty list and the defaults
    // show through again.
    fetchedOk_ = true;
  }
  PostAnswer(fetchAnswer, std::move(done));
}

void LocalRemoteConfig::Activate(std::function<void(bool)> done) {
  if (fetchedOk_) active_ = fetched_;
  PostAnswer(activateAnswer, std::move(done));
}

// Defaults come first, then the active keys that no default has: defaults a, b and active b, c
// give a, b, c.
std::vector<std::string> LocalRemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : defaults_) keys.push_back(key);
  for (const auto& [key, value] : active_) {
    bool known = false;
    for (const auto& [k, v] : defaults_) known = known || k == key;
    if (!known) keys.push_back(key);
  }
  return keys;
}

// An active value hides the default even when it is not an integer: with default 5 and remote text
// "abc" the answer is none, not 5.
std::optional<int64_t> LocalRemoteConfig::GetInt64(const std::string& key) const {
  for (const auto& [k, v] : active_)
    if (k == key) return v.integer;
  for (const auto& [k, v] : defaults_)
    if (k == key) return v;
  return std::nullopt;
}

std::pair<std::string, std::string> LocalRemoteConfig::GetString(const std::string& key) const {
  for (const auto& [k, v] : active_)
    if (k == key) return {v.text, "remote"};
  for (const auto& [k, v] : defaults_)
    if (k == key) return {std::to_string(v), "default"};
  return {std::string(), "static"};
}

// ---- The facade

std::shared_ptr<IRemoteConfigService>& KrRemoteProp::Service() {
  static std::shared_ptr<IRemoteConfigService> service = std::make_shared<LocalRemoteConfig>();
  return service;
}

LocalRemoteConfig* KrRemoteProp::LocalService() { return dynamic_cast<LocalRemoteConfig*>(Service().get()); }

const std::vector<std::string>& KrRemoteProp::getRemoteKeys() {
  static const std::vector<std::string> remoteKeys;
  return remoteKeys;
}

bool KrRemoteProp::isRemoteConfig(const std::string& key) {
  for (const auto& k : getRemoteKeys())
    if (k == key) return true;
  return false;
}

std::pair<std::string, std::string> KrRemoteProp::GetRemoteString(const std::string& key) {
  auto& service = Service();
  return service ? service->GetString(key) : std::pair<std::string, std::string>{std::string(), "static"};
}

// A key without a row is skipped, and a key that has only its default gets that default written.
// Larger numbers are cut to 32 bits: 4294967297 is stored as 1, while -1 stays -1.
void KrRemoteProp::ApplyToDefine(Tables& tables, const IRemoteConfigService& service) {
  Define* define = tables.GetTable<Define>();
  if (!define) return;
  for (const std::string& key : service.Keys()) {
    DefineData* row = define->GetData(key);
    if (!row) continue;
    const std::optional<int64_t> value = service.GetInt64(key);
    if (!value) {
      engine::Log::Warning("RemoteConfig: the value of \"{}\" is not an integer; its Define row keeps {}", key,
                           row->value());
      continue;
    }
    // The low 32 bits, as the service's integers are written over 32-bit rows.
    row->set_value(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*value))));
  }
}

namespace {

// One step's answer, or its time-out.
struct StepState {
  bool done = false;
  bool ok = false;
  std::string status;
};

}  // namespace

// Each step's state is shared with its callback, so an answer that comes after the routine has
// moved on or ended still writes to live memory. The routine also holds the service itself, so
// replacing Service() midway does not destroy it.
engine::Routine KrRemoteProp::FetchRemote() {
  std::shared_ptr<IRemoteConfigService> service = Service();
  Tables* tables = Tables::Instance();
  if (!service || !tables) co_return;

  // 1. The dependency check.
  auto check = std::make_shared<StepState>();
  // Here ok means that an answer came, whatever it says; the status text is stored before
  // answered(true), so it is there when the wait ends.
  auto answered = GuardCall("RemoteConfig", "CheckAndFixDependencies", [check](bool ok) {
    check->ok = ok;
    check->done = true;
  });
  service->CheckAndFixDependencies([check, answered](const std::string& status) {
    check->status = status;
    answered(true);
  });
  auto checked = engine::WaitUntil([check] { return check->done; });
  co_await checked;
  // 2. Not available: the design values stand.
  if (!check->ok) co_return;
  dependencyStatus = check->status;
  if (check->status != "available") co_return;

  // 3. The defaults: every Define row by its own value.
  std::vector<std::pair<std::string, int64_t>> defaults;
  // Must run before ApplyToDefine changes these rows, or the defaults would be remote values and
  // no longer the design ones.
  if (const Define* define = tables->GetTable<Define>())
    for (const auto& row : define->DataList()) defaults.emplace_back(row->index(), row->value());
  auto defaulted = std::make_shared<StepState>();
  service->SetDefaults(std::move(defaults), GuardCall("RemoteConfig", "SetDefaults", [defaulted](bool) {
                         defaulted->done = true;
                       }));
  auto defaultsSet = engine::WaitUntil([defaulted] { return defaulted->done; });
  co_await defaultsSet;

  // 4., 5. The fetch; a failed or silent one leaves the design values.
  auto fetched = std::make_shared<StepState>();
  service->Fetch(GuardCall("RemoteConfig", "Fetch", [fetched](bool ok) {
    fetched->ok = ok;
    fetched->done = true;
  }));
  auto fetchEnded = engine::WaitUntil([fetched] { return fetched->done; });
  co_await fetchEnded;
  if (!fetched->ok) co_return;

  // 6. Activation; whatever it reports, the values the service holds then go over the rows. One that never
  // answers leaves the design values.
  auto activated = std::make_shared<StepState>();
  auto answer = GuardCall("RemoteConfig", "Activate", [activated](bool answeredInTime) {
    activated->ok = answeredInTime;
    activated->done = true;
  });
  service->Activate([answer](bool) { answer(true); });
  auto activationEnded = engine::WaitUntil([activated] { return activated->done; });
  co_await activationEnded;
  if (!activated->ok) co_return;
  // Asked for again, because the tables may have been replaced or dropped during the waits.
  if (Tables* now = Tables::Instance()) ApplyToDefine(*now, *service);
}

}  // namespace Kestrune
