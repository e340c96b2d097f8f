#include "tutorial/TutorialEntityWait.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialEntityWorkingStop);
ENGINE_REGISTER_COMPONENT(TutorialEntityPopupStop);
ENGINE_REGISTER_COMPONENT(TutorialEntitySleepStop);
ENGINE_REGISTER_COMPONENT(TutorialEntitySpawnStop);

ENGINE_DEFINE_FIELDS(TutorialEntityStopBase) { fields.Add("stop", &TutorialEntityStopBase::stop); }

bool& TutorialEntityWorkingStop::Flag() { return TutorialSystem::tutorialStop; }
bool& TutorialEntityPopupStop::Flag() { return TutorialSystem::tutorialNoPopup; }
bool& TutorialEntitySleepStop::Flag() { return TutorialSystem::tutorialSleepStop; }
bool& TutorialEntitySpawnStop::Flag() { return TutorialSystem::tutorialSpawnStop; }

}  // namespace Kestrune
