/*
 * Runs KrFirebaseDataProp against a LocalCloudStore in a test folder and checks three things: the
 * outcome of each request, the document in the store, and the save and staging files on disk.
 * Requests answer later through callbacks, so the fixture's helpers drain until the answer arrives
 * and hand it back as a return value. An upload goes from the save file to the user's document; a
 * download goes from that document to the staging file and leaves the save file alone. Tests sign
 * a user in first, and often write or read documents directly, so one direction is not checked by
 * means of the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CloudTestSupport.h"
#include "PlayerDataWorld.h"
#include "PlayerTestSupport.h"
#include "engine/base/Base64.h"
#include "engine/base/DateTime.h"
#include "engine/platform/AtomicFile.h"
#include "player/KrFirebaseDataProp.h"
#include "services/LocalCloudStore.h"

namespace Kestrune {
namespace {

using cloudtest::DrainUntil;
using cloudtest::ReadBytes;
using cloudtest::WriteBytes;

// The store, the facade and the clock are shared by the helpers and the tests. Nobody is signed in
// after SetUp, so a test that needs a user calls SignIn itself.
class CloudDataProp : public cloudtest::CloudFolders {
 protected:
  void SetUp() override {
    CloudFolders::SetUp();
    // The store and the facade get the same source of the user id, not an id fixed here, so a
    // SignIn made later in a test reaches both.
    store = std::make_shared<LocalCloudStore>(&KrPlatformLoginProp::CurrentUserId, CloudFolder());
    ASSERT_TRUE(store->IsOpen()) << store->OpenError();
    prop = std::make_unique<KrFirebaseDataProp>();
    prop->SetStore(store);
    prop->SetUserSource(&KrPlatformLoginProp::CurrentUserId);
    // Far longer than an undelayed request needs, so a TimedOut result appears only where a test
    // shortens this or delays the store.
    prop->requestTimeoutSeconds = 5;
    prop->Init();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the facade that uses the store, then the fixture's
    // hold on the store, and last the folders the store works in.
    prop.reset();
    store.reset();
    CloudFolders::TearDown();
  }

  // Each operation must answer once, and never inside the call itself.
  CloudResult Upload() {
    // The callback writes to these locals by reference, so the answer has to arrive before the
    // helper returns; that is why it drains here and not in the test.
    int calls = 0;
    CloudResult result;
    prop->UpLoadData([&](const CloudResult& r) {
      ++calls;
      result = r;
    });
    EXPECT_EQ(calls, 0) << "answered inside the call";
    EXPECT_TRUE(DrainUntil([&] { return calls > 0; }));
    // DrainUntil stops at the first answer. This extra wait gives a second one time to show up, so
    // the check below means exactly once and not at least once.
    cloudtest::DrainFor(0.02);
    EXPECT_EQ(calls, 1);
    return result;
  }
  std::pair<CloudResult, int64_t> SaveDate() {
    int calls = 0;
    CloudResult result;
    // Starts at a value no test expects. A 0 seen by a test was therefore passed by the callback
    // and is not a leftover default.
    int64_t date = -1;
    prop->GetSaveDate([&](const CloudResult& r, int64_t d) {
      ++calls;
      result = r;
      date = d;
    });
    EXPECT_EQ(calls, 0) << "answered inside the call";
    EXPECT_TRUE(DrainUntil([&] { return calls > 0; }));
    cloudtest::DrainFor(0.02);
    EXPECT_EQ(calls, 1);
    return {result, date};
  }
  CloudResult Download() {
    int calls = 0;
    CloudResult result;
    prop->DownLoadData([&](const CloudResult& r) {
      ++calls;
      result = r;
    });
    EXPECT_EQ(calls, 0) << "answered inside the call";
    EXPECT_TRUE(DrainUntil([&] { return calls > 0; }));
    cloudtest::DrainFor(0.02);
    EXPECT_EQ(calls, 1);
    return result;
  }

  // Reads the user's document from the store's folder without going through the facade, so an
  // upload can be checked without trusting a download. An empty optional means nothing is stored
  // for that user.
  std::optional<CloudDocument> StoredDocument(const std::string& user) const {
    return LocalCloudStore::ReadDocumentForTesting(CloudFolder(), "USERDATA/" + user);
  }
  // Writes a document past the facade, which lets tests store shapes that an upload would not
  // produce. It returns void because the ASSERT macros need that.
  void PutDocument(const std::string& user, const CloudDocument& document) const {
    std::string error;
    ASSERT_TRUE(LocalCloudStore::WriteDocumentForTesting(CloudFolder(), "USERDATA/" + user, document, &error))
        << error;
  }

  // Time stands still until a test advances it, so the save date of an upload can be compared
  // exactly.
  playertest::FixedClock clock{engine::DateTime(2025, 6, 1, 10, 30, 0)};
  std::shared_ptr<LocalCloudStore> store;
  std::unique_ptr<KrFirebaseDataProp> prop;
};

TEST_F(CloudDataProp, WithoutASignedInUserEveryOperationSaysSoAndTouchesNothing) {
  // A valid save is in place, so the missing user is the only reason left for the upload to be
  // refused.
  WriteBytes(SaveFile(), cloudtest::MakeSave(10, 1));
  EXPECT_EQ(Upload().outcome, CloudOutcome::NoUser);
  auto [dateResult, date] = SaveDate();
  EXPECT_EQ(dateResult.outcome, CloudOutcome::NoUser);
  EXPECT_EQ(date, 0);
  EXPECT_EQ(Download().outcome, CloudOutcome::NoUser);
  EXPECT_FALSE(std::filesystem::exists(StagingFile()));

  // An empty id is nobody too.
  SignIn("");
  EXPECT_EQ(Upload().outcome, CloudOutcome::NoUser);
}

TEST_F(CloudDataProp, UploadWritesTheWholeRecordAndTheSaveDateReadsItBack) {
  SignIn("player-1");
  // A user without a save file gets an outcome of its own, not Failed, and no empty document is
  // left behind.
  EXPECT_EQ(Upload().outcome, CloudOutcome::NoSaveFile);
  EXPECT_FALSE(StoredDocument("player-1"));

  auto [before, zero] = SaveDate();
  EXPECT_EQ(before.outcome, CloudOutcome::NoStoredCopy);
  EXPECT_EQ(zero, 0);

  // 3n+1 bytes, so the text ends in padding.
  std::vector<uint8_t> save = cloudtest::MakeSave(1234, 3);
  while (save.size() % 3 != 1) save.push_back(0);
  // One byte left over after groups of three encodes as two characters and two '=', which the
  // check on the last character relies on. At most two zeros are added, and the upload still
  // accepts the file.
  WriteBytes(SaveFile(), save);
  const CloudResult uploaded = Upload();
  ASSERT_EQ(uploaded.outcome, CloudOutcome::Done) << uploaded.detail;

  auto document = StoredDocument("player-1");
  ASSERT_TRUE(document);
  auto record = FirebaseUserData::FromDocument(*document);
  ASSERT_TRUE(record);
  // The save is stored twice, as raw bytes and as Base64 text, and both must hold the same file.
  EXPECT_EQ(record->binary, save);
  EXPECT_EQ(record->saveDate, engine::DateTime(2025, 6, 1, 10, 30, 0).Ticks());
  EXPECT_EQ(record->userid, "player-1");
  EXPECT_EQ(record->binary_str, engine::Base64::Encode(std::span<const uint8_t>(save)));
  EXPECT_EQ(record->binary_str.back(), '=');
  // The text has to be one unbroken line, because a download refuses text with a line break in it.
  EXPECT_EQ(record->binary_str.find('\n'), std::string::npos);
  // The four fields are binary, saveDate, userid and binary_str; a field added to the record
  // changes this count.
  EXPECT_EQ(document->size(), 4u);

  auto [after, date] = SaveDate();
  EXPECT_EQ(after.outcome, CloudOutcome::Done);
  EXPECT_EQ(date, record->saveDate);

  // A later upload replaces the copy as a whole.
  clock.AdvanceSeconds(60);
  WriteBytes(SaveFile(), cloudtest::MakeSave(99, 4));
  ASSERT_EQ(Upload().outcome, CloudOutcome::Done);
  auto replaced = FirebaseUserData::FromDocument(*StoredDocument("player-1"));
  EXPECT_EQ(replaced->binary, cloudtest::MakeSave(99, 4));
  // The date follows the moment of the upload: 10:30:00 first, 10:31:00 after the 60 seconds,
  // whatever the save contains.
  EXPECT_EQ(SaveDate().second, record->saveDate + 60 * engine::TimeSpan::TicksPerSecond);
}

TEST_F(CloudDataProp, DownloadStagesTheStoredCopyAndLeavesTheSaveFile) {
  SignIn("player-1");
  const std::vector<uint8_t> local = cloudtest::MakeSave(5, 1);
  WriteBytes(SaveFile(), local);

  // With no document stored the download must not create a staging file, not even an empty one.
  EXPECT_EQ(Download().outcome, CloudOutcome::NoStoredCopy);
  EXPECT_FALSE(std::filesystem::exists(StagingFile()));

  const std::vector<uint8_t> cloud = cloudtest::MakeSave(777, 6);
  FirebaseUserData record;
  record.binary = cloud;
  record.saveDate = 42;
  record.userid = "player-1";
  record.binary_str = engine::Base64::Encode(std::span<const uint8_t>(cloud));
  PutDocument("player-1", record.ToDocument());

  const CloudResult downloaded = Download();
  ASSERT_EQ(downloaded.outcome, CloudOutcome::Done) << downloaded.detail;
  EXPECT_EQ(ReadBytes(StagingFile()), cloud);
  EXPECT_EQ(ReadBytes(SaveFile()), local);
  // The staging file is written through a temporary file, which must be gone once the download has
  // answered.
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicFile::TempPathFor(StagingFile())));
}

// Which of the two copies a download takes, for documents other clients may write.
TEST_F(CloudDataProp, DownloadTakesTheTextUnlessItIsAbsentOrEmpty) {
  SignIn("player-1");
  // The two copies hold different saves, so the staged bytes show which one was taken.
  const std::vector<uint8_t> fromText = cloudtest::MakeSave(1, 1);
  const std::vector<uint8_t> fromBytes = cloudtest::MakeSave(2, 2);
  struct Case {
    const char* name;
    CloudDocument document;
    std::vector<uint8_t> staged;
  };
  const std::string text = engine::Base64::Encode(std::span<const uint8_t>(fromText));
  // A null text counts as absent, just like a missing one. The last case shows that the bytes may
  // be missing when the text is there and that an unknown field does no harm. None of the
  // documents has a saveDate, so a download does not need one.
  const std::vector<Case> cases = {
      {"both", {{"binary", fromBytes}, {"userid", std::string("player-1")}, {"binary_str", text}}, fromText},
      {"empty text", {{"binary", fromBytes}, {"userid", std::string("player-1")}, {"binary_str", std::string()}},
       fromBytes},
      {"no text", {{"binary", fromBytes}, {"userid", std::string("player-1")}}, fromBytes},
      {"null text", {{"binary", fromBytes}, {"userid", std::string("player-1")}, {"binary_str", std::monostate{}}},
       fromBytes},
      {"text only", {{"userid", std::string("player-1")}, {"binary_str", text}, {"extra", int64_t{5}}}, fromText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three cases in a row expect the same bytes, so a file left by the case before could hide a
    // download that staged nothing.
    std::filesystem::remove(StagingFile());
    PutDocument("player-1", c.document);
    const CloudResult result = Download();
    EXPECT_EQ(result.outcome, CloudOutcome::Done) << result.detail;
    EXPECT_EQ(ReadBytes(StagingFile()), c.staged);
  }
}

// Documents that must stage nothing: the earlier staging file and the save file stay as they were.
TEST_F(CloudDataProp, DamagedOrForeignDocumentsStageNothing) {
  SignIn("player-1");
  const std::vector<uint8_t> local = cloudtest::MakeSave(5, 1);
  const std::vector<uint8_t> earlier = cloudtest::MakeSave(6, 1);
  WriteBytes(SaveFile(), local);
  // An earlier staged copy is put there so that a refused download that deletes or overwrites it
  // is noticed.
  WriteBytes(StagingFile(), earlier);

  const std::vector<uint8_t> good = cloudtest::MakeSave(777, 6);
  const std::string text = engine::Base64::Encode(std::span<const uint8_t>(good));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  std::vector<uint8_t> random(good.size());
  // A fixed pattern, the same on each run: the first bytes are 17, 148 and 23, the last being 279
  // cut to eight bits.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 131 + 17);
  // A valid save padded past the cap still verifies; only the cap stops it.
  std::vector<uint8_t> oversize = good;
  // One byte over the cap, the smallest size that must be refused. Zeros are added after the
  // save's own bytes.
  oversize.resize(KrFirebaseDataProp::kMaxSaveBytes + 1, 0);
  const std::string user = "player-1";

  struct Case {
    const char* name;
    CloudDocument document;
  };
  // Several cases put good bytes beside a bad text: once a text is present and not empty, a fault
  // in it fails the download and the bytes are not used instead. The user id must be present and
  // match the signed-in user. A save date may be missing, but one of the wrong type spoils the
  // document.
  const std::vector<Case> cases = {
      {"text not Base64", {{"binary", good}, {"userid", user}, {"binary_str", std::string("not base64!")}}},
      {"text with a line break", {{"binary", good}, {"userid", user}, {"binary_str", text.substr(0, 4) + "\n" + text.substr(4)}}},
      {"text cut short", {{"userid", user}, {"binary_str", text.substr(0, text.size() - 1)}}},
      {"truncated bytes", {{"binary", truncated}, {"userid", user}}},
      {"random bytes", {{"binary", random}, {"userid", user}}},
      {"a save against the load rules", {{"binary", cloudtest::MakeSaveThatBreaksTheLoadRules()}, {"userid", user}}},
      {"empty bytes", {{"binary", CloudBytes{}}, {"userid", user}, {"binary_str", std::string()}}},
      {"nothing at all", {}},
      {"another user's id", {{"binary", good}, {"userid", std::string("player-2")}, {"binary_str", text}}},
      {"no user id", {{"binary", good}, {"binary_str", text}}},
      {"oversize bytes", {{"binary", oversize}, {"userid", user}}},
      {"oversize text",
       {{"userid", user}, {"binary_str", engine::Base64::Encode(std::span<const uint8_t>(oversize))}}},
      {"bytes of another kind", {{"binary", std::string(good.begin(), good.end())}, {"userid", user}}},
      {"save date of another kind", {{"binary", good}, {"userid", user}, {"saveDate", std::string("yesterday")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutDocument("player-1", c.document);
    const CloudResult result = Download();
    EXPECT_EQ(result.outcome, CloudOutcome::Failed);
    // Even a document without fields is BadData and not NoStoredCopy, since a document does exist.
    EXPECT_EQ(result.failure, CloudFailure::BadData) << result.detail;
    EXPECT_EQ(ReadBytes(StagingFile()), earlier);
    EXPECT_EQ(ReadBytes(SaveFile()), local);
  }
}

TEST_F(CloudDataProp, StoreFailuresAreFailuresNeverNoStoredCopy) {
  SignIn("player-1");
  WriteBytes(SaveFile(), cloudtest::MakeSave(5, 1));

  store->SetOffline(true);
  // The list is evaluated from left to right and each helper waits for its answer, so the three
  // requests run one after another and never overlap.
  for (const CloudResult& result : {Upload(), SaveDate().first, Download()}) {
    EXPECT_EQ(result.outcome, CloudOutcome::Failed);
    EXPECT_EQ(result.failure, CloudFailure::Offline);
  }
  EXPECT_EQ(SaveDate().second, 0);
  store->SetOffline(false);

  store->SetFailing(true);
  for (const CloudResult& result : {Upload(), SaveDate().first, Download()}) {
    EXPECT_EQ(result.outcome, CloudOutcome::Failed);
    EXPECT_EQ(result.failure, CloudFailure::StoreError);
  }
  store->SetFailing(false);
  // Uploads refused while the store was offline or failing are not kept and sent later: nothing is
  // stored once it works again.
  EXPECT_FALSE(StoredDocument("player-1"));
  EXPECT_FALSE(std::filesystem::exists(StagingFile()));
}

TEST_F(CloudDataProp, ARequestThatOutlastsItsTimeOutFailsAndAnUploadIsNotStored) {
  SignIn("player-1");
  WriteBytes(SaveFile(), cloudtest::MakeSave(5, 1));
  prop->requestTimeoutSeconds = 0.05;
  // The store answers after 0.3 s, well past the 0.05 s limit. Even served one after another, the
  // three late requests need about 0.9 s, which the 1.0 s drain below covers.
  store->SetDelay(0.3);
  for (const CloudResult& result : {Upload(), SaveDate().first, Download()}) {
    EXPECT_EQ(result.outcome, CloudOutcome::Failed);
    EXPECT_EQ(result.failure, CloudFailure::TimedOut);
  }
  // Let the worker reach the late requests: nothing more is answered and nothing is written.
  cloudtest::DrainFor(1.0);
  store->SetDelay(0);
  EXPECT_FALSE(StoredDocument("player-1"));
  EXPECT_FALSE(std::filesystem::exists(StagingFile()));

  // A delay within the time-out is only slow.
  prop->requestTimeoutSeconds = 5;
  store->SetDelay(0.05);
  EXPECT_EQ(Upload().outcome, CloudOutcome::Done);
}

TEST_F(CloudDataProp, NoUploadFromUnsafeDataOrOfAFileThatFailsTheLoadCheck) {
  // The running game's player data, which the cloud copy asks whether saving is allowed.
  playertest::PlayerDataWorld world;
  SignIn("player-1");
  FirebaseUserData good;
  good.binary = cloudtest::MakeSave(777, 6);
  good.userid = "player-1";
  good.saveDate = 42;
  PutDocument("player-1", good.ToDocument());

  // After a failed load "Master.dat" is the damaged file: it must not replace the good copy.
  WriteBytes(SaveFile(), cloudtest::MakeSave(5, 1));
  // The file on disk is a valid save here, so the refusal can come only from this flag.
  world.user.isSafeData = false;
  CloudResult refused = Upload();
  EXPECT_EQ(refused.outcome, CloudOutcome::Failed);
  EXPECT_EQ(refused.failure, CloudFailure::UnsafeData);

  // With saving allowed again, the refusals below come from the check of the file's contents.
  world.user.isSafeData = true;
  const std::vector<uint8_t> whole = cloudtest::MakeSave(5, 1);
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged = {
      {"truncated", std::vector<uint8_t>(whole.begin(), whole.end() - 7)},
      {"against the load rules", cloudtest::MakeSaveThatBreaksTheLoadRules()},
      {"empty", {}},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    WriteBytes(SaveFile(), bytes);
    refused = Upload();
    EXPECT_EQ(refused.outcome, CloudOutcome::Failed);
    // An empty save file is BadData, while a missing one is NoSaveFile.
    EXPECT_EQ(refused.failure, CloudFailure::BadData);
  }
  // After four refused uploads the stored document still holds the first save.
  EXPECT_EQ(FirebaseUserData::FromDocument(*StoredDocument("player-1"))->binary, good.binary);

  // The files are the player data's own: another save file name moves the upload with it.
  world.user.dataFileName = "Other.dat";
  // The old save file is still on disk but no longer counts; only the file under the new name is
  // looked for.
  EXPECT_EQ(Upload().outcome, CloudOutcome::NoSaveFile);
  WriteBytes(engine::Paths::PersistentDataPath() / "Other.dat", whole);
  EXPECT_EQ(Upload().outcome, CloudOutcome::Done);
  EXPECT_EQ(FirebaseUserData::FromDocument(*StoredDocument("player-1"))->binary, whole);
}

TEST_F(CloudDataProp, AnswersStillOnTheirWayAreDroppedWithTheFacade) {
  SignIn("player-1");
  WriteBytes(SaveFile(), cloudtest::MakeSave(5, 1));
  // The delay keeps the three requests below unanswered until after the facade is gone.
  store->SetDelay(0.05);
  int calls = 0;
  prop->UpLoadData([&](const CloudResult&) { ++calls; });
  prop->GetSaveDate([&](const CloudResult&, int64_t) { ++calls; });
  prop->DownLoadData([&](const CloudResult&) { ++calls; });
  // Without a user the next upload has its NoUser answer at once, yet that answer is delivered
  // later too and must be dropped like the others.
  SignIn("");
  prop->UpLoadData([&](const CloudResult&) { ++calls; });
  prop.reset();
  // Waits well past the three delays of 0.05 s, so an answer that outlived the facade would have
  // been counted by now.
  cloudtest::DrainFor(0.4);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Kestrune
