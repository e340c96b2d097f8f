// One engine frame of a scene of 300 animated figures (a looping state that flips three sprites, as the stage's
// owls do), two thirds of them out of the world camera's view, under animator optimizers (batches in view every
// 0.022 s, out of view every second): one optimizer per figure (what a spawning container gives its students),
// and one optimizer over all of them (a room's or a container's own). Baseline: the same scene without
// optimizers, every animator running every frame. Counters: animator evaluations per second of game time
// (counted over 10 s of frames before the timing, by an extra step that the timed frames do not have).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "academy/world/InGameAnimatorOptimizer.h"
#include "academy/world/PanAndZoom.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace {

constexpr int kFigures = 300;

enum class Throttle { None, PerFigure, Shared };

class Scene {
 public:
  explicit Scene(Throttle throttle) {
    Kestrune::GameSystems::Current().InGameSystem = &flow_;
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetPixelSize(1080, 1920);
    auto* pan = cameraObject->AddComponent<Kestrune::PanAndZoom>();
    pan->cam = camera;
    pan->useMouse = false;
    engine::GameObject* modeObject = engine::GameObject::Create("Mode");
    modeObject->SetActive(false);
    auto* mode = modeObject->AddComponent<Kestrune::InGameMode>();
    mode->ingameCamera = pan;
    flow_.RegisteInGame(mode);

    engine::AnimatorControllerData data;
    data.name = "Figure";
    for (int s = 0; s < 3; ++s)
      sprites_.push_back(std::make_shared<engine::Sprite>("Owl_" + std::to_string(s), engine::SpriteRect{0, 0, 48, 64}));
    data.states = {{"Idle", "", 1.5f, true, 1, {}, {{0, sprites_[0]}, {0.6f, sprites_[1]}, {0.7f, sprites_[2]}}, {}}};
    controller_ = engine::AnimatorController::Create(data);
    engine::GameObject* container = engine::GameObject::Create("Figures");
    if (throttle == Throttle::Shared) container->AddComponent<Kestrune::InGameAnimatorOptimizer>();
    for (int i = 0; i < kFigures; ++i) {
      const engine::Vector3 at = i % 3 == 0 ? engine::Vector3{static_cast<float>(i % 7) - 3, 0, 0}
                                            : engine::Vector3{20.0f + static_cast<float>(i), 0, 0};
      engine::GameObject* figure = engine::GameObject::Create("Figure" + std::to_string(i), container->transform());
      figure->transform()->SetPosition(at);
      figure->AddComponent<engine::SpriteRenderer>();
      if (throttle == Throttle::PerFigure) figure->AddComponent<Kestrune::InGameAnimatorOptimizer>();
      auto* a = figure->AddComponent<engine::Animator>();
      a->SetController(controller_);
      animators_.push_back(a);
    }
    host.Step(10);
  }
  ~Scene() { Kestrune::GameSystems::Current() = Kestrune::GameSystems(); }

  // Evaluations per second of game time over `seconds` of frames: the animators the engine steps each frame.
  double EvaluationsPerSecond(double seconds) {
    long evaluations = 0;
    const int hook = host.engine().AddPhaseHook(engine::Phase::Render, [this, &evaluations] {
      for (engine::Animator* a : animators_) evaluations += a->ShouldAnimate() ? 1 : 0;
    });
    host.StepSeconds(seconds);
    host.engine().RemovePhaseHook(hook);
    return static_cast<double>(evaluations) / seconds;
  }

  engine::HeadlessHost host;

 private:
  Kestrune::InGameSystem flow_;
  std::vector<std::shared_ptr<engine::Sprite>> sprites_;
  std::shared_ptr<engine::AnimatorController> controller_;
  std::vector<engine::Animator*> animators_;
};

void RunFrames(benchmark::State& state, Throttle throttle) {
  Scene scene(throttle);
  state.counters["evaluations_per_s"] = scene.EvaluationsPerSecond(10);
  state.counters["figures"] = kFigures;
  for (auto _ : state) scene.host.Step(1);
}

void BM_ThrottledFrame(benchmark::State& state) { RunFrames(state, Throttle::PerFigure); }
BENCHMARK(BM_ThrottledFrame)->Unit(benchmark::kMicrosecond);

void BM_ThrottledFrameShared(benchmark::State& state) { RunFrames(state, Throttle::Shared); }
BENCHMARK(BM_ThrottledFrameShared)->Unit(benchmark::kMicrosecond);

void BM_PlainFrame(benchmark::State& state) { RunFrames(state, Throttle::None); }
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_ThrottledFrame", "BM_PlainFrame"}, {"BM_ThrottledFrameShared", "BM_PlainFrame"}}); }
