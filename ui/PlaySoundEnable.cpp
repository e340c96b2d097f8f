/*
 * Schedules a start at each enable through `pending_`, and at the disable reads that tween to
 * learn whether the start has already happened.
 */
#include "ui/PlaySoundEnable.h"

#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlaySoundEnable);
ENGINE_DEFINE_FIELDS(PlaySoundEnable) {
  fields.Add("keySound", &PlaySoundEnable::keySound)
      .Add("BGM", &PlaySoundEnable::BGM)
      .Add("delay", &PlaySoundEnable::delay);
}

void PlaySoundEnable::OnEnable() {
  pending_.Kill();
  engine::Ref<PlaySoundEnable> self(this);
  pending_ = engine::Tweens::DelayedCall(delay, [self] {
    if (PlaySoundEnable* me = self.Get()) me->Begin();
  });
}

void PlaySoundEnable::Begin() {
  SoundPlayer* sound = SoundPlayer::Instance();
  if (!sound) return;
  if (BGM)
    sound->PlayBGM(keySound, true);
  else
    sound->PlaySound(keySound);
}

void PlaySoundEnable::OnDisable() {
  // Must be read before Kill ends the tween. With a `delay` of 2 and a disable after 1 second it
  // is still active, so no music is given back.
  const bool started = !pending_.IsActive();
  pending_.Kill();
  if (BGM && started)
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->RecoveryBGM();
}

}  // namespace Kestrune
