#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class RecycleScrollRect;

// One cell of the recycling list's test harness: shows its value and remembers its index.
class TestSlot : public engine::Behaviour {
  ENGINE_TYPE(TestSlot, engine::Behaviour)
  ENGINE_FIELDS(TestSlot)

 public:
  engine::Ref<engine::Text> text;
  int index = 0;
  int Index() const { return index; }
  void Set(int value, int idx);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// A test harness for RecycleScrollRect: fills it with DataCount numbers 0, 1, ... in cells made from `slot`,
// and logs the index of a cell that is clicked.
class TestRect : public engine::Behaviour {
  ENGINE_TYPE(TestRect, engine::Behaviour)
  ENGINE_FIELDS(TestRect)

 public:
  engine::Ref<RecycleScrollRect> rect;
  engine::Ref<engine::GameObject> slot;
  int DataCount = 100;
  std::vector<int> testData;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// An outline of a 2D box collider drawn while placing objects in an editor. The game has no editor: it
// removes itself as soon as it becomes active.
class HitBoxOutline : public engine::Behaviour {
  ENGINE_TYPE(HitBoxOutline, engine::Behaviour)
  ENGINE_FIELDS(HitBoxOutline)

 public:
  int outlineSize = 5;
  bool active = true;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
