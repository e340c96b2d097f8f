#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "engine/platform/AtomicFile.h"
#include "player/LargePlayer.h"
#include "player/PlayerDataWorld.h"
#include "player/SaveFolder.h"
#include "player/StageData.h"
#include "player/StageRecordFixtures.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

const engine::DateTime kBase(2025, 1, 1, 0, 0, 0);

// Save n is made at the base time plus n backup periods, so every save is due for a backup too.
engine::DateTime TimeOfSave(int n) { return kBase.AddSeconds(7200.0 * n); }

// One line to the test; a line is whole or absent when the process dies.
void Tell(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) _exit(4);
}

// The child: saves a large player that differs at every save, from save `first` on, telling each phase it
// enters and each save it completes, until it is killed.
[[noreturn]] void SaveForever(int fd, int first, playertest::FixedClock& clock, const Tables& tables) {
  UserDataSystem user;
  playertest::PopulateLargePlayer(user, tables);
  const std::string master = user.GetSaveFilePath().filename().string();
  const std::string backup = user.GetBackUpSaveFilePath(user.backupFormat).filename().string();
  std::string phase;
  auto enter = [&](const std::string& next) {
    if (phase == next) return;
    phase = next;
    Tell(fd, "P " + next);
  };
  engine::AtomicFile::SetPhaseHookForTesting([&](engine::AtomicFile::Phase p, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name == master)
      enter(p == engine::AtomicFile::Phase::Writing ? "writing" : p == engine::AtomicFile::Phase::Flushing ? "flushing"
                                                                                                          : "renaming");
    else if (name == backup)
      enter("backup");
    else
      enter("preferences");
  });
  for (int n = first;; ++n) {
    clock.SetLocalNow(TimeOfSave(n));
    enter("building");
    user.Cash.SetValue(n);
    user.SetRecordValue(Config::RecordKeys::ABTest, n);
    if (user.SaveFile() != SaveResult::Written) _exit(3);
    Tell(fd, "C " + std::to_string(n));
    phase.clear();
  }
}

struct Round {
  std::vector<std::string> lines;
  // The last save reported complete in this round, or -1.
  int completed = -1;
  // The phase of the save under way at the kill; "between" right after one was completed.
  std::string phase = "between";
};

