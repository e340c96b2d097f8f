/*
 * Runs queued steps in order: Next hands each step a continuation that calls Next again.
 */
#include "game/StepChain.h"

#include <utility>

namespace Kestrune {

void StepChain::Next() {
  if (steps_.empty()) {
    if (onEnd) onEnd();
    return;
  }
  // Taken off the queue before the call, so a step that continues at once starts its successor,
  // not itself.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step(MakeContinuation());
}

StepChain::Continuation StepChain::MakeContinuation() {
  auto used = std::make_shared<bool>(false);
  return [self = shared_from_this(), used] {
    if (std::exchange(*used, true)) return;
    self->Next();
  };
}

}  // namespace Kestrune
