#pragma once

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// One entry of a box's odds: the reward's card and its chance.
class ItemGachaProbability : public engine::Behaviour {
  ENGINE_TYPE(ItemGachaProbability, engine::Behaviour)
  ENGINE_FIELDS(ItemGachaProbability)

 public:
  engine::Ref<ItemCardTotal> itemCard;
  engine::Ref<engine::Text> ratioText;

  void Set(const Config::RewardInfo& reward, float ratio);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
