/*
 * Plays an effect at a place and hands it back to its system when it is done. Play positions it
 * and restarts its particles and tween scripts. The end of the last script or the timer in Update
 * then leads to OnForceCollect, which passes the instance to the owning system.
 */
#include "core/effects/Effect.h"

#include "core/effects/EffectSystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Time.h"
#include "ui/TweenScriptComponent.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(Effect);
ENGINE_DEFINE_FIELDS(Effect) {
  fields.Add("particles", &Effect::particles)
      .Add("RemoveOnEndOfTween", &Effect::RemoveOnEndOfTween)
      .Add("autoRemove", &Effect::autoRemove)
      .Add("targetTime", &Effect::targetTime);
}

void Effect::Play(engine::Vector3 worldPos, engine::Transform* followTrans) {
  transform()->SetPosition(worldPos);
  for (auto& p : particles)
    if (auto* ps = p.Get()) {
      ps->Clear();
      ps->Play();
    }
  auto scripts = gameObject()->GetComponentsInChildren<TweenScriptComponent>();
  // Scripts on inactive objects are left alone: they play on their own once their object becomes active.
  for (auto* script : scripts) script->Restart(engine::TweenId());
  if (!scripts.empty() && RemoveOnEndOfTween) {
    engine::Ref<Effect> self(this);
    // The last script in the list ends the effect, even if an earlier one has a longer tween.
    scripts.back()->AddCallback([self] {
      if (Effect* e = self.Get()) {
        e->OnForceCollect();
        e->deltaTime = 0;
      }
    });
  }
  FollowTrans = followTrans;
}

void Effect::Play() {
  for (auto& p : particles)
    if (auto* ps = p.Get()) ps->Play();
}

void Effect::Stop() {
  for (auto& p : particles)
    if (auto* ps = p.Get()) ps->Stop();
}

void Effect::SetAutoRemove(bool value, float time) {
  autoRemove = value;
  targetTime = time;
}

void Effect::OnForceCollect() {
  if (actionOnReturn) {
    // Moved out before the call, so the action runs once per setting and may itself set a new one.
    auto action = std::move(actionOnReturn);
    actionOnReturn = nullptr;
    action();
  }
  auto owner = owner_.lock();
  if (owner && *owner) (*owner)->ReturnMultiEffect(this);
}

void Effect::Update() {
  if (engine::Transform* follow = FollowTrans.Get()) transform()->SetPosition(follow->position());
  if (!autoRemove) return;
  // Test before adding, so the return comes on the first frame after the time was reached.
  if (deltaTime >= targetTime) {
    OnForceCollect();
    deltaTime = 0;
  } else {
    // With targetTime 1 and frames of 0.4, deltaTime reads 0.4, 0.8, 1.2, and the fourth frame
    // returns the effect.
    deltaTime += engine::Time::deltaTime();
  }
}

}  // namespace Kestrune
