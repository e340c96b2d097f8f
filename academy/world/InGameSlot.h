#pragma once

#include <functional>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameStudent;

// One standing point of a slot: where its student stands or sits, and which way it faces there.
struct SlotTrans {
  ENGINE_FIELDS(SlotTrans)

 public:
  engine::Ref<engine::Transform> trans;
  InGameUnit::Direction direction = InGameUnit::Direction::Front_Left;
  // The student occupying the point.
  engine::Ref<InGameStudent> student;
};

// A place in a room where students are served for a working time: a desk, a counter, a seat, a bed. The room
// puts students in, starts the work when they have arrived, and hears back with the slot's index when the time
// is over. So far the plain work cycle: time, progress and the call back; widgets, animations and catnaps come
// with the slots' own work.
class InGameSlot : public engine::Behaviour {
  ENGINE_TYPE(InGameSlot, engine::Behaviour)
  ENGINE_FIELDS(InGameSlot)

 public:
  // The standing points; point 0 is where the first student works.
  std::vector<SlotTrans> SlotProgress;
  // Index of the slot in its room: the argument of the completion callback.
  int SlotIdx = 0;
  int FacilityIdx = -1;
  // How many students the slot takes.
  int MaxCount = 1;
  std::vector<engine::Ref<InGameStudent>> WorkingStudent;
  // The room's completion step, called with SlotIdx.
  std::function<void(int)> WorkingDone;
  // Length of one cycle, seconds.
  float workingTime = 10;
  // Seconds of work already done when the next cycle starts (restored from the save); used once.
  float saveProgress = 0;
  bool IsSlotRunning = false;

  void Init(int facilityIdx, int slotIdx, std::function<void(int)> workingDone, bool isEnableSleep);
  // A negative time becomes half a second.
  void SetWorkingTime(float time);
  float GetWorkingTime() const { return workingTime; }
  // Fewer students than MaxCount: a student sent here counts at once, while it is still walking.
  bool IsEmpty() const;
  // Takes the student at standing point transIdx; nothing when the slot is full.
  void EnterSlot(InGameStudent* student, int transIdx);
  void RemoveStudent(InGameStudent* student);
  void ClearSlot();
  // The transform of standing point idx; none outside the list.
  engine::Transform* GetProgressTransform(int idx) const;
  // Starts a cycle from saveProgress: nothing without students, and a cycle already running goes on as it is.
  void WorkingStart(bool isSleepEnable);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDestroy() override;

 private:
  engine::Routine RunWork(float duration);
  // The routine of the running cycle; none when idle.
  engine::RoutineHandle coRun;
};

}  // namespace Kestrune
