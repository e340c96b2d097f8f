// One save of a player, as the game runs it on the main thread, for a first launch (every holder at its
// constructor default) and for a large player (every list of the save file filled, 200 students in the stage's
// snapshot; argument 1): building the buffer, its durable write (temporary file, flush to disk, rename, folder
// synced) against the same bytes written with the same two syncs and nothing else, the whole immediate save with
// the preference flush, and the frame of the deferred save with its heap allocations counted (a counting
// allocator; KR_ALLOC_TRACE=N prints the stacks of the first N). The writes go to a folder on disk under the
// temporary directory (KR_BENCH_DIR names another), not to memory, so the flushes are real.
// The load of the same player: "Master.dat" read from disk, verified and read into the holders; from memory,
// verified and read into its records, and the same with the records handed to the holders; against nlohmann-json
// parsing the same player written as JSON (the save's own field names and values); the encoding alone, into a new
// vector and over the last save's bytes, against nlohmann-json writing that JSON text out, and the encoding after
// one room changed.
#include <benchmark/benchmark.h>
#include <flatbuffers/minireflect.h>

#include <execinfo.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CountingAllocator.h"
#include "../tests/player/LargePlayer.h"
#include "BenchRatio.h"
#include "academy/economy/FeedbackSystem.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "player/ClassData.h"
#include "player/RootRecord.h"
#include "player/SaveBufferBuild.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"

