// A reload of the game in place against a cold start from the same save, with the shipped data: each from its
// first call (ReLoadGame, or the boot) until the main mode is in with its stage up and no loading screen left.
// The reload's one-second wait is stepped with the clock stopped, all but its last two frames, which carry the
// load. The times are the main thread's own CPU time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BenchRatio.h"
#include "academy/world/InGameAcademy.h"
#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "tests/game/GameBootSupport.h"

namespace {

using Kestrune::GameRoot;

bool InMainMode(const GameRoot& root) {
  const Kestrune::InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<Kestrune::InGameAcademy>();
  return root.CurGameType == Kestrune::GameType::Main && academy && academy->stage.Get() && inGame.ReadyInGame() &&
         !inGame.inInitPopups && inGame.InitPopupDone && !root.IsAnyLoadingActive();
}

std::vector<char> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The save of a returning player at stage 1, made by one boot.
std::vector<char> MakeSave(const boottest::TempFolder& folder) {
  boottest::BootSettings settings;
  settings.player = folder.path() / "first";
  boottest::GameBoot game(settings);
  if (!game.Boot() || !game.host.StepUntil([&] { return InMainMode(*game.root()); }, 900)) return {};
  game.root()->UserData().Tutorial.Add(1);
  game.root()->UserData().Save(true);
  return ReadBytes(settings.player / "Master.dat");
}

void BM_ColdStart(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  boottest::TempFolder folder("kr_bench_reload_cold");
  const std::vector<char> save = MakeSave(folder);
  if (save.empty()) state.SkipWithError("the save could not be made");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(settings.player);
    WriteBytes(settings.player / "Master.dat", save);
    state.ResumeTiming();
    boottest::GameBoot game(settings);
    if (!game.Boot() || !game.host.StepUntil([&] { return InMainMode(*game.root()); }, 900)) {
      state.SkipWithError("the cold start did not reach the main mode");
      break;
    }
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Reload(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  boottest::TempFolder folder("kr_bench_reload");
  const std::vector<char> save = MakeSave(folder);
  if (save.empty()) state.SkipWithError("the save could not be made");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  WriteBytes(settings.player / "Master.dat", save);
  boottest::GameBoot game(settings);
  if (!game.Boot() || !game.host.StepUntil([&] { return InMainMode(*game.root()); }, 900))
    state.SkipWithError("the game did not start");
  GameRoot& root = *game.root();
  const double frame = game.host.fixedDelta();
  for (auto _ : state) {
    // The staged copy the reload takes in.
    state.PauseTiming();
    WriteBytes(settings.player / "Master.dat.backup", save);
    state.ResumeTiming();
    Kestrune::ProjectUtility::ReLoadGame(false);
    const double start = engine::Time::time();
    state.PauseTiming();
    while (Kestrune::ProjectUtility::IsReloadWaiting() && engine::Time::time() - start + 2 * frame < 1.0)
      game.host.Step();
    state.ResumeTiming();
    if (!game.host.StepUntil([&] { return InMainMode(root); }, 900)) {
      state.SkipWithError("the reload did not reach the main mode");
      break;
    }
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_Reload/iterations:8", "BM_ColdStart/iterations:8"}}); }
