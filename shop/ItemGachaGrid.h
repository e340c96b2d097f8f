#pragma once

#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "shop/ItemGachaProbability.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// One grade row of a box's odds: the grade's name, its total chance and one entry per manager.
class ItemGachaGrid : public engine::Behaviour {
  ENGINE_TYPE(ItemGachaGrid, engine::Behaviour)
  ENGINE_FIELDS(ItemGachaGrid)

 public:
  engine::Ref<engine::Text> gradeText;
  engine::Ref<engine::Text> ratioText;
  std::vector<engine::Ref<ItemGachaProbability>> itemList;

  void SetManagerGrade(int grade);
  void SetRatio(int value) { SetRatio(static_cast<float>(value)); }
  void SetRatio(float value);
  // Lists of unequal length (or none) hide the row rather than show wrong odds.
  void SetItem(const std::vector<Config::RewardInfo>& rewardList, const std::vector<float>& ratioList);
  void SetItem(const std::vector<Config::RewardInfo>& rewardList, const std::vector<int>& ratioList);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
