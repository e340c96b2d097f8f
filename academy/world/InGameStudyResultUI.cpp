/*
 * Plays a result animation for a student and reports its end at most once. SetResult stores the
 * caller's action and starts a timed wait; whichever comes first, the wait running out or
 * OnDisable, leads to RunEnd. A newer SetResult replaces an action still pending without running
 * it.
 */
#include "academy/world/InGameStudyResultUI.h"

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameStudyResultUI);
ENGINE_DEFINE_FIELDS(InGameStudyResultUI) { fields.Add("ani", &InGameStudyResultUI::ani); }

void InGameStudyResultUI::SetResult(bool success, bool retry, int waitTime, InplaceAction onEnd) {
  played_ = retry ? std::string("Retry")
                  : fmt::format("{}_{:02}", success ? "Clear" : "Fail", engine::Random::Default().Range(1, 5));
  if (engine::Animator* animator = ani.Get()) animator->Play(played_);
  // An earlier result's wait is dropped with its end.
  StopCoroutine(endEventProc);
  endEventProc = {};
  onEnd_ = std::move(onEnd);
  if (onEnd_) endEventProc = StartCoroutine(WaitEnd(waitTime));
}

void InGameStudyResultUI::SetFullLine() {
  played_ = "Surprise";
  if (engine::Animator* animator = ani.Get()) animator->Play(played_, 0, 0.0f);
}

engine::Routine InGameStudyResultUI::WaitEnd(int waitTime) {
  co_await engine::WaitForSeconds(waitTime);
  // Cleared before the end runs, since the end may call SetResult, whose new handle must not be
  // overwritten.
  endEventProc = {};
  RunEnd();
}

void InGameStudyResultUI::RunEnd() {
  if (!onEnd_) return;
  // Emptied before the call, so an action stored by the end itself survives.
  auto end = std::move(onEnd_);
  onEnd_ = nullptr;
  end();
}

void InGameStudyResultUI::OnDisable() {
  StopCoroutine(endEventProc);
  endEventProc = {};
  RunEnd();
}

}  // namespace Kestrune
