#pragma once

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// Synthetic clicks: the pointer events and mouse messages of a click delivered straight to an object, with no
// raycast, so a driver can click what it found whatever lies above it.
class KrInput {
 public:
  // The click routine (not started): `count` clicks on the object at its screen position, each a press at the
  // end of a frame and a release in the next, the next press at least `interval` unscaled seconds after the
  // previous one began; then the pointer's exit. Once the target is gone its events are skipped and the waits
  // still run. A handler's failure ends the routine with that failure.
  static engine::Routine tapClickElementLifeCycle(engine::Ref<engine::GameObject> target, int count, float interval);
};

}  // namespace Kestrune
