#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// One row of the level-preview list; its texts are filled in the layout.
class ItemLevelPreview : public engine::Behaviour {
  ENGINE_TYPE(ItemLevelPreview, engine::Behaviour)
  ENGINE_FIELDS(ItemLevelPreview)

 public:
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> infoText;
  // The connector to the next row.
  engine::Ref<engine::GameObject> nextLine;
  // The current-level marker.
  engine::Ref<engine::GameObject> curObj;

  void SetLast();
  void SetCurrent();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
