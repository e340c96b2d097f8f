/*
 * Drives a document store that lives in a file on disk, checking what it keeps, whom it serves and
 * how it answers. A request carries a path, a timeout and a callback, the store asks a function it
 * was given who is signed in, and the answer arrives while the test drains pending work. Read and
 * Write wrap that round trip into a plain return value. Where a test must plant a document or see
 * what really reached the disk, it goes round the open store with the ForTesting calls, which work
 * on the folder itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "player/CloudTestSupport.h"
#include "services/KrPlatformLoginProp.h"
#include "services/LocalCloudStore.h"

namespace Kestrune {
namespace {

using cloudtest::DrainUntil;

// The base class is set up first because the store opens its file inside the base's cloud folder.
// Teardown runs in reverse, so the store is gone before the base's own teardown.
class LocalCloudStoreTest : public cloudtest::CloudFolders {
 protected:
  void SetUp() override {
    CloudFolders::SetUp();
    store = Open();
  }
  void TearDown() override {
    store.reset();
    CloudFolders::TearDown();
  }

  // The store receives the function that looks the user up, not a user, so a later SignIn reaches
  // a store that is already open. The check is non-fatal: a store that failed to open is still
  // returned.
  std::unique_ptr<LocalCloudStore> Open() const {
    auto opened = std::make_unique<LocalCloudStore>(&KrPlatformLoginProp::CurrentUserId, CloudFolder());
    EXPECT_TRUE(opened->IsOpen()) << opened->OpenError();
    return opened;
  }

  // One read, answered once; never inside the call.
  static CloudReadResult Read(LocalCloudStore& on, const std::string& path, double timeout = 5) {
    int calls = 0;
    CloudReadResult result;
    on.Get(path, timeout, [&](CloudReadResult r) {
      ++calls;
      result = std::move(r);
    });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(DrainUntil([&] { return calls > 0; }));
    // A second answer would land in this extra drain and raise the count to 2.
    cloudtest::DrainFor(0.01);
    EXPECT_EQ(calls, 1);
    return result;
  }
  // Counts answers as Read does: 0 when the call returns, above 0 once drained, and still exactly
  // 1 after the extra drain.
  static CloudWriteResult Write(LocalCloudStore& on, const std::string& path, CloudDocument document,
                                double timeout = 5) {
    int calls = 0;
    CloudWriteResult result;
    on.Replace(path, std::move(document), timeout, [&](CloudWriteResult r) {
      ++calls;
      result = std::move(r);
    });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(DrainUntil([&] { return calls > 0; }));
    cloudtest::DrainFor(0.01);
    EXPECT_EQ(calls, 1);
    return result;
  }

  std::unique_ptr<LocalCloudStore> store;
};

TEST_F(LocalCloudStoreTest, ADocumentKeepsEveryKindOfValueOnDiskAndAReplaceDropsOldFields) {
  SignIn("u1");
  const std::string path = "USERDATA/u1";
  EXPECT_EQ(Read(*store, path).status, CloudStoreStatus::NotFound);

  // The explicit length 11 keeps the embedded zero byte: 3 letters, 2 bytes for the accented one,
  // a space, the zero, a space and 3 letters. Without it the string would end after 6 bytes.
  // -0.125 has an exact binary form, so comparing it for equality is sound.
  const CloudDocument document = {
      {"none", std::monostate{}},
      {"min", std::numeric_limits<int64_t>::min()},
      {"max", std::numeric_limits<int64_t>::max()},
      {"real", -0.125},
      {"text", std::string("caf\xc3\xa9 \0 end", 11)},
      {"empty text", std::string()},
      {"bytes", CloudBytes{0, 1, 2, 0xff, 0}},
      {"empty bytes", CloudBytes{}},
  };
  ASSERT_EQ(Write(*store, path, document).status, CloudStoreStatus::Ok);
  CloudReadResult read = Read(*store, path);
  ASSERT_EQ(read.status, CloudStoreStatus::Ok) << read.error;
  EXPECT_EQ(read.document, document);

  // What is on disk is there for the next run.
  store.reset();
  // A new object has to load the document from the file, so nothing held in the first store's
  // memory can satisfy the comparison.
  store = Open();
  EXPECT_EQ(Read(*store, path).document, document);

  ASSERT_EQ(Write(*store, path, {{"only", int64_t{1}}}).status, CloudStoreStatus::Ok);
  // The eight earlier fields are gone: a write swaps the whole document and does not merge into
  // it.
  EXPECT_EQ(Read(*store, path).document, (CloudDocument{{"only", int64_t{1}}}));
  // An empty document still exists.
  ASSERT_EQ(Write(*store, path, {}).status, CloudStoreStatus::Ok);
  read = Read(*store, path);
  EXPECT_EQ(read.status, CloudStoreStatus::Ok);
  EXPECT_TRUE(read.document.empty());
}

TEST_F(LocalCloudStoreTest, OnlyTheSignedInUsersOwnDocumentIsServed) {
  struct Case {
    const char* path;
    std::optional<std::string> user;
    bool allowed;
  };
  // Access needs the exact path "USERDATA/" plus a non-empty user id. "u1x" and "u" would slip
  // through a prefix comparison made in one direction or the other, and "USERDATA/" with an empty
  // id would pass if the two strings were merely joined and compared.
  const std::vector<Case> cases = {
      {"USERDATA/u1", "u1", true},
      {"USERDATA/u2", "u1", false},
      {"USERDATA/u1x", "u1", false},
      {"USERDATA/u", "u1", false},
      {"USERDATA/", "u1", false},
      {"USERDATA/", "", false},
      {"userdata/u1", "u1", false},
      {"OTHER/u1", "u1", false},
      {"USERDATA/u1/more", "u1", false},
      {"/USERDATA/u1", "u1", false},
      {"USERDATA/u1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LocalCloudStore::MayAccess(c.path, c.user), c.allowed);
  }

  // Another user's document exists, and is neither read nor replaced by u1.
  ASSERT_TRUE(LocalCloudStore::WriteDocumentForTesting(CloudFolder(), "USERDATA/u2", {{"k", int64_t{2}}}));
  // The planting call above takes a folder and no user, which is how a document for u2 can exist
  // before u1 signs in.
  SignIn("u1");
  EXPECT_EQ(Read(*store, "USERDATA/u2").status, CloudStoreStatus::Denied);
  EXPECT_EQ(Write(*store, "USERDATA/u2", {{"k", int64_t{1}}}).status, CloudStoreStatus::Denied);
  EXPECT_EQ(LocalCloudStore::ReadDocumentForTesting(CloudFolder(), "USERDATA/u2"),
            (CloudDocument{{"k", int64_t{2}}}));
  EXPECT_EQ(Write(*store, "USERDATA/u1", {{"k", int64_t{1}}}).status, CloudStoreStatus::Ok);

  // The identity is the one of the moment the request was made.
  KrPlatformLoginProp::SetCurrentUser(std::nullopt);
  // The same store accepted a write to this path just before, so the refusal comes from looking
  // the user up again and not from a user remembered at opening.
  EXPECT_EQ(Read(*store, "USERDATA/u1").status, CloudStoreStatus::Denied);
}

TEST_F(LocalCloudStoreTest, IdsAndNamesThatLookLikeSqlAreKeptAsText) {
  // Quotes and statement ends sit in the user id, the path, a field name and a value. Spliced into
  // SQL text, they could close the literal and run the DELETE or DROP; the untouched "other"
  // document shows that they did not.
  const std::string user = "x'); DELETE FROM fields; --";
  SignIn(user);
  ASSERT_TRUE(LocalCloudStore::WriteDocumentForTesting(CloudFolder(), "USERDATA/other", {{"k", int64_t{7}}}));
  const CloudDocument document = {{"a\" OR 1=1 --", std::string("'); DROP TABLE documents; --")}};
  ASSERT_EQ(Write(*store, "USERDATA/" + user, document).status, CloudStoreStatus::Ok);
  EXPECT_EQ(Read(*store, "USERDATA/" + user).document, document);
  EXPECT_EQ(LocalCloudStore::ReadDocumentForTesting(CloudFolder(), "USERDATA/other"),
            (CloudDocument{{"k", int64_t{7}}}));
}

TEST_F(LocalCloudStoreTest, OfflineFailingAndTimedOutRequestsAnswerOnceAndWriteNothing) {
  SignIn("u1");
  const std::string path = "USERDATA/u1";
  store->SetOffline(true);
  EXPECT_EQ(Read(*store, path).status, CloudStoreStatus::Offline);
  EXPECT_EQ(Write(*store, path, {{"k", int64_t{1}}}).status, CloudStoreStatus::Offline);
  store->SetOffline(false);
  store->SetFailing(true);
  EXPECT_EQ(Read(*store, path).status, CloudStoreStatus::Error);
  EXPECT_EQ(Write(*store, path, {{"k", int64_t{1}}}).status, CloudStoreStatus::Error);
  store->SetFailing(false);
  // Looks at the folder directly, because an error status alone would not prove that the refused
  // writes left nothing behind.
  EXPECT_FALSE(LocalCloudStore::ReadDocumentForTesting(CloudFolder(), path));

  // The 0.3 s delay outlasts the 0.05 s timeouts, so the timeout answers first. Two delayed
  // requests served in turn need about 0.6 s, which the 0.8 s drain below covers.
  store->SetDelay(0.3);
  CloudWriteResult late = Write(*store, path, {{"k", int64_t{1}}}, 0.05);
  EXPECT_EQ(late.status, CloudStoreStatus::TimedOut);
  EXPECT_FALSE(late.error.empty());
  EXPECT_EQ(Read(*store, path, 0.05).status, CloudStoreStatus::TimedOut);
  // Once the worker got to them, they still answer nothing more and write nothing.
  cloudtest::DrainFor(0.8);
  store->SetDelay(0);
  EXPECT_FALSE(LocalCloudStore::ReadDocumentForTesting(CloudFolder(), path));
  EXPECT_EQ(Read(*store, path).status, CloudStoreStatus::NotFound);
}

TEST_F(LocalCloudStoreTest, RequestsAnswerInOrderAndAClosedStoreAnswersWhatIsLeft) {
  SignIn("u1");
  const std::string path = "USERDATA/u1";
  std::vector<std::string> answers;
  for (int i = 0; i < 20; ++i) {
    // The loop variable is captured by value so that each answer keeps its own number, while the
    // shared list is captured by reference. Write 0 adds "w0Ok".
    store->Replace(path, {{"i", int64_t{i}}}, 5, [&answers, i](CloudWriteResult r) {
      answers.push_back("w" + std::to_string(i) + CloudStoreStatusName(r.status));
    });
  }
  // Queued behind the 20 writes, this read must see the last of them, i = 19. It makes the 21st
  // answer and adds "r19".
  store->Get(path, 5, [&answers](CloudReadResult r) {
    answers.push_back("r" + std::to_string(std::get<int64_t>(r.document.at("i"))));
  });
  ASSERT_TRUE(DrainUntil([&] { return answers.size() == 21; }));
  EXPECT_EQ(answers.front(), "w0Ok");
  EXPECT_EQ(answers[19], "w19Ok");
  EXPECT_EQ(answers.back(), "r19");

  // Closing with requests still queued behind a slow one: each answers once, as a failure.
  store->SetDelay(0.2);
  // Declared outside the store's lifetime, as the callbacks still write to it while the store
  // closes. The 5 s timeouts are far off, so these answers come from the closing.
  std::vector<CloudStoreStatus> statuses;
  for (int i = 0; i < 3; ++i) store->Get(path, 5, [&](CloudReadResult r) { statuses.push_back(r.status); });
  store.reset();
  cloudtest::DrainFor(0.05);
  ASSERT_EQ(statuses.size(), 3u);
  for (CloudStoreStatus s : statuses) EXPECT_EQ(s, CloudStoreStatus::Error);
}

TEST_F(LocalCloudStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  SignIn("u1");
  auto other = Open();
  ASSERT_EQ(Write(*store, "USERDATA/u1", {{"from", std::string("first")}}).status, CloudStoreStatus::Ok);
  // Both stores stay open throughout, so a document cached by either one would show up here as a
  // stale value.
  EXPECT_EQ(Read(*other, "USERDATA/u1").document, (CloudDocument{{"from", std::string("first")}}));
  ASSERT_EQ(Write(*other, "USERDATA/u1", {{"from", std::string("second")}}).status, CloudStoreStatus::Ok);
  EXPECT_EQ(Read(*store, "USERDATA/u1").document, (CloudDocument{{"from", std::string("second")}}));
}

TEST_F(LocalCloudStoreTest, TheFolderComesFromTheSetterThenTheEnvironmentAndIsApartFromThePlayersData) {
  const char* saved = std::getenv(LocalCloudStore::kFolderVariable);
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string savedValue = saved ? saved : "";
  ::setenv(LocalCloudStore::kFolderVariable, (root_ / "from_env").c_str(), 1);
  EXPECT_EQ(LocalCloudStore::Folder(), root_ / "from_env");
  // The variable is still set here, so this shows that the setter wins over it. The empty path
  // further down withdraws the setter's choice, and removing the variable then leaves the built-in
  // default.
  LocalCloudStore::SetFolder(root_ / "from_flag");
  EXPECT_EQ(LocalCloudStore::Folder(), root_ / "from_flag");
  LocalCloudStore::SetFolder({});
  ::unsetenv(LocalCloudStore::kFolderVariable);
  EXPECT_NE(LocalCloudStore::Folder(), engine::Paths::PersistentDataPath());
  EXPECT_EQ(LocalCloudStore::Folder().filename(), "magic_academy_cloud");
  if (saved) ::setenv(LocalCloudStore::kFolderVariable, savedValue.c_str(), 1);

  // This test has made no request yet, so opening the store is enough to create the file.
  EXPECT_EQ(store->File(), CloudFolder() / LocalCloudStore::kFileName);
  EXPECT_TRUE(std::filesystem::is_regular_file(store->File()));

  // A folder that cannot be made: the store says so, and every request fails.
  cloudtest::WriteBytes(root_ / "a_file", {1});
  // The parent "a_file" is a regular file, so no folder can be created beneath it, whatever rights
  // the test runs with.
  LocalCloudStore broken(&KrPlatformLoginProp::CurrentUserId, root_ / "a_file" / "cloud");
  EXPECT_FALSE(broken.IsOpen());
  EXPECT_FALSE(broken.OpenError().empty());
  // With the right user signed in, the Error below comes from the broken store and cannot be
  // mistaken for a Denied.
  SignIn("u1");
  EXPECT_EQ(Read(broken, "USERDATA/u1").status, CloudStoreStatus::Error);
}

}  // namespace
}  // namespace Kestrune
