#pragma once

namespace Kestrune {

// The stage missions. So far only its set-up step and the short-cut flag the quiet-screen queue reads.
class MissionSystem {
 public:
  // A mission short-cut is guiding the player.
  bool OnShortCut = false;

  void Init() {}
};

}  // namespace Kestrune
