#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/KrRemoteProp.h"

namespace Kestrune {

// A remote configuration whose texts a test writes: each key answers its text as fetched from the service
// ("remote"), or as the game's own default ("default") when the test says so. Installed for the scope.
class ScriptedRemoteConfig : public IRemoteConfigService {
 public:
  ScriptedRemoteConfig() = default;
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override { done("available"); }
  void SetDefaults(std::vector<std::pair<std::string, int64_t>>, std::function<void(bool)> done) override { done(true); }
  void Fetch(std::function<void(bool)> done) override { done(true); }
  void Activate(std::function<void(bool)> done) override { done(true); }
  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    for (const auto& [key, value] : texts) keys.push_back(key);
    return keys;
  }
  std::optional<int64_t> GetInt64(const std::string&) const override { return std::nullopt; }
  std::pair<std::string, std::string> GetString(const std::string& key) const override {
    const auto it = texts.find(key);
    if (it == texts.end()) return {std::string(), "static"};
    return {it->second.first, it->second.second};
  }
  void Set(const std::string& key, std::string text, std::string source = "remote") {
    texts[key] = {std::move(text), std::move(source)};
  }
  std::map<std::string, std::pair<std::string, std::string>> texts;
};

// Puts a ScriptedRemoteConfig in the remote configuration's place until the end of the scope.
class ScopedRemoteConfig {
 public:
  ScopedRemoteConfig() : saved_(KrRemoteProp::Service()), scripted_(std::make_shared<ScriptedRemoteConfig>()) {
    KrRemoteProp::Service() = scripted_;
  }
  ~ScopedRemoteConfig() { KrRemoteProp::Service() = saved_; }
  ScopedRemoteConfig(const ScopedRemoteConfig&) = delete;
  ScopedRemoteConfig& operator=(const ScopedRemoteConfig&) = delete;
  ScriptedRemoteConfig& operator*() const { return *scripted_; }
  ScriptedRemoteConfig* operator->() const { return scripted_.get(); }

 private:
  std::shared_ptr<IRemoteConfigService> saved_;
  std::shared_ptr<ScriptedRemoteConfig> scripted_;
};

}  // namespace Kestrune
