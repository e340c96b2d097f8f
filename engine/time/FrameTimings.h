#pragma once

namespace engine {

// How long the running engine's frames took by the steady clock, whatever its frame clock says (a test steps
// frames with a fixed delta). 0 before a frame of a new engine has been measured.
class FrameTimings {
 public:
  // The main thread's time in the last Engine::Step, in seconds.
  static double mainThreadSeconds();
  // From the start of the Step before the last one to the start of the last one, in seconds: the whole frame,
  // waits between frames included.
  static double totalSeconds();
};

}  // namespace engine
