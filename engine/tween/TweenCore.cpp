/*
 * Holds the playback engine: it moves tweens along their time, nests them in sequences and owns
 * them in a TweenWorld. Tick calls Advance for each running root, which uses up the delay and then
 * goes to GotoElapsed, or to GotoPoint for zero-length tweens; these call Render and fire
 * callbacks. A sequence's Render maps its position onto the timeline and drives its nested tweens
 * through the same two methods. User code may kill a tween during almost any step, so false
 * returns and Alive checks carry that news upwards. Dead cores stay in memory until CollectDead
 * runs outside a tick.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace engine::detail {

// fmod keeps the sign of its input and gives a value strictly between -360 and 360, so one
// correction is enough. 270 becomes -90, -270 becomes 90 and 540 becomes 180; both 180 and -180
// stay as they are.
float WrapDegrees180(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  if (r < -180.0f) r += 360.0f;
  return r;
}

TweenCore::TweenCore(Kind k) : Object("Tween"), kind(k) {}
TweenCore::~TweenCore() = default;

// The zero-length test comes first, so an instant tween set to loop forever has length 0 and not
// infinity. Three loops of 2 seconds give 6.
double TweenCore::FullDuration() const {
  if (duration <= 0) return 0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration) * EffectiveLoops();
}

float TweenCore::EaseAt(float t) const {
  if (curve) return curve->Evaluate(t);
  if (easeFn) return easeFn(t);
  return Evaluate(ease, t, overshoot, period);
}

// Does nothing on a dead tween. The callback may kill the tween, so callers that go on working
// must check Alive afterwards.
void TweenCore::Fire(CallbackSlot slot) {
  if (!callbacks || !Alive()) return;
  const auto& fn = (*callbacks).*slot;
  if (!fn) return;
  auto copy = fn;  // the callback may replace itself or kill the tween
  copy();
}

// Handles tweens without length, which are either before or after a single point. Going to the
// start is always silent. Going to the end fires onUpdate each time, but step and completion
// callbacks only when the tween was not complete yet.
bool TweenCore::GotoPoint(bool atEnd, bool silent) {
  if (!Alive()) return false;
  if (!started) {
    started = true;
    Startup();
  }
  if (!atEnd) {
    // The negative position stands for "before the point": SequenceCore::Render answers it by
    // resetting its nested tweens, while 0 means the point has been reached.
    Render(0, -1, true);
    complete = false;
    completedLoops = 0;
    return Alive();
  }
  if (!startFired && !silent) {
    startFired = true;
    Fire(&Callbacks::onStart);
    if (parent == nullptr) Fire(&Callbacks::onPlay);
  }
  Render(0, 0, silent);
  if (!Alive()) return false;
  elapsed = 0;
  loopPos = 0;
  bool was = complete;
  complete = true;
  completedLoops = 1;
  if (!silent) {
    Fire(&Callbacks::onUpdate);
    if (!was) {
      Fire(&Callbacks::onStepComplete);
      Fire(&Callbacks::onComplete);
    }
  }
  return Alive();
}

// Moves to an absolute time with loops included and the delay left out, clamped to the full
// length. Returns false only if the tween is dead, or died on the way. Moving to the current time
// renders nothing and fires nothing.
bool TweenCore::GotoElapsed(double to, bool silent) {
  if (!Alive()) return false;
  if (duration <= 0) return GotoPoint(true, silent);
  if (!started) {
    started = true;
    Startup();
    if (!Alive()) return false;
  }
  const double D = duration;
  const double full = FullDuration();
  const int L = loops < 0 ? -1 : EffectiveLoops();
  to = std::clamp(to, 0.0, full);
  if (to == elapsed) return true;

  if (to > elapsed) {
    if (!startFired && !silent) {
      startFired = true;
      Fire(&Callbacks::onStart);
      if (parent == nullptr) Fire(&Callbacks::onPlay);
      if (!Alive()) return false;
    }
    // A time exactly on a loop boundary is the end of the earlier loop, so its step completes on arrival.
    int tl = static_cast<int>(std::ceil(to / D)) - 1;
    // With a duration of 2, time 4 gives loop 1 at position 2, and time 5 gives loop 2 at position
    // 1. The clamps on loop and position absorb rounding.
    if (tl < 0) tl = 0;
    if (L > 0 && tl > L - 1) tl = L - 1;
    double tp = std::clamp(to - tl * D, 0.0, D);
    // A large step can cross several loops. Each one is rendered to its end and reports its own
    // step, so none is skipped.
    while (loopIndex < tl) {
      // If the previous call stopped exactly on the boundary, that loop has already reported its
      // step, and only the move to the next loop remains.
      if (loopPos < D) {
        Render(loopIndex, D, silent);
        if (!Alive()) return false;
        loopPos = D;
        completedLoops = loopIndex + 1;
        if (!silent) Fire(&Callbacks::onStepComplete);
        if (!Alive()) return false;
      }
      ++loopIndex;
      loopPos = 0;
      // A yoyo loop begins where the last one ended, so it needs no preparation; the other types
      // have to set up their start again.
      if (loopType != LoopType::Yoyo) {
        BeginLoop(loopIndex);
        if (!Alive()) return false;
      }
    }
    bool endsLoop = tp >= D && loopPos < D;
    Render(loopIndex, tp, silent);
    if (!Alive()) return false;
    loopPos = tp;
    elapsed = to;
    if (!silent) Fire(&Callbacks::onUpdate);
    if (!Alive()) return false;
    if (endsLoop) {
      completedLoops = loopIndex + 1;
      bool last = L > 0 && loopIndex == L - 1;
      // Set before the callbacks run, so that onStepComplete of the last loop already sees the
      // tween as complete.
      if (last) complete = true;
      if (!silent) Fire(&Callbacks::onStepComplete);
      if (!Alive()) return false;
      if (last && !silent) Fire(&Callbacks::onComplete);
    }
    return Alive();
  }

  // Backwards: no step or completion callbacks.
  int tl = static_cast<int>(std::floor(to / D));
  // Floor places a boundary in the later loop here: going back to 4 with a duration of 2 gives
  // loop 2 at position 0, with two loops completed.
  if (L > 0 && tl > L - 1) tl = L - 1;
  double tp = std::clamp(to - tl * D, 0.0, D);
  if (tl != loopIndex && loopType != LoopType::Yoyo) {
    // The current loop is put back to its start before another loop is prepared.
    Render(loopIndex, 0, true);
    if (!Alive()) return false;
    BeginLoop(tl);
    if (!Alive()) return false;
  }
  loopIndex = tl;
  Render(tl, tp, silent);
  if (!Alive()) return false;
  loopPos = tp;
  elapsed = to;
  completedLoops = tp >= D ? tl + 1 : tl;
  complete = false;
  if (!silent) Fire(&Callbacks::onUpdate);
  return Alive();
}

// The onKill function is copied out first and called last, once the tween is dead. Nested tweens
// are killed silently, so only the outer onKill runs. Memory is not released here; deadCount_
// tells CollectDead that there is work.
void TweenCore::KillNow(bool silent) {
  if (!Alive()) return;
  auto fn = (silent || !callbacks) ? std::function<void()>() : callbacks->onKill;
  // Dead first, so that a kill callback cannot reach this tween again.
  dead = true;
  MarkDead();
  if (world) world->deadCount_++;
  if (kind == Kind::Sequence)
    for (auto& item : static_cast<SequenceCore*>(this)->items)
      if (TweenCore* c = item.core.Get()) c->KillNow(true);
  if (fn) fn();
}

// True means the tween is still alive, not that it was completed: an endless tween with a length
// returns true untouched. A nested tween is moved to its end, but stopping and auto-kill apply
// only to roots.
bool TweenCore::CompleteNow() {
  if (!Alive()) return false;
  if (duration > 0 && loops < 0) return true;
  delayElapsed = delay;
  bool ok = duration <= 0 ? GotoPoint(true, false) : GotoElapsed(FullDuration(), false);
  if (!ok) return false;
  if (parent == nullptr) {
    playing = false;
    if (autoKill) KillNow(false);
  }
  return Alive();
}

// A tween that never started has written no values, so only its counters are reset. startFired is
// kept, which is why onStart does not fire again on a replay. onRewind comes last and sees the
// finished state.
void TweenCore::RewindNow(bool includeDelay) {
  if (!Alive()) return;
  if (started) {
    // Silently back to the start: nested tweens to their start values, callbacks on the near side again.
    if (kind == Kind::Sequence)
      static_cast<SequenceCore*>(this)->ResetNested();
    else if (duration <= 0)
      GotoPoint(false, true);
    else
      Render(0, 0, true);
    if (!Alive()) return;
  }
  elapsed = 0;
  loopIndex = 0;
  loopPos = 0;
  completedLoops = 0;
  complete = false;
  if (includeDelay) delayElapsed = 0;
  playing = false;
  Fire(&Callbacks::onRewind);
}

// ---------------------------------------------------------------------------------------------------------------

SequenceCore::SequenceCore() : TweenCore(Kind::Sequence) { ease = Ease::Linear; }

bool SequenceCore::Add(double at, TweenCore* core) {
  if (!Alive()) return false;
  if (!core || !core->Alive()) {
    Log::Warning("Sequence: a tween that is no longer active was not added");
    return false;
  }
  if (core->parent) {
    Log::Warning("Sequence: a tween can be in one sequence only");
    return false;
  }
  // Walking up the parents also catches a nested sequence being given one of its own ancestors,
  // which would make rendering recurse without end.
  for (TweenCore* up = this; up; up = up->parent)
    if (up == core) {
      Log::Warning("Sequence: a sequence cannot contain itself");
      return false;
    }
  if (core->loops < 0) {
    Log::Warning("Sequence: a nested tween cannot loop forever; it plays once");
    core->loops = 1;
  }
  core->parent = this;
  // A tween paused before it was added is released here, and from now on the sequence moves it.
  core->playing = true;
  if (world) world->Nest(core);
  items.push_back({std::max(0.0, at), Ref<TweenCore>(core), false});
  // The end only ever grows: an item at 1 with a delay of 0.5 and a length of 2 moves an end of 3
  // to 3.5, but leaves an end of 5.
  duration = std::max(duration, static_cast<float>(std::max(0.0, at) + core->delay + core->FullDuration()));
  return true;
}

void SequenceCore::Shift(double by) {
  for (auto& item : items) item.start += by;
  lastInsert += by;
}

// Goes backwards through the items, so that where several drive the same value, the earliest one
// writes its start value last. Callbacks are only marked as not reached, and are not called.
void SequenceCore::ResetNested() {
  for (size_t i = items.size(); i-- > 0;) {
    Item& item = items[i];
    TweenCore* c = item.core.Get();
    if (!c) continue;
    if (c->kind == Kind::Callback) {
      item.reached = false;
    } else if (c->duration <= 0) {
      if (item.reached) c->GotoPoint(false, true);
      item.reached = false;
    } else if (c->started && c->elapsed != 0) {
      c->GotoElapsed(0, true);
    }
    if (!Alive()) return;
  }
  // A negative lastLocal makes the next RenderTo treat the timeline as fresh and move forwards
  // from before time 0.
  lastLocal = -1;
}

// Brings each nested item to the state it has at this timeline position. Returns false only if the
// sequence died during the pass.
bool SequenceCore::RenderTo(double local, bool silent) {
  bool fresh = lastLocal < 0;
  if (!fresh && local == lastLocal) return true;
  bool forward = fresh || local > lastLocal;
  auto step = [&](Item& item) {
    TweenCore* c = item.core.Get();
    if (!c) return;
    double s = item.start + c->delay;
    if (c->kind == Kind::Callback || c->duration <= 0) {
      // The comparison differs by direction, so a point is crossed on arrival both ways: one at 1
      // fires when going forwards to 1, and again when coming back to 1.
      bool now = forward ? local >= s : local > s;
      if (now == item.reached) return;
      // Recorded before user code runs, because a callback may append to items and so leave this
      // reference dangling.
      item.reached = now;
      if (c->kind == Kind::Callback) {
        if (!silent) {
          auto* cb = static_cast<CallbackCore*>(c);
          auto fn = cb->call;
          if (fn) fn();
        }
      } else {
        c->GotoPoint(now, silent);
      }
      return;
    }
    // An item at 2 with a delay of 0.5 and a length of 1 gets 0.5 at time 3 and 1 at time 5.
    // Before 2.5 it gets 0, which equals its elapsed time, so it is not started.
    double childTo = std::clamp(local - s, 0.0, c->FullDuration());
    if (childTo != c->elapsed) c->GotoElapsed(childTo, silent);
  };
  if (forward) {
    // The index and the fresh size check let items appended by a callback join the same pass.
    for (size_t i = 0; i < items.size() && Alive(); ++i) step(items[i]);
  } else {
    for (size_t i = items.size(); i-- > 0 && Alive();) step(items[i]);
  }
  if (!Alive()) return false;
  lastLocal = local;
  return true;
}

void SequenceCore::Render(int loop, double pos, bool silent) {
  if (duration <= 0) {
    if (pos < 0)
      ResetNested();
    else
      RenderTo(0, silent);
    return;
  }
  double x = pos;
  // Odd yoyo loops are mirrored: position 1 of 4 becomes 3.
  if (loopType == LoopType::Yoyo && loop % 2 == 1) x = duration - pos;
  // Linear (the usual case) maps straight through, so points on the timeline are met exactly.
  double local = x;
  // Easing can overshoot, so the result is clamped to the timeline: 1.1 on a 4 second sequence
  // gives 4, not 4.4.
  if (ease != Ease::Linear || curve || easeFn)
    local = std::clamp(static_cast<double>(duration) * EaseAt(static_cast<float>(x / duration)), 0.0,
                       static_cast<double>(duration));
  RenderTo(local, silent);
}

// Clears the reached marks so that callbacks fire again in the new loop. The loop number is
// ignored, so Incremental replays a sequence just as Restart does.
void SequenceCore::BeginLoop(int /*loop*/) { ResetNested(); }

