#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace Kestrune {

// One marker of a minigame's step bar: its step number, and whether it is the current or a passed step.
class ItemMiniGameStepPoint : public engine::Behaviour {
  ENGINE_TYPE(ItemMiniGameStepPoint, engine::Behaviour)
  ENGINE_FIELDS(ItemMiniGameStepPoint)

 public:
  engine::Ref<engine::GameObject> hereObj;
  engine::Ref<engine::Text> stepText;
  engine::Ref<engine::GameObject> doneObj;
  bool isDone = false;

  engine::RectTransform* Rt();
  void SetStep(int step, int curStep);
  // The end marker: the table's last step, neither current nor passed.
  void SetLast(int step);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
