// One immediate save of a large player (every list of the save file filled, 200 students in the stage's
// snapshot), as the pause save runs it on the main thread before the phone may suspend the app: building the
// buffer and its durable write (temporary file, flush to disk, rename, folder synced) apart, then the whole save
// with the preference flush. The write goes to a folder on disk under the temporary directory (KR_BENCH_DIR
// names another), not to memory, so the flush is real.
// The load of the same player: "Master.dat" read from disk, verified and read into the holders, and the same
// from memory, against nlohmann-json parsing the same player written as JSON (the save's own field names and
// values); the encoding alone against nlohmann-json writing that JSON text out.
#include <benchmark/benchmark.h>
#include <flatbuffers/minireflect.h>

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/player/LargePlayer.h"
#include "BenchRatio.h"
#include "academy/economy/FeedbackSystem.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "player/RootRecord.h"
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

struct LargePlayer {
  LargePlayer() {
    // Start-up sets the feedback count; without it the history would not be written.
    Kestrune::FeedbackSystem::student_efficiency_apply_count = playertest::kLargePlayerFeedback;
    playertest::PopulateLargePlayer(user, tables);
  }
  Kestrune::Tables tables;
  Kestrune::UserDataSystem user;
};

void BM_SaveBuildBuffer(benchmark::State& state) {
  LargePlayer player;
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveBuildBuffer)->Unit(benchmark::kMicrosecond);

void BM_SaveDurableWrite(benchmark::State& state) {
  LargePlayer player;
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
BENCHMARK(BM_SaveDurableWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// SaveFile as the pause calls it: build, write "Master.dat", the backup when due (only the first save here, the
// clock standing still within its period), the preference flush.
void BM_SaveImmediate(benchmark::State& state) {
  LargePlayer player;
  DiskFolder folder;
  for (auto _ : state) {
    if (player.user.SaveFile() != Kestrune::SaveResult::Written) {
      state.SkipWithError("save not written");
      break;
    }
  }
}
BENCHMARK(BM_SaveImmediate)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same player as JSON text: every field of the save under its own name.
std::string SaveAsJson(const std::vector<uint8_t>& bytes) {
  flatbuffers::ToStringVisitor visitor("", true, "", true);
  flatbuffers::IterateFlatBuffer(bytes.data(), Kestrune::Data::UserDataTypeTable(), &visitor);
  return visitor.s;
}

void BM_LoadSaveFile(benchmark::State& state) {
  LargePlayer player;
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
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMicrosecond);

// Verify and read into the holders, from bytes already in memory (what the JSON parse below starts from too):
// the steps of the load after the file's read.
void BM_LoadSaveBuffer(benchmark::State& state) {
  LargePlayer player;
  const std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
  Kestrune::UserDataSystem loader;
  std::string error;
  for (auto _ : state) {
    const Kestrune::Data::SaveReadResult read = Kestrune::Data::ReadUserData(bytes);
    std::optional<Kestrune::RootRecord> record = read ? Kestrune::RootRecord::Read(*read.root, error) : std::nullopt;
    if (!record) {
      state.SkipWithError("load failed");
      break;
    }
    record->ApplyTo(loader, false);
  }
}
BENCHMARK(BM_LoadSaveBuffer)->Unit(benchmark::kMicrosecond);

void BM_JsonParseSamePlayer(benchmark::State& state) {
  LargePlayer player;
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
BENCHMARK(BM_JsonParseSamePlayer)->Unit(benchmark::kMicrosecond);

void BM_JsonDumpSamePlayer(benchmark::State& state) {
  LargePlayer player;
  const nlohmann::json doc = nlohmann::json::parse(SaveAsJson(player.user.BuildSaveBuffer()));
  for (auto _ : state) {
    std::string text = doc.dump();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_JsonDumpSamePlayer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  // Ratios above 1: how many times the save is faster than JSON doing the same work.
  return benchratio::Main(argc, argv,
                          {{"BM_JsonParseSamePlayer", "BM_LoadSaveBuffer"},
                           {"BM_JsonParseSamePlayer", "BM_LoadSaveFile"},
                           {"BM_JsonDumpSamePlayer", "BM_SaveBuildBuffer"}});
}
