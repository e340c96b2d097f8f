#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudTestSupport.h"
#include "PlayerDataWorld.h"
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

  // The services hub of a device starting up, with its own connection to the store.
  static std::unique_ptr<PluginSystem> StartHub() {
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

TEST_F(CloudTwoDevices, ProgressUploadedOnOneIsRestoredByTheNextLoadOfTheOther) {
  SignIn("player-1");

  // The first device has played a while and saved.
  UseDevice("device_a");
  auto firstData = std::make_unique<playertest::PlayerDataWorld>();
  firstData->user.Cash.SetValue(98765);
  firstData->user.mainData->CurStageIdx = 12;
  firstData->user.Tutorial.Add(3);
  ASSERT_EQ(firstData->user.SaveFile(), SaveResult::Written);
  const std::vector<uint8_t> progress = *ReadBytes(SaveFile());
  auto first = StartHub();
  const CloudResult uploaded = Wait([&](auto done) { first->DataProp.UpLoadData(done); });
  ASSERT_EQ(uploaded.outcome, CloudOutcome::Done) << uploaded.detail;
  const int64_t uploadedAt = engine::DateTime(2025, 6, 1, 10, 30, 0).Ticks();
  first.reset();
  firstData.reset();

  // The second device is a fresh install with its own early save.
  clock.AdvanceSeconds(3600);
  UseDevice("device_b");
  playertest::PlayerDataWorld secondData;
  secondData.user.Cash.SetValue(10);
  ASSERT_EQ(secondData.user.SaveFile(), SaveResult::Written);
  const std::vector<uint8_t> early = *ReadBytes(SaveFile());
  auto second = StartHub();
  auto [dated, date] = SaveDate(second->DataProp);
  EXPECT_EQ(dated.outcome, CloudOutcome::Done);
  EXPECT_EQ(date, uploadedAt);

  const CloudResult downloaded = Wait([&](auto done) { second->DataProp.DownLoadData(done); });
  ASSERT_EQ(downloaded.outcome, CloudOutcome::Done) << downloaded.detail;
  EXPECT_EQ(ReadBytes(StagingFile()), progress);
  EXPECT_EQ(ReadBytes(SaveFile()), early) << "the download stages only";

  // The game reload's load restores the copy, rewrites "Master.dat" and drops the staging file.
  EXPECT_EQ(secondData.user.Load(), LoadResult::Staging);
  EXPECT_EQ(secondData.user.Cash.Value(), 98765);
  EXPECT_EQ(secondData.user.mainData->CurStageIdx, 12);
  EXPECT_FALSE(std::filesystem::exists(StagingFile()));
  UserDataSystem restarted;
  EXPECT_EQ(restarted.Load(), LoadResult::SaveFile);
  EXPECT_EQ(restarted.Cash.Value(), 98765);

  // Another player on the second device sees none of it.
  SignIn("player-2");
  EXPECT_EQ(SaveDate(second->DataProp).first.outcome, CloudOutcome::NoStoredCopy);
}

TEST_F(CloudTwoDevices, AfterAFailedStartUpLoadTheCopyIsKeptAndCanBeBroughtBack) {
  SignIn("player-1");
  UseDevice("device_a");
  playertest::PlayerDataWorld data;
  data.user.Cash.SetValue(500);
  ASSERT_EQ(data.user.SaveFile(), SaveResult::Written);
  auto hub = StartHub();
  ASSERT_EQ(Wait([&](auto done) { hub->DataProp.UpLoadData(done); }).outcome, CloudOutcome::Done);
  const auto stored = LocalCloudStore::ReadDocumentForTesting(CloudFolder(), "USERDATA/player-1");

  // The save file and its backup are damaged: the start-up load fails, keeps them aside and starts over.
  for (const auto& file : {SaveFile(), data.user.GetBackUpSaveFilePath(data.user.backupFormat)}) {
    const auto bytes = *ReadBytes(file);
    WriteBytes(file, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
  }
  UserDataSystem& user = data.user;
  ASSERT_EQ(user.Load(), LoadResult::AllFailed);
  ASSERT_TRUE(user.startedOverDamagedSave);

  // The forced-save wait would now send the game started over the good copy.
  const CloudResult refused = Wait([&](auto done) { hub->DataProp.UpLoadData(done); });
  EXPECT_EQ(refused.outcome, CloudOutcome::Failed);
  EXPECT_EQ(refused.failure, CloudFailure::UnsafeData);
  EXPECT_EQ(LocalCloudStore::ReadDocumentForTesting(CloudFolder(), "USERDATA/player-1"), stored);

  // The copy brings the player back, and saving with it.
  ASSERT_EQ(Wait([&](auto done) { hub->DataProp.DownLoadData(done); }).outcome, CloudOutcome::Done);
  EXPECT_EQ(user.Load(), LoadResult::Staging);
  EXPECT_TRUE(user.isSafeData);
  EXPECT_EQ(user.Cash.Value(), 500);
  EXPECT_EQ(Wait([&](auto done) { hub->DataProp.UpLoadData(done); }).outcome, CloudOutcome::Done);
}

}  // namespace
}  // namespace Kestrune