// ---------------------------------------------------------------------------------------------------------------

TweenWorld::TweenWorld() = default;

TweenWorld::~TweenWorld() {
  // Nothing of a tween runs any more: handles simply read as inactive.
  running_.clear();
  all_.clear();
}

// The world owns the core through all_, while running_ holds plain pointers. slot must match the
// index in all_, so it is taken before the push.
void TweenWorld::Adopt(std::unique_ptr<TweenCore> core) {
  core->world = this;
  core->slot = all_.size();
  core->bornFrame = Time::frameCount();
  core->autoKill = defaultAutoKill;
  if (core->kind == TweenCore::Kind::Tweener) core->ease = defaultEase;
  core->running = true;
  running_.push_back(core.get());
  all_.push_back(std::move(core));
}

// The flag also keeps a core from being counted twice. Nothing is erased here, because Tick may be
// walking the list.
void TweenWorld::Nest(TweenCore* core) {
  if (core->running) {
    core->running = false;
    ++deadCount_;  // its place in the running list is cleared at the next collection
  }
}

void TweenWorld::Advance(TweenCore* c, float deltaTime, float unscaledDeltaTime) {
  if (!c->playing) return;
  if (c->TargetGone()) {
    c->KillNow(true);
    return;
  }
  float d = (c->ignoreTimeScale ? unscaledDeltaTime : deltaTime) * c->timeScale * timeScale;
  // Written as a negated test so that NaN becomes 0 as well as negative values.
  if (!(d > 0)) d = 0;
  if (c->delayElapsed < c->delay) {
    c->delayElapsed += d;
    if (c->delayElapsed < c->delay) return;
    // Time beyond the delay carries over: with a delay of 1, 0.9 already waited and a step of 0.3,
    // the tween itself advances by 0.2.
    d = c->delayElapsed - c->delay;
    c->delayElapsed = c->delay;
  }
  bool ok = c->duration <= 0 ? c->GotoPoint(true, false) : c->GotoElapsed(c->elapsed + d, false);
  if (!ok) return;
  if (c->complete) {
    c->playing = false;
    if (c->autoKill) c->KillNow(false);
  }
}

