// One change of the stage-3 money with three money missions bound to it (one per slot, each adding what was
// earned), against the same change with no mission bound, in the same run; heap allocations per change counted.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchRatio.h"
#include "CountingAllocator.h"
#include "academy/economy/StageSupportManager.h"
#include "core/tables/MissionTables.h"
#include "core/tables/TableValidator.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "tutorial/TutorialSystem.h"

using engine::BigInteger;
using namespace Kestrune;

namespace {

std::filesystem::path DataDir() {
#ifdef KR_SOURCE_DIR
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
#endif
}

// The shipped tables and a stage-3 player with a large balance; `bound` puts a money mission in every slot.
struct Stage3 {
  Tables tables;
  UserDataSystem user;
  TutorialSystem tutorial;
  ContentsOpenSystem contents{tables, user, tutorial};
  StageSupportManager economy{tables, [this] { return user.mainData->StageData; }, [] { return 3; }};
  MissionSystem missions;
  Mission_DataData row;

  explicit Stage3(bool bound) {
    engine::Log::SetConsoleEnabled(false);
    ValidateDataFolder(DataDir(), tables);
    GameSystems::Current().UserData = &user;
    for (int key : {1, 2, 3}) user.Tutorial.Add(key);
    user.mainData->CurStageIdx = 3;
    user.mainData->StageData = std::make_shared<StageData>();
    StageData& stage = *user.mainData->StageData;
    stage.InitStageData(3, tables);
    stage.Money.SetValue(BigInteger(123456789012345LL));
    contents.Init();
    MissionSystem::Neighbours n;
    n.tables = &tables;
    n.user = &user;
    n.contents = &contents;
    n.economy = &economy;
    missions.SetNeighbours(n);
    missions.Init();
    if (!bound) {
      for (auto& group : missions.disposables) group.Clear();
      return;
    }
    // A goal no change reaches, so the missions count for the whole run.
    row.set_slot(31), row.set_order(99), row.set_stage(3);
    row.set_mission_type(static_cast<int>(MissionSystem::MissionType::GoldGet));
    row.set_mission_goal(BigInteger::Pow(BigInteger(10), 30));
    for (int slot = 0; slot < 3; ++slot) {
      missions.missionQueue[static_cast<size_t>(slot)].push_front(&row);
      missions.Subscribe(slot);
    }
  }
};

void MoneyChanges(benchmark::State& state, bool bound) {
  Stage3 s(bound);
  StageData& stage = *s.user.mainData->StageData;
  const BigInteger low = stage.Money.Value();
  const BigInteger high = low + 1000;
  long changes = 0;
  allocations = 0;
  for (auto _ : state) {
    counting = true;
    stage.Money.SetValue((changes & 1) ? low : high);
    counting = false;
    ++changes;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_change"] = changes ? static_cast<double>(allocations) / static_cast<double>(changes) : 0;
  state.counters["watchers"] = static_cast<double>(stage.Money.ObserverCount());
  state.counters["progress_slot1"] =
      s.missions.userData.empty() ? 0 : s.missions.userData[0]->activeValue.Value().ToDouble();
}

void BM_MoneyChangeThreeMissions(benchmark::State& state) { MoneyChanges(state, true); }
void BM_MoneyChangeNoMission(benchmark::State& state) { MoneyChanges(state, false); }
BENCHMARK(BM_MoneyChangeThreeMissions);
BENCHMARK(BM_MoneyChangeNoMission);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_MoneyChangeThreeMissions", "BM_MoneyChangeNoMission"}});
}
