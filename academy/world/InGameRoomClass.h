#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// A class room. So far its kind and the anchor of its unlock price; seats, studies and the unlock come with the
// class room's own work.
class InGameRoomClass : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomClass, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomClass)

 public:
  // Where the unlock bubble (and the camera, for the HUD's money pointer) stands while the room is locked.
  engine::Ref<engine::Transform> unlockMoneyTrans;

  InGameRoomClass() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Class; }
  std::string GetRoomName() const override { return Config::ClassRoomName; }
  // The base set-up, then the open room's own.
  void Init() override;
  // A tap or a short-cut: the camera focuses on the room and its bottom panel opens for this class; nothing
  // while the tutorial allows no popup or without the mode's camera.
  void OnClickRoom() override;
  // An open class counts its catnaps from 0, so the per-class catnap limit holds in it.
  void InitOpen();
  // The open button of the unlock bubble; none without a bubble.
  engine::GameObject* GetOpenBtnObj() const;
  // The point of the class symbol; the symbol comes with its own work, so none yet.
  engine::Transform* GetSymbolTrans() const { return nullptr; }
};

// The first class room of stage 1, which the opening tutorial leads through.
class InGameRoomClassTutorial : public InGameRoomClass {
  ENGINE_TYPE(InGameRoomClassTutorial, InGameRoomClass)
};

}  // namespace Kestrune