// Reads from the child until a whole first line has come (the child is saving by then); false at end of file.
bool WaitForFirstLine(int fd, std::string& all) {
  char buffer[256];
  while (all.find('\n') == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    all.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

Round ReadRound(int fd, std::string all) {
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
  Round round;
  std::istringstream in(all);
  std::string line;
  while (std::getline(in, line)) {
    round.lines.push_back(line);
    if (line.rfind("C ", 0) == 0) {
      round.completed = std::stoi(line.substr(2));
      round.phase = "between";
    } else if (line.rfind("P ", 0) == 0) {
      round.phase = line.substr(2);
    }
  }
  return round;
}

// What a load of the folder's files gives: the outcome, the player's save number (-1 when none) and the list
// sizes of the large player.
struct Loaded {
  LoadResult result;
  int save = -1;
  bool whole = false;
  std::string shape;
};

Loaded LoadFolder() {
  UserDataSystem u;
  Loaded out{u.Load()};
  out.save = u.Cash.Value();
  // Both values come from the same save: a file mixed from two saves would break the pair.
  out.whole = u.GetRecordValue(Config::RecordKeys::ABTest) == u.Cash.Value();
  out.shape = playertest::LargePlayerShape(u);
  return out;
}

// The child saves a large player (every list of the file filled, 200 students in the stage's snapshot) and is
// killed with SIGKILL at random moments, again and again; the folder is loaded after each kill. The load must
// give the whole large player of the last save known before the save under way, or of that save, by the phase
// it was in; with "Master.dat" removed, the backup obeys the same rule.
TEST(SaveCrash, AKillLeavesTheLastSaveOrTheOneBeingWritten) {
  engine::Log::SetConsoleEnabled(false);
  playertest::FixedClock clock(TimeOfSave(0));
  SaveFolder folder;
  SaveFolder scratchHolder;  // a second folder for loading the backup alone
  const std::filesystem::path scratch = scratchHolder.dir();
  engine::Paths::SetPersistentDataPath(folder.dir());
  playertest::PlayerDataWorld world;
  // The feedback system's count, as start-up sets it, so the whole history is kept.
  playertest::FeedbackCount feedbackCount(playertest::kLargePlayerFeedback);

  // Save 0, and the time one save takes, which sets the range of the kill moments.
  auto started = std::chrono::steady_clock::now();
  std::string largeShape;
  {
    UserDataSystem seed;
    playertest::PopulateLargePlayer(seed, world.tables);
    seed.Cash.SetValue(0);
    seed.SetRecordValue(Config::RecordKeys::ABTest, 0);
    largeShape = playertest::LargePlayerShape(seed);
    ASSERT_EQ(seed.SaveFile(), SaveResult::Written);
  }
  const auto oneSave =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  const int64_t window = std::max<int64_t>(200, oneSave.count() * 3);

  std::mt19937 rng(424242);
  std::map<std::string, int> kills;
  int knownMaster = 0, knownBackup = 0;
  const int rounds = 120;
  for (int r = 0; r < rounds; ++r) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int first = knownMaster + 1;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveForever(fds[1], first, clock, world.tables);
    }
    ::close(fds[1]);
    // The kill moment counts from the child's first save, so that it falls among the saves, not the start-up.
    std::string early;
    const bool saving = WaitForFirstLine(fds[0], early);
    ::usleep(static_cast<useconds_t>(rng() % static_cast<uint64_t>(window)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const Round round = ReadRound(fds[0], early);
    ASSERT_TRUE(saving) << "the child ended before its first save";
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << WEXITSTATUS(status);
    ++kills[round.phase];

    // The save under way at the kill, and the last one before it on each file.
    const int underWay = round.completed >= 0 ? round.completed + 1 : first;
    const int masterBefore = round.completed >= 0 ? round.completed : knownMaster;
    const int backupBefore = round.completed >= 0 ? round.completed : knownBackup;
    const std::string& p = round.phase;
    const bool masterRenameDone = p == "backup" || p == "preferences";
    const bool masterRenameMaybe = p == "renaming";
    const bool backupDone = p == "preferences";
    const bool backupMaybe = p == "backup";

    const Loaded master = LoadFolder();
    ASSERT_EQ(master.result, LoadResult::SaveFile) << "round " << r << " killed in " << p;
    ASSERT_TRUE(master.whole) << "round " << r;
    ASSERT_EQ(master.shape, largeShape) << "round " << r;
    if (masterRenameDone) {
      ASSERT_EQ(master.save, underWay) << "round " << r << " killed in " << p;
    } else if (masterRenameMaybe) {
      ASSERT_TRUE(master.save == masterBefore || master.save == underWay) << "round " << r << ": " << master.save;
    } else {
      ASSERT_EQ(master.save, masterBefore) << "round " << r << " killed in " << p;
    }

    // The backup alone, in a folder without "Master.dat".
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) std::filesystem::remove_all(entry);
    std::filesystem::copy_file(folder.Backup(), scratch / "Master.dat.savebackup");
    engine::Paths::SetPersistentDataPath(scratch);
    const Loaded backup = LoadFolder();
    engine::Paths::SetPersistentDataPath(folder.dir());
    ASSERT_EQ(backup.result, LoadResult::Backup) << "round " << r << " killed in " << p;
    ASSERT_TRUE(backup.whole) << "round " << r;
    ASSERT_EQ(backup.shape, largeShape) << "round " << r;
    if (backupDone) {
      ASSERT_EQ(backup.save, underWay) << "round " << r << " killed in " << p;
    } else if (backupMaybe) {
      ASSERT_TRUE(backup.save == backupBefore || backup.save == underWay) << "round " << r << ": " << backup.save;
    } else {
      ASSERT_EQ(backup.save, backupBefore) << "round " << r << " killed in " << p;
    }
    knownMaster = master.save;
    knownBackup = backup.save;
  }
  engine::Log::SetConsoleEnabled(true);

  std::string summary;
  for (const auto& [phase, count] : kills) {
    summary += " " + phase + "=" + std::to_string(count);
    RecordProperty("kills_" + phase, count);
  }
  std::printf("[ crash    ] %d kills (one save takes %lld us, kills within %lld us):%s; last save %d\n", rounds,
              static_cast<long long>(oneSave.count()), static_cast<long long>(window), summary.c_str(), knownMaster);
}

// The child: a root of its own (no start-up, no scene) advances the main stage again and again, 1, 2, 3, 1, ...,
// as the game's stage advance does (the caller sets the index, the record follows at the end of the frame),
// telling when each advance starts and when its frame has ended, until it is killed.
[[noreturn]] void AdvanceForever(int fd) {
  engine::HeadlessHost host;
  engine::GameObject* object = engine::GameObject::Create("GameRoot");
  GameRoot* root = object->AddComponent<GameRoot>();
  root->SetEnabled(false);
  GameRoot::instance = root;
  GameRoot::InitTry = true;
  UserDataSystem& user = root->UserData();
  user.mainData->CurStageIdx = 1;
  root->InGameSystem().InitStageData(1);
  if (user.SaveFile() != SaveResult::Written) _exit(3);
  for (int n = 0;; ++n) {
    user.mainData->StageData->Money.SetValue(engine::BigInteger(n));
    user.mainData->CurStageIdx = user.mainData->CurStageIdx % 3 + 1;
    Tell(fd, "A " + std::to_string(n));
    root->InGameSystem().NextGameStage(true, false);
    host.Step();
    Tell(fd, "D " + std::to_string(n));
  }
}

// Killed at random moments of a stage advance, again and again: "Master.dat" always loads, and its stage index
// is the stage of its record, the stage left or the stage entered, never the one with the other's rooms.
TEST(SaveCrash, AKillInsideAStageAdvanceLeavesOneStageWhole) {
  engine::Log::SetConsoleEnabled(false);
  SaveFolder folder;
  engine::Paths::SetPersistentDataPath(folder.dir());
  std::mt19937 rng(777);
  int inside = 0;
  const int rounds = 40;
  for (int r = 0; r < rounds; ++r) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir())) std::filesystem::remove_all(entry);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      AdvanceForever(fds[1]);
    }
    ::close(fds[1]);
    std::string early;
    const bool advancing = WaitForFirstLine(fds[0], early);
    ::usleep(static_cast<useconds_t>(rng() % 20000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const Round round = ReadRound(fds[0], early);
    ::close(fds[0]);
    ASSERT_TRUE(advancing) << "the child ended before its first advance";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << WEXITSTATUS(status);
    if (!round.lines.empty() && round.lines.back().rfind("A ", 0) == 0) ++inside;

    const std::vector<uint8_t> bytes = SaveFolder::Read(folder.Master());
    const Data::SaveReadResult read = Data::ReadUserData(bytes);
    ASSERT_TRUE(read) << "round " << r;
    const Data::StageData* record = read.root->stagedatalist();
    ASSERT_TRUE(record) << "round " << r;
    ASSERT_EQ(read.root->curstageidx(), record->stageidx()) << "round " << r << ", last line "
                                                             << (round.lines.empty() ? "" : round.lines.back());
    UserDataSystem u;
    ASSERT_EQ(u.Load(), LoadResult::SaveFile) << "round " << r;
  }
  engine::Log::SetConsoleEnabled(true);
  std::printf("[ crash    ] %d kills in stage advances, %d of them between an advance's call and its frame end\n",
              rounds, inside);
  EXPECT_GT(inside, 0);
}

}  // namespace
}  // namespace Kestrune
