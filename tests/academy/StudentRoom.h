#pragma once

#include <functional>
#include <string>

#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameSlot.h"

namespace Kestrune {

// A room kind of the tests: slots wired to the base's completion, open or closed as a test says.
class StudentRoom : public InGameRoomBase {
  ENGINE_TYPE(StudentRoom, InGameRoomBase)

 public:
  bool open = true;
  // Hears each room's end of the restore, before the room closes up its lines.
  static inline std::function<void(const StudentRoom&)> onLoadDone;
  bool IsOpenRoom() const override { return open; }
  std::string GetRoomName() const override { return "StudentRoom"; }
  std::string GetRoomNameString() const override { return "Room " + std::to_string(Order); }
  void Init() override {
    InGameRoomBase::Init();
    activeWaitLineCount = 1;
    maxWaitStudentCount = 2;
    for (size_t i = 0; i < slotList.size(); ++i)
      if (InGameSlot* slot = slotList[i].Get()) {
        slot->Init(Index, static_cast<int>(i), [this](int idx) { OnSlotWorkingDone(idx); }, false);
        slot->SetWorkingTime(0.5f);
      }
  }
  void StudentLoadDone() override {
    if (onLoadDone) onLoadDone(*this);
    InGameRoomBase::StudentLoadDone();
  }
};

}  // namespace Kestrune
