/*
 * Shows one of three receivers, plays its show state, reports the end through a callback and later
 * hides the whole effect after a fixed delay. ShowBag starts a showing and leaves its end to
 * WatchShow, which looks at the animator frame by frame; the animation's event can come first, and
 * both routes meet in OnShowAniDone. Two counters tie delayed work to its showing: showNumber_
 * retires the watcher of an earlier ShowBag, and hideNumber_ retires the countdown of an earlier
 * Hide.
 */
#include "ui/GetRewardBaggage.h"

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GetRewardBaggage);
// Registered by name so the show animation's event can reach it; the constant exists only to run
// this during static initialisation.
[[maybe_unused]] static const bool kShowDoneRegistered = [] {
  engine::TypeRegistry::RegisterMethod<GetRewardBaggage>("OnShowAniDone", &GetRewardBaggage::OnShowAniDone);
  return true;
}();
ENGINE_DEFINE_FIELDS(GetRewardBaggage) {
  fields.Add("bagRoot", &GetRewardBaggage::bagRoot)
      .Add("bagTrans", &GetRewardBaggage::bagTrans)
      .Add("bagAnim", &GetRewardBaggage::bagAnim)
      .Add("piggyRoot", &GetRewardBaggage::piggyRoot)
      .Add("piggyTrans", &GetRewardBaggage::piggyTrans)
      .Add("piggyAnim", &GetRewardBaggage::piggyAnim)
      .Add("onetimeRoot", &GetRewardBaggage::onetimeRoot)
      .Add("onetimeTrans", &GetRewardBaggage::onetimeTrans)
      .Add("onetimeAnim", &GetRewardBaggage::onetimeAnim)
      .Add("showStr", &GetRewardBaggage::showStr)
      .Add("hideStr", &GetRewardBaggage::hideStr);
}

void GetRewardBaggage::ShowBag(PointMode mode, std::function<void()> callback) {
  KrUtility::SetActiveCheck(bagRoot, false);
  KrUtility::SetActiveCheck(piggyRoot, false);
  KrUtility::SetActiveCheck(onetimeRoot, false);
  // A callback still waiting from an earlier showing is dropped here without being run.
  endCallBack = std::move(callback);
  ++showNumber_;
  ++hideNumber_;  // a hide still counting down belongs to the last showing
  engine::Ref<engine::GameObject> root = mode == PointMode::PiggyBank ? piggyRoot
                                         : mode == PointMode::OneTime ? onetimeRoot
                                                                      : bagRoot;
  engine::Ref<engine::Animator> anim = mode == PointMode::PiggyBank ? piggyAnim
                                       : mode == PointMode::OneTime ? onetimeAnim
                                                                    : bagAnim;
  KrUtility::SetActiveCheck(root, true);
  // Without an animator or the show state there is nothing to wait for, so the callback runs
  // before ShowBag returns.
  if (engine::Animator* a = anim.Get(); a && a->HasState(0, showStr)) {
    a->Play(showStr, 0, 0.0f);
    StartCoroutine(WatchShow(engine::Ref<GetRewardBaggage>(this), anim, showStr, showNumber_));
  } else {
    OnShowAniDone();
  }
}

engine::Routine GetRewardBaggage::WatchShow(engine::Ref<GetRewardBaggage> self, engine::Ref<engine::Animator> anim,
                                            std::string state, int showNumber) {
  for (;;) {
    co_await engine::WaitNextFrame();
    GetRewardBaggage* bag = self.Get();
    // Stops quietly when the effect is gone, a newer ShowBag has taken over, or the callback was
    // already taken by the event or cleared by Hide.
    if (!bag || bag->showNumber_ != showNumber || !bag->endCallBack) co_return;
    engine::Animator* a = anim.Get();
    // A lost animator or a change to another state counts as the end too, so an interrupted show
    // still reports.
    if (!a || !a->IsCurrentState(0, state) || a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1) {
      bag->OnShowAniDone();
      co_return;
    }
  }
}

void GetRewardBaggage::OnShowAniDone() {
  // Emptied before the call, so a callback that starts another ShowBag keeps the one it sets, and
  // a second end finds nothing to run.
  auto action = std::move(endCallBack);
  endCallBack = nullptr;
  if (action) action();
}

void GetRewardBaggage::Hide() {
  const engine::Ref<engine::GameObject> roots[] = {bagRoot, piggyRoot, onetimeRoot};
  const engine::Ref<engine::Animator> anims[] = {bagAnim, piggyAnim, onetimeAnim};
  for (int i = 0; i < 3; ++i)
    if (roots[i] && roots[i]->activeSelf())
      if (engine::Animator* a = anims[i].Get(); a && a->HasState(0, hideStr)) a->Play(hideStr, 0, 0.0f);
  // A show cut short by Hide never reports its end; the empty callback also stops WatchShow at its
  // next look.
  endCallBack = nullptr;
  engine::Ref<GetRewardBaggage> self(this);
  // From zero, ShowBag makes the counter 1 and Hide makes it 2; a ShowBag within the 1.5 seconds
  // makes it 3, so the countdown holding 2 leaves the new showing alone.
  const int hide = ++hideNumber_;
  engine::Tweens::MakeSequence().AppendInterval(kHideTime).AppendCallback([self, hide] {
    GetRewardBaggage* bag = self.Get();
    if (!bag || bag->hideNumber_ != hide) return;
    KrUtility::SetActiveCheck(bag->gameObject(), false);
    bag->OnForceCollect();
  });
}

// Falls back to the bag for other modes just as ShowBag does, so the reward flies to the receiver
// on screen.
engine::Transform* GetRewardBaggage::GetEndPos(PointMode mode) const {
  if (mode == PointMode::PiggyBank) return piggyTrans.Get();
  if (mode == PointMode::OneTime) return onetimeTrans.Get();
  return bagTrans.Get();
}

}  // namespace Kestrune
