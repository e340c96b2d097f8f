// One frame of a busy academy: the shipped Stage_003, the game booted headless, every room open with all its
// seats and slots in use, and N students on the map (the argument: 100, 500, 1,000, 2,000; in the slots, in the
// lines, walking between rooms), after a warm-up at that number. Reported: the frame's median time, as a share of a 60-frames-a-second frame (16.7 ms), the shares of
// walking (the update phase), the slot routines and the animators (timed by phase hooks), the 99th percentile,
// the time per student, the median and 99th percentile of the frame's own processor time (what preemption on a
// shared machine leaves out), and the heap allocations per frame (with the share of frames that made none and
// their own 99th percentile). Baseline: a plain loop doing the same moves over plain arrays (the same node walks with
// the step rule, the same slot timers), without objects, routines, animators or widgets. Drawing is not measured
// here (see bench_RenderBench).
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

#include "CountingAllocator.h"
#include "BenchRatio.h"
#include "OpenAcademy.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/InGameUnit.h"
#include "core/config/Config.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tests/game/GameBootSupport.h"

namespace {

using Kestrune::GameRoot;
using Kestrune::InGameAcademy;
using Kestrune::InGameAcademyStage;
using Kestrune::InGameRoomBase;
using Kestrune::InGameSlot;
using Kestrune::InGameStudent;
using Kestrune::InGameUnit;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudget = 1.0 / 60.0;
constexpr int kWarmUpSeconds = 60;
// After a change of the number of students, before measuring: the new ones spread out over the map.
constexpr int kResettleSeconds = 30;
// The medians by number of students, for the ratios printed at the end (manual times, which the shared ratio
// does not read).
std::map<int, double> gFrameMedian, gPlainMedian;

InGameAcademyStage* StageOf(const GameRoot& root) {
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

// The stage with everything open and the students on it; one per program run, shared by the benchmarks.
struct BusyAcademy {
  boottest::TempFolder folder{"kr_bench_academy_frame"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  InGameAcademyStage* stage = nullptr;
  bool ready = false;
  // Phase marks of the frame: after input, after the updates, after the routines, after the tweens, after the
  // animators.
  Clock::time_point marks[5];

  BusyAcademy() {
    engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    if (!game->Boot()) return;
    GameRoot& root = *game->root();
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900)) return;
    for (int key : {1, 2, 3, 4, 10}) root.UserData().Tutorial.Add(key);
    root.InGameSystem().MoveGameStage(3);
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 3); }, 1800)) return;
    OpenEverything(root, *StageOf(root));
    root.InGameSystem().MoveGameStage(3);
    game->host.Step(2);
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 3) && StageOf(root)->isStudentLoadDone; },
                              1800))
      return;
    stage = StageOf(root);
    // Only the students made here: the recruit routine is held back.
    stage->recruitTime = 0;
    Settle(kWarmUpSeconds);
    engine::Engine* engine = engine::Engine::Current();
    engine->AddPhaseHook(engine::Phase::Input, [this] { marks[0] = Clock::now(); });
    engine->AddPhaseHook(engine::Phase::Update, [this] { marks[1] = Clock::now(); });
    engine->AddPhaseHook(engine::Phase::Routines, [this] { marks[2] = Clock::now(); });
    engine->AddPhaseHook(engine::Phase::Tweens, [this] { marks[3] = Clock::now(); });
    engine->AddPhaseHook(engine::Phase::Animation, [this] { marks[4] = Clock::now(); });
    Settle(1);
    ready = true;
  }
  // Students arrive a few a frame, as a stream through the gate. Made all in one frame they would walk in step as
  // one crowd on one spot: turned away together at a full room, crossing each trigger together and leaving in
  // one frame, so the map would swing between a crowd and the few in the rooms instead of holding `students`.
  static constexpr int kArrivalsPerFrame = 8;
  void TopUp() {
    const int missing = students - static_cast<int>(stage->studentPool.GetActiveList().size());
    if (missing > 0) stage->CreateStudent(std::min(missing, kArrivalsPerFrame));
  }
  // Steps frame by frame with the arrivals until the map holds `students`, then `seconds` more.
  void Settle(int seconds) {
    for (int frame = 0; Students() < students && frame < 60 * 600; ++frame) {
      TopUp();
      game->host.Step();
    }
    for (int frame = 0; frame < 60 * seconds; ++frame) {
      TopUp();
      game->host.Step();
    }
  }
  // Brings the map to `count` students (more only: the sizes run in increasing order) and lets them spread.
  void Prepare(int count) {
    if (count == students) return;
    students = count;
    Settle(kResettleSeconds);
  }
  int students = 100;
  int Students() const { return static_cast<int>(stage->studentPool.GetActiveList().size()); }
  int WorkingSlots() const {
    int n = 0;
    for (const auto& ref : stage->roomList)
      if (const InGameRoomBase* room = ref.Get())
        for (const auto& slot : room->slotList)
          if (slot && slot->IsRunning()) ++n;
    for (const auto& ref : stage->houseList)
      if (const Kestrune::InGameHouse* house = ref.Get())
        for (const auto& bed : house->bedList)
          if (bed && bed->IsRunning()) ++n;
    return n;
  }
};

