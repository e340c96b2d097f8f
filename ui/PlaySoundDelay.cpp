/*
 * Turns a PlaySound call, made from code or by its registered name, into a delayed request to the
 * sound player.
 */
#include "ui/PlaySoundDelay.h"

#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlaySoundDelay);
[[maybe_unused]] static const bool kPlaySoundRegistered = [] {
  engine::TypeRegistry::RegisterMethod<PlaySoundDelay>("PlaySound", &PlaySoundDelay::PlaySound);
  return true;
}();
ENGINE_DEFINE_FIELDS(PlaySoundDelay) {
  fields.Add("delay", &PlaySoundDelay::delay).Add("soundKey", &PlaySoundDelay::soundKey);
}

void PlaySoundDelay::PlaySound() {
  // Copied for the lambda, which then needs nothing of this component: it plays the key set at the
  // call.
  std::string key = soundKey;
  engine::Tweens::DelayedCall(delay, [key] {
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(key);
  });
}

}  // namespace Kestrune
