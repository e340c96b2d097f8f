// One frame drawn offscreen on a phone-sized screen (1080 x 1920): 500 world sprites (half placeholders with
// their labels, half from a PNG) under one camera, and 200 UI elements (150 images, some filled, and 50 texts)
// on two canvases. The second case changes every text each frame, as counters do, so their textures are made
// again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

using namespace engine;

namespace {

struct Scene {
  std::vector<Text*> texts;
};

std::filesystem::path WriteArt() {
  auto dir = std::filesystem::temp_directory_path() / ("kr_render_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Art");
  std::vector<uint8_t> rgb(64 * 64 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> png;
  PngFile::Encode(rgb, 64, 64, png);
  AtomicFile::Write(dir / "Art" / "Icon.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  return dir;
}

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
  auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
  rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return rt;
}

Scene Build() {
  Scene scene;
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->transform()->SetPosition({0, 0, -10});
  camObject->AddComponent<Camera>()->SetOrthographicSize(9.6f);
  auto placeholder = std::make_shared<Sprite>("Student_Placeholder", SpriteRect{0, 0, 80, 120});
  auto art = std::make_shared<Sprite>("Icon", SpriteRect{0, 0, 64, 64}, Vector2{0.5f, 0.5f}, 64, "Art/Icon.png");
  for (int i = 0; i < 500; ++i) {
    GameObject* go = GameObject::Create("Student");
    go->transform()->SetPosition({-5 + static_cast<float>(i % 20) * 0.5f, -9 + static_cast<float>(i / 20) * 0.7f, 0});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(i % 2 ? placeholder : art);
    sr->SetSortingOrder(i % 7);
  }
  for (int c = 0; c < 2; ++c) {
    auto* canvas = Rect("Canvas", nullptr, {}, {100, 100})->gameObject()->AddComponent<Canvas>();
    canvas->SetSortingOrder(c);
    for (int i = 0; i < 100; ++i) {
      Vector2 at{-480 + static_cast<float>(i % 10) * 100, -900 + static_cast<float>(i / 10) * 180 + static_cast<float>(c) * 60};
      RectTransform* rt = Rect("Item", canvas->transform(), at, {90, 50});
      if (i % 4 == 3) {
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->SetText("<color=#FFD700>1.23e45</color> Gold");
        text->SetFontSize(24);
        text->SetAlignment(TextAnchor::MiddleCenter);
        scene.texts.push_back(text);
      } else {
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->SetColor({0.2f, 0.6f, 0.9f, 0.9f});
        if (i % 4 == 1) {
          img->SetType(Image::Type::Filled);
          img->SetFillAmount(0.6f);
        }
        if (i % 4 == 2) img->SetSprite(placeholder.get());
      }
    }
  }
  return scene;
}

void RenderFrame(benchmark::State& state, bool changingTexts) {
  HeadlessHost host;
  auto data = WriteArt();
  AssetStore::SetDataFolder(data.string());
  RenderSettings settings;
  std::string error;
  RenderSystem* renderer = RenderSystem::Attach(settings, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  Scene scene = Build();
  host.Step(2);
  int64_t n = 0;
  for (auto _ : state) {
    if (changingTexts)
      for (Text* t : scene.texts) t->SetText(std::to_string(++n) + " Gold");
    renderer->RenderNow();
  }
  const auto& stats = renderer->stats();
  state.counters["sprites"] = stats.sprites;
  state.counters["images"] = stats.images;
  state.counters["texts"] = stats.texts;
  std::filesystem::remove_all(data);
}

void BM_RenderFrame(benchmark::State& state) { RenderFrame(state, false); }
void BM_RenderFrameChangingTexts(benchmark::State& state) { RenderFrame(state, true); }
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameChangingTexts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
