/*
 * Hands the component's key to the sound player, and does nothing while no player exists.
 */
#include "ui/PlaySound.h"

#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlaySound);
// Static initialisation registers the method under its name, which lets it be called by string.
[[maybe_unused]] static const bool kPlaySoundDirectRegistered = [] {
  engine::TypeRegistry::RegisterMethod<PlaySound>("PlaySoundDirect", &PlaySound::PlaySoundDirect);
  return true;
}();
ENGINE_DEFINE_FIELDS(PlaySound) { fields.Add("soundKey", &PlaySound::soundKey); }

void PlaySound::PlaySoundDirect() {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(soundKey);
}

}  // namespace Kestrune
