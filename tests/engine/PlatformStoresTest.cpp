/*
 * Tests the paths, the atomic file write and the two key-value stores built on files, using real
 * files in a temporary folder. The fixture points the persistent folder there through the
 * environment, and the tests write with one store object and read with a fresh one, so that they
 * check the file and not the memory. Preferences reach the disk on Save, on a change of folder or
 * on quitting, while secrets are written by each Set. The path overrides, the rename hook, the
 * umask and the working folder belong to the whole process, so they are put back after use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "ValuesTestSupport.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SecureStore.h"

using engine::AtomicFile;
using engine::Paths;
using engine::PreferenceStore;
using engine::SecureStore;

namespace {

// Gives each test its own persistent data folder through the environment, and puts everything back after.
class PlatformStores : public ::testing::Test {
 protected:
  // Remembers the old variable before replacing it. The path set in code is cleared as well,
  // because it would win over the environment.
  void SetUp() override {
    const char* env = std::getenv("KR_PERSISTENT_DIR");
    if (env) savedEnv_ = env;
    setenv("KR_PERSISTENT_DIR", dir_.path().c_str(), 1);
    Paths::SetPersistentDataPath({});
  }
  void TearDown() override {
    // The hook is static and may refer to a test's local variables, so it must not outlive the
    // test.
    AtomicFile::SetBeforeRenameHookForTesting(nullptr);
    Paths::SetPersistentDataPath({});
    if (savedEnv_) setenv("KR_PERSISTENT_DIR", savedEnv_->c_str(), 1);
    else unsetenv("KR_PERSISTENT_DIR");
    engine::Application::ResetForTesting();
  }
  std::filesystem::path PrefsFile() const { return dir_.path() / PreferenceStore::kFileName; }
  // A file that cannot be read gives an empty text.
  static std::string ReadAll(const std::filesystem::path& p) { return AtomicFile::Read(p).value_or(""); }

  testsupport::TempDir dir_;
  // Empty when the variable was not set, in which case TearDown removes it again instead of
  // setting it to an empty text.
  std::optional<std::string> savedEnv_;
};

// Holds the characters the line format uses itself: tabs part the fields, line breaks end an entry
// and backslashes escape. The end is a real backslash followed by a t, which must not come back as
// a tab.
const std::string kAwkward = "tab\there, line\nbreak, back\\slash, \r, ünïcødé, \\t";

}  // namespace

TEST_F(PlatformStores, PathsComeFromCodeThenTheEnvironment) {
  EXPECT_EQ(Paths::PersistentDataPath(), dir_.path());
  // Neither folder level exists yet, so the check below covers making parents too.
  auto nested = dir_.path() / "a" / "b";
  Paths::SetPersistentDataPath(nested);
  EXPECT_EQ(Paths::PersistentDataPath(), nested) << "the flag wins over the environment";
  EXPECT_TRUE(std::filesystem::is_directory(nested)) << "made when missing";
  Paths::SetPersistentDataPath({});
  EXPECT_EQ(Paths::PersistentDataPath(), dir_.path());

  // The fixture looks after the persistent folder's variable only, so this one is saved and
  // restored here.
  const char* data = std::getenv("KR_DATA_DIR");
  std::optional<std::string> savedData = data ? std::optional<std::string>(data) : std::nullopt;
  setenv("KR_DATA_DIR", (dir_.path() / "shipped").c_str(), 1);
  EXPECT_EQ(Paths::DataPath(), dir_.path() / "shipped");
  Paths::SetDataPath("relative/data");
  EXPECT_TRUE(Paths::DataPath().is_absolute());
  // A relative path is resolved against the working folder and returned absolute.
  EXPECT_EQ(Paths::DataPath(), std::filesystem::current_path() / "relative" / "data");
  // Cleared so that the path set in code does not hide the environment from later tests.
  Paths::SetDataPath({});
  if (savedData) setenv("KR_DATA_DIR", savedData->c_str(), 1);
  else unsetenv("KR_DATA_DIR");
}

TEST_F(PlatformStores, PreferencesKeepTypesAndValuesAcrossSaves) {
  {
    PreferenceStore prefs(PrefsFile());
    prefs.SetInt("LastVersion", 42);
    // The smallest int has no positive counterpart, so a reader that parsed the digits first and
    // negated after would overflow.
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetFloat("volume", 0.1f);
    // The smallest normal float needs its digits and exponent kept; the reload compares without a
    // tolerance, so a rounded text would fail.
    prefs.SetFloat("tiny", -1.17549435e-38f);
    prefs.SetString("save_stage_clear_time", "638400000000000000");
    prefs.SetString("odd", kAwkward);
    prefs.SetString("empty", "");
    // A tab inside a key has to be escaped like one in a value, or it would be read as the end of
    // the key.
    prefs.SetString("key with\ttab", "v");
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "nothing reaches the disk before Save";
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
  }
  // A second store on the same file, so the checks below see what was saved and parsed.
  PreferenceStore prefs(PrefsFile());
  EXPECT_EQ(prefs.GetInt("LastVersion"), 42);
  EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetFloat("volume"), 0.1f);
  EXPECT_EQ(prefs.GetFloat("tiny"), -1.17549435e-38f);
  EXPECT_EQ(prefs.GetString("save_stage_clear_time"), "638400000000000000");
  EXPECT_EQ(prefs.GetString("odd"), kAwkward);
  EXPECT_TRUE(prefs.HasKey("empty"));
  // A key stored with an empty text counts as present, so the default is not used.
  EXPECT_EQ(prefs.GetString("empty", "default"), "");
  EXPECT_EQ(prefs.GetString("key with\ttab"), "v");
  EXPECT_FALSE(prefs.HasKey("gone"));

  // A key read as another type gives the default.
  EXPECT_EQ(prefs.GetInt("volume", -1), -1);
  EXPECT_EQ(prefs.GetString("LastVersion", "none"), "none");
  EXPECT_EQ(prefs.GetFloat("odd", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetInt("missing", 7), 7);
  // The view without a copy reads the same texts and falls back the same way.
  EXPECT_EQ(prefs.GetStringView("save_stage_clear_time"), "638400000000000000");
  EXPECT_EQ(prefs.GetStringView("odd"), kAwkward);
  EXPECT_EQ(prefs.GetStringView("empty", "default"), "");
  EXPECT_EQ(prefs.GetStringView("LastVersion", "none"), "none");
  EXPECT_EQ(prefs.GetStringView("missing", "none"), "none");

  // Setting a key with another type replaces the old entry; the int is gone, and reading it gives
  // the default.
  prefs.SetString("LastVersion", "now a string");
  EXPECT_EQ(prefs.GetString("LastVersion"), "now a string");
  EXPECT_EQ(prefs.GetInt("LastVersion", -1), -1);
  prefs.DeleteAll();
  // DeleteAll changes the memory, and it takes this Save to empty the file that the fresh store
  // reads next.
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(PreferenceStore(PrefsFile()).HasKey("volume"));
}

TEST_F(PlatformStores, PreferencesSurviveAKillBetweenTheTemporaryWriteAndTheRename) {
  {
    PreferenceStore prefs(PrefsFile());
    prefs.SetInt("coins", 100);
    prefs.SetString("name", "old");
    ASSERT_TRUE(prefs.Save());
  }
  // The bytes are kept to prove later that the file is untouched, which is stricter than comparing
  // parsed values.
  const std::string before = ReadAll(PrefsFile());

  // The child has its own copy of the memory, so the hook it sets and the store it changes do not
  // reach the parent. It leaves through _exit, which skips the exit handlers and stream flushing
  // inherited from the test runner.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child changes everything and dies right before the rename, as a killed process would.
    AtomicFile::SetBeforeRenameHookForTesting([](const std::filesystem::path&) { _exit(0); });
    PreferenceStore prefs(PrefsFile());
    prefs.SetInt("coins", 999);
    prefs.SetString("name", "new");
    prefs.SetFloat("extra", 1.5f);
    prefs.Save();
    _exit(3);  // not reached when the hook ran
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Code 0 comes from the hook and code 3 from behind Save, so this tells whether the write got as
  // far as the rename.
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the child must die inside the write";

  const auto temp = AtomicFile::TempPathFor(PrefsFile());
  ASSERT_TRUE(std::filesystem::exists(temp)) << "the new content was written, only not renamed";
  // Proves that the new content was already in the temporary file when the child died.
  EXPECT_NE(ReadAll(temp).find("999"), std::string::npos);
  EXPECT_EQ(ReadAll(PrefsFile()), before) << "the old file is whole";

  PreferenceStore reloaded(PrefsFile());
  EXPECT_EQ(reloaded.GetInt("coins"), 100);
  EXPECT_EQ(reloaded.GetString("name"), "old");
  EXPECT_FALSE(reloaded.HasKey("extra")) << "the leftover temporary file is ignored";

  // The next save goes through and takes the leftover's place.
  reloaded.SetInt("coins", 101);
  ASSERT_TRUE(reloaded.Save());
  // The rename moves the temporary file onto the target, so nothing is left under its name.
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(PreferenceStore(PrefsFile()).GetInt("coins"), 101);
}

// The temporary name and the folder flushed after the rename are made without a path object: a bare name (the
// working folder), and a path too long for the short buffer, go to the same places as TempPathFor says.
TEST_F(PlatformStores, AWholeFileWriteUsesTheTemporaryNameBesideItsTarget) {
  // Starts at 1 character and grows by 41 a turn, reaching 616 after 15 turns. Many folders of 40
  // characters are used because a single name that long would be over the file system's limit for
  // one name.
  std::string deep = "d";
  while (deep.size() < 600) deep += "/" + std::string(40, 'n');
  std::filesystem::create_directories(dir_.path() / deep);
  const std::filesystem::path cwd = std::filesystem::current_path();
  // A bare file name is resolved against the working folder, so it is moved into the test's own
  // folder and put back at the end.
  std::filesystem::current_path(dir_.path());
  struct Case {
    std::filesystem::path file;
  };
  for (const Case& c : {Case{"bare.txt"}, Case{dir_.path() / "short.txt"}, Case{dir_.path() / deep / "long.txt"}}) {
    std::filesystem::path seen;
    // The hook runs between the finished write and the rename, so it can read the whole content
    // under the temporary name and note that name.
    AtomicFile::SetBeforeRenameHookForTesting([&](const std::filesystem::path& temp) {
      seen = temp;
      EXPECT_EQ(ReadAll(temp), "bytes") << c.file;
    });
    std::string error;
    EXPECT_TRUE(AtomicFile::Write(c.file, "bytes", 0644, &error)) << c.file << ": " << error;
    EXPECT_EQ(seen, AtomicFile::TempPathFor(c.file));
    EXPECT_EQ(ReadAll(c.file), "bytes");
    EXPECT_FALSE(std::filesystem::exists(seen));
  }
  // The hook holds a reference to a variable of the loop body, which no longer exists here.
  AtomicFile::SetBeforeRenameHookForTesting(nullptr);
  std::filesystem::current_path(cwd);
}

TEST_F(PlatformStores, ABrokenPreferenceFileIsReadAsEmptyWithAWarning) {
  {
    // The first line is not the expected header, so the well-formed coins entry below it must not
    // be taken either.
    std::ofstream(PrefsFile()) << "not a preference file\ni\tcoins\t5\n";
  }
  testsupport::LogCapture log;
  PreferenceStore prefs(PrefsFile());
  EXPECT_FALSE(prefs.HasKey("coins"));
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);

  {
    // With a valid header, bad lines are skipped one by one: "five" is no number, the x line lacks
    // its fields and "\q" is no known escape. That makes the three in the warning, while the
    // entries around them are kept.
    std::ofstream(PrefsFile()) << "kr-preferences 1\ni\tcoins\t5\ni\tbad\tfive\nx\tno tabs\ns\tname\tok\\q\ns\tname2\tfine\n";
  }
  PreferenceStore partly(PrefsFile());
  EXPECT_EQ(partly.GetInt("coins"), 5);
  EXPECT_EQ(partly.GetString("name2"), "fine");
  EXPECT_FALSE(partly.HasKey("bad"));
  EXPECT_FALSE(partly.HasKey("name"));
  EXPECT_TRUE(log.Contains("skipped 3"));
}

TEST_F(PlatformStores, AFailedSaveKeepsTheChangesAndSaysSo) {
  // Save does not make missing folders, so the write cannot even begin.
  PreferenceStore prefs(dir_.path() / "no" / "such" / "folder" / "prefs.txt");
  prefs.SetInt("coins", 5);
  testsupport::LogCapture log;
  EXPECT_FALSE(prefs.Save());
  // The changes still count as unsaved, so a later Save can try again.
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST_F(PlatformStores, TheDefaultStoreFollowsThePersistentFolder) {
  PreferenceStore& first = PreferenceStore::Default();
  EXPECT_EQ(first.file(), PrefsFile());
  // Left unsaved on purpose, for the change of folder below to write it out.
  first.SetInt("coins", 7);

  testsupport::TempDir other;
  Paths::SetPersistentDataPath(other.path());
  // Asking for the default store after the folder changed saves the old one's changes and gives a
  // store for the new folder.
  PreferenceStore& second = PreferenceStore::Default();
  EXPECT_EQ(second.file(), other.path() / PreferenceStore::kFileName);
  EXPECT_FALSE(second.HasKey("coins"));
  EXPECT_EQ(PreferenceStore(PrefsFile()).GetInt("coins"), 7) << "unsaved changes of the old folder were saved";

  // Quitting saves what is still unsaved.
  second.SetString("LAST_BACKUP_TIME", "123");
  engine::Application::NotifyQuitting();
  EXPECT_EQ(PreferenceStore(other.path() / PreferenceStore::kFileName).GetString("LAST_BACKUP_TIME"), "123");
  // The path set in code names a folder owned by a local object, so it is dropped before that
  // object goes.
  Paths::SetPersistentDataPath({});
}

TEST_F(PlatformStores, SecretsLiveInAnOwnerOnlyFileAndNeverInTheLog) {
  const std::string secret = "ya29.very-secret-token";
  const auto file = dir_.path() / SecureStore::kFileName;
  testsupport::LogCapture log;
  // Cleared bits would hide a wrong mode: under the usual mask of 022 a file asked for as 0666
  // would still not be 0600, but one asked for as 0600 proves more with no mask at all.
  const mode_t oldMask = umask(0);  // even a permissive umask must not widen the file
  {
    SecureStore store(file);
    EXPECT_FALSE(store.Has("GoogleTokenKey"));
    // Set writes the file itself; there is no Save call before the reload further down.
    ASSERT_TRUE(store.Set("GoogleTokenKey", secret));
    ASSERT_TRUE(store.Set("AppleTokenKey", kAwkward));
    EXPECT_EQ(store.Get("GoogleTokenKey"), secret);
  }
  umask(oldMask);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode carries beside the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  SecureStore reloaded(file);
  EXPECT_EQ(reloaded.Get("GoogleTokenKey"), secret);
  EXPECT_EQ(reloaded.Get("AppleTokenKey"), kAwkward);
  EXPECT_TRUE(reloaded.Delete("AppleTokenKey"));
  // A fresh store confirms that the deletion reached the file and not just the memory.
  EXPECT_FALSE(SecureStore(file).Has("AppleTokenKey"));

  // A file found readable by others is narrowed on load.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  SecureStore narrowed(file);
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(narrowed.Get("GoogleTokenKey"), secret);

  // A failed write changes nothing and names no value.
  SecureStore broken(dir_.path() / "missing" / "secure.txt");
  EXPECT_FALSE(broken.Set("GoogleTokenKey", secret));
  // The failed Set leaves no value in memory either, unlike the preference store, which keeps its
  // change for the next Save.
  EXPECT_FALSE(broken.Has("GoogleTokenKey"));
  // Makes sure messages were logged at all, since the search below would pass on an empty log.
  EXPECT_GE(log.lines().size(), 2u);
  for (const auto& [type, message] : log.lines()) EXPECT_EQ(message.find(secret), std::string::npos) << message;
}
