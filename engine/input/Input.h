#pragma once

#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Keys the game reads. Escape doubles as the phone's back key, as it does on Android.
enum class KeyCode { None, Escape, Return, Space, Backspace, Tab, Back = Escape };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1;
  float maximumPossiblePressure = 1;
  int tapCount = 1;
};

// The frame's pointer, touch and key state. Everything that reaches the game goes through the injection calls
// below: the platform's input backend and tests alike. Injected events are queued and applied, in order, in the
// input phase of the next frame; the "down" and "up" tests then hold for that one frame. A press and a release
// queued for the same frame both show in it. Screen points are pixels from the bottom left. Each engine starts
// with no pointer, no touches and no keys held.
class Input {
 public:
  static Vector3 mousePosition();
  // The device has a pointer (Device::MousePresent), or a pointer event was ever injected.
  static bool mousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // The wheel's movement in this frame, in notches: y > 0 away from the player (scroll up), x sideways.
  static Vector2 mouseScrollDelta();

  // The primary pointer: mouse button 0, or the first touch (the finger that arrived first among those down).
  // Pressed and released this frame, held, and where it is (the first touch's position while a finger is down,
  // else the mouse's).
  static bool GetPrimaryDown();
  static bool GetPrimary();
  static bool GetPrimaryUp();
  static Vector2 primaryPosition();

  static int touchCount();
  // The touch at `index` in finger order of arrival; a default touch when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  static void InjectPointerMove(Vector2 screenPoint);
  static void InjectPointerDown(Vector2 screenPoint, int button = 0);
  static void InjectPointerUp(Vector2 screenPoint, int button = 0);
  // Down and up at the point, both applied in the next frame.
  static void InjectClick(Vector2 screenPoint, int button = 0);
  // Wheel notches; several in one frame add up.
  static void InjectScroll(Vector2 delta);
  // Began, Moved, Ended or Canceled; a touch with no event in a frame turns Stationary, an ended one is gone
  // the frame after.
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPoint);
  static void InjectKeyDown(KeyCode key);
  static void InjectKeyUp(KeyCode key);
  // The back key pressed and released, both applied in the next frame.
  static void InjectBackKey();

  // Several fingers at once (the default); off, touches of further fingers are ignored while one is down.
  static void SetMultiTouchEnabled(bool enabled);
  static bool multiTouchEnabled();
};

}  // namespace engine
