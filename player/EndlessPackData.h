#pragma once

#include "engine/base/DateTime.h"

namespace Kestrune {

// The endless package of the minigame shop.
class EndlessPackData {
 public:
  int Themeidx = -1;
  int Step = 1;
  engine::DateTime Resettime;
  int Point = 0;
  int Pointstep = 1;
};

}  // namespace Kestrune
