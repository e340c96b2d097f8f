// Two of the common UI's components at sizes a long screen reaches.
// - A vertical list of 10,000 items scrolled one line a frame (600 frames, then back to the top), as a recycling
//   list (a pool of the lines in view plus two), against the same list as 10,000 live cells. Counter: cells.
// - AtlasOptimizerSprite over 10,000 sprite renderers (materials only): one pass spread over frames, 1000
//   renderers a frame, against a plain loop setting the same shared materials. Counter: frames taken.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "core/sound/Materials.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "ui/AtlasOptimizerSprite.h"
#include "ui/RecycleScrollRect.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// Used both for the items of the two lists and for the sprite renderers, so each pair of cases
// works on the same amount.
constexpr int kItems = 10000;
constexpr int kLinesPerRun = 600;
constexpr float kCellHeight = 100;

// State shared by the two list cases. The host comes first, so it is up before the other members
// and is destroyed after them.
struct ListScene {
  engine::HeadlessHost host;
  RectTransform* content = nullptr;
  // One counter per item, raised whenever the recycling list fills a cell with that item; the live
  // list leaves it at zero.
  std::vector<int> filled = std::vector<int>(kItems, 0);
  int line = 0;
};

// Makes the window onto the list and hands its content back through the reference. At 550 high it
// shows five and a half cells of 100.
GameObject* View(RectTransform*& content) {
  GameObject* view = GameObject::CreateWith<RectTransform>("List");
  view->GetComponent<RectTransform>()->SetSizeDelta({300, 550});
  GameObject* c = GameObject::CreateWith<RectTransform>("Content", view->transform());
  content = c->GetComponent<RectTransform>();
  // Anchors and pivot are all at the top left, so a growing y moves the content up and brings
  // later lines into view.
  content->SetLayout({0, 1}, {0, 1}, {0, 1}, {0, 0, 0}, {300, 550});
  return view;
}

void BM_RecycledListScroll(benchmark::State& state) {
  ListScene scene;
  GameObject* view = View(scene.content);
  // Inactive while the list gets its content, direction and movement type, and switched on again
  // only when these are set.
  view->SetActive(false);
  auto* list = view->AddComponent<Kestrune::RecycleScrollRect>();
  list->SetContent(scene.content);
  list->SetHorizontal(false);
  // Inertia is off and movement unrestricted, so that the position set by hand in the loop is not
  // carried on or pulled back by the list.
  list->SetInertia(false);
  list->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  view->SetActive(true);
  GameObject* cell = GameObject::CreateWith<RectTransform>("Cell");
  cell->GetComponent<RectTransform>()->SetSizeDelta({300, kCellHeight});
  cell->SetActive(false);
  // The listener keeps this pointer, which holds because the vector belongs to the scene and is
  // never resized.
  std::vector<int>* filled = &scene.filled;
  list->AddListener([filled](int index, GameObject*) { ++(*filled)[static_cast<size_t>(index)]; });
  list->SetSlotObject(cell, kItems);
  for (auto _ : state) {
    if (++scene.line > kLinesPerRun) {
      scene.line = 0;
      list->Refresh(true);
    }
    scene.content->SetAnchoredPosition({0, kCellHeight * static_cast<float>(scene.line)});
    list->SetVelocity({0, 1});  // moving: the list re-evaluates its first line after the scroll step
    scene.host.Step();
  }
  benchmark::DoNotOptimize(scene.filled.data());
  state.counters["cells"] = static_cast<double>(list->GetSlotList().size());
}
BENCHMARK(BM_RecycledListScroll)->Unit(benchmark::kMicrosecond);

// The baseline moves its content along the same path, but no scroll component is involved: each
// item has its own live object, and the cost is that of stepping a host which holds them all.
void BM_LiveCellsScroll(benchmark::State& state) {
  ListScene scene;
  View(scene.content);
  scene.content->SetSizeDelta({300, kCellHeight * kItems});
  for (int i = 0; i < kItems; ++i) {
    GameObject* cell = GameObject::CreateWith<RectTransform>(std::to_string(i), scene.content);
    auto* rt = cell->GetComponent<RectTransform>();
    rt->SetSizeDelta({300, kCellHeight});
    // The half places each cell by its middle: item 0 at y -50, item 1 at -150, so neighbours
    // touch without overlapping.
    rt->SetAnchoredPosition({150, -kCellHeight * (static_cast<float>(i) + 0.5f)});
  }
  for (auto _ : state) {
    if (++scene.line > kLinesPerRun) scene.line = 0;
    scene.content->SetAnchoredPosition({0, kCellHeight * static_cast<float>(scene.line)});
    scene.host.Step();
  }
  state.counters["cells"] = kItems;
}
BENCHMARK(BM_LiveCellsScroll)->Unit(benchmark::kMicrosecond);

