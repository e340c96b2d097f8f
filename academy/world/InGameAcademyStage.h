#pragma once

#include <map>
#include <string>
#include <vector>

#include "academy/world/InGameStudent.h"
#include "core/effects/ObjectPool.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Kestrune {

class InGameHouse;
class InGameRoomBase;
class InGameRoomCafeteria;
class InGameRoomClass;
class InGameRoomPromote;

// The instantiated academy stage: its rooms and its pool of students.
class InGameAcademyStage : public engine::Behaviour {
  ENGINE_TYPE(InGameAcademyStage, engine::Behaviour)

 public:
  // Idle and active students; the active ones are the academy's live population, which the save writes.
  ObjectPool<InGameStudent> studentPool;
  // The saved students have all been restored (or the restore gave up); set by the stage's StudentLoadDone.
  // Until then a save keeps the stage's saved-student list: students still being placed stand in save state
  // None and would lose their seats and places in line.
  bool isStudentLoadDone = false;

  // ---- Rooms and houses
  // Filled by the stage's set-up as its rooms and houses initialise; the lookups answer none until then.

  // Every room of the stage, in template order.
  std::vector<engine::Ref<InGameRoomBase>> roomList;
  // The dormitory houses, in registration order.
  std::vector<engine::Ref<InGameHouse>> houseList;
  // Rooms by their kind's name ("Class", "Promote" ...), in registration order.
  std::map<std::string, std::vector<engine::Ref<InGameRoomBase>>> RoomNameDict;

  // Appends a room to the registry list of a kind's name.
  void AddRoomNameDict(const std::string& key, InGameRoomBase* room);
  // The first room whose Index is idx, when that room is a class room; none otherwise, even when a class room
  // with that index comes later.
  InGameRoomClass* GetClassRoomByIdx(int idx) const;
  // The first cafeteria whose Index is idx (rooms of other kinds with that index are passed over).
  InGameRoomCafeteria* GetCafeteriaRoomByIdx(int idx) const;
  // Among the rooms registered as "Promote", the first whose Index is idx, when it is a promotion room.
  InGameRoomPromote* GetPromoteRoom(int idx) const;
  // The first house whose Index is idx.
  InGameHouse* GetHouse(int idx) const;

  // ---- Set-up and the delayed start

  // Stage set-up, called once by the main mode after instantiation. For now it goes straight to the delayed
  // start, which runs the start-of-stage chain on the next frame.
  void Set();
  // Called by the main mode before the stage instance is released.
  void UnLoad();
  // The delayed start has been started on this stage (it runs once per stage).
  bool IsDelayStartStarted() const { return delayStartStarted_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void StartDelayStart();
  engine::Routine DelayStart();
  engine::RoutineHandle delayStartRoutine;
  bool delayStartStarted_ = false;
};

}  // namespace Kestrune
