// The integrity check of the save file against the load it guards: a large player's "Master.dat" bytes in
// memory, loaded (verified, read whole, applied to the holders) with and without the CRC-32 comparison first,
// and the check and its writing alone. The ratios give the check's cost as a share of the load and of the save's
// build.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "../tests/player/LargePlayer.h"
#include "BenchRatio.h"
#include "academy/economy/FeedbackSystem.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "player/RootRecord.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace {

struct LargePlayer {
  LargePlayer() {
    Kestrune::FeedbackSystem::student_efficiency_apply_count = playertest::kLargePlayerFeedback;
    playertest::PopulateLargePlayer(user, tables);
    file = user.BuildSaveBuffer();
    Kestrune::Data::AppendIntegrityCheck(file);
  }
  Kestrune::Tables tables;
  Kestrune::UserDataSystem user;
  std::vector<uint8_t> file;  // the buffer and its check, as written to disk
};

bool LoadInto(Kestrune::UserDataSystem& loader, std::span<const uint8_t> buffer) {
  std::string error;
  const Kestrune::Data::SaveReadResult read = Kestrune::Data::ReadUserData(buffer);
  std::optional<Kestrune::RootRecord> record = read ? Kestrune::RootRecord::Read(*read.root, error) : std::nullopt;
  if (!record) return false;
  record->ApplyTo(loader, false);
  return true;
}

// The load as it was: the buffer verified and read, its check not looked at.
void BM_LoadWithoutCheck(benchmark::State& state) {
  LargePlayer player;
  const std::span<const uint8_t> buffer(player.file.data(), player.file.size() - Kestrune::Data::kIntegrityTrailerSize);
  Kestrune::UserDataSystem loader;
  for (auto _ : state)
    if (!LoadInto(loader, buffer)) {
      state.SkipWithError("load failed");
      break;
    }
  state.counters["bytes"] = static_cast<double>(player.file.size());
}
BENCHMARK(BM_LoadWithoutCheck)->Unit(benchmark::kMicrosecond);

void BM_LoadWithCheck(benchmark::State& state) {
  LargePlayer player;
  Kestrune::UserDataSystem loader;
  for (auto _ : state) {
    const Kestrune::Data::IntegrityResult checked = Kestrune::Data::CheckIntegrity(player.file);
    if (checked.state != Kestrune::Data::IntegrityState::Passed || !LoadInto(loader, checked.buffer)) {
      state.SkipWithError("load failed");
      break;
    }
  }
}
BENCHMARK(BM_LoadWithCheck)->Unit(benchmark::kMicrosecond);

void BM_CheckAlone(benchmark::State& state) {
  LargePlayer player;
  for (auto _ : state) {
    const Kestrune::Data::IntegrityResult checked = Kestrune::Data::CheckIntegrity(player.file);
    benchmark::DoNotOptimize(checked.state);
  }
}
BENCHMARK(BM_CheckAlone)->Unit(benchmark::kMicrosecond);

void BM_SaveBuildWithoutCheck(benchmark::State& state) {
  LargePlayer player;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_SaveBuildWithoutCheck)->Unit(benchmark::kMicrosecond);

void BM_SaveBuildWithCheck(benchmark::State& state) {
  LargePlayer player;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = player.user.BuildSaveBuffer();
    Kestrune::Data::AppendIntegrityCheck(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_SaveBuildWithCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  // Ratios just above 1: the load and the save's build with the check, as a multiple of them without it; the
  // check alone as a share of the load.
  return benchratio::Main(argc, argv,
                          {{"BM_LoadWithCheck", "BM_LoadWithoutCheck"},
                           {"BM_CheckAlone", "BM_LoadWithoutCheck"},
                           {"BM_SaveBuildWithCheck", "BM_SaveBuildWithoutCheck"}});
}
