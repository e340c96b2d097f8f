// The component registrations of the room kinds.
#include "academy/world/InGameManage.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

// Registration goes type by type. Admission, sorting hat and class each have a second line for a
// tutorial variant, which is a component type of its own; the remaining kinds have a single line.
ENGINE_REGISTER_COMPONENT(InGameRoomAdmission);
ENGINE_REGISTER_COMPONENT(InGameRoomAdmissionTutorial);
ENGINE_REGISTER_COMPONENT(InGameRoomSortingHat);
ENGINE_REGISTER_COMPONENT(InGameRoomSortingHatTutorial);
ENGINE_REGISTER_COMPONENT(InGameRoomClass);
ENGINE_REGISTER_COMPONENT(InGameRoomClassTutorial);
ENGINE_REGISTER_COMPONENT(InGameRoomCafeteria);
ENGINE_REGISTER_COMPONENT(InGameRoomLibrary);
ENGINE_REGISTER_COMPONENT(InGameRoomStore);
ENGINE_REGISTER_COMPONENT(InGameRoomPromote);
ENGINE_REGISTER_COMPONENT(InGameRoomPromoteField);
// Registered in the same list although it is not named as a room kind.
ENGINE_REGISTER_COMPONENT(InGameManage);

}  // namespace Kestrune
