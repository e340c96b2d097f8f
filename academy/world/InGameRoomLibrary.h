#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// The library. So far only its kind; seats, income and the unlock come with the library's own work.
class InGameRoomLibrary : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomLibrary, InGameRoomBase)

 public:
  InGameRoomLibrary() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Library; }
  std::string GetRoomName() const override { return Config::LibraryRoomName; }
  // The unlock bubble's transform; none while the room has no bubble.
  engine::Transform* GetUnlockTrans() const { return nullptr; }
};

}  // namespace Kestrune
