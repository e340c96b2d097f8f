/*
 * Empties SDL's event queue and passes each event the engine cares about to its input, text and
 * application calls. Pointer and finger positions go from window units to window pixels, then
 * through the device's view to frame pixels, and are flipped so that y grows upwards. Fingers keep
 * a small number from touch to lift in a map that lasts between polls. A size change goes out
 * through the callback given at construction, which may resize the device in the middle of a poll.
 */
#include "engine/render/SdlEventPump.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlRenderDevice.h"

namespace engine {

namespace {

// Keys not listed become None, which Poll drops; typed characters come separately, as
// SDL_TEXTINPUT.
KeyCode KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    default: return KeyCode::None;
  }
}

// Gives the engine's button number, or -1 for a button Poll should ignore.
int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlEventPump::SdlEventPump(SdlRenderDevice& device, Resized resized) : device_(device), resized_(std::move(resized)) {}

// Finds the number of a finger, giving it one when `add` is set. With 0 and 1 down, lifting 0
// makes the next finger 0 again while the other stays 1.
int SdlEventPump::FingerIndex(int64_t sdlFinger, bool add) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  // A move or lift of a finger whose touch was not seen here is ignored by the caller.
  if (!add) return -1;
  // The smallest number no finger down has, as a phone numbers its touches.
  int index = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [index](const auto& f) { return f.second == index; })) ++index;
  fingers_[sdlFinger] = index;
  return index;
}

void SdlEventPump::Poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Window points to window pixels, then through the frame's place in the window to frame pixels, with the
    // origin at the bottom left as screen points have it.
    float ppp = device_.pixelsPerPoint();
    // Read anew for every event, because a size change earlier in the queue may have resized the
    // frame.
    float h = static_cast<float>(device_.height());
    auto toFrame = [&](float px, float py) {
      float fx = 0, fy = 0;
      device_.WindowToFrame(px, py, fx, fy);
      // In a frame 720 high, a point 20 below the top becomes y = 700.
      return Vector2{fx, h - fy};
    };
    // Mouse events come in window points: at 2 pixels per point, x = 100 is pixel 200.
    auto point = [&](int x, int y) { return toFrame(static_cast<float>(x) * ppp, static_cast<float>(y) * ppp); };
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectPointerMove(point(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = ButtonOf(e.button.button);
        if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) Input::InjectPointerDown(point(e.button.x, e.button.y), button);
        else Input::InjectPointerUp(point(e.button.x, e.button.y), button);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
          // SDL marks the wheel as flipped when its values are reversed; multiplying by -1 turns
          // them back.
          const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          Input::InjectScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int finger = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (finger < 0) break;
        // Fingers come as fractions of the window.
        int ww = device_.width(), wh = device_.height();
        // Without a window this leaves ww and wh alone, so the frame's own size stands in.
        device_.WindowPixelSize(ww, wh);
        Vector2 p = toFrame(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        Input::InjectTouch(finger, phase, p);
        // Erased after the lift is injected, which frees the number for the next finger.
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyCode key = KeyOf(e.key.keysym.sym);
        // Held keys repeat in SDL; just the first press goes on.
        if (key == KeyCode::None || e.key.repeat) break;
        if (e.type == SDL_KEYDOWN) Input::InjectKeyDown(key);
        else Input::InjectKeyUp(key);
        break;
      }
      case SDL_TEXTINPUT: TextInput::Inject(e.text.text); break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != device_.windowId()) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int pw = 0, ph = 0;
            // Asks the device, since the event itself carries the size in points, not pixels.
            if (device_.WindowPixelSize(pw, ph) && resized_) resized_(pw, ph);
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
          case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
          case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
          case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
          default: break;
        }
        break;
      case SDL_QUIT: Application::Quit(); break;
      default: break;
    }
  }
}

}  // namespace engine
