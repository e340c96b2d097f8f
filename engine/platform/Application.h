#pragma once

#include <string>
#include <vector>

#include "engine/base/Signal.h"

namespace engine {

// The application's life: its version, the pause, focus and quit events that the host (window, phone) reports,
// the game's request to quit, and opening URLs. Main thread only.
class Application {
 public:
  // The version the player sees, "major.minor.build"; the build sets it (default "1.0.0").
  static const std::string& Version();
  static void SetVersion(std::string version);
  // The product name the build gives itself; empty until it is set.
  static const std::string& ProductName();
  static void SetProductName(std::string name);

  // Events, each sent when the state changes: paused (true) and resumed (false); focus gained (true) and lost
  // (false); and once, when the application is about to end.
  static Signal<bool>& PauseChanged();
  static Signal<bool>& FocusChanged();
  static Signal<>& Quitting();
  // The operating system is short of memory (the host reports it); caches drop what they can.
  static Signal<>& LowMemory();
  static bool IsPaused();
  static bool IsFocused();

  // Called by the host.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);
  // Sends Quitting once, then saves the preferences that are still unsaved (as a phone's engine does on quit).
  static void NotifyQuitting();
  static void NotifyLowMemory();

  // The game asks to end; the host sees it with IsQuitRequested after the frame and ends the run.
  static void Quit();
  static bool IsQuitRequested();

  // Records the URL (see OpenedUrls). It is opened in the desktop's browser only when that is allowed
  // (SetOpenUrlsOnDesktop, or the environment variable KR_OPEN_URLS=1) and only for http and https addresses,
  // which are handed to xdg-open as one argument, never through a shell.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();
  static void SetOpenUrlsOnDesktop(bool allowed);

  // The frame rate the game asks for; -1 (the default) leaves it to the platform. The executable paces its
  // frames by it.
  static void SetTargetFrameRate(int framesPerSecond);
  static int TargetFrameRate();

  // Tests: back to a fresh start (not paused, focused, no quit, nothing opened, no listeners).
  static void ResetForTesting();
};

}  // namespace engine
