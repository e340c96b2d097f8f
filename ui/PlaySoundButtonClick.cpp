/*
 * Hooks the object's button at Awake, so that a click hands the current `keySound` to the sound
 * player.
 */
#include "ui/PlaySoundButtonClick.h"

#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlaySoundButtonClick);
ENGINE_DEFINE_FIELDS(PlaySoundButtonClick) { fields.Add("keySound", &PlaySoundButtonClick::keySound); }

void PlaySoundButtonClick::Awake() {
  engine::Button* button = GetComponent<engine::Button>();
  if (!button) return;
  engine::Ref<PlaySoundButtonClick> self(this);
  button->onClick().AddListener([self] {
    // The Ref is tested at click time, so a component gone by then plays nothing.
    PlaySoundButtonClick* me = self.Get();
    SoundPlayer* sound = SoundPlayer::Instance();
    if (me && sound) sound->PlaySound(me->keySound);
  });
}

}  // namespace Kestrune
