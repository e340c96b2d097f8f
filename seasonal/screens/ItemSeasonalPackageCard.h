#pragma once

#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardSeasonal;

// One reward of a seasonal package page: the card with its amount and, for manager and facility cards, the
// level now and the level the cards would bring.
class ItemSeasonalPackageCard : public engine::Behaviour {
  ENGINE_TYPE(ItemSeasonalPackageCard, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalPackageCard)

 public:
  engine::Ref<ItemCardSeasonal> itemCard;
  // Shown when the cards raise the level.
  std::vector<engine::Ref<engine::GameObject>> nextLvObjs;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Text> prevLvText;
  engine::Ref<engine::Text> nextLvText;

  void Set(const Config::RewardInfo& reward);
  void Set(int rewardType, int rewardIdx, const engine::BigInteger& value);
  void SetManager(int idx, const engine::BigInteger& count);
  void SetFacility(int idx, const engine::BigInteger& count);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void ShowLevels(int now, int next);
};

}  // namespace Kestrune
