#pragma once

// Helpers shared by the cloud-copy tests: folders of their own per test, the signed-in user, a save file, and
// waiting for answers that arrive on the main thread.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/base/Dispatcher.h"
#include "engine/platform/Paths.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "services/KrPlatformLoginProp.h"

namespace cloudtest {

// Runs the main thread's queue until `done` holds, for at most `seconds` of real time; true if it held.
inline bool DrainUntil(const std::function<bool()>& done, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    engine::MainThreadDispatcher::Drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Drains for a while, for checks that nothing more arrives.
inline void DrainFor(double seconds) {
  DrainUntil([] { return false; }, seconds);
}

inline std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A real save, as the player data writes it, of a player with that many gems at that stage, a few cleared
// tutorials and a purchase.
inline std::vector<uint8_t> MakeSave(int cash, int stage) {
  Kestrune::UserDataSystem user;
  user.Cash.SetValue(cash);
  user.mainData->CurStageIdx = stage;
  for (int key : {1, 2, 5}) user.Tutorial.Add(key);
  user.BuyInappIds.Add("starter_pack");
  user.FirstLoginTime = engine::DateTime(2025, 1, 2, 3, 4, 5);
  return user.BuildSaveBuffer();
}

// A save the verifier accepts and the load rules refuse: the all-default root has no options record.
inline std::vector<uint8_t> MakeSaveThatBreaksTheLoadRules() {
  auto fbb = Kestrune::Data::NewSaveBuilder();
  return Kestrune::Data::FinishSave(fbb, Kestrune::Data::UserDataBuilder(fbb).Finish());
}

// Each test gets its own persistent data folder and cloud folder under the test temp folder, a clean main-thread
// queue and nobody signed in; all of it is undone afterwards.
class CloudFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own, even when other checkouts run the same tests at the same time.
    std::string pattern = (TempRoot() / "kr_cloud_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    UseDevice("device_a");
    engine::MainThreadDispatcher::Clear();
    Kestrune::KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  }
  void TearDown() override {
    engine::MainThreadDispatcher::Drain();
    engine::MainThreadDispatcher::Clear();
    Kestrune::KrPlatformLoginProp::SetCurrentUser(std::nullopt);
    engine::Paths::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Points the persistent data folder at the named device's own folder.
  void UseDevice(const std::string& name) {
    const auto folder = root_ / name;
    std::filesystem::create_directories(folder);
    engine::Paths::SetPersistentDataPath(folder);
  }
  static void SignIn(const std::string& userId) { Kestrune::KrPlatformLoginProp::SetCurrentUser(Kestrune::CloudUser{userId}); }

  std::filesystem::path CloudFolder() const { return root_ / "cloud"; }
  static std::filesystem::path SaveFile() { return engine::Paths::PersistentDataPath() / "Master.dat"; }
  static std::filesystem::path StagingFile() { return engine::Paths::PersistentDataPath() / "Master.dat.backup"; }

  std::filesystem::path root_;

 private:
  // Downloads and saves flush their files; a memory file system, where there is one, keeps that fast.
  static std::filesystem::path TempRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return ::testing::TempDir();
  }
};

}  // namespace cloudtest