void TweenWorld::Tick(float deltaTime, float unscaledDeltaTime, bool skipNewborn) {
  ++ticking_;
  int64_t frame = Time::frameCount();
  // The size is fixed up front, so tweens created by callbacks during this pass are not advanced
  // in it.
  size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* c = running_[i];
    if (!c->running || !c->Alive()) continue;
    if (skipNewborn && c->bornFrame == frame) continue;
    Advance(c, deltaTime, unscaledDeltaTime);
  }
  // A counter rather than a flag, since a callback may call Tweens::Update; only the outermost
  // tick collects.
  --ticking_;
  CollectDead();
}

void TweenWorld::CollectDead() {
  if (ticking_ > 0 || deadCount_ == 0) return;
  deadCount_ = 0;
  // Must come before cores are freed below, because running_ points into them. The order of the
  // remaining tweens is kept.
  std::erase_if(running_, [](TweenCore* c) { return !c->running || !c->Alive(); });
  for (size_t i = 0; i < all_.size();) {
    if (all_[i]->Alive()) {
      ++i;
      continue;
    }
    // Fills the gap with the last core and leaves the index where it is, so the moved core is
    // checked too. The test avoids moving the last one onto itself.
    if (i + 1 != all_.size()) {
      all_[i] = std::move(all_.back());
      all_[i]->slot = i;
    }
    all_.pop_back();
  }
}

TweenWorld& CurrentTweenWorld() {
  // The world lives inside the engine's phase hook, so it goes when that engine goes; a later engine (a new
  // test, say) gets a fresh one.
  static std::weak_ptr<TweenWorld> bound;
  static Engine* boundEngine = nullptr;
  static std::shared_ptr<TweenWorld> orphan;
  Engine* engine = Engine::Current();
  if (!engine) {
    // Without an engine there is no phase hook, so tweens in this world advance only through
    // Tweens::Update.
    if (!orphan) orphan = std::make_shared<TweenWorld>();
    return *orphan;
  }
  if (auto w = bound.lock(); w && boundEngine == engine) return *w;
  auto w = std::make_shared<TweenWorld>();
  // The hook's copy is the lasting owner; bound is weak and expires when the hook is destroyed.
  engine->AddPhaseHook(Phase::Tweens, [w] { w->Tick(Time::deltaTime(), Time::unscaledDeltaTime(), true); });
  bound = w;
  boundEngine = engine;
  return *w;
}

}  // namespace engine::detail
