// One engine frame of a scene of 300 animated figures, two thirds of them out of the world camera's view, each
// under an animator optimizer (batches in view every 0.022 s, out of view every second). Baseline: the same scene
// without optimizers, every animator running every frame. Counters: animator evaluations per second of game
// time (counted over 10 s of frames before the timing, by an extra step that the timed frames do not have).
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
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace {

constexpr int kFigures = 300;

class Scene {
 public:
  explicit Scene(bool optimized) {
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
    data.states = {{"Idle", "", 1.0f, true, 1, {}, {}, {}}};
    controller_ = engine::AnimatorController::Create(data);
    for (int i = 0; i < kFigures; ++i) {
      const engine::Vector3 at = i % 3 == 0 ? engine::Vector3{static_cast<float>(i % 7) - 3, 0, 0}
                                            : engine::Vector3{20.0f + static_cast<float>(i), 0, 0};
      engine::GameObject* figure = engine::GameObject::Create("Figure" + std::to_string(i));
      figure->transform()->SetPosition(at);
      if (optimized) figure->AddComponent<Kestrune::InGameAnimatorOptimizer>();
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
  std::shared_ptr<engine::AnimatorController> controller_;
  std::vector<engine::Animator*> animators_;
};

void RunFrames(benchmark::State& state, bool optimized) {
  Scene scene(optimized);
  state.counters["evaluations_per_s"] = scene.EvaluationsPerSecond(10);
  state.counters["figures"] = kFigures;
  for (auto _ : state) scene.host.Step(1);
}

void BM_ThrottledFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_ThrottledFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_ThrottledFrame", "BM_PlainFrame"}}); }
