#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "game/GameType.h"

namespace engine {
class Animator;
class Behaviour;
}  // namespace engine

namespace Kestrune {

class UISystem;

// The game root's small waiting utilities and helpers. The waits run as routines of the owner they are given
// (the root), so they stop with the owner's routines; the root's methods of the same names forward here.
class RootUtilities {
 public:
  // Waits `seconds` of scaled time, then runs `action` when it is set. A wait of 0 ends on the next frame.
  static engine::RoutineHandle WaitTimeAndCallback(engine::Behaviour& owner, float seconds,
                                                   std::function<void()> action);
  // Runs `action` after `frames` frame ends: 0 runs it at once, 1 at the end of this frame, 2 at the end of the
  // next one. The handle is empty when it ran at once.
  static engine::RoutineHandle WaitEndFrameCallback(engine::Behaviour& owner, std::function<void()> action,
                                                    int frames);
  // A routine (not started) that plays `state` on the animator and ends at the first frame end where it is the
  // current state of layer 0, playing it again after each frame end where it is not. A destroyed animator ends it.
  static engine::Routine WaitAnimatorStateChange(engine::Ref<engine::Animator> animator, std::string state);

  // Where a flying reward ends: a currency at its field on the HUD of the mode, a seasonal card (types 7 to 11)
  // at its button of the seasonal bottom menu; the zero vector in every other case, also when the HUD is not
  // loaded.
  static engine::Vector3 GetRewardEndPos(UISystem* ui, GameType mode, int type, int idx);

  // Copies the shipped data file at the relative `path` to the same path in the persistent folder, replacing
  // any file there. A source that cannot be read, or a path that is absolute or climbs out with "..", writes
  // nothing and is logged. True when the copy was written.
  static bool CopyImage(const std::string& path);
};

}  // namespace Kestrune
