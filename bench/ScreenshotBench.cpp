// A driver's screenshot of one 1080 x 1920 frame: reading the pixels back, encoding the PNG and its Base64 and
// building the compressed reply, as "getPNGScreenshot" does at the end of a frame. Baseline: drawing that
// frame (offscreen, SDL's software renderer), the work a screenshot follows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatio.h"
#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#if KR_TEST_SERVER
#include "testserver/KrGetScreenshotPNGCommand.h"

namespace {

// Sends nowhere: the benchmark keeps the reply it builds.
class NullHandler : public Kestrune::IKrCommandHandler {
 public:
  engine::Signal<const Kestrune::KrCommandHandlerSendMessageArgs&>& SendMessageStream() override { return stream_; }
  void Send(const std::string&, const std::string&) override {}
  void OnMessage(const std::string&, const std::string&) override {}

 private:
  engine::Signal<const Kestrune::KrCommandHandlerSendMessageArgs&> stream_;
};

// A screen of rows with labels over a full-screen background, as a panel of the game looks.
struct BenchScreen {
  engine::HeadlessHost host;
  engine::RenderSystem* renderer = nullptr;
  BenchScreen() {
    engine::Log::SetConsoleEnabled(false);
    renderer = engine::RenderSystem::Attach(engine::RenderSettings{});
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto rect = [&](const std::string& name, engine::Vector2 at, engine::Vector2 size) {
      engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, canvas->transform());
      static_cast<engine::RectTransform*>(go->transform())
          ->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, {at.x, at.y, 0}, size);
      return go;
    };
    rect("Background", {540, 960}, {1080, 1920})->AddComponent<engine::Image>()->SetColor({0.12f, 0.1f, 0.25f, 1});
    for (int i = 0; i < 12; ++i) {
      const float y = 150.0f + 140.0f * static_cast<float>(i);
      rect("Row", {540, y}, {960, 120})
          ->AddComponent<engine::Image>()
          ->SetColor({0.2f + 0.05f * static_cast<float>(i % 4), 0.3f, 0.5f, 1});
      rect("Label", {400, y}, {600, 80})->AddComponent<engine::Text>()->SetText("Class room " + std::to_string(i + 1) +
                                                                                 "  Lv. 12");
    }
    if (renderer) renderer->RenderNow();
  }
};

BenchScreen& TheScreen() {
  static BenchScreen* screen = new BenchScreen;  // kept to the end of the program
  return *screen;
}

void BM_DrawFrame(benchmark::State& state) {
  BenchScreen& screen = TheScreen();
  if (!screen.renderer) return state.SkipWithError("no renderer");
  for (auto _ : state) screen.renderer->RenderNow();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

void BM_ScreenshotReply(benchmark::State& state) {
  BenchScreen& screen = TheScreen();
  if (!screen.renderer) return state.SkipWithError("no renderer");
  NullHandler handler;
  auto command = std::make_shared<Kestrune::KrGetScreenshotPNGCommand>(
      handler, std::make_shared<Kestrune::KrGetPNGScreenshotParams>(), "bench");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string reply =
        command->ExecuteAndSerialize([] { return Kestrune::KrGetScreenshotPNGCommand::getPNGScreenshot(); });
    bytes = reply.size();
    benchmark::DoNotOptimize(reply.data());
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenshotReply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_ScreenshotReply", "BM_DrawFrame"}}); }
#else
int main() { return 0; }
#endif
