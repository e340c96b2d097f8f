#pragma once

#include <functional>
#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

// A receiver that pops up where a reward is won while the HUD is hidden (a bag, the piggy bank or the one-time
// emblem), takes the flying reward and goes away.
class GetRewardBaggage : public Effect {
  ENGINE_TYPE(GetRewardBaggage, Effect)
  ENGINE_FIELDS(GetRewardBaggage)

 public:
  enum class PointMode { None = -1, OneTime = 0, PiggyBank = 1 };
  static EffectPathAttribute EffectPath() { return EffectKeys::GetRewardBaggage; }
  static constexpr float kHideTime = 1.5f;

  engine::Ref<engine::GameObject> bagRoot;
  engine::Ref<engine::Transform> bagTrans;
  engine::Ref<engine::Animator> bagAnim;
  engine::Ref<engine::GameObject> piggyRoot;
  engine::Ref<engine::Transform> piggyTrans;
  engine::Ref<engine::Animator> piggyAnim;
  engine::Ref<engine::GameObject> onetimeRoot;
  engine::Ref<engine::Transform> onetimeTrans;
  engine::Ref<engine::Animator> onetimeAnim;
  std::string showStr = "Baggage_Show";
  std::string hideStr = "Baggage_Hide";
  std::function<void()> endCallBack;

  // Any mode but OneTime and PiggyBank shows the bag.
  void ShowBag(PointMode mode, std::function<void()> callback);
  // The end of the show: the callback, once per ShowBag, from the animation's event or when the show ends
  // without one.
  void OnShowAniDone();
  void Hide();
  engine::Transform* GetEndPos(PointMode mode) const;

  void Play(engine::Vector3, engine::Transform*) override {}
  void Play() override {}

 private:
  static engine::Routine WatchShow(engine::Ref<GetRewardBaggage> self, engine::Ref<engine::Animator> anim,
                                   std::string state, int showNumber);
  int showNumber_ = 0;
  int hideNumber_ = 0;
};

}  // namespace Kestrune
