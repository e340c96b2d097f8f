// Start-up with the shipped data: the frames and the time from the first frame to LoadComplete, for a first
// launch and for the returning player its save makes, and the first launch again with every design table ten
// times as long (each row repeated: the keys stay the first rows', the parse grows tenfold). The times are the
// main thread's own CPU time. The design tables' read alone (the files parsed into rows and their key
// dictionaries built) is set against nlohmann-json parsing the same files into documents, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "tests/game/GameBootSupport.h"

namespace {

// One read, as the table loader reads.
std::string ReadText(const std::filesystem::path& file) {
  std::string text(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
  std::ifstream(file, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

std::vector<std::string> TableNames(const std::filesystem::path& data) {
  auto doc = nlohmann::json::parse(ReadText(data / "Tables.json"));
  return doc["fields"]["tableList"].get<std::vector<std::string>>();
}

// A copy of the shipped data whose tables repeat their rows `times` times; removed at the end.
class MultipliedData {
 public:
  explicit MultipliedData(int times) : folder_("kr_bench_data_x" + std::to_string(times)) {
    std::filesystem::copy(boottest::ShippedData(), path(), std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(path() / "tables")) {
      if (entry.path().extension() != ".json") continue;
      auto doc = nlohmann::json::parse(ReadText(entry.path()));
      for (const char* list : {"rows", "firstKey", "secondKey"}) {
        if (!doc.contains(list)) continue;
        nlohmann::json many = nlohmann::json::array();
        for (int i = 0; i < times; ++i)
          for (const auto& v : doc[list]) many.push_back(v);
        doc[list] = std::move(many);
      }
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << doc.dump(1);
    }
  }
  std::filesystem::path path() const { return folder_.path() / "data"; }

 private:
  boottest::TempFolder folder_;
};

void BM_StartUp(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const bool returning = state.range(0) == 1;
  const int tablesTimes = static_cast<int>(state.range(1));
  boottest::TempFolder folder("kr_bench_startup");
  std::optional<MultipliedData> data;
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  if (tablesTimes > 1) {
    data.emplace(tablesTimes);
    settings.data = data->path();
  }
  if (returning) {
    boottest::GameBoot first(settings);
    if (!first.Boot()) state.SkipWithError("the first launch did not start");
  }
  int frames = 0;
  for (auto _ : state) {
    if (!returning) {
      state.PauseTiming();
      std::filesystem::remove_all(settings.player);
      state.ResumeTiming();
    }
    boottest::GameBoot game(settings);
    if (!game.Boot()) {
      state.SkipWithError("start-up did not complete");
      break;
    }
    frames = game.framesToStart;
  }
  state.counters["frames"] = frames;
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StartUp)->Args({0, 1})->Args({1, 1})->Args({0, 10})->ArgNames({"returning", "tables_x"})->Unit(benchmark::kMillisecond);

void BM_ReadTables(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const int times = static_cast<int>(state.range(0));
  std::optional<MultipliedData> data;
  std::filesystem::path folder = boottest::ShippedData();
  if (times > 1) folder = data.emplace(times).path();
  const std::vector<std::string> names = TableNames(folder);
  for (auto _ : state) {
    Kestrune::Tables tables;
    tables.ReadFolder(folder / "tables", names);
    tables.Load();
    if (tables.HasErrors()) {
      state.SkipWithError("the tables have errors");
      break;
    }
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ReadTables)->Arg(1)->Arg(10)->ArgName("tables_x")->Unit(benchmark::kMillisecond);

void BM_JsonDocumentsOfTables(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  std::optional<MultipliedData> data;
  std::filesystem::path folder = boottest::ShippedData();
  if (times > 1) folder = data.emplace(times).path();
  const std::vector<std::string> names = TableNames(folder);
  for (auto _ : state) {
    for (const auto& name : names) {
      auto doc = nlohmann::json::parse(ReadText(folder / "tables" / (name + ".json")));
      benchmark::DoNotOptimize(doc.size());
    }
  }
}
BENCHMARK(BM_JsonDocumentsOfTables)->Arg(1)->Arg(10)->ArgName("tables_x")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_ReadTables/tables_x:1", "BM_JsonDocumentsOfTables/tables_x:1"},
                           {"BM_ReadTables/tables_x:10", "BM_JsonDocumentsOfTables/tables_x:10"},
                           {"BM_StartUp/returning:0/tables_x:10", "BM_StartUp/returning:0/tables_x:1"}});
}
