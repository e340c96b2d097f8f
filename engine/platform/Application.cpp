#include "engine/platform/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

namespace {

struct AppState {
  std::string version = "1.0.0";
  std::string productName;
  Signal<bool> pause;
  Signal<bool> focus;
  Signal<> quitting;
  Signal<> lowMemory;
  bool paused = false;
  bool focused = true;
  bool quitSent = false;
  bool quitRequested = false;
  std::vector<std::string> opened;
  std::optional<bool> openOnDesktop;
  int targetFrameRate = -1;
};

AppState& S() {
  static AppState state;
  return state;
}

bool OpenAllowed() {
  if (S().openOnDesktop) return *S().openOnDesktop;
  const char* env = std::getenv("KR_OPEN_URLS");
  return env && std::string(env) == "1";
}

std::optional<std::string> FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

// Starts `program url` detached (the grandchild is adopted by init, so no zombie is left behind).
void Launch(const std::string& program, const std::string& url) {
  std::string arg0 = program;
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t child = ::fork();
  if (child < 0) {
    Log::Warning("Application: could not start {}", program);
    return;
  }
  if (child == 0) {
    if (::fork() == 0) {
      ::execv(arg0.c_str(), argv);
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

const std::string& Application::Version() { return S().version; }
void Application::SetVersion(std::string version) { S().version = std::move(version); }
const std::string& Application::ProductName() { return S().productName; }
void Application::SetProductName(std::string name) { S().productName = std::move(name); }

Signal<bool>& Application::PauseChanged() { return S().pause; }
Signal<bool>& Application::FocusChanged() { return S().focus; }
Signal<>& Application::Quitting() { return S().quitting; }
Signal<>& Application::LowMemory() { return S().lowMemory; }
void Application::NotifyLowMemory() { S().lowMemory.Emit(); }
bool Application::IsPaused() { return S().paused; }
bool Application::IsFocused() { return S().focused; }

void Application::SetPaused(bool paused) {
  if (S().paused == paused) return;
  S().paused = paused;
  S().pause.Emit(paused);
}

void Application::SetFocused(bool focused) {
  if (S().focused == focused) return;
  S().focused = focused;
  S().focus.Emit(focused);
}

void Application::NotifyQuitting() {
  if (S().quitSent) return;
  S().quitSent = true;
  S().quitting.Emit();
  PreferenceStore::SaveDefaultIfOpen();
}

void Application::Quit() { S().quitRequested = true; }
bool Application::IsQuitRequested() { return S().quitRequested; }

void Application::OpenURL(const std::string& url) {
  S().opened.push_back(url);
  if (!OpenAllowed()) return;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    Log::Warning("Application: not opening a non-web address on the desktop");
    return;
  }
  auto opener = FindInPath("xdg-open");
  if (!opener) {
    Log::Warning("Application: xdg-open is not installed; cannot open the address");
    return;
  }
  Launch(*opener, url);
}

const std::vector<std::string>& Application::OpenedUrls() { return S().opened; }
void Application::SetOpenUrlsOnDesktop(bool allowed) { S().openOnDesktop = allowed; }

void Application::SetTargetFrameRate(int framesPerSecond) { S().targetFrameRate = framesPerSecond; }

int Application::TargetFrameRate() { return S().targetFrameRate; }

void Application::ResetForTesting() {
  AppState& s = S();
  s.targetFrameRate = -1;
  s.pause.Clear();
  s.focus.Clear();
  s.quitting.Clear();
  s.lowMemory.Clear();
  s.paused = false;
  s.focused = true;
  s.quitSent = false;
  s.quitRequested = false;
  s.opened.clear();
  s.openOnDesktop.reset();
}

}  // namespace engine
