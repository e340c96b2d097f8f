#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "engine/base/BigInteger.h"

namespace Kestrune {

// The unlock bubble over a locked room or house: what opening it costs. So far only the two needs the HUD's
// money pointer compares; the bubble itself comes with the unlock work.
class InGameOpenClassUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameOpenClassUI, InGameFloatingUI)

 public:
  // The money price and the fame needed first.
  engine::BigInteger needMoney;
  int needFame = 0;
};

}  // namespace Kestrune
