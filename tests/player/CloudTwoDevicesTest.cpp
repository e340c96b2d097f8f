#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudTestSupport.h"
#include "PlayerTestSupport.h"
#include "engine/base/DateTime.h"
#include "player/KrFirebaseDataProp.h"
#include "services/LocalCloudStore.h"
#include "services/PluginSystem.h"

namespace Kestrune {
namespace {

using cloudtest::DrainUntil;
using cloudtest::ReadBytes;
using cloudtest::WriteBytes;

// Two devices, each with its own data folder and its own services hub, share one cloud store file: what the
// first uploads, the second downloads and restores.
class CloudTwoDevices : public cloudtest::CloudFolders {
 protected:
  void SetUp() override {
    CloudFolders::SetUp();
    LocalCloudStore::SetFolder(CloudFolder());
  }
  void TearDown() override {
    LocalCloudStore::SetFolder({});
    CloudFolders::TearDown();
  }

  // A device starting up: its folder, its hub, its own connection to the store.
  std::unique_ptr<PluginSystem> StartDevice(const std::string& name) {
    UseDevice(name);
    auto hub = std::make_unique<PluginSystem>();
    hub->Init();
    return hub;
  }

  static CloudResult Wait(const std::function<void(std::function<void(const CloudResult&)>)>& operation) {
    int calls = 0;
    CloudResult result;
    operation([&](const CloudResult& r) {
      ++calls;
      result = r;
    });
    EXPECT_TRUE(DrainUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    return result;
  }
  static std::pair<CloudResult, int64_t> SaveDate(KrFirebaseDataProp& prop) {
    int64_t date = -1;
    CloudResult result = Wait([&](auto done) {
      prop.GetSaveDate([&date, done](const CloudResult& r, int64_t d) {
        date = d;
        done(r);
      });
    });
    return {result, date};
  }

  playertest::FixedClock clock{engine::DateTime(2025, 6, 1, 10, 30, 0)};
};

TEST_F(CloudTwoDevices, ProgressUploadedOnOneIsRestoredOnTheOther) {
  SignIn("player-1");

  // The first device has played a while.
  auto first = StartDevice("device_a");
  const std::vector<uint8_t> progress = cloudtest::MakeSave(98765, 12);
  WriteBytes(SaveFile(), progress);
  const CloudResult uploaded = Wait([&](auto done) { first->DataProp.UpLoadData(done); });
  ASSERT_EQ(uploaded.outcome, CloudOutcome::Done) << uploaded.detail;
  const int64_t uploadedAt = engine::DateTime(2025, 6, 1, 10, 30, 0).Ticks();
  first.reset();

  // The second device is a fresh install with its own early save.
  clock.AdvanceSeconds(3600);
  auto second = StartDevice("device_b");
  const std::vector<uint8_t> early = cloudtest::MakeSave(10, 1);
  WriteBytes(SaveFile(), early);
  auto [dated, date] = SaveDate(second->DataProp);
  EXPECT_EQ(dated.outcome, CloudOutcome::Done);
  EXPECT_EQ(date, uploadedAt);

  const CloudResult downloaded = Wait([&](auto done) { second->DataProp.DownLoadData(done); });
  ASSERT_EQ(downloaded.outcome, CloudOutcome::Done) << downloaded.detail;
  EXPECT_EQ(ReadBytes(StagingFile()), progress);
  EXPECT_EQ(ReadBytes(SaveFile()), early);

  // Another player on the second device sees none of it.
  SignIn("player-2");
  EXPECT_EQ(SaveDate(second->DataProp).first.outcome, CloudOutcome::NoStoredCopy);
}

}  // namespace
}  // namespace Kestrune
