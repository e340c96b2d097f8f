#pragma once

#include "academy/world/InGameStudent.h"
#include "engine/math/Vector.h"

namespace Kestrune {

// One student as it was when the stage last saved its students; the stage places it again from these values.
struct SaveStudentData {
  int grade = 0;
  engine::Vector2 position;
  int targetIndex = 0;
  int targetOrder = 0;
  int posIdx = 0;
  // A number from the file that names no state reads as it is; the restore treats it as None.
  InGameStudent::SaveState saveState = InGameStudent::SaveState::None;
  int waitNum = 0;
  int logicTdIdx = 0;
  int logicOrderIdx = 0;
  int colorIdx = 0;
  int houseIdx = 0;
  int houseBedIdx = 0;
  float progress = 0;
  int movePointIdx = 0;
  bool enterHouse = false;
};

}  // namespace Kestrune
