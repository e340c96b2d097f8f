#pragma once

#include <cstdint>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardSeasonal;

// One reward of a seasonal package offer; for facility and manager cards also the level the cards bring and the
// value before and after.
class ItemSeasonalPackageCard : public engine::Behaviour {
  ENGINE_TYPE(ItemSeasonalPackageCard, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalPackageCard)

 public:
  engine::Ref<ItemCardSeasonal> itemCard;
  // Shown when the cards raise the level.
  std::vector<engine::Ref<engine::GameObject>> nextLvObjs;
  engine::Ref<engine::Image> cardIcon;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Text> prevLvText;
  engine::Ref<engine::Text> nextLvText;
  engine::Ref<engine::Image> targetIcon;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> prevValueText;
  engine::Ref<engine::Text> nextValueText;

  void Set(const Config::RewardInfo& reward) { Set(reward.type, reward.idx, reward.value); }
  void Set(int rewardType, int rewardIdx, const engine::BigInteger& value);
  void SetManager(int idx, const engine::BigInteger& count);
  void SetFacility(int idx, const engine::BigInteger& count);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void ShowNext(bool on);
};

}  // namespace Kestrune
