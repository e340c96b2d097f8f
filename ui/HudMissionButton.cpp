/*
 * Ties a bottom button to the mission system: unlocking switches the looks through the base class,
 * then adds the button to the system's list, and Clear removes it.
 */
#include "ui/HudMissionButton.h"

#include "engine/core/TypeRegistry.h"
#include "game/GameSystems.h"
#include "progression/MissionSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudMissionButton);

void HudMissionButton::Unlock(bool value) {
  HudBottomButton::Unlock(value);
  if (!value) return;
  if (MissionSystem* missions = GameSystems::Current().MissionSystem) missions->AddMissionButton(this);
}

void HudMissionButton::Clear() {
  disposables.Clear();
  if (MissionSystem* missions = GameSystems::Current().MissionSystem) missions->RemoveMissionButton(this);
}

// The list was given a raw pointer to this button, so the button has to leave before it is gone.
void HudMissionButton::OnDestroy() { Clear(); }

}  // namespace Kestrune
