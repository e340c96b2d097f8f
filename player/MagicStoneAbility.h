#pragma once

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// One magic-stone ability of the player.
class MagicStoneAbility {
 public:
  MagicStoneAbility() = default;
  MagicStoneAbility(int idx, int level) : idx(idx), level(level) {}

  int idx = 0;
  // 0 while not bought.
  engine::ObservableValue<int> level{0};
  // The player was shown that the next level is affordable; drives the ability's red dot.
  bool ischecked = false;
};

}  // namespace Kestrune
