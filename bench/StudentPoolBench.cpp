// The student pool on the shipped data, the game booted headless: the restore of 200 saved students (from the
// stage's set-up to the end of its restore, frames and time, the stage entered again each round) against the
// same entry with none saved; and one frame with 250 students walking on stage 3 against the same frame with
// none, also as a fraction of a 60-frames-a-second frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "BenchRatio.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameStudent.h"
#include "engine/base/Log.h"
#include "tests/game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/StageRecord.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace {

using Kestrune::GameRoot;
using Kestrune::InGameAcademy;
using Kestrune::InGameAcademyStage;
using Kestrune::InGameStudent;

constexpr double kFrameBudget = 1.0 / 60.0;

InGameAcademyStage* StageOf(const GameRoot& root) {
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

// Boots a returning player (tutorials 1 and 2 cleared) and enters `stage`; false when it does not get there.
bool BootAt(boottest::GameBoot& game, int stage) {
  if (!game.Boot()) return false;
  GameRoot& root = *game.root();
  if (!game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900)) return false;
  root.UserData().Tutorial.Add(1);
  root.UserData().Tutorial.Add(2);
  if (stage != 1) {
    root.InGameSystem().MoveGameStage(stage);
    if (!game.host.StepUntil([&] { return boottest::InMainModeAt(root, stage); }, 1800)) return false;
  }
  return true;
}

void BM_RestoreSavedStudents(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  const int saved = static_cast<int>(state.range(0));
  boottest::TempFolder folder("kr_bench_restore");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  if (!BootAt(game, 1)) {
    state.SkipWithError("stage 1 did not start");
    return;
  }
  GameRoot& root = *game.root();
  // The saved academy: students made at the gate and walked a second, each saved on its way.
  std::vector<Kestrune::SaveStudentData> list;
  if (saved > 0) {
    InGameAcademyStage* stage = StageOf(root);
    stage->CreateStudent(saved);
    game.host.StepSeconds(1);
    for (const InGameStudent* s : stage->studentPool.GetActiveList()) list.push_back(Kestrune::StageRecord::Snapshot(*s));
    if (static_cast<int>(list.size()) != saved) {
      state.SkipWithError("the saved academy is not whole");
      return;
    }
  }
  long frames = 0, rounds = 0;
  for (auto _ : state) {
    // The stage entered again with the same saved list.
    root.UserData().mainData->StageData->SaveStudentList = list;
    const int before = StageOf(root) ? StageOf(root)->GetInstanceID() : 0;
    root.InGameSystem().MoveGameStage(1);
    // Frame by frame; the frame that sets the new stage up (its template, rooms and pool) counts, and every
    // frame after it until the restore has ended.
    double seconds = 0;
    int n = 0;
    for (int f = 0; f < 2400; ++f) {
      const auto start = std::chrono::steady_clock::now();
      game.host.Step();
      const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const InGameAcademyStage* now = StageOf(root);
      if (!now || now->GetInstanceID() == before) continue;
      seconds += dt;
      ++n;
      if (now->isStudentLoadDone) break;
    }
    InGameAcademyStage* stage = StageOf(root);
    state.SetIterationTime(seconds);
    frames += n;
    ++rounds;
    if (!stage || !stage->isStudentLoadDone) state.SkipWithError("the restore did not end");
    game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900);
  }
  // Frames from the one that sets the stage up to the one that ends the restore, both counted.
  state.counters["frames_to_done"] = rounds ? static_cast<double>(frames) / static_cast<double>(rounds) : 0;
}
BENCHMARK(BM_RestoreSavedStudents)->Arg(200)->Arg(0)->ArgName("saved")->UseManualTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_StageThreeFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  const int walkers = static_cast<int>(state.range(0));
  boottest::TempFolder folder("kr_bench_walk");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  if (!BootAt(game, 3)) {
    state.SkipWithError("stage 3 did not start");
    return;
  }
  InGameAcademyStage* stage = StageOf(*game.root());
  // Only the students made here: the recruit routine is held back.
  stage->recruitTime = 0;
  auto topUp = [&] {
    const int missing = walkers - static_cast<int>(stage->studentPool.GetActiveList().size());
    if (missing > 0) stage->CreateStudent(missing);
  };
  topUp();
  game.host.StepSeconds(5);
  long frames = 0, active = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (frames % 10 == 0) {
      state.PauseTiming();
      topUp();
      game.host.Step();
      state.ResumeTiming();
    }
    game.host.Step();
    active += static_cast<long>(stage->studentPool.GetActiveList().size());
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["active_students"] = frames ? static_cast<double>(active) / static_cast<double>(frames) : 0;
  // Wall time a frame (the top-ups every tenth frame included) over a 60-frames-a-second frame.
  state.counters["of_16.7ms"] = frames ? seconds / static_cast<double>(frames) / kFrameBudget : 0;
}
BENCHMARK(BM_StageThreeFrame)->Arg(250)->Arg(0)->ArgName("students")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The restore's rounds are timed by hand (their table rows compare directly).
  return benchratio::Main(argc, argv, {{"BM_StageThreeFrame/students:250", "BM_StageThreeFrame/students:0"}});
}
