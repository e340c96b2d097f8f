/*
 * Forwards the static time accessors to the current engine's time state, or to a default state
 * when no engine is current.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

namespace {
Engine::TimeState& S() {
  // One object shared by all calls without an engine, so a value set then stays readable.
  static Engine::TimeState none;
  Engine* e = Engine::Current();
  return e ? e->timeState() : none;
}
}  // namespace

float Time::deltaTime() { return S().deltaTime; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::timeScale() { return S().timeScale; }
// With 0 as the first argument a NaN scale also becomes 0, since its comparison fails.
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.0f, scale); }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
// The start reading is subtracted because a clock's origin is arbitrary.
double Time::realtimeSinceStartup() {
  Engine* e = Engine::Current();
  return e ? e->clock().Now() - e->timeState().startClock : 0.0;
}
int64_t Time::frameCount() { return S().frameCount; }
float Time::maximumDeltaTime() { return S().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { S().maximumDeltaTime = std::max(0.0f, seconds); }

}  // namespace engine
