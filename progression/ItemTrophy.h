#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One trophy's row on the magic stone page. The trophies' levels and goals come with the trophies; so far a row
// shows the trophy's name and icon.
class ItemTrophy : public engine::Behaviour {
  ENGINE_TYPE(ItemTrophy, engine::Behaviour)
  ENGINE_FIELDS(ItemTrophy)

 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> iconImage;
  int index = -1;

  void Init(int idx);
  void RefreshText();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
