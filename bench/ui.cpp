// UI costs that grow with the screens: raycasts, idle frames and layout rebuilds.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return rt;
}

// A screen of `count` buttons in panels of ten, over `canvases` popup canvases.
void BuildScreen(int count, int canvases) {
  for (int c = 0; c < canvases; ++c) {
    RectTransform* root = Rect("Canvas" + std::to_string(c), nullptr, {}, {100, 100});
    auto* canvas = root->gameObject()->AddComponent<Canvas>();
    canvas->SetSortingLayerName("Popup");
    canvas->SetSortingOrder(10000 + 100 * c);
    root->gameObject()->AddComponent<GraphicRaycaster>();
    for (int p = 0; p < count / canvases / 10; ++p) {
      // Panels side by side over the screen and past it, as a long list would be.
      RectTransform* panel = Rect("Panel", root, {static_cast<float>(p % 5) * 200 - 400, static_cast<float>(p / 5) * 200 - 800}, {180, 180});
      panel->gameObject()->AddComponent<Image>();
      for (int i = 0; i < 10; ++i) {
        RectTransform* cell = Rect("Cell", panel, {static_cast<float>(i % 3) * 50 - 50, static_cast<float>(i / 3) * 40 - 60}, {40, 30});
        cell->gameObject()->AddComponent<Image>();
        cell->gameObject()->AddComponent<Button>();
      }
    }
  }
}

void BM_RaycastAll(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  HeadlessHost host;
  BuildScreen(static_cast<int>(state.range(0)), 4);
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    GraphicRaycaster::RaycastAll({540, 960}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaycastAll)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

// A frame with the UI on screen and no input: what idle UI costs every frame.
void BM_IdleFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  HeadlessHost host;
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  BuildScreen(static_cast<int>(state.range(0)), 4);
  RectTransform* view = Rect("View", Canvas::allCanvases().front()->transform(), {}, {400, 400});
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->SetContent(Rect("Content", view, {}, {400, 2000}));
  Input::InjectPointerMove({100, 100});
  host.Step(2);
  for (auto _ : state) host.Step();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

// A list's layout rebuilt after a change, by the number of rows.
void BM_LayoutRebuild(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  HeadlessHost host;
  RectTransform* list = Rect("List", nullptr, {}, {600, 100});
  list->gameObject()->AddComponent<VerticalLayoutGroup>()->SetSpacing(4);
  for (int i = 0; i < state.range(0); ++i) Rect("Row", list, {}, {600, 80})->gameObject()->AddComponent<Image>();
  for (auto _ : state) {
    list->GetChild(0)->SetAsLastSibling();
    Canvas::ForceUpdateCanvases();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutRebuild)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
