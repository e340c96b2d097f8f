/*
 * Keeps the burst hidden from Play until Stop, which shows it, plays the bag's "Hide" state and
 * gives the effect back after a short wait held in stop_.
 */
#include "ui/GetRewardCollectStar.h"

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenShortcuts.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GetRewardCollectStar);
ENGINE_DEFINE_FIELDS(GetRewardCollectStar) {
  fields.Add("bagTrans", &GetRewardCollectStar::bagTrans)
      .Add("bagAnim", &GetRewardCollectStar::bagAnim)
      .Add("fxObj", &GetRewardCollectStar::fxObj);
}

void GetRewardCollectStar::Play() { KrUtility::SetActiveCheck(fxObj, false); }

void GetRewardCollectStar::Stop() {
  KrUtility::SetActiveCheck(fxObj, true);
  if (engine::Animator* anim = bagAnim.Get()) anim->Play("Hide", 0, 0.0f);
  // A repeated Stop restarts the 0.2 second wait; two live sequences would each collect the
  // effect.
  if (stop_) stop_.Kill();
  engine::Ref<GetRewardCollectStar> self(this);
  stop_ = engine::Tweens::MakeSequence();
  stop_.AppendInterval(kStopTime);
  // The sequence holds a Ref and checks it, since the star may be gone by then.
  stop_.AppendCallback([self] {
    GetRewardCollectStar* star = self.Get();
    if (!star) return;
    KrUtility::SetActiveCheck(star->gameObject(), false);
    star->OnForceCollect();
  });
}

void GetRewardCollectStar::OnDestroy() {
  if (stop_) stop_.Kill();
}

}  // namespace Kestrune
