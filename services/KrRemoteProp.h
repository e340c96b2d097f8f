#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "services/StandIn.h"

namespace Kestrune {

class Tables;

// The remote-configuration service.
class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  // Answers the cloud SDK's dependency status ("available" when all is well).
  virtual void CheckAndFixDependencies(std::function<void(const std::string& status)> done) = 0;
  virtual void SetDefaults(std::vector<std::pair<std::string, int64_t>> defaults, std::function<void(bool)> done) = 0;
  // `done(true)` when the last fetch succeeded.
  virtual void Fetch(std::function<void(bool)> done) = 0;
  virtual void Activate(std::function<void(bool)> done) = 0;
  // Every key it knows: the defaults and the fetched keys.
  virtual std::vector<std::string> Keys() const = 0;
  // The current value of a key as a 64-bit integer; none when it is not one (or unknown).
  virtual std::optional<int64_t> GetInt64(const std::string& key) const = 0;
  // The current value of a key as text, and where it came from ("remote", "default"; "static" when unknown).
  virtual std::pair<std::string, std::string> GetString(const std::string& key) const = 0;
};

// The local stand-in. Its remote values are the optional overrides file "remote_config.json" in the persistent
// folder (an object of key to 64-bit integer or text), read at each fetch; no file means no remote value. Its
// dependency status and the fetch's and activation's answers come from its script.
class LocalRemoteConfig final : public IRemoteConfigService, public std::enable_shared_from_this<LocalRemoteConfig> {
 public:
  static constexpr const char* kOverridesFile = "remote_config.json";

  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override;
  void SetDefaults(std::vector<std::pair<std::string, int64_t>> defaults, std::function<void(bool)> done) override;
  void Fetch(std::function<void(bool)> done) override;
  void Activate(std::function<void(bool)> done) override;
  std::vector<std::string> Keys() const override;
  std::optional<int64_t> GetInt64(const std::string& key) const override;
  std::pair<std::string, std::string> GetString(const std::string& key) const override;

  // The script: the dependency status, and how the fetch and the activation answer.
  std::string dependencyStatus = "available";
  StandInAnswer fetchAnswer = StandInAnswer::Success;
  StandInAnswer activateAnswer = StandInAnswer::Success;

 private:
  struct Value {
    std::optional<int64_t> integer;
    std::string text;
  };
  std::vector<std::pair<std::string, int64_t>> defaults_;
  std::vector<std::pair<std::string, Value>> fetched_;
  std::vector<std::pair<std::string, Value>> active_;
  bool fetchedOk_ = false;
};

// Remote configuration written over Define rows: every Define key is a remote key whose default is the row's own
// value. The root runs FetchRemote once a start, after the tables and before the save, and waits for it.
class KrRemoteProp {
 public:
  // The cloud SDK's dependency status: 7 (unavailable for another reason) until the check answers.
  static inline std::string dependencyStatus = "7";

  static engine::Routine FetchRemote();
  // The service's current text of a key and its source; the offerwall link service reads its country lists so.
  static std::pair<std::string, std::string> GetRemoteString(const std::string& key);

  // Unused by the game, as they always were.
  static const std::vector<std::string>& getRemoteKeys();
  static bool isRemoteConfig(const std::string& key);
  static int getRemoteValueInt(const std::string&) { return 0; }
  static float getRemoteValueFloat(const std::string&) { return 0; }
  static std::string getRemoteValueStr(const std::string&) { return {}; }

  // The service; the local stand-in unless a test gives another.
  static std::shared_ptr<IRemoteConfigService>& Service();
  static LocalRemoteConfig* LocalService();

  // Writes the service's values over the Define rows they name (the low 32 bits); what the fetch's last step does.
  static void ApplyToDefine(Tables& tables, const IRemoteConfigService& service);
};

}  // namespace Kestrune
