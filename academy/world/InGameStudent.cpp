#include "academy/world/InGameStudent.h"

#include "core/tables/StudentTables.h"

namespace Kestrune {

int InGameStudent::GetLogicTdIdx() const { return logicData ? logicData->index() : -1; }

void InGameStudent::MoveToSlot(int idx, engine::Vector3 target, std::function<void()> action) {
  PositionIndex = idx;
  saveState = SaveState::OnSlot;
  MoveToAction(target, [this, action = std::move(action)] {
    ChangeState(UnitState::Working, false);
    if (action) action();
  });
}

void InGameStudent::MoveToWaitSpot(int idx, Direction dirTarget, engine::Vector3 target,
                                   std::function<void()> action) {
  PositionIndex = idx;
  saveState = SaveState::OnWaitLine;
  MoveToAction(target, [this, dirTarget, action = std::move(action)] {
    if (action) action();
    // The arrival step may already have sent this student on (into a slot that came free, or up the line):
    // standing idle now would stop that walk.
    if (CurTargetNode) return;
    curDir = dirTarget;
    ChangeState(UnitState::Idle, false);
  });
}

void InGameStudent::WorkingDone() {
  PositionIndex = 0;
  waitNum = -1;
  StudyRetryCount = 0;
  IsStudySuccess = true;
}

}  // namespace Kestrune
