#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Opens the developer panel by a two-stroke swipe: right by more than half the screen's width keeping within
// offsetY vertically, then, without lifting, down by more than half its height keeping within offsetX
// sideways. Fed from the pointer each frame: a press records the touch-down point, each move of the held
// pointer runs the check of the stroke under way.
class GestureDetector : public engine::Behaviour {
  ENGINE_TYPE(GestureDetector, engine::Behaviour)
  ENGINE_FIELDS(GestureDetector)

 public:
  enum class State { None = 0, First = 1, Second = 2 };

  engine::Vector2 fingerDownPosition;
  float firstX = 400;
  float secondY = 400;
  float offsetX = 300;
  float offsetY = 100;
  State state = State::None;

  void CheckFirstMove(engine::Vector2 pos);
  void CheckSecondMove(engine::Vector2 pos);
  void Complete();

 protected:
  void Awake() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  engine::Vector2 lastPosition_;
};

}  // namespace Kestrune
