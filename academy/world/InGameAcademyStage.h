#pragma once

#include "academy/world/InGameStudent.h"
#include "core/effects/ObjectPool.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Kestrune {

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
