#pragma once

#include <functional>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// A short-lived panel of reward cards with a "+N" line for a single reward; its show state ends it.
class GetRewardEffect : public engine::Behaviour {
  ENGINE_TYPE(GetRewardEffect, engine::Behaviour)
  ENGINE_FIELDS(GetRewardEffect)

 public:
  static constexpr const char* kAssetKey = "UI/Component/GetRewardEffect";
  static constexpr int kMaxCards = 6;

  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<ItemCardTotal>> goodsImgArr;
  engine::Ref<engine::Text> countText;
  std::function<void()> onEndEvent;

  // Parallel lists; an entry of type -1 is empty.
  void Init(engine::Vector3 position, const std::vector<int>& rewardType, const std::vector<int>& rewardIdx,
            const std::vector<engine::BigInteger>& rewardCount, std::function<void()> onEnd);
  void Init(engine::Vector3 position, const std::vector<Config::RewardInfo>& rewards, std::function<void()> onEnd);
  // The end of the show: the end callback, then the panel is released. Runs once, from the animation's event or
  // when the show state ends without one.
  void OnHide();

  // "Show_{0:00}" for that many cards, 1 to 6.
  static std::string ShowState(int cards);
  // "+N": money in its money form, anything else in digits.
  static std::string CountLine(int type, int idx, const engine::BigInteger& amount);

 protected:
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void PlayShow(int cards);
  static engine::Routine WatchShow(engine::Ref<GetRewardEffect> self, std::string state);
  bool hidden_ = false;
};

}  // namespace Kestrune
