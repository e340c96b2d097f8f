/*
 * Falls back to 0 fame when the root has no stage.
 */
#include "player/UserDataMain.h"

namespace Kestrune {

int UserDataMain::GetTotalFame(int /*ignoreStage*/) const { return StageData ? StageData->FamePoint.Value() : 0; }

}  // namespace Kestrune
