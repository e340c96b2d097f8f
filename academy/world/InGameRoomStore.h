#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// The store. So far only its kind; tills, shopping and the unlock come with the store's own work.
class InGameRoomStore : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomStore, InGameRoomBase)

 public:
  InGameRoomStore() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Store; }
  std::string GetRoomName() const override { return Config::StoreRoomName; }
  // The unlock bubble's transform; none while the room has no bubble.
  engine::Transform* GetUnlockTrans() const { return nullptr; }
  // A restored browsing student back at a till; whether it was taken. Browsing comes with the store's own work:
  // until then none is taken.
  bool SetLoadStore(InGameStudent* student) {
    (void)student;
    return false;
  }
};

}  // namespace Kestrune
