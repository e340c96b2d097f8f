// The game executable. Until the game's root exists it runs the engine with an empty scene, or the scene that
// --scene names; with the test-automation server asked for, the runner and the server are made in the
// persistent scene first, so that drivers reach whatever scene comes next.
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "engine/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

#if KR_TEST_SERVER
#include "testserver/KrRunner.h"
#include "testserver/KrRuntimeCommunicationHandler.h"
#endif

namespace {

constexpr double FrameDelta = 1.0 / 60.0;

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

#if KR_TEST_SERVER
// The runner first, then the handler, each on its own object in the persistent scene.
engine::Ref<Kestrune::KrRuntimeCommunicationHandler> CreateTestServer(const Kestrune::AppOptions& options) {
  engine::Engine& engine = *engine::Engine::Current();
  engine::GameObject* runnerObject = engine::GameObject::Create("KrRunner");
  runnerObject->AddComponent<Kestrune::KrRunner>();
  engine::GameObject* handlerObject = engine::GameObject::Create("KrRuntimeCommunicationHandler");
  engine.scenes().DontDestroyOnLoad(handlerObject);
  auto* handler = handlerObject->AddComponent<Kestrune::KrRuntimeCommunicationHandler>();
  handler->enabled = true;
  if (options.testServerHost) handler->host = *options.testServerHost;
  if (options.testServerPort) handler->port = *options.testServerPort;
  handler->portFile = options.testServerPortFile;
  if (const char* token = std::getenv(Kestrune::TestServerTokenVariable)) handler->access.token = token;
  return handler;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Kestrune::AppOptionsResult parsed = Kestrune::ParseAppOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "magic_academy: " << parsed.error << "\n";
    return 2;
  }
  const Kestrune::AppOptions& options = parsed.options;
  if (options.help) {
    std::cout << Kestrune::AppUsage();
    return 0;
  }
  if (options.logOff) engine::Log::SetConsoleEnabled(false);
  else if (options.logLevel) engine::Log::SetConsoleLevel(*options.logLevel);
  InstallQuitSignals();

  engine::HeadlessHost host(FrameDelta);
#if KR_TEST_SERVER
  engine::Ref<Kestrune::KrRuntimeCommunicationHandler> handler;
  if (options.testServer) handler = CreateTestServer(options);
#endif
  engine::SceneOperation sceneLoad;
  if (!options.scene.empty()) sceneLoad = engine::AssetStore::LoadSceneAsync(options.scene);

  // With the server on, frames keep the wall clock's pace so that drivers see a game running in real time;
  // otherwise the simulated seconds run as fast as they can.
  const bool paced = options.testServer;
  const bool endless = paced && !options.seconds;
  const double seconds = options.seconds.value_or(Kestrune::AppOptions::DefaultSeconds);
  const long long frameLimit = endless ? -1 : static_cast<long long>(std::ceil(seconds / FrameDelta - 1e-9));

  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameDelta));
  auto nextFrame = Clock::now();
  long long frames = 0;
  bool sceneReported = false;
  while (endless || frames < frameLimit) {
    if (quitSignal) engine::Application::Quit();
    if (engine::Application::IsQuitRequested()) break;
    host.Step();
    ++frames;
#if KR_TEST_SERVER
    if (frames == 1 && handler && handler->startFailed()) return 1;  // the reason is in the log
#endif
    if (sceneLoad.IsDone() && !sceneReported) {
      sceneReported = true;
      if (!sceneLoad.Succeeded()) {
        std::cerr << "magic_academy: the scene '" << options.scene << "' could not be loaded: " << sceneLoad.error()
                  << "\n";
        return 1;
      }
    }
    if (paced) {
      nextFrame += frameTime;
      const auto now = Clock::now();
      if (now > nextFrame + 10 * frameTime) nextFrame = now;  // far behind: do not race to catch up
      std::this_thread::sleep_until(nextFrame);
    }
  }

  // The application-quit path: the test server stops there.
  const bool asked = engine::Application::IsQuitRequested();
  engine::Application::NotifyQuitting();
  const engine::Scene* scene = host.engine().scenes().GetActiveScene();
  engine::Log::Info("Ran {} frames headless ({} simulated seconds) in the scene \"{}\"{}", frames,
                    static_cast<double>(frames) * FrameDelta, scene ? scene->name() : std::string(),
                    asked ? ", until asked to quit" : "");
  return 0;
}
