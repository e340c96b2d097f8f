/*
 * Shows a tooltip and runs the coroutine that hides it again, on a press or after a time.
 */
#include "minigames/screens/MiniGameToolTip.h"

#include "core/util/KrUtility.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "ui/ItemToolTip.h"

namespace Kestrune::MiniGameToolTip {

void Show(engine::Behaviour& owner, engine::RoutineHandle& proc, ItemToolTip* tip, float seconds) {
  if (!tip || tip->gameObject()->activeSelf()) return;
  tip->gameObject()->SetActive(true);
  // A hold left from a tip that was hidden elsewhere could otherwise hide this one early.
  if (proc) owner.StopCoroutine(proc);
  proc = owner.StartCoroutine(Hold(engine::Ref<ItemToolTip>(tip), seconds));
}

engine::Routine Hold(engine::Ref<ItemToolTip> tip, float seconds) {
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  double elapsed = 0;
  for (;;) {
    // Fetched again on each pass, since the tip may be destroyed between frames.
    ItemToolTip* shown = tip.Get();
    if (!shown || !shown->gameObject()->activeSelf()) co_return;
    if (elapsed >= seconds || engine::Input::GetMouseButtonDown(0)) break;
    co_await engine::WaitNextFrame();
    // Counting starts after the three frame ends, so they do not shorten `seconds`.
    elapsed += engine::Time::deltaTime();
  }
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  KrUtility::SetActiveCheck(tip, false);
}

}  // namespace Kestrune::MiniGameToolTip
