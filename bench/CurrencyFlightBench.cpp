// A frame of the shipped stage with 50 currency flights in the air (each one set again as it lands, so the count
// holds), against the same game's idle frame, in one run. Headless, no renderer: the cost is the flights' tweens,
// sprites and callbacks in the frame's update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "tests/game/GameBootSupport.h"
#include "ui/CurrencyEffect.h"

using namespace Kestrune;

namespace {

bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

struct Game {
  boottest::TempFolder folder{"kr_bench_currency_flights"};
  std::unique_ptr<boottest::GameBoot> boot;
  bool ready = false;

  Game() {
    engine::Log::SetConsoleEnabled(false);
    boottest::BootSettings settings;
    settings.player = folder.path() / "player";
    boot = std::make_unique<boottest::GameBoot>(settings);
    ready = boot->Boot() && boot->host.StepUntil([this] { return InMainMode(*boot->root()); }, 900);
    if (ready) boot->host.Step(60);
  }
};

Game& Shared() {
  static Game game;
  return game;
}

// Keeps `count` flights in the air: a flight that ends asks the pool for the next one.
void Launch(GameRoot& root, int* inAir) {
  ++*inAir;
  root.EffectSystem().MultiPlay<CurrencyEffect>({540, 960, 0}, [&root, inAir](CurrencyEffect* e) {
    e->Set(Config::IdMoney, engine::BigInteger(1500), {540, 960, 0}, {100, 1850, 0},
           [&root, inAir] {
             --*inAir;
             Launch(root, inAir);
           },
           0, true, 0);
  });
}

void BM_IdleFrame(benchmark::State& state) {
  Game& game = Shared();
  if (!game.ready) {
    state.SkipWithError("the game did not reach its main mode");
    return;
  }
  for (auto _ : state) game.boot->host.Step(1);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_FiftyFlightsFrame(benchmark::State& state) {
  Game& game = Shared();
  if (!game.ready) {
    state.SkipWithError("the game did not reach its main mode");
    return;
  }
  GameRoot& root = *game.boot->root();
  static int inAir = 0;
  while (inAir < 50) Launch(root, &inAir);
  game.boot->host.StepSeconds(2);  // every flight loaded and under way
  for (auto _ : state) game.boot->host.Step(1);
  state.counters["flights"] = inAir;
}
BENCHMARK(BM_FiftyFlightsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_FiftyFlightsFrame", "BM_IdleFrame"}});
}
