#pragma once

// The HUD's mission toast, which the academy's bottom panels bind to the mission they are about.

#include "core/tables/MissionTables.h"
#include "core/ui/UISystem.h"
#include "play/PlayDriver.h"
#include "progression/ToastMessageMission.h"
#include "ui/HUDTotal.h"

namespace playtest {

// The mission row the HUD's toast shows; null while it shows none.
inline const Kestrune::Mission_DataData* MissionGuideRow(const PlayDriver& play) {
  Kestrune::HUDTotal* hud = play.ui().GetUI<Kestrune::HUDTotal>();
  Kestrune::ToastMessageMission* toast = hud ? hud->missionUi.Get() : nullptr;
  return toast ? toast->shownRow() : nullptr;
}

}  // namespace playtest
