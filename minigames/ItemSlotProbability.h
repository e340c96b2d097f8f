#pragma once

#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// One outcome of the slot machine: the symbols to match, the prize and its chance.
class ItemSlotProbability : public engine::Behaviour {
  ENGINE_TYPE(ItemSlotProbability, engine::Behaviour)
  ENGINE_FIELDS(ItemSlotProbability)

 public:
  std::vector<engine::Ref<engine::Image>> symbolList;
  engine::Ref<ItemCardTotal> rewardItem;
  engine::Ref<engine::Text> percentText;

  // `percent` in percent (2.5 for 2.5 %).
  void Set(const std::vector<int>& matchType, const std::vector<int>& matchIdx, const Config::RewardInfo& reward,
           float percent);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  std::vector<std::shared_ptr<engine::Sprite>> sprites_;
};

}  // namespace Kestrune
