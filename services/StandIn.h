#pragma once

#include <functional>

namespace Kestrune {

// How a local stand-in of an outside service answers a call: as the service does when it works, as it does on
// an error, or not at all (the caller's time-out then ends the call).
enum class StandInAnswer { Success, Failure, Silence };

// The longest a caller waits for an outside service, in real seconds, before the call counts as failed.
inline constexpr double kServiceTimeoutSeconds = 10.0;

// A stand-in's answer to one call: `done(true)` for Success and `done(false)` for Failure on a later frame, on
// the main thread (through the engine's dispatcher); nothing at all for Silence.
void PostAnswer(StandInAnswer answer, std::function<void(bool)> done);

// The caller's side of every outside call: starts the time-out and hands back the answer function, which the
// service's callback calls on the main thread with the outcome. Only the first of answer and time-out reaches
// `done`, so it runs exactly once: with the outcome, or with false once `timeoutSeconds` of real time have passed.
// A failure or a time-out logs a warning naming the service and the call; later answers are dropped.
std::function<void(bool)> GuardCall(const char* service, const char* call, std::function<void(bool)> done,
                                    double timeoutSeconds = kServiceTimeoutSeconds);

}  // namespace Kestrune