namespace {

// A folder of its own on disk, removed at the end.
class DiskFolder {
 public:
  DiskFolder() {
    const char* root = std::getenv("KR_BENCH_DIR");
    const std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kr_save_bench_XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    engine::Paths::SetPersistentDataPath(dir_);
  }
  ~DiskFolder() {
    engine::Paths::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// The benchmark's argument: 0 a first launch, 1 the large player.
struct Player {
  explicit Player(int64_t large) {
    // Start-up sets the feedback count; without it the history would not be written.
    Kestrune::FeedbackSystem::student_efficiency_apply_count = playertest::kLargePlayerFeedback;
    if (large) playertest::PopulateLargePlayer(user, tables);
  }
  Kestrune::Tables tables;
  Kestrune::UserDataSystem user;
};

void BothPlayers(benchmark::internal::Benchmark* b) { b->ArgName("large")->Arg(0)->Arg(1); }

void BM_SaveBuildBuffer(benchmark::State& state) {
  Player player(state.range(0));
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveBuildBuffer)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

// The same build as a save makes it: over the bytes of the save before, whose memory is kept, so that it hands
// out no new vector.
void BM_SaveBuildIntoKeptBuffer(benchmark::State& state) {
  Player player(state.range(0));
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    Kestrune::BuildSaveBufferInto(player.user, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveBuildIntoKeptBuffer)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

// The large player's save after one room's level changed since the save before: the parts of the save that did not
// change are not made again.
void BM_SaveBuildOneRoomChanged(benchmark::State& state) {
  Player player(1);
  engine::ObservableValue<int>& level = *player.user.mainData->StageData->ClassDataList[4]->levelProp[1];
  int step = 0;
  for (auto _ : state) {
    level.SetValue(level.Value() + (++step % 2 == 0 ? 1 : -1));
    std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_SaveBuildOneRoomChanged)->Unit(benchmark::kMicrosecond);

void BM_SaveDurableWrite(benchmark::State& state) {
  Player player(state.range(0));
  DiskFolder folder;
  const std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::filesystem::path file = player.user.GetSaveFilePath();
  std::string error;
  for (auto _ : state) {
    if (!engine::AtomicFile::Write(file, view, 0644, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveDurableWrite)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The durable write's floor: the same bytes to a temporary file, the file synced, renamed over the target, the
// folder synced; no checks, no hooks, no error texts.
void BM_RawTwoSyncWrite(benchmark::State& state) {
  Player player(state.range(0));
  DiskFolder folder;
  const std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
  const std::string file = (folder.dir() / "Raw.dat").string();
  const std::string temp = file + ".tmp";
  const std::string dir = folder.dir().string();
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool renamed = written && ::rename(temp.c_str(), file.c_str()) == 0 && d >= 0 && ::fsync(d) == 0;
    if (d >= 0) ::close(d);
    if (!renamed) {
      state.SkipWithError("raw write failed");
      break;
    }
  }
}
BENCHMARK(BM_RawTwoSyncWrite)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// SaveFile as the pause calls it: build, write "Master.dat", the backup when due (only the first save here, the
// clock standing still within its period), the preference flush.
void BM_SaveImmediate(benchmark::State& state) {
  Player player(state.range(0));
  DiskFolder folder;
  for (auto _ : state) {
    if (player.user.SaveFile() != Kestrune::SaveResult::Written) {
      state.SkipWithError("save not written");
      break;
    }
  }
}
BENCHMARK(BM_SaveImmediate)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The frame in which a deferred save comes due: the per-frame step that builds and writes the save, after one
// save before it (a running game has saved before). Its heap allocations per frame are counted.
void BM_DeferredSaveFrame(benchmark::State& state) {
  Player player(state.range(0));
  DiskFolder folder;
  player.user.SaveFile();
  long frames = 0;
  allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player.user.Save(false);
    player.user.Update(player.user.saveWaitStandardTime + 1.0f);  // the wait passes
    state.ResumeTiming();
    counting = true;
    player.user.Update(0.0f);  // the save comes due in this frame
    counting = false;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_DeferredSaveFrame)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same player as JSON text: every field of the save under its own name.
std::string SaveAsJson(const std::vector<uint8_t>& bytes) {
  flatbuffers::ToStringVisitor visitor("", true, "", true);
  flatbuffers::IterateFlatBuffer(bytes.data(), Kestrune::Data::UserDataTypeTable(), &visitor);
  return visitor.s;
}

void BM_LoadSaveFile(benchmark::State& state) {
  Player player(state.range(0));
  DiskFolder folder;
  if (player.user.SaveFile() != Kestrune::SaveResult::Written) {
    state.SkipWithError("save not written");
    return;
  }
  const std::filesystem::path file = player.user.GetSaveFilePath();
  Kestrune::UserDataSystem loader;
  for (auto _ : state) {
    if (loader.Load() != Kestrune::LoadResult::SaveFile) {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_LoadSaveFile)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

// Verify and read, from bytes already in memory (what the JSON parse below starts from too): the file checked
// against the schema and its records read and checked against the load rules, the work a DOM parse does. The
// records stay alive past the timing, as a load's record does until it is handed over, and are dropped outside
// it in batches: dropping a record whole is no step of a load, which hands its contents to the holders.
void BM_LoadSaveBuffer(benchmark::State& state) {
  Player player(state.range(0));
  const std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
  std::string error;
  using Record = std::optional<Kestrune::RootRecord>;
  const size_t batch = state.range(0) ? 8 : 128;
  // Raw slots: each record is made in its slot as the load makes it in its local, with no move.
  std::unique_ptr<Record[]> slots(new Record[batch]);
  size_t used = 0;
  long loads = 0;
  allocations = 0;
  for (auto _ : state) {
    if (used == batch) {
      state.PauseTiming();
      for (size_t i = 0; i < batch; ++i) slots[i].reset();
      used = 0;
      state.ResumeTiming();
    }
    counting = true;
    const Kestrune::Data::SaveReadResult read = Kestrune::Data::ReadUserData(bytes);
    Record* slot = &slots[used++];
    std::destroy_at(slot);  // empty: nothing to free
    if (read) ::new (static_cast<void*>(slot)) Record(Kestrune::RootRecord::Read(*read.root, error));
    else ::new (static_cast<void*>(slot)) Record();
    counting = false;
    if (!*slot) {
      state.SkipWithError("load failed");
      break;
    }
    ++loads;
  }
  // Every holder of a load is an allocation of its own (shared holders, map nodes): this is how many.
  state.counters["allocs_per_load"] = loads ? static_cast<double>(allocations) / static_cast<double>(loads) : 0;
}
BENCHMARK(BM_LoadSaveBuffer)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

// The same, and the records handed to the holders as the load does after them (each holder replaced, the old
// ones dropped, the spent record destroyed): the whole of a load after the file's read.
void BM_LoadAndApplySaveBuffer(benchmark::State& state) {
  Player player(state.range(0));
  const std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
  Kestrune::UserDataSystem loader;
  std::string error;
  long loads = 0;
  allocations = 0;
  for (auto _ : state) {
    counting = true;
    const Kestrune::Data::SaveReadResult read = Kestrune::Data::ReadUserData(bytes);
    std::optional<Kestrune::RootRecord> record = read ? Kestrune::RootRecord::Read(*read.root, error) : std::nullopt;
    if (!record) {
      counting = false;
      state.SkipWithError("load failed");
      break;
    }
    record->ApplyTo(loader, false);
    counting = false;
    ++loads;
  }
  state.counters["allocs_per_load"] = loads ? static_cast<double>(allocations) / static_cast<double>(loads) : 0;
}
BENCHMARK(BM_LoadAndApplySaveBuffer)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

void BM_JsonParseSamePlayer(benchmark::State& state) {
  Player player(state.range(0));
  const std::string text = SaveAsJson(player.user.BuildSaveBuffer());
  if (!nlohmann::json::accept(text)) {
    state.SkipWithError("the JSON form does not parse");
    return;
  }
  for (auto _ : state) {
    nlohmann::json doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParseSamePlayer)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

void BM_JsonDumpSamePlayer(benchmark::State& state) {
  Player player(state.range(0));
  const nlohmann::json doc = nlohmann::json::parse(SaveAsJson(player.user.BuildSaveBuffer()));
  for (auto _ : state) {
    std::string text = doc.dump();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_JsonDumpSamePlayer)->Apply(BothPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  // JSON over the save: how many times the save is faster than JSON doing the same work. The durable write and
  // the whole save over the raw write: how many times the floor they take (wall times).
  std::vector<benchratio::Pair> pairs;
  for (const char* player : {"/large:0", "/large:1"}) {
    const std::string p = player;
    pairs.push_back({"BM_JsonParseSamePlayer" + p, "BM_LoadSaveBuffer" + p});
    pairs.push_back({"BM_JsonParseSamePlayer" + p, "BM_LoadAndApplySaveBuffer" + p});
    pairs.push_back({"BM_JsonParseSamePlayer" + p, "BM_LoadSaveFile" + p});
    pairs.push_back({"BM_JsonDumpSamePlayer" + p, "BM_SaveBuildBuffer" + p});
    pairs.push_back({"BM_JsonDumpSamePlayer" + p, "BM_SaveBuildIntoKeptBuffer" + p});
    if (p == "/large:1") pairs.push_back({"BM_JsonDumpSamePlayer" + p, "BM_SaveBuildOneRoomChanged"});
    pairs.push_back({"BM_SaveDurableWrite" + p + "/real_time", "BM_RawTwoSyncWrite" + p + "/real_time"});
    pairs.push_back({"BM_SaveImmediate" + p + "/real_time", "BM_RawTwoSyncWrite" + p + "/real_time"});
  }
  return benchratio::Main(argc, argv, pairs);
}
