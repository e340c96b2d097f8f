#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One line of a seasonal box's contents: icon, name, the most it can give and its chance.
class ItemGachaPercentageSeasonal : public engine::Behaviour {
  ENGINE_TYPE(ItemGachaPercentageSeasonal, engine::Behaviour)
  ENGINE_FIELDS(ItemGachaPercentageSeasonal)

 public:
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> ratioText;

  // `value` is the table's maximum in hundredths.
  void Set(int type, int index, int value, int ratio);
  // The elixir and seasonal money lines: their name and maximum only.
  void SetCurrency(int index, int value);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
