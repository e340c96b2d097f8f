#pragma once

#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// A promotion room (exam hall). So far its kind and its open rule; the exams come with the room's own work.
class InGameRoomPromote : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomPromote, InGameRoomBase)

 public:
  std::string GetRoomName() const override { return Config::PromoteRoomName; }
  // Open when the room's open-bubble row waits for a class whose record in the current stage is open.
  bool IsOpenRoom() const override;
};

}  // namespace Kestrune
