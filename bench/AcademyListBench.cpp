// The academy's long lists opened as the player opens them. The student collection of a stage of 200 categories
// (synthetic tables over a copy of the shipped data; half of them found): the page's first opening, which makes its
// items, and every later one, which sets again the items it kept; against a list that makes one item per category
// into a fresh list at every opening (the old one destroyed). Counters: the items alive after ten openings.
// The feedback review of a stage holding 1,000 synthetic feedbacks: each opening fills the recycled list, against
// a list that makes one cell per feedback at every opening. Counters: the cells alive.
// The manager page of a booted game (the shipped stage 1): a second opening, which sets its kept cells again, against
// one new cell per manager row at every opening.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchRatio.h"
#include "academy/screens/ItemManageFeedBackSlot.h"
#include "academy/screens/ItemStudent.h"
#include "academy/screens/ItemManagerInfo.h"
#include "academy/screens/PageManager.h"
#include "academy/screens/PopupManageReview.h"
#include "academy/screens/PageStudent.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/TableValidator.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/testing/HeadlessHost.h"
#include "core/ui/UISystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "player/FeedBackData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tests/game/GameBootSupport.h"
#include "ui/RecycleScrollRect.h"

using namespace Kestrune;

namespace {

constexpr int kCategories = 200;
constexpr int kFirstCategory = 1000;
constexpr const char* kPageKey = "UI/Page/PageStudent";

std::filesystem::path ShippedData() {
#ifdef KR_SOURCE_DIR
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
#endif
}

// A copy of the shipped data whose stage 1 has 200 more listed categories, each with five reward rows.
std::filesystem::path SyntheticData() {
  const auto dir = std::filesystem::temp_directory_path() / ("kr_list_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::copy(ShippedData(), dir, std::filesystem::copy_options::recursive);
  const auto categories = dir / "tables" / "Student_Category.json";
  nlohmann::json c = nlohmann::json::parse(std::ifstream(categories));
  const auto rewards = dir / "tables" / "Student_Upgrade_Reward.json";
  nlohmann::json r = nlohmann::json::parse(std::ifstream(rewards));
  for (int i = 0; i < kCategories; ++i) {
    const int idx = kFirstCategory + i;
    c["rows"].push_back({idx, "str_student_name_1", 1, 1, 101, 0, nlohmann::json::array(), 1, ""});
    for (int level : {10, 50, 200, 500, 1000})
      r["rows"].push_back({level, idx, {1}, {1}, {500}, {500}});
  }
  std::ofstream(categories) << c.dump();
  std::ofstream(rewards) << r.dump();
  return dir;
}

struct Collection {
  engine::HeadlessHost host;
  std::filesystem::path data = SyntheticData();
  Tables tables;
  UserDataSystem user;

  Collection() {
    engine::Log::SetConsoleEnabled(false);
    ValidateDataFolder(data, tables);
    Tables::s_Instance = &tables;
    GameSystems::Current().UserData = &user;
    StageData& stage = *user.mainData->StageData;
    stage.StageIdx = 1;
    user.mainData->CurStageIdx = 1;
    for (int i = 0; i < kCategories; i += 2) {
      auto record = std::make_shared<StudentLevelData>();
      record->idx = kFirstCategory + i;
      record->exp.SetValue(60);
      stage.StudentDataDict.Add(record->idx, record);
    }
    engine::AssetStore::SetDataFolder(data);
  }
  ~Collection() { std::filesystem::remove_all(data); }

  // The page as the screen manager keeps it: made once, inactive between openings.
  PageStudent* MakePage() {
    auto op = engine::AssetStore::InstantiateAsync(kPageKey);
    host.StepUntil([&] { return op.IsDone(); }, 10);
    engine::GameObject* go = op.Result();
    if (!go) return nullptr;
    go->SetActive(false);
    return go->GetComponent<PageStudent>();
  }
  std::vector<const Student_CategoryData*> StageCategories() const {
    std::vector<const Student_CategoryData*> out;
    for (const auto& row : tables.GetTable<Student_Category>()->DataList())
      if (row->stage() == 1 && row->change_location_type() != -1) out.push_back(row.get());
    return out;
  }
};

// One engine at a time: the manager page's cases, which boot a whole game, end the collection first.
std::unique_ptr<Collection>& SharedSlot() {
  static std::unique_ptr<Collection> c;
  return c;
}
Collection& Shared() {
  if (!SharedSlot()) SharedSlot() = std::make_unique<Collection>();
  return *SharedSlot();
}

void Open(PageStudent* page) {
  page->gameObject()->SetActive(true);
  page->gameObject()->SetActive(false);
}

void BM_CollectionFirstOpening(benchmark::State& state) {
  Collection& c = Shared();
  size_t items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PageStudent* page = c.MakePage();
    state.ResumeTiming();
    Open(page);
    state.PauseTiming();
    items = page->studentList.size();
    engine::DestroyImmediate(page->gameObject());
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_CollectionFirstOpening)->Unit(benchmark::kMicrosecond);

void BM_CollectionLaterOpening(benchmark::State& state) {
  Collection& c = Shared();
  PageStudent* page = c.MakePage();
  for (int i = 0; i < 10; ++i) Open(page);
  const size_t afterTen = page->studentList.size();
  for (auto _ : state) Open(page);
  state.counters["items_after_10"] = static_cast<double>(afterTen);
  engine::DestroyImmediate(page->gameObject());
}
BENCHMARK(BM_CollectionLaterOpening)->Unit(benchmark::kMicrosecond);

// The same categories set on a list made afresh at every opening from the page's model item.
void BM_FreshListOpening(benchmark::State& state) {
  Collection& c = Shared();
  PageStudent* page = c.MakePage();
  ItemStudent* model = page->studentList.front().Get();
  engine::Transform* parent = model->transform()->parent();
  const auto categories = c.StageCategories();
  page->gameObject()->SetActive(true);
  std::vector<engine::GameObject*> list;
  size_t alive = 0;
  int openings = 0;
  for (auto _ : state) {
    for (engine::GameObject* old : list) engine::DestroyImmediate(old);
    list.clear();
    for (const Student_CategoryData* row : categories) {
      engine::GameObject* copy = engine::Instantiate(model->gameObject(), parent);
      copy->GetComponent<ItemStudent>()->Set(*row);
      list.push_back(copy);
    }
    if (++openings == 10) alive = list.size() + 1;  // with the model
  }
  benchmark::DoNotOptimize(list.data());
  for (engine::GameObject* old : list) engine::DestroyImmediate(old);
  state.counters["items_after_10"] = static_cast<double>(alive);
  engine::DestroyImmediate(page->gameObject());
}
BENCHMARK(BM_FreshListOpening)->Unit(benchmark::kMicrosecond);

// ---- The feedback review

constexpr int kFeedbacks = 1000;
constexpr const char* kReviewKey = "UI/Popup/PopupManageReview";

// The review as the screen manager keeps it, under a phone-sized screen, with its cell template loaded.
struct Review {
  engine::GameObject* screen = nullptr;
  PopupManageReview* popup = nullptr;
  std::shared_ptr<FeedBackData> feedback = std::make_shared<FeedBackData>();

  Review() {
    Collection& c = Shared();
    for (int i = 0; i < kFeedbacks; ++i)
      feedback->saveFeedList.Add({i % 3 == 0 ? 7 : 1, 0, i % 3 == 0 ? 1 : 101, 1 + i % 3, i % 4});
    screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
    screen->GetComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
    auto op = engine::AssetStore::InstantiateAsync(kReviewKey, screen->transform());
    c.host.StepUntil([&] { return op.IsDone(); }, 10);
    if (engine::GameObject* go = op.Result()) popup = go->GetComponent<PopupManageReview>();
    if (!popup) return;
    c.host.StepUntil([&] { return static_cast<bool>(popup->listPrefab); }, 10);
    popup->gameObject()->SetActive(false);
    popup->userData = feedback;
  }
  ~Review() { engine::DestroyImmediate(screen); }

  void Open() const {
    popup->gameObject()->SetActive(true);
    popup->UpdateItemList();
    popup->gameObject()->SetActive(false);
  }
};

void BM_ReviewOpening(benchmark::State& state) {
  Review r;
  if (!r.popup || !r.popup->listPrefab) return state.SkipWithError("the review did not load");
  for (int i = 0; i < 10; ++i) r.Open();
  const size_t afterTen = r.popup->scroll->GetSlotList().size();
  for (auto _ : state) r.Open();
  state.counters["cells_after_10"] = static_cast<double>(afterTen);
  state.counters["feedbacks"] = static_cast<double>(r.popup->dataList.size());
}
BENCHMARK(BM_ReviewOpening)->Unit(benchmark::kMicrosecond);

// The same feedbacks, one cell made for each at every opening (the old ones destroyed).
void BM_ReviewFreshList(benchmark::State& state) {
  Review r;
  if (!r.popup || !r.popup->listPrefab) return state.SkipWithError("the review did not load");
  engine::GameObject* model = r.popup->listPrefab.Get();
  engine::Transform* parent = r.popup->scroll->content();
  std::vector<engine::GameObject*> list;
  size_t alive = 0;
  int openings = 0;
  for (auto _ : state) {
    for (engine::GameObject* old : list) engine::DestroyImmediate(old);
    list.clear();
    for (const SaveFeedBackData& f : r.feedback->saveFeedList) {
      engine::GameObject* copy = engine::Instantiate(model, parent);
      copy->SetActive(true);
      copy->GetComponent<ItemManageFeedBackSlot>()->Set(f);
      list.push_back(copy);
    }
    if (++openings == 10) alive = list.size() + 1;  // with the template
  }
  benchmark::DoNotOptimize(list.data());
  for (engine::GameObject* old : list) engine::DestroyImmediate(old);
  state.counters["cells_after_10"] = static_cast<double>(alive);
}
BENCHMARK(BM_ReviewFreshList)->Unit(benchmark::kMicrosecond);

// ---- The manager page

// The page as a booted game's screen manager keeps it after its first showing, on stage 1 of the shipped data.
struct Managers {
  boottest::TempFolder folder{"kr_list_bench_managers"};
  std::unique_ptr<boottest::GameBoot> game;
  PageManager* page = nullptr;
  std::vector<const Manager_InfoData*> rows;

  Managers() {
    SharedSlot().reset();
    boottest::BootSettings settings;
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    if (!game->Boot() || !game->host.StepUntil([&] { return boottest::InMainModeAt(*game->root(), 1); }, 900)) return;
    game->root()->UISystem().OpenUI<PageManager>();
    game->host.StepUntil([&] { return (page = game->root()->UISystem().GetUI<PageManager>()) && page->IsShowDone(); },
                         600);
    if (const auto* table = game->root()->Tables().GetTable<Manager_Info>())
      for (const auto& row : table->DataList())
        if (row->stage() == 1) rows.push_back(row.get());
  }
};

// A second opening: the cells the page kept are set again for the stage's rows.
void BM_ManagerPageLaterOpening(benchmark::State& state) {
  Managers m;
  if (!m.page || m.page->managerList.empty()) return state.SkipWithError("the manager page did not open");
  m.page->OnShowBefore();
  for (auto _ : state) m.page->OnShowBefore();
  state.counters["cells"] = static_cast<double>(m.page->managerList.size());
  state.counters["rows"] = static_cast<double>(m.rows.size());
}
BENCHMARK(BM_ManagerPageLaterOpening)->Unit(benchmark::kMicrosecond);

// The same rows, one cell made for each from the page's first cell at every opening (the old ones destroyed).
void BM_ManagerFreshCells(benchmark::State& state) {
  Managers m;
  if (!m.page || m.page->managerList.empty()) return state.SkipWithError("the manager page did not open");
  ItemManagerInfo* model = m.page->managerList.front().Get();
  engine::Transform* parent = model->transform()->parent();
  std::vector<engine::GameObject*> list;
  size_t alive = 0;
  int openings = 0;
  for (auto _ : state) {
    for (engine::GameObject* old : list) engine::DestroyImmediate(old);
    list.clear();
    for (const Manager_InfoData* row : m.rows) {
      engine::GameObject* copy = engine::Instantiate(model->gameObject(), parent);
      copy->GetComponent<ItemManagerInfo>()->Set(row);
      list.push_back(copy);
    }
    if (++openings == 10) alive = list.size() + m.page->managerList.size();
  }
  benchmark::DoNotOptimize(list.data());
  for (engine::GameObject* old : list) engine::DestroyImmediate(old);
  state.counters["cells_after_10"] = static_cast<double>(alive);
}
BENCHMARK(BM_ManagerFreshCells)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_CollectionLaterOpening", "BM_FreshListOpening"},
                           {"BM_CollectionFirstOpening", "BM_FreshListOpening"},
                           {"BM_ReviewOpening", "BM_ReviewFreshList"},
                           {"BM_ManagerPageLaterOpening", "BM_ManagerFreshCells"}});
}
