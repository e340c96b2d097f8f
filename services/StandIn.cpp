#include "services/StandIn.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"

namespace Kestrune {

namespace {

struct PendingCall {
  std::string service;
  std::string call;
  std::function<void(bool)> done;
  engine::Subscription timer;
  bool answered = false;
};

// Runs `done` once; the timer's hold on the call is dropped with it.
void Finish(const std::shared_ptr<PendingCall>& pending, bool ok, bool timedOut) {
  if (pending->answered) return;
  // Set before done runs, so an answer given from inside done is dropped.
  pending->answered = true;
  // The timer's callback holds the call and the call holds the timer; disposing breaks that
  // circle.
  pending->timer.Dispose();
  if (timedOut) {
    engine::Log::Warning("{}: {} did not answer in time", pending->service, pending->call);
  } else if (!ok) {
    engine::Log::Warning("{}: {} failed", pending->service, pending->call);
  }
  auto done = std::move(pending->done);
  if (done) done(ok);
}

}  // namespace

std::function<void(bool)> GuardCall(const char* service, const char* call, std::function<void(bool)> done,
                                    double timeoutSeconds) {
  auto pending = std::make_shared<PendingCall>();
  pending->service = service;
  pending->call = call;
  pending->done = std::move(done);
  // Unscaled time keeps the time-out in real seconds even when game time is slowed or paused.
  pending->timer = engine::FrameTimers::Timer(timeoutSeconds, engine::FrameTime::Unscaled)
                       .Subscribe([pending](int64_t) { Finish(pending, false, true); });
  return [pending](bool ok) { Finish(pending, ok, false); };
}

void PostAnswer(StandInAnswer answer, std::function<void(bool)> done) {
  if (answer == StandInAnswer::Silence || !done) return;
  const bool ok = answer == StandInAnswer::Success;
  engine::MainThreadDispatcher::Post([done = std::move(done), ok] { done(ok); });
}

}  // namespace Kestrune
