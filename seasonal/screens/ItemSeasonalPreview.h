#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// One line of the upgrade preview: a level and its multiplier, joined to the next line.
class ItemSeasonalPreview : public engine::Behaviour {
  ENGINE_TYPE(ItemSeasonalPreview, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalPreview)

 public:
  engine::Ref<engine::GameObject> curFrameObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> multipleText;
  engine::Ref<engine::GameObject> lineObj;

  void Set(int level, const engine::BigInteger& multiple, bool cur);
  void SetLast();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
