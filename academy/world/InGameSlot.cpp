#include "academy/world/InGameSlot.h"

#include <algorithm>

#include "academy/world/InGameStudent.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSlot);
ENGINE_DEFINE_FIELDS(SlotTrans) {
  fields.Add("trans", &SlotTrans::trans).Add("direction", &SlotTrans::direction);
}
ENGINE_DEFINE_FIELDS(InGameSlot) {
  fields.Add("SlotProgress", &InGameSlot::SlotProgress).Add("MaxCount", &InGameSlot::MaxCount);
}

void InGameSlot::Init(int facilityIdx, int slotIdx, std::function<void(int)> workingDone, bool isEnableSleep) {
  (void)isEnableSleep;  // catnaps come with the slots' own work
  WorkingDone = std::move(workingDone);
  SlotIdx = slotIdx;
  FacilityIdx = facilityIdx;
}

void InGameSlot::SetWorkingTime(float time) { workingTime = time < 0 ? 0.5f : time; }

bool InGameSlot::IsEmpty() const { return static_cast<int>(WorkingStudent.size()) < MaxCount; }

void InGameSlot::EnterSlot(InGameStudent* student, int transIdx) {
  if (!IsEmpty() || !student) return;
  WorkingStudent.emplace_back(student);
  if (transIdx >= 0 && transIdx < static_cast<int>(SlotProgress.size()))
    SlotProgress[static_cast<size_t>(transIdx)].student = student;
}

void InGameSlot::RemoveStudent(InGameStudent* student) {
  std::erase_if(WorkingStudent, [student](const engine::Ref<InGameStudent>& s) { return s.Get() == student; });
  for (SlotTrans& point : SlotProgress)
    if (point.student.Get() == student) point.student = nullptr;
}

void InGameSlot::ClearSlot() {
  WorkingStudent.clear();
  for (SlotTrans& point : SlotProgress) point.student = nullptr;
}

engine::Transform* InGameSlot::GetProgressTransform(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(SlotProgress.size())) return nullptr;
  return SlotProgress[static_cast<size_t>(idx)].trans.Get();
}

void InGameSlot::WorkingStart(bool isSleepEnable) {
  (void)isSleepEnable;
  if (WorkingStudent.empty() || coRun.IsRunning()) return;
  coRun = StartCoroutine(RunWork(workingTime));
}

engine::Routine InGameSlot::RunWork(float duration) {
  float t = saveProgress;
  IsSlotRunning = true;
  while (t <= duration) {
    for (const auto& ref : WorkingStudent)
      if (InGameStudent* s = ref.Get()) s->progressTime = t;
    co_await engine::WaitNextFrame();
    t += engine::Time::deltaTime();
  }
  coRun = {};
  IsSlotRunning = false;
  saveProgress = 0;
  // Last: the room's completion may start the next cycle of this slot.
  if (WorkingDone) WorkingDone(SlotIdx);
}

void InGameSlot::OnDestroy() {
  StopCoroutine(coRun);
  coRun = {};
}

}  // namespace Kestrune
