/*
 * Plays one of two animator states with its sound, then closes itself from a coroutine timed to
 * the state's length.
 */
#include "seasonal/screens/PopupSeasonalMissionClear.h"

#include "core/sound/SoundPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalMissionClear);
ENGINE_DEFINE_FIELDS(PopupSeasonalMissionClear) { fields.Add("anim", &PopupSeasonalMissionClear::anim); }

void PopupSeasonalMissionClear::InitMission() { Play(MissionState, MissionSound); }
void PopupSeasonalMissionClear::InitMileStone() { Play(MileStoneState, MileStoneSound); }

void PopupSeasonalMissionClear::Play(const char* state, const char* sound) {
  if (SoundPlayer* player = SoundPlayer::Instance()) player->PlaySound(sound);
  key = state;
  float seconds = FallbackSeconds;
  if (engine::Animator* animator = anim.Get(); animator && animator->HasState(0, key)) {
    animator->Play(key, 0, 0.0f);
    seconds = animator->GetCurrentAnimatorStateInfo(0).length;
  }
  // A timer left from an earlier call is stopped first; otherwise it would hide the popup partway
  // through the state just started.
  StopAllCoroutines();
  StartCoroutine(HideAfter(seconds));
}

engine::Routine PopupSeasonalMissionClear::HideAfter(float seconds) {
  // A zero-length state skips the wait and hides at once.
  if (seconds > 0) co_await engine::WaitForSeconds(seconds);
  Hide();
}

}  // namespace Kestrune