BusyAcademy& Academy() {
  static BusyAcademy academy;
  return academy;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double>& v, double share) {
  if (v.empty()) return 0;
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

void BM_AcademyFrame(benchmark::State& state) {
  BusyAcademy& academy = Academy();
  if (!academy.ready) {
    state.SkipWithError("stage 3 did not get busy");
    return;
  }
  academy.Prepare(static_cast<int>(state.range(0)));
  // quiet: the frames that made no heap allocation, to tell how much of the tail the allocating ones make.
  // cpu: the frame's own processor time (the thread's clock), which a shared machine's preemption does not add to.
  std::vector<double> frames, walking, routines, animators, quiet, cpu;
  for (auto* v : {&frames, &walking, &routines, &animators, &quiet, &cpu}) v->reserve(1 << 16);
  long measured = 0, counted = 0, students = 0, working = 0;
  for (auto _ : state) {
    // Students leave the academy over time: the ones who left come back through the gate between the frames (the
    // pool hands them out there; their first steps are in the measured frames).
    academy.TopUp();
    if (measured % 60 == 59) {
      students += academy.Students();
      working += academy.WorkingSlots();
    }
    counting = true;
    const long before = allocations;
    const double cpuStart = ThreadSeconds();
    const Clock::time_point start = Clock::now();
    academy.game->host.Step();
    const Clock::time_point end = Clock::now();
    // Off before the bookkeeping: the list of processor times grows past its reserve on a long run.
    counting = false;
    cpu.push_back(ThreadSeconds() - cpuStart);
    counted += allocations - before;
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    frames.push_back(seconds);
    if (allocations == before) quiet.push_back(seconds);
    walking.push_back(std::chrono::duration<double>(academy.marks[1] - academy.marks[0]).count());
    routines.push_back(std::chrono::duration<double>(academy.marks[2] - academy.marks[1]).count());
    animators.push_back(std::chrono::duration<double>(academy.marks[4] - academy.marks[3]).count());
    ++measured;
  }
  const double p99 = Percentile(frames, 0.99);
  state.counters["quiet_frames"] = measured ? static_cast<double>(quiet.size()) / static_cast<double>(measured) : 0;
  state.counters["p99_quiet_us"] = Percentile(quiet, 0.99) * 1e6;
  state.counters["p99_cpu_us"] = Percentile(cpu, 0.99) * 1e6;
  state.counters["median_cpu_us"] = Median(cpu) * 1e6;
  const double median = Median(frames);
  gFrameMedian[static_cast<int>(state.range(0))] = median;
  state.counters["median_us"] = median * 1e6;
  state.counters["p99_us"] = p99 * 1e6;
  state.counters["of_16.7ms"] = median / kFrameBudget;
  if (median > 0) {
    state.counters["walking_share"] = Median(walking) / median;
    state.counters["routines_share"] = Median(routines) / median;
    state.counters["animators_share"] = Median(animators) / median;
  }
  state.counters["allocs_per_frame"] = measured ? static_cast<double>(counted) / static_cast<double>(measured) : 0;
  const long tops = measured / 60;
  state.counters["students"] = tops ? static_cast<double>(students) / static_cast<double>(tops) : academy.Students();
  state.counters["working_slots"] = tops ? static_cast<double>(working) / static_cast<double>(tops)
                                         : academy.WorkingSlots();
  state.counters["us_per_student"] = median * 1e6 / std::max(1.0, state.counters["students"].value);
}
BENCHMARK(BM_AcademyFrame)
    ->ArgName("students")
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

// The same moves over plain arrays: each student walks the stage's own node routes between the rooms' transfer
// points with the units' step rule, and every slot of the busy stage runs its timer with its working time.
void BM_PlainAcademyLoop(benchmark::State& state) {
  BusyAcademy& academy = Academy();
  if (!academy.ready) {
    state.SkipWithError("stage 3 did not get busy");
    return;
  }
  Kestrune::InGameAstar* astar = academy.stage->Astar.Get();
  std::vector<engine::Vector3> points;
  std::vector<float> slotTimes;
  for (const auto& ref : academy.stage->roomList)
    if (const InGameRoomBase* room = ref.Get()) {
      if (const engine::Transform* t = room->GetTransferTrans()) points.push_back(t->position());
      for (const auto& slot : room->slotList)
        if (slot) slotTimes.push_back(slot->GetWorkingTime());
    }
  for (const auto& ref : academy.stage->houseList)
    if (const Kestrune::InGameHouse* house = ref.Get())
      for (const auto& bed : house->bedList)
        if (bed) slotTimes.push_back(bed->GetWorkingTime());
  const int kPoints = static_cast<int>(points.size());
  if (kPoints < 2 || !astar) {
    state.SkipWithError("no rooms to walk between");
    return;
  }
  std::vector<std::vector<engine::Vector3>> routes(static_cast<size_t>(kPoints * kPoints));
  for (int a = 0; a < kPoints; ++a)
    for (int b = 0; b < kPoints; ++b)
      if (const auto* path = astar->FindPath(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)]))
        for (const auto* n : *path) routes[static_cast<size_t>(a * kPoints + b)].push_back(n->WorldPos);
  struct Unit {
    engine::Vector3 pos;
    const std::vector<engine::Vector3>* route;
    size_t next;
    int at, index;
    float progress;
    int dir;
  };
  auto nextPoint = [kPoints](int at, int unit) { return (at + 1 + unit % (kPoints - 1)) % kPoints; };
  const int count = static_cast<int>(state.range(0));
  std::vector<Unit> units(static_cast<size_t>(count));
  auto send = [&](Unit& u) {
    int to = nextPoint(u.at, u.index);
    // A pair of points without a route: on to the next one.
    for (int tries = 0; tries < kPoints && routes[static_cast<size_t>(u.at * kPoints + to)].size() < 2; ++tries)
      to = (to + 1) % kPoints;
    u.route = &routes[static_cast<size_t>(u.at * kPoints + to)];
    u.at = to;
    u.next = u.route->size() >= 2 ? 1 : 0;
  };
  for (int i = 0; i < count; ++i) {
    Unit& u = units[static_cast<size_t>(i)];
    u = {points[static_cast<size_t>(i % kPoints)], nullptr, 0, i % kPoints, i, 0, 0};
    send(u);
  }
  struct Timer {
    float time, left;
  };
  std::vector<Timer> timers;
  for (size_t i = 0; i < slotTimes.size(); ++i)
    timers.push_back({slotTimes[i], slotTimes[i] * static_cast<float>(i % 7 + 1) / 7.0f});
  const float dt = static_cast<float>(kFrameBudget);
  const float step = dt * 2;  // the units' default speed
  const float stop = 1.0000001e-6f;
  auto towards = [](engine::Vector3 from, engine::Vector3 to, float reach) {
    const engine::Vector3 d = to - from;
    const float dist = d.Magnitude();
    return (dist <= reach || dist == 0) ? to : from + d / dist * reach;
  };
  long done = 0;
  std::vector<double> frames;
  frames.reserve(1 << 20);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (Unit& u : units) {
      if (u.route->empty()) continue;
      const engine::Vector3 t = (*u.route)[u.next];
      const float d = engine::Vector3::Distance(u.pos, t);
      engine::Vector3 np;
      if (step > d) {
        u.progress = step - d;
        np = t;
      } else {
        np = towards(u.pos, t, step + u.progress);
        u.progress = 0;
      }
      if ((np - t).SqrMagnitude() < stop) {
        if (u.next + 1 >= u.route->size()) {
          send(u);
        } else {
          ++u.next;
          const engine::Vector3 n = (*u.route)[u.next];
          np = towards(np, n, u.progress);
          u.dir = static_cast<int>(InGameUnit::GetDir({np.x, np.y}, {n.x, n.y}));
          u.progress = 0;
        }
      }
      u.pos = np;
    }
    for (Timer& timer : timers) {
      timer.left -= dt;
      if (timer.left <= 0) {
        timer.left += timer.time;
        ++done;
      }
    }
    benchmark::DoNotOptimize(units.data());
    benchmark::DoNotOptimize(timers.data());
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (frames.size() < frames.capacity()) frames.push_back(seconds);
  }
  benchmark::DoNotOptimize(done);
  const double median = Median(frames);
  gPlainMedian[count] = median;
  state.counters["median_us"] = median * 1e6;
  state.counters["units"] = count;
  state.counters["slots"] = static_cast<double>(timers.size());
}
BENCHMARK(BM_PlainAcademyLoop)
    ->ArgName("students")
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = benchratio::Main(argc, argv, {});
  for (const auto& [students, frame] : gFrameMedian)
    if (auto plain = gPlainMedian.find(students); plain != gPlainMedian.end() && plain->second > 0)
      std::printf("ratio of the medians at %d students BM_AcademyFrame / BM_PlainAcademyLoop = %.2f  (%.3g us / %.3g us)\n",
                  students, frame / plain->second, frame * 1e6, plain->second * 1e6);
  return result;
}
