#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// One level of the upgrade preview: the level, its multiplier, a frame on the current level and the line down
// to the next one.
class ItemSeasonalPreview : public engine::Behaviour {
  ENGINE_TYPE(ItemSeasonalPreview, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalPreview)

 public:
  engine::Ref<engine::GameObject> curFrameObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> multipleText;
  engine::Ref<engine::GameObject> lineObj;

  void Set(int level, const engine::BigInteger& multiple, bool cur);
  // The last line has nothing below it.
  void SetLast();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
