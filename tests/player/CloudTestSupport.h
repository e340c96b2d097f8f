#pragma once

// Helpers shared by the cloud-copy tests: folders of their own per test, the signed-in user, a save file, and
// waiting for answers that arrive on the main thread.

#include <gtest/gtest.h>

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

#include "engine/base/Dispatcher.h"
#include "engine/platform/Paths.h"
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

// A save of a player with some progress: gems, a stage, a language and a purchase.
inline std::vector<uint8_t> MakeSave(int cash, int stage) {
  using namespace Kestrune::Data;
  auto fbb = NewSaveBuilder();
  auto products = fbb.CreateString("starter_pack;gem_100");
  auto language = fbb.CreateString("en");
  OptionDataBuilder options(fbb);
  options.add_language(language);
  options.add_bgm(true);
  auto optionData = options.Finish();
  UserDataBuilder root(fbb);
  root.add_cash(cash);
  root.add_curstageidx(stage);
  root.add_buyinappids(products);
  root.add_optiondata(optionData);
  root.add_firstlogintime(638'000'000'000'000'000);
  return FinishSave(fbb, root.Finish());
}

// Each test gets its own persistent data folder and cloud folder under the test temp folder, a clean main-thread
// queue and nobody signed in; all of it is undone afterwards.
class CloudFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::path(::testing::TempDir()) /
            (std::string("kr_cloud_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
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
};

}  // namespace cloudtest
