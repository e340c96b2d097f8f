/*
 * Runs an engine one frame at a time on a manually driven clock, with all the stepping methods
 * ending in StepWithDelta.
 */
#include "engine/testing/HeadlessHost.h"

#include <cmath>

namespace engine {

HeadlessHost::HeadlessHost(double fixedDelta) : delta_(fixedDelta) {
  // The raw pointer is taken before the move, because the engine owns the clock afterwards.
  auto clock = std::make_unique<ManualClock>();
  clock_ = clock.get();
  engine_ = std::make_unique<Engine>(std::move(clock));
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Step(int frames) {
  for (int i = 0; i < frames; ++i) StepWithDelta(delta_);
}

void HeadlessHost::StepWithDelta(double seconds) {
  // The clock moves first, so the engine's step already sees the new time.
  clock_->Advance(seconds);
  engine_->Step();
  ++frames_;
}

void HeadlessHost::StepSeconds(double seconds) {
  // The small subtraction absorbs division noise: a quotient a hair above 6 gives 6 frames, not 7.
  int frames = static_cast<int>(std::ceil(seconds / delta_ - 1e-9));
  Step(frames);
}

bool HeadlessHost::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Step();
  }
  return condition();
}

}  // namespace engine
