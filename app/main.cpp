// The game executable: in a window when a display is there, headless otherwise. It loads the first scene,
// "GameStart", whose boot component asks for the game root, or the scene that --scene names. With the test-automation server asked for, the runner and the server are made in the
// persistent scene first, so that drivers reach whatever scene comes next.
#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "engine/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSettings.h"
#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "game/GameRoot.h"
#include "game/GameStart.h"

#if KR_TEST_SERVER
#include "testserver/KrRunner.h"
#include "testserver/KrRuntimeCommunicationHandler.h"
#endif

namespace {

constexpr double FrameDelta = 1.0 / Kestrune::AppOptions::FrameRate;

volatile std::sig_atomic_t quitSignal = 0;
// SIGUSR1 and SIGUSR2 pause and resume the game, the events a minimised window raises; applied between frames.
volatile std::sig_atomic_t pauseSignal = 0, resumeSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }
extern "C" void OnPauseSignal(int) { pauseSignal = 1; }
extern "C" void OnResumeSignal(int) { resumeSignal = 1; }

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnPauseSignal;
  sigaction(SIGUSR1, &action, nullptr);
  action.sa_handler = OnResumeSignal;
  sigaction(SIGUSR2, &action, nullptr);
}

// A pause and a resume that both came since the last frame are applied in that order.
void ApplyPauseSignals() {
  if (pauseSignal) {
    pauseSignal = 0;
    engine::Application::SetPaused(true);
  }
  if (resumeSignal) {
    resumeSignal = 0;
    engine::Application::SetPaused(false);
  }
}

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// The data folder: the flag, else KR_DATA_DIR, else ./data.
std::string DataFolder(const Kestrune::AppOptions& options) {
  if (!options.dataFolder.empty()) return options.dataFolder;
  if (const char* env = std::getenv("KR_DATA_DIR"); env && *env) return env;
  return "data";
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

// What start-up got to: the steps passed, in order, and the reason when it stopped.
bool ReportStartUp() {
  const Kestrune::GameRoot* root = Kestrune::GameRoot::GetInstance();
  if (!root) {
    std::cout << "Start-up: no game root was made\n";
    return false;
  }
  std::cout << "Start-up steps passed:";
  for (const std::string& step : root->StartUpSteps()) std::cout << ' ' << step;
  const bool stopped = !root->StartUpError().empty();
  std::cout << "\nStart-up " << (Kestrune::GameRoot::LoadComplete && !stopped ? "complete" : "not complete");
  if (!root->StartUpError().empty()) std::cout << ": " << root->StartUpError();
  std::cout << "\n" << root->ModeSummary() << "\n";
  return root->StartUpError().empty();
}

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
  const std::string data = DataFolder(options);
  std::error_code ec;
  if (!std::filesystem::is_directory(data, ec)) {
    std::cerr << "magic_academy: the data folder '" << data << "' does not exist (see --data)\n";
    return 1;
  }
  engine::Paths::SetDataPath(data);
  engine::Application::SetVersion(Kestrune::GameStart::AppVersion);
  engine::Application::SetProductName("Magic Academy");
  if (!options.persistentFolder.empty()) engine::Paths::SetPersistentDataPath(options.persistentFolder);
  InstallQuitSignals();

  engine::HeadlessHost host(FrameDelta);
  engine::AssetStore::SetDataFolder(data);
  const bool window = options.window || (!options.headless && DisplayAvailable());
  // Headless, pictures are drawn only when one is asked for: --screenshot draws every frame as a window does;
  // with the test server on, a frame is drawn only for a driver's screenshot.
  if (window || !options.screenshot.empty() || options.testServer) {
    engine::RenderSettings settings;
    settings.window = window;
    settings.drawEveryFrame = window || !options.screenshot.empty();
    if (window) {
      settings.width = options.windowWidth;
      settings.height = options.windowHeight;
      // Headless frames are phone-sized; a window of any shape shows that shape.
      settings.aspect = static_cast<float>(engine::Screen::kDefaultWidth) / static_cast<float>(engine::Screen::kDefaultHeight);
    }
    std::string error;
    if (!engine::RenderSystem::Attach(settings, &error)) {
      std::cerr << "magic_academy: " << error << (window ? " (--headless runs without one)" : "") << "\n";
      return 1;
    }
  }
  if (window) engine::AudioSettings::UseSdlMixer();
#if KR_TEST_SERVER
  engine::Ref<Kestrune::KrRuntimeCommunicationHandler> handler;
  if (options.testServer) handler = CreateTestServer(options);
#endif
  const std::string sceneKey = options.scene.empty() ? Kestrune::GameStart::SceneKey : options.scene;
  const engine::SceneOperation sceneLoad = engine::AssetStore::LoadSceneAsync(sceneKey);

  // In a window, and with the server on, frames keep the wall clock's pace so that people and drivers see a
  // game running in real time; otherwise the simulated seconds run as fast as they can.
  const bool paced = options.testServer || window;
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
    ApplyPauseSignals();
    if (engine::Application::IsQuitRequested()) break;
    host.Step();
    ++frames;
#if KR_TEST_SERVER
    if (frames == 1 && handler && handler->startFailed()) return 1;  // the reason is in the log
#endif
    if (sceneLoad.IsDone() && !sceneReported) {
      sceneReported = true;
      if (!sceneLoad.Succeeded()) {
        std::cerr << "magic_academy: the scene '" << sceneKey << "' could not be loaded: " << sceneLoad.error()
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

  // The application-quit path: the game saves on the pause it is told first, and the test server stops there.
  const bool asked = engine::Application::IsQuitRequested();
  Kestrune::GameStart::EndRun();
  const engine::Scene* scene = host.engine().scenes().GetActiveScene();
  engine::Log::Info("Ran {} frames {} ({} simulated seconds) in the scene \"{}\"{}", frames,
                    window ? "in a window" : "headless", static_cast<double>(frames) * FrameDelta,
                    scene ? scene->name() : std::string(), asked ? ", until asked to quit" : "");
  const bool startedUp = !options.scene.empty() || ReportStartUp();
  if (options.listTypes) {
    std::vector<std::string> names = engine::TypeRegistry::TypeNames();
    std::sort(names.begin(), names.end());
    std::cout << "Types:\n";
    for (const std::string& name : names) std::cout << name << "\n";
  }
  if (!options.screenshot.empty()) {
    std::string error;
    if (!engine::RenderSystem::Current()->SaveScreenshot(options.screenshot, &error)) {
      std::cerr << "magic_academy: cannot write the screenshot '" << options.screenshot << "': " << error << "\n";
      return 1;
    }
    engine::Log::Info("Saved the last frame to {}", options.screenshot);
  }
  return startedUp ? 0 : 1;
}
