#pragma once

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Behaviour;
}  // namespace engine

namespace Kestrune {

class ItemToolTip;

// The minigame screens' tooltips: shown on a tap, up until the screen is touched or their time has passed.
namespace MiniGameToolTip {

// Shows `tip` (nothing when it shows already) and (re)starts, on `owner`, the routine in `proc` that hides it.
void Show(engine::Behaviour& owner, engine::RoutineHandle& proc, ItemToolTip* tip, float seconds);
// Waits three frame ends (the tap that opened the tip must not close it), then frame by frame until the primary
// button goes down or `seconds` have passed, three frame ends more, and hides the tip. Ends quietly when
// something else hid or destroyed it first.
engine::Routine Hold(engine::Ref<ItemToolTip> tip, float seconds);

}  // namespace MiniGameToolTip
}  // namespace Kestrune