// ---- AtlasOptimizerSprite

struct RendererScene {
  // Declared first, so that it exists before the constructor creates any object and outlives the
  // other members.
  engine::HeadlessHost host;
  GameObject* root = nullptr;
  std::vector<engine::SpriteRenderer*> renderers;
  std::shared_ptr<engine::Sprite> sprite = std::make_shared<engine::Sprite>("Bg_Tile", engine::SpriteRect{0, 0, 8, 8});

  // Both material cases start from this scene. The materials have to be complete before a case
  // runs, as the plain loop looks them up by name right away.
  RendererScene() {
    engine::Log::SetConsoleEnabled(false);
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    // Materials are created by a coroutine, which needs a behaviour to run on and host steps to
    // advance it.
    auto* loader = GameObject::Create("Loader")->AddComponent<engine::Behaviour>();
    loader->StartCoroutine(Kestrune::Materials::Create());
    host.StepUntil([] { return Kestrune::Materials::IsCreate(); }, 60);
    root = GameObject::Create("Map");
    for (int i = 0; i < kItems; ++i) {
      // All tiles hang under one root, the object the optimizer is later added to, and share a
      // single sprite.
      auto* r = GameObject::Create("Tile", root->transform())->AddComponent<engine::SpriteRenderer>();
      r->SetSprite(sprite);
      renderers.push_back(r);
    }
  }
  // The materials instance is static and would outlast this scene, so it is reset here, while the
  // host is still alive.
  ~RendererScene() {
    Kestrune::Materials::s_Instance.Reset();
    engine::Log::SetConsoleEnabled(true);
  }
};

// Each iteration is a whole pass from adding the component to the end of its coroutine, so the
// time includes the host steps between the slices.
void BM_AtlasOptimizerPass(benchmark::State& state) {
  RendererScene scene;
  int frames = 0, passes = 0;
  for (auto _ : state) {
    auto* optimizer = scene.root->AddComponent<Kestrune::AtlasOptimizerSprite>();
    optimizer->loadType = Kestrune::AtlasOptimizerSprite::AtlasType::BG;
    int taken = 1;  // the pass starts on creation
    // The coroutine handle is set while the pass runs. Nine steps until it clears make taken 10.
    while (optimizer->coSpriteSet) {
      scene.host.Step();
      ++taken;
    }
    frames += taken;
    ++passes;
    // Removed at once, so that the next iteration adds a fresh component and starts a new pass.
    engine::DestroyImmediate(optimizer);
  }
  state.counters["frames_per_pass"] = passes ? static_cast<double>(frames) / passes : 0;
}
BENCHMARK(BM_AtlasOptimizerPass)->Unit(benchmark::kMicrosecond);

// The baseline visits all renderers in one go and never steps the host.
void BM_PlainMaterialLoop(benchmark::State& state) {
  RendererScene scene;
  const Kestrune::Materials* materials = Kestrune::Materials::Instance();
  // Both materials are looked up once, outside the timed loop, which then only compares names and
  // assigns.
  auto normal = engine::AssetStore::Share(materials->GetMaterial("SpriteDefault"));
  auto additive = engine::AssetStore::Share(materials->GetMaterial("AdditiveMobile"));
  for (auto _ : state) {
    for (engine::SpriteRenderer* r : scene.renderers) {
      const engine::Material* current = r->sharedMaterial().get();
      // A renderer with no material yet counts as not additive and gets the normal one.
      const bool isAdditive = current && current->name().find("Additive") != std::string::npos;
      r->SetSharedMaterial(isAdditive ? additive : normal);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainMaterialLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names the measured case first and its baseline second; the names must match the
  // registered ones.
  return benchratio::Main(argc, argv,
                          {{"BM_RecycledListScroll", "BM_LiveCellsScroll"}, {"BM_AtlasOptimizerPass", "BM_PlainMaterialLoop"}});
}
