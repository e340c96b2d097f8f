#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace engine {

class SdlRenderDevice;

// Hands SDL's window events to the engine: the mouse (left, right and middle buttons) and touches to Input as
// screen points (pixels from the bottom left), Escape and the phone's back button as the back key, Return,
// Space, Backspace and Tab; a resized window to `resized` with its new size in pixels; focus changes and
// minimising to Application (focus and pause); closing the window or a quit request to Application::Quit.
// Mouse events that SDL makes up from touches are left out, so a touch counts once.
class SdlEventPump {
 public:
  using Resized = std::function<void(int width, int height)>;
  SdlEventPump(SdlRenderDevice& device, Resized resized);

  // Handles every event waiting in SDL's queue.
  void Poll();

 private:
  int FingerIndex(int64_t sdlFinger, bool add);
  SdlRenderDevice& device_;
  Resized resized_;
  std::unordered_map<int64_t, int> fingers_;
};

}  // namespace engine
