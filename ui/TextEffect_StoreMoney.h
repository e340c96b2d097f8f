#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace Kestrune {

// The store's gain text: the money before and the money added, with its gain animation.
class TextEffect_StoreMoney : public engine::Behaviour {
  ENGINE_TYPE(TextEffect_StoreMoney, engine::Behaviour)
  ENGINE_FIELDS(TextEffect_StoreMoney)

 public:
  static constexpr const char* kGainState = "Component_GetPointEffect";

  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Text> originMoney;
  engine::Ref<engine::Text> addMoney;

  void Set(const std::string& origin, const std::string& additive);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
