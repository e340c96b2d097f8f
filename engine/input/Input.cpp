/*
 * Turns injected pointer, touch, key, wheel and text events into a per-frame picture of the input
 * that game code can poll. The Inject functions only queue events. A hook in the engine's input
 * phase then clears the last frame's one-frame flags and applies the queue in order, so the
 * answers stay the same between two input phases. Mouse and first touch are also merged into one
 * "primary" pointer. The state is held per engine, and without one the readers report no input.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/input/PerEngine.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Device.h"

namespace engine {

namespace {

constexpr int kButtons = 3;
constexpr size_t kKeys = 6;

// One record serves every kind of event, and fields a kind does not use keep their defaults. The
// Inject functions fill it by position, so the order of the members matters.
struct InputEvent {
  enum class Kind { Move, Down, Up, Touch, KeyDown, KeyUp, Scroll, Text } kind;
  // A position for pointer and touch events, but a movement for Scroll.
  Vector2 point;
  int button = 0;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  KeyCode key = KeyCode::None;
  std::string text;
};

struct InputState {
  // The hook captures this object's address, so the state must not move while the engine can still
  // run the phase.
  explicit InputState(Engine& engine) { engine.AddPhaseHook(Phase::Input, [this] { Apply(); }); }

  void Apply() {
    // Only the one-frame flags are cleared. The held arrays carry over until a matching release
    // arrives.
    down.fill(false);
    up.fill(false);
    keyDown.fill(false);
    keyUp.fill(false);
    scroll = {};
    typed.clear();
    primaryTouchDown = primaryTouchUp = false;
    // A finished touch stays in the list for the frame in which it ended, so that readers can see
    // its last phase, and leaves at the start of the next one.
    std::erase_if(touchList, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touchList) {
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {};
    }
    std::vector<InputEvent> events;
    // Swapping empties the queue in one step, and events injected from now on wait for the next
    // input phase.
    events.swap(queue);
    for (const InputEvent& e : events) {
      switch (e.kind) {
        case InputEvent::Kind::Move: mouse = e.point; break;
        case InputEvent::Kind::Down:
          mouse = e.point;
          held[e.button] = true;
          // Down and up are separate from held, so a press and release in one batch leaves both
          // flags true and held false. A quick click is therefore not lost.
          down[e.button] = true;
          break;
        case InputEvent::Kind::Up:
          mouse = e.point;
          held[e.button] = false;
          up[e.button] = true;
          break;
        case InputEvent::Kind::Touch: ApplyTouch(e); break;
        case InputEvent::Kind::Scroll: scroll = scroll + e.point; break;
        case InputEvent::Kind::Text: typed += e.text; break;
        case InputEvent::Kind::KeyDown:
          keyHeld[Index(e.key)] = true;
          keyDown[Index(e.key)] = true;
          break;
        case InputEvent::Kind::KeyUp:
          keyHeld[Index(e.key)] = false;
          keyUp[Index(e.key)] = true;
          break;
      }
    }
  }

  // Fingers are matched by id, and the front of the list is the primary touch. If a finger begins
  // and ends within one batch, its entry finishes as Ended with both primary flags set, and the
  // next Apply removes it.
  void ApplyTouch(const InputEvent& e) {
    auto it = std::find_if(touchList.begin(), touchList.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
    if (e.phase == TouchPhase::Began) {
      // With multi-touch off a second finger is not seen while the first is down.
      if (it == touchList.end() && !multiTouch && !touchList.empty()) return;
      // Inserting may reallocate the vector, so the iterator has to be replaced by the returned
      // one.
      if (it == touchList.end()) it = touchList.insert(touchList.end(), Touch{});
      if (it == touchList.begin()) primaryTouchDown = true;
      *it = Touch{};
      it->fingerId = e.finger;
      it->position = it->rawPosition = e.point;
      it->phase = TouchPhase::Began;
      return;
    }
    // This also drops the later events of a second finger that was ignored while multi-touch was
    // off.
    if (it == touchList.end()) return;  // no such finger down
    it->deltaPosition = e.point - it->position;
    it->position = it->rawPosition = e.point;
    // A touch that began this frame stays Began until the frame is over, unless it already ended.
    if ((e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) && it->phase == TouchPhase::Began) return;
    it->phase = e.phase;
    if (it == touchList.begin() && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled))
      primaryTouchUp = true;
  }

  // Clamps to the last slot, so a key value beyond the table shares that slot instead of indexing
  // past the arrays.
  static size_t Index(KeyCode key) { return std::min(static_cast<size_t>(key), kKeys - 1); }

  void Push(InputEvent e) {
    if (e.kind == InputEvent::Kind::Down || e.kind == InputEvent::Kind::Up || e.kind == InputEvent::Kind::Move) {
      // Set before the range check, so a pointer event with an unsupported button still shows that
      // a mouse exists, although the event itself is dropped.
      present = true;
      // Apply indexes the button arrays without checking, and depends on this test.
      if (e.button < 0 || e.button >= kButtons) return;
    }
    queue.push_back(e);
  }

  std::vector<InputEvent> queue;
  Vector2 mouse;
  // The wheel's movement in this frame.
  Vector2 scroll;
  // The text typed in this frame.
  std::string typed;
  bool present = false;
  std::array<bool, kButtons> held{}, down{}, up{};
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  std::vector<Touch> touchList;
  // The first touch began or ended this frame (both when it did both).
  bool primaryTouchDown = false, primaryTouchUp = false;
  bool multiTouch = true;
};

// May return null, so callers test the result before using it.
InputState* State() { return PerEngine<InputState>::Get(); }

bool ButtonFlag(const std::array<bool, kButtons>& flags, int button) {
  return button >= 0 && button < kButtons && flags[static_cast<size_t>(button)];
}

}  // namespace

Vector3 Input::mousePosition() {
  auto* s = State();
  return s ? Vector3(s->mouse) : Vector3{};
}

Vector2 Input::mouseScrollDelta() {
  auto* s = State();
  return s ? s->scroll : Vector2{};
}

void Input::InjectScroll(Vector2 delta) {
  // Goes straight to the queue instead of through Push, as it has no button to check and does not
  // mark a mouse as present.
  if (auto* s = State()) s->queue.push_back({InputEvent::Kind::Scroll, delta});
}

bool Input::mousePresent() {
  if (Device::MousePresent()) return true;
  auto* s = State();
  return s && s->present;
}

bool Input::GetMouseButton(int button) {
  auto* s = State();
  return s && ButtonFlag(s->held, button);
}

bool Input::GetMouseButtonDown(int button) {
  auto* s = State();
  return s && ButtonFlag(s->down, button);
}

bool Input::GetMouseButtonUp(int button) {
  auto* s = State();
  return s && ButtonFlag(s->up, button);
}

bool Input::GetPrimaryDown() {
  auto* s = State();
  return s && (s->down[0] || s->primaryTouchDown);
}

bool Input::GetPrimary() {
  auto* s = State();
  if (!s) return false;
  if (s->held[0]) return true;
  if (s->touchList.empty()) return false;
  const TouchPhase phase = s->touchList.front().phase;
  // An ended touch is still listed for one frame, so its phase must be checked. In that frame
  // GetPrimaryUp is true while this is already false, unless the left button is held.
  return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

bool Input::GetPrimaryUp() {
  auto* s = State();
  return s && (s->up[0] || s->primaryTouchUp);
}

Vector2 Input::primaryPosition() {
  auto* s = State();
  if (!s) return {};
  // A listed touch takes precedence over the mouse. As the ended touch is still listed, the
  // release position can be read in the same frame as GetPrimaryUp.
  return s->touchList.empty() ? s->mouse : s->touchList.front().position;
}

int Input::touchCount() {
  auto* s = State();
  // Includes touches that ended or were cancelled in this frame.
  return s ? static_cast<int>(s->touchList.size()) : 0;
}

Touch Input::GetTouch(int index) {
  auto* s = State();
  if (!s || index < 0 || index >= static_cast<int>(s->touchList.size())) return {};
  return s->touchList[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
  static const std::vector<Touch> none;
  auto* s = State();
  // Returns the live list by reference, so its contents change at the next input phase. Copy it to
  // keep a frame's touches.
  return s ? s->touchList : none;
}

const std::string& TextInput::inputString() {
  static const std::string none;
  auto* s = State();
  return s ? s->typed : none;
}

void TextInput::Inject(std::string_view utf8) {
  if (utf8.empty()) return;
  InputEvent e{InputEvent::Kind::Text, {}};
  e.text = std::string(utf8);
  if (auto* s = State()) s->queue.push_back(std::move(e));
}

bool Input::GetKey(KeyCode key) {
  auto* s = State();
  // None is excluded first, because Index would map it to some slot like any other value.
  return s && key != KeyCode::None && s->keyHeld[InputState::Index(key)];
}

bool Input::GetKeyDown(KeyCode key) {
  auto* s = State();
  return s && key != KeyCode::None && s->keyDown[InputState::Index(key)];
}

bool Input::GetKeyUp(KeyCode key) {
  auto* s = State();
  return s && key != KeyCode::None && s->keyUp[InputState::Index(key)];
}

void Input::InjectPointerMove(Vector2 p) {
  if (auto* s = State()) s->Push({InputEvent::Kind::Move, p});
}

void Input::InjectPointerDown(Vector2 p, int button) {
  if (auto* s = State()) s->Push({InputEvent::Kind::Down, p, button});
}

void Input::InjectPointerUp(Vector2 p, int button) {
  if (auto* s = State()) s->Push({InputEvent::Kind::Up, p, button});
}

void Input::InjectClick(Vector2 p, int button) {
  // Both events normally land in the same batch, so readers see down and up together and never see
  // the button held.
  InjectPointerDown(p, button);
  InjectPointerUp(p, button);
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 p) {
  if (auto* s = State()) s->Push({InputEvent::Kind::Touch, p, 0, fingerId, phase});
}

void Input::InjectKeyDown(KeyCode key) {
  if (key == KeyCode::None) return;
  if (auto* s = State()) s->Push({InputEvent::Kind::KeyDown, {}, 0, 0, TouchPhase::Began, key});
}

void Input::InjectKeyUp(KeyCode key) {
  if (key == KeyCode::None) return;
  if (auto* s = State()) s->Push({InputEvent::Kind::KeyUp, {}, 0, 0, TouchPhase::Began, key});
}

void Input::InjectBackKey() {
  InjectKeyDown(KeyCode::Back);
  InjectKeyUp(KeyCode::Back);
}

void Input::SetMultiTouchEnabled(bool enabled) {
  // Takes effect at once, but is consulted only when a touch begins during Apply. Fingers already
  // listed stay tracked, while touches still in the queue follow the new setting.
  if (auto* s = State()) s->multiTouch = enabled;
}

bool Input::multiTouchEnabled() {
  auto* s = State();
  return !s || s->multiTouch;
}

}  // namespace engine
