#include "academy/screens/PopupBottomPrefect.h"

#include <utility>

#include "academy/world/InGameRoomSupervisor.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomPrefect);

void PopupBottomPrefect::Init(InGameRoomSupervisor* office, int roomOrder, std::shared_ptr<SupervisorData> data) {
  room = office;
  order = roomOrder;
  userData = std::move(data);
}

}  // namespace Kestrune
