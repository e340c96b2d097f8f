// Asset costs that grow with the data: building object trees from templates and reading table-like data assets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;

namespace {

struct BenchRow {
  ENGINE_FIELDS(BenchRow)
 public:
  int index = 0;
  std::string name;
  float value = 0;
  std::vector<int> levels;
};

class BenchTable : public DataAsset {
  ENGINE_TYPE(BenchTable, DataAsset)
  ENGINE_FIELDS(BenchTable)
 public:
  std::vector<BenchRow> rows;
};

ENGINE_DEFINE_FIELDS(BenchRow) {
  fields.Add("index", &BenchRow::index).Add("name", &BenchRow::name).Add("value", &BenchRow::value).Add("levels", &BenchRow::levels);
}
ENGINE_REGISTER_DATA_ASSET(BenchTable);
ENGINE_DEFINE_FIELDS(BenchTable) { fields.Add("rows", &BenchTable::rows); }

std::string Folder() {
  // The function-local static runs the lambda on the first call, so the folder is made once and
  // later calls return the same path. The process id in the name keeps two runs started side by
  // side from overwriting each other's files.
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("kr_bench_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

void Write(const std::string& key, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is flushed before a load
  // can read it. The key becomes the file name, and an existing file of that key is overwritten.
  std::ofstream(Folder() + "/" + key + ".json") << text;
}

// A screen template of `count` cells, each an image with a button and a label.
std::string ScreenTemplate(int count) {
  std::string cells;
  for (int i = 0; i < count; ++i) {
    if (i) cells += ",";
    // The x position is (i % 10) * 60 and y stays 0, so cell 13 sits at 180, on top of cell 3.
    cells += R"({"name": "Cell)" + std::to_string(i) + R"(", "rect": {"anchoredPosition": [)" + std::to_string(i % 10 * 60) +
             R"(, 0], "sizeDelta": [50, 50]}, "components": [{"type": "Image", "fields": {"color": "#FFCC00"}}, {"type": "Button"}],
             "children": [{"name": "Label", "rect": {}, "components": [{"type": "Text", "fields": {"text": "Cell", "fontSize": 24}}]}]})";
  }
  return R"({"type": "Template", "root": {"rect": {}, "components": [{"type": "Canvas"}], "children": [)" + cells + "]}}";
}

void BM_InstantiateTemplate(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  HeadlessHost host;
  AssetStore::SetDataFolder(Folder());
  std::string key = "Screen" + std::to_string(state.range(0));
  Write(key, ScreenTemplate(static_cast<int>(state.range(0))));
  auto load = AssetStore::LoadAsync<Template>(key);
  // One step lets the load finish outside the timed loop, before its result is read.
  host.Step();
  const Template* t = load.Result();
  for (auto _ : state) {
    GameObject* go = t->Instantiate();
    // Destroying the tree within the iteration keeps objects from piling up, so the measured time
    // covers both building and destroying. With argument 10 the tree has 21 objects: the root, ten
    // cells and ten labels.
    DestroyImmediate(go);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InstantiateTemplate)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_LoadDataAsset(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  HeadlessHost host;
  AssetStore::SetDataFolder(Folder());
  std::string rows;
  for (int i = 0; i < state.range(0); ++i)
    rows += (i ? "," : "") + std::string(R"({"index": )") + std::to_string(i) + R"(, "name": "row_)" + std::to_string(i) +
            R"(", "value": 1.5, "levels": [1, 2, 3, 4, 5]})";
  std::string key = "Table" + std::to_string(state.range(0));
  Write(key, R"({"type": "BenchTable", "fields": {"rows": [)" + rows + "]}}");
  for (auto _ : state) {
    auto load = AssetStore::LoadAsync<BenchTable>(key);
    host.Step();
    benchmark::DoNotOptimize(load.Result());
    AssetStore::Release(load);
    // Giving the table back and then dropping unused assets makes the next iteration load it again
    // rather than find it still held.
    AssetStore::ReleaseUnusedAssets();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDataAsset)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
