/*
 * Plays and stops sounds by the key that each call passes in.
 */
#include "ui/PlaySoundAnimationKey.h"

#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlaySoundAnimationKey);
ENGINE_DEFINE_FIELDS(PlaySoundAnimationKey) { fields.Add("mute", &PlaySoundAnimationKey::mute); }

void PlaySoundAnimationKey::PlaySound(const std::string& key) {
  if (mute) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(key);
}

// Mute is not consulted here, so a sound started before muting can still be stopped.
void PlaySoundAnimationKey::StopSound(const std::string& key) {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->StopSound(key);
}

}  // namespace Kestrune
