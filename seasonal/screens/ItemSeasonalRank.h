#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// One milestone step of the milestone reward list: its number, its target and its rewards, locked until the
// milestone has moved past it (the last step: until the money reaches its target).
class ItemSeasonalRank : public engine::Behaviour {
  ENGINE_TYPE(ItemSeasonalRank, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalRank)

 public:
  engine::Ref<engine::Text> stepText;
  engine::Ref<engine::Text> valueText;
  // The reward cards; the first is copied when a step has more rewards.
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::GameObject> unlockObj;
  int step = 0;
  engine::BigInteger maxStepGoal{0};

  void Set(int step);
  void Clear() { disposables.Clear(); }

 protected:
  void OnDestroy() override { disposables.Clear(); }
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void ShowReached(bool reached);
  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
