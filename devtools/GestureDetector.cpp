/*
 * Tracks a held pointer through a small state machine and asks the game root for the developer
 * panel once both strokes succeed. Update sends each move to the check for the current state; a
 * stroke that strays resets it to None, which ignores the pointer until the next press.
 */
#include "devtools/GestureDetector.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GestureDetector);
ENGINE_DEFINE_FIELDS(GestureDetector) {
  fields.Add("offsetX", &GestureDetector::offsetX).Add("offsetY", &GestureDetector::offsetY);
}

void GestureDetector::Awake() {
  // Taken once from the screen: at 1080 by 1920 the strokes must exceed 540 and 960.
  firstX = static_cast<float>(engine::Screen::width()) / 2;
  secondY = static_cast<float>(engine::Screen::height()) / 2;
}

void GestureDetector::Update() {
  const engine::Vector2 pos = engine::Input::primaryPosition();
  if (engine::Input::GetPrimaryDown()) {
    fingerDownPosition = lastPosition_ = pos;
    state = State::First;
    return;
  }
  if (!engine::Input::GetPrimary() || state == State::None) return;
  if (pos.x == lastPosition_.x && pos.y == lastPosition_.y) return;
  lastPosition_ = pos;
  if (state == State::First)
    CheckFirstMove(pos);
  else
    CheckSecondMove(pos);
}

void GestureDetector::CheckFirstMove(engine::Vector2 pos) {
  if (std::fabs(pos.y - fingerDownPosition.y) > offsetY) {
    state = State::None;
  } else if (pos.x - fingerDownPosition.x > firstX) {
    // The second stroke counts from here, not from the touch-down.
    fingerDownPosition = pos;
    state = State::Second;
  }
}

void GestureDetector::CheckSecondMove(engine::Vector2 pos) {
  if (std::fabs(pos.x - fingerDownPosition.x) > offsetX) {
    state = State::None;
  } else if (fingerDownPosition.y - pos.y > secondY) {
    // Cleared first, so further moves of this press can't complete it again.
    state = State::None;
    Complete();
  }
}

void GestureDetector::Complete() {
  if (GameRoot* root = GameRoot::GetInstance()) root->SetCheatWindow(true);
}

}  // namespace Kestrune
