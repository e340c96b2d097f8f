#pragma once

// Boots the whole game headless, as the executable does: the first scene "GameStart" from a data folder (the
// shipped data unless told otherwise), the player's files in a folder of the test's, device facts of the test's.
// Shared by the game-root tests and the play tests. One boot per engine; a new GameBoot is a fresh engine.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessHost.h"
#include "game/GameRoot.h"
#include "game/GameStart.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalCloudStore.h"
#include "tutorial/TutorialSystem.h"

namespace boottest {

// The data folder of the checkout (this file is tests/game/ in it).
inline std::filesystem::path ShippedData() {
#ifdef KR_SOURCE_DIR
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
#endif
}

// A folder of its own under the temporary folder, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(NextNumber()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  static int NextNumber() {
    static int next = 0;
    return ++next;
  }

  std::filesystem::path path_;
};

struct BootSettings {
  std::filesystem::path player;  // the persistent folder (save, preferences); the cloud copy goes beside it
  std::filesystem::path data = ShippedData();
  std::string locale = "en";
  int memoryMB = 4096;
  std::string version = Kestrune::GameStart::AppVersion;
  // None: the network counts as reachable.
  std::optional<engine::NetworkReachability> network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  // Off: the start tutorials of stage 1 count as cleared once start-up completes, so a new player reaches free
  // play; a test of the tutorials themselves turns this on.
  bool tutorials = false;
};

class GameBoot {
 public:
  explicit GameBoot(BootSettings settings) : settings_(std::move(settings)) {
    // What a new process would start with.
    Kestrune::GameRoot::ResetBootForTesting();
    Kestrune::Config::localize = nullptr;
    Kestrune::TimeSystem::standardTime = engine::DateTime();
    Kestrune::TimeSystem::SetNetworkTimeSettings({});
    Kestrune::KrAnalyticsProp::ClearRecord();
    engine::Application::ResetForTesting();
    engine::Application::SetVersion(settings_.version);
    engine::DeviceFacts facts;
    facts.systemMemoryMB = settings_.memoryMB;
    facts.deviceModel = "test-device";
    facts.operatingSystem = "test";
    facts.localeCode = settings_.locale;
    engine::Device::SetFacts(facts);
    engine::Device::SetInternetReachability(settings_.network);
    engine::AssetStore::SetDataFolder(settings_.data.string());
    engine::Paths::SetDataPath(settings_.data);
    std::filesystem::create_directories(settings_.player);
    engine::Paths::SetPersistentDataPath(settings_.player);
    Kestrune::LocalCloudStore::SetFolder(settings_.player.parent_path() / (settings_.player.filename().string() + "_cloud"));
  }
  ~GameBoot() {
    // As at quit: the preferences go to this boot's folder before a test removes it.
    engine::PreferenceStore::SaveDefaultIfOpen();
    engine::Device::SetInternetReachability(std::nullopt);
    engine::Device::ResetFacts();
    Kestrune::LocalCloudStore::SetFolder({});
    Kestrune::Config::localize = nullptr;
  }
  GameBoot(const GameBoot&) = delete;
  GameBoot& operator=(const GameBoot&) = delete;

  // Loads the first scene and steps frames until start-up has completed or stopped; whether it completed.
  bool Boot(int maxFrames = 600) {
    engine::AssetStore::LoadSceneAsync(Kestrune::GameStart::SceneKey);
    return StepUntilStarted(maxFrames);
  }
  // Steps until `condition` holds, clearing the start tutorials once start-up completes when they are off.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames) {
    return host.StepUntil([&] { return SkipStartTutorials(), condition(); }, maxFrames);
  }
  // Loads the first scene and steps until start-up has passed `step` (or stopped); whether it passed it.
  bool StartUntil(const std::string& step, int maxFrames = 600) {
    engine::AssetStore::LoadSceneAsync(Kestrune::GameStart::SceneKey);
    auto passed = [step] {
      const Kestrune::GameRoot* root = Kestrune::GameRoot::GetInstance();
      if (!root) return false;
      const auto& steps = root->StartUpSteps();
      return !root->StartUpError().empty() || std::find(steps.begin(), steps.end(), step) != steps.end();
    };
    return StepUntil(passed, maxFrames) && root()->StartUpError().empty();
  }
  bool StepUntilStarted(int maxFrames) {
    const int before = host.framesStepped();
    StepUntil(
        [] {
          const Kestrune::GameRoot* root = Kestrune::GameRoot::GetInstance();
          return Kestrune::GameRoot::LoadComplete || (root && !root->StartUpError().empty());
        },
        maxFrames);
    framesToStart = host.framesStepped() - before;
    SkipStartTutorials();
    return Kestrune::GameRoot::LoadComplete;
  }

  // With tutorials off: once start-up has completed (the first-launch and returning decisions are made by then,
  // and the start-of-stage chain has not yet asked), the keys 1 to 3 go into the cleared list, and with them the
  // later stages' tutorials that come unasked in free play (the managers' and symbols' in their stages' chains,
  // the first nap's). Once per boot: a test that wants one of these un-clears it after the boot.
  void SkipStartTutorials() {
    if (settings_.tutorials || tutorialsSkipped_ || !Kestrune::GameRoot::LoadComplete) return;
    Kestrune::GameRoot* r = root();
    if (!r) return;
    tutorialsSkipped_ = true;
    auto& cleared = r->UserData().Tutorial;
    for (int key : Kestrune::TutorialSystem::StartTutorialArr)
      if (!cleared.Contains(key)) cleared.Add(key);
    for (int key : {Kestrune::TutorialSystem::Tuto_Sleep, Kestrune::TutorialSystem::Tuto_SuccessPercent,
                    Kestrune::TutorialSystem::Tuto_Symbol})
      if (!cleared.Contains(key)) cleared.Add(key);
  }

  Kestrune::GameRoot* root() const { return Kestrune::GameRoot::GetInstance(); }

  engine::HeadlessHost host;
  int framesToStart = 0;

 private:
  BootSettings settings_;
  bool tutorialsSkipped_ = false;
};

// The recorded analytics events named `name`.
inline std::vector<Kestrune::KrAnalyticsEvent> EventsNamed(const std::string& name) {
  std::vector<Kestrune::KrAnalyticsEvent> found;
  for (const auto& e : Kestrune::KrAnalyticsProp::Record())
    if (e.eventName == name) found.push_back(e);
  return found;
}

// An academy is up and playable: loaded, its start popups done, no loading screen.
inline bool InMainMode(const Kestrune::GameRoot& root) {
  const Kestrune::InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<Kestrune::InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

// As InMainMode, on stage `stage`.
inline bool InMainModeAt(const Kestrune::GameRoot& root, int stage) {
  return InMainMode(root) && root.UserData().mainData->CurStageIdx == stage;
}

}  // namespace boottest
