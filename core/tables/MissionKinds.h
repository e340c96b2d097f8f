#pragma once

namespace Kestrune {

// The Mission_Type indices that nothing in the game counts (the powers, creature kills, magic-stone counts and
// statue levels, lucky-bead starts and promotion-field experience): a mission of such a kind never completes.
constexpr bool IsUncountedMissionType(int missionType) {
  switch (missionType) {
    case 32: case 33: case 34: case 35: case 37: case 38: case 39: case 44: return true;
    default: return false;
  }
}

}  // namespace Kestrune
