/*
 * Hooks the object's drop-down at Awake, so that a change of its value plays the current
 * `keySound`, whichever entry was chosen.
 */
#include "ui/PlaySoundTmpToggleClick.h"

#include "core/sound/SoundPlayer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Dropdown.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PlaySoundTmpToggleClick);
ENGINE_DEFINE_FIELDS(PlaySoundTmpToggleClick) { fields.Add("keySound", &PlaySoundTmpToggleClick::keySound); }

void PlaySoundTmpToggleClick::Awake() {
  engine::Dropdown* dropdown = GetComponent<engine::Dropdown>();
  if (!dropdown) return;
  engine::Ref<PlaySoundTmpToggleClick> self(this);
  dropdown->onValueChanged().AddListener([self](int) {
    // The Ref is tested at the change itself, so a component gone by then plays nothing.
    PlaySoundTmpToggleClick* me = self.Get();
    SoundPlayer* sound = SoundPlayer::Instance();
    if (me && sound) sound->PlaySound(me->keySound);
  });
}

}  // namespace Kestrune
