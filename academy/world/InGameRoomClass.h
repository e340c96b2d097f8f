#pragma once

#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// A class room. So far only its kind; seats, studies and the unlock come with the class room's own work.
class InGameRoomClass : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomClass, InGameRoomBase)

 public:
  std::string GetRoomName() const override { return Config::ClassRoomName; }
};

}  // namespace Kestrune
