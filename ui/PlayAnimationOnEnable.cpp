/*
 * Starts a clip on enable and keeps the handle the animator returns, so that disable can stop that
 * same clip. Without an animator on the object, nothing plays and the handle stays 0.
 */
#include "ui/PlayAnimationOnEnable.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlayAnimationOnEnable);
ENGINE_DEFINE_FIELDS(PlayAnimationOnEnable) { fields.Add("animationClip", &PlayAnimationOnEnable::animationClip); }

void PlayAnimationOnEnable::OnEnable() {
  if (auto* animator = GetComponent<engine::Animator>()) playableGraph = animator->PlayClip(animationClip);
}

void PlayAnimationOnEnable::OnDisable() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->StopClip(playableGraph);
  playableGraph = 0;
}

}  // namespace Kestrune
