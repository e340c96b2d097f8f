// The steady frame of the shipped stage: the game booted headless from the shipped data (a first launch), left
// to settle, then one frame at a time. A counting allocator counts the heap allocations that the main thread
// makes during those frames; a steady frame must make none. The frame's time is set against the engine's own
// empty frame (an engine with nothing in it) in the same run.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "CountingAllocator.h"
#include "BenchRatio.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "player/DailyAdsData.h"
#include "shop/PageShop.h"
#include "shop/ShopSystem.h"
#include "tests/game/GameBootSupport.h"

namespace {

// Frames stepped after start-up before the frame counts as steady (intro tweens, first saves and the like).
constexpr int kSettleFrames = 600;

void BM_ShippedStageFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  boottest::TempFolder folder("kr_bench_frame");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  if (state.range(0) == 1) {
    // The returning player its first launch saved.
    boottest::GameBoot first(settings);
    if (!first.Boot()) state.SkipWithError("the first launch did not start");
    first.host.Step(kSettleFrames);
  }
  boottest::GameBoot game(settings);
  if (!game.Boot()) {
    state.SkipWithError("start-up did not complete");
    return;
  }
  game.host.Step(kSettleFrames);
  long frames = 0, allocating = 0;
  allocations = 0;
  for (auto _ : state) {
    const long before = allocations;
    counting = true;
    game.host.Step();
    counting = false;
    ++frames;
    if (allocations != before) ++allocating;
  }
  state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  // The periodic save (the deferred save the game asks for) builds its buffer on the heap; every other frame
  // must allocate nothing.
  state.counters["frames_allocating"] = static_cast<double>(allocating);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ShippedStageFrame)->Arg(0)->Arg(1)->ArgName("returning")->Unit(benchmark::kMicrosecond);

// The shop page open on its gem tab while the advert counter cools down: only the one-second countdown label
// may allocate (a new text once a second).
void BM_ShopPageFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  boottest::TempFolder folder("kr_bench_shop_frame");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  if (!game.Boot()) {
    state.SkipWithError("start-up did not complete");
    return;
  }
  game.host.Step(kSettleFrames);
  Kestrune::GameRoot& root = *game.root();
  root.ContentsOpenSystem().GetOpenProperty(Kestrune::ContentsOpenIndex::Shop)->SetValue(true);
  auto counter = root.ShopSystem().GetDailyAdsData(Kestrune::Config::DailyAdsKeys::MainShopAdsGem);
  if (!counter) {
    state.SkipWithError("no advert counter");
    return;
  }
  counter->coolTime = 3600;
  counter->UseCount(root.Tables(), root.MagicStoneSystem());
  Kestrune::PageShop* shop = nullptr;
  root.UISystem().OpenUI<Kestrune::PageShop>([&shop](Kestrune::PageShop* page) {
    shop = page;
    page->SetFocus(Kestrune::PageShop::ShopContentsType::Currency);
  });
  game.host.Step(kSettleFrames);
  if (!shop || shop->CurrentTab() != Kestrune::PageShop::ShopContentsType::Currency) {
    state.SkipWithError("the shop did not open on its gem tab");
    return;
  }
  long frames = 0, allocating = 0;
  allocations = 0;
  for (auto _ : state) {
    const long before = allocations;
    counting = true;
    game.host.Step();
    counting = false;
    ++frames;
    if (allocations != before) ++allocating;
  }
  state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["frames_allocating"] = static_cast<double>(allocating);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ShopPageFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyEngineFrame(benchmark::State& state) {
  engine::HeadlessHost host;
  host.Step(2);
  long frames = 0;
  allocations = 0;
  for (auto _ : state) {
    counting = true;
    host.Step();
    counting = false;
    ++frames;
  }
  state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_EmptyEngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_ShippedStageFrame/returning:0", "BM_EmptyEngineFrame"},
                                          {"BM_ShippedStageFrame/returning:1", "BM_EmptyEngineFrame"},
                                          {"BM_ShopPageFrame", "BM_ShippedStageFrame/returning:0"}});
}
