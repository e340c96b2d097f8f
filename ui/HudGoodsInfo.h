#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// One currency of a currency bar: its amount, its icon (the end of the currency's flights) and the button that
// opens the shop on it. The bar binds it; the entry itself does nothing.
class HudGoodsInfo : public engine::Behaviour {
  ENGINE_TYPE(HudGoodsInfo, engine::Behaviour)
  ENGINE_FIELDS(HudGoodsInfo)

 public:
  // A currency id.
  int ID = 0;
  // An entry whose root is inactive when the bar binds is left unbound.
  engine::Ref<engine::GameObject> Root;
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Transform> IconTrans;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
