#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One line of the seasonal box's probabilities: icon, name, the most it gives and its chance.
class ItemGachaPercentageSeasonal : public engine::Behaviour {
  ENGINE_TYPE(ItemGachaPercentageSeasonal, engine::Behaviour)
  ENGINE_FIELDS(ItemGachaPercentageSeasonal)

 public:
  static constexpr const char* CardSprite = "Common_Icon_SeasonalFacilityCard";

  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> ratioText;

  void Set(int type, int index, int value, int ratio);
  // The money and elixir lines: the money's most is the offline income per minute times `value`.
  void SetCurrency(int index, int value);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
