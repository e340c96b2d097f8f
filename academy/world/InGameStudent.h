#pragma once

#include <functional>

#include "academy/world/InGameUnit.h"
#include "engine/math/Vector.h"

namespace Kestrune {

class Student_Order_LogicData;

// A student walking the academy: pooled by the stage, restored from and written to the save.
class InGameStudent : public InGameUnit {
  ENGINE_TYPE(InGameStudent, InGameUnit)

 public:
  // Where a student stands when the game saves; the restore puts it back by this. Stored as its number.
  enum class SaveState : int {
    None = 0,
    OnSlot = 1,
    OnWaitLine = 2,
    OutClass = 3,
    OutAcademyFromHouse = 4,
    OnSearching = 5,
  };

  // Colour variants of the model.
  static constexpr int MAX_CAT_COLOR = 3;
  // The map area opened last; the stage publishes it for every student.
  static inline int mapOpenIdx = 0;

  // The student's Student_Category index.
  int Grade = 1;
  // Index of the target room; -1 while leaving.
  int CurTargetIndex = 0;
  // Step of its route; -1 or below: no next target.
  int CurTargetOrder = 0;
  // Slot or wait-line position in the current room.
  int PositionIndex = 0;
  SaveState saveState = SaveState::None;
  // Place in a wait line (0 = front); -1 outside a line.
  int waitNum = -1;
  // Position in the route's progress list.
  int logicIdx = 0;
  int colorIdx = 1;
  // The dormitory house and bed; -1 none.
  int houseIdx = -1;
  int houseBedIdx = -1;
  // Seconds worked in the current slot; the slot writes it every frame.
  float progressTime = 0;
  // Index of the point being walked to on its current path.
  int movePointIdx = 0;
  // Taken into a house.
  bool EnterHouse = false;
  bool IsStudySuccess = true;
  int StudyRetryCount = 0;
  bool isFocusMode = false;
  // The student's route row; none for a student restored without one.
  const Student_Order_LogicData* logicData = nullptr;

  // The `index` of the route row; -1 without one.
  int GetLogicTdIdx() const;

  // ---- Into and out of a room (the room leads the student from its entry check on)

  // Walks to a slot of its room as slot `idx` (save state OnSlot); on arrival works and runs `action`.
  void MoveToSlot(int idx, engine::Vector3 target, std::function<void()> action);
  // Walks to a wait spot of line `idx` (save state OnWaitLine); on arrival runs `action`, then faces `dirTarget`
  // and stands idle.
  void MoveToWaitSpot(int idx, Direction dirTarget, engine::Vector3 target, std::function<void()> action);
  // The stay in a slot is over: no slot or line place, and the next class starts with no retries and success.
  void WorkingDone();
};

}  // namespace Kestrune
