#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// A current value and, when there is a next one, an arrow and the next value.
class ValueTextComponent : public engine::Behaviour {
  ENGINE_TYPE(ValueTextComponent, engine::Behaviour)
  ENGINE_FIELDS(ValueTextComponent)

 public:
  engine::Ref<engine::Text> curValue;
  engine::Ref<engine::Text> nextValue;
  engine::Ref<engine::GameObject> nextArrow;

  // The arrow and the next value show only for a `nextInt` above 0; otherwise the next text is left as it was.
  void Set(const std::string& curString, const std::string& nextString, int nextInt);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
