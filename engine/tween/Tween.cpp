/*
 * Implements the handles through which callers build, steer and look up tweens. A Tween operation
 * resolves its reference to a core first, and does nothing or returns a neutral value when that
 * gives null; playback itself is left to the core. Sequence adds timeline editing, placing other
 * cores in a SequenceCore and remembering the last insertion time for Join. The static Tweens
 * functions create cores in the current TweenWorld and run bulk actions over its root tweens.
 * Callbacks can kill a tween midway, so code that may have fired one checks again before changing
 * more state.
 */
#include "engine/tween/Tween.h"

#include <limits>

#include "engine/tween/TweenCore.h"

namespace engine {

using detail::CallbackCore;
using detail::CurrentTweenWorld;
using detail::SequenceCore;
using detail::TweenCore;
using detail::Tweener;

// Only the field that belongs to the shared kind is compared, so the number 1 never equals the
// text "1". Two empty ids are equal here, which is why ById rejects an empty id before it
// compares.
bool TweenId::operator==(const TweenId& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::None:
      return true;
    case Kind::Number:
      return number_ == o.number_;
    case Kind::Text:
      return text_ == o.text_;
    case Kind::Address:
      return address_ == o.address_;
  }
  return false;
}

Tween::Tween(TweenCore* core) : core_(core) {}
TweenCore* Tween::core() const { return core_.Get(); }

// Runs the body on the core if there is one, then returns the handle for chaining. It contains the
// return statement, so it must come last in a setter. A comma in the body has to sit inside
// parentheses, or the preprocessor takes it for a second macro argument.
#define TWEEN_SET(body)        \
  if (TweenCore* c = core()) { \
    body;                      \
  }                            \
  return *this

Tween& Tween::SetDelay(float seconds) { TWEEN_SET(c->delay = std::max(0.0f, seconds)); }
// EaseAt prefers a curve, then a function, then the named ease. Each SetEase form therefore clears
// the sources it does not set; a leftover curve would otherwise keep overriding the new choice.
Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  TWEEN_SET(c->ease = ease; c->overshoot = overshoot; c->period = period; c->curve.reset(); c->easeFn = nullptr);
}
Tween& Tween::SetEase(AnimationCurve curve) {
  TWEEN_SET(c->ease = Ease::Custom; c->curve = std::make_shared<const AnimationCurve>(std::move(curve));
            c->easeFn = nullptr);
}
Tween& Tween::SetEase(std::function<float(float)> fn) {
  TWEEN_SET(c->ease = Ease::Custom; c->curve.reset(); c->easeFn = std::move(fn));
}
// Any negative count is stored as -1, the one value for endless looping, but a tween already
// inside a sequence gets 1 instead because its parent needs a finite length. Thus -5 becomes -1 on
// a root tween and 1 on a nested one, and 0 becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
  TWEEN_SET(c->loops = (loops < 0 ? (c->parent ? 1 : -1) : (loops == 0 ? 1 : loops)); c->loopType = type);
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) { TWEEN_SET(c->ignoreTimeScale = ignoreTimeScale); }
Tween& Tween::SetId(TweenId id) { TWEEN_SET(c->id = std::move(id)); }
// Passing null removes the target. The separate hasTarget flag records whether one was given, and
// ByTarget checks it along with the reference.
Tween& Tween::SetTarget(Object* target) {
  TWEEN_SET(c->hasTarget = target != nullptr; c->target = Ref<Object>(target));
}
Tween& Tween::SetAutoKill(bool autoKill) { TWEEN_SET(c->autoKill = autoKill); }
Tween& Tween::SetRelative(bool relative) { TWEEN_SET(c->relative = relative); }
Tween& Tween::SetTimeScale(float timeScale) { TWEEN_SET(c->timeScale = std::max(0.0f, timeScale)); }
// Each callback slot holds one function: setting it again replaces the earlier one, and an empty
// function turns the slot off, since Fire skips empty slots.
Tween& Tween::OnStart(std::function<void()> fn) { TWEEN_SET(c->Cbs().onStart = std::move(fn)); }
Tween& Tween::OnPlay(std::function<void()> fn) { TWEEN_SET(c->Cbs().onPlay = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { TWEEN_SET(c->Cbs().onUpdate = std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) { TWEEN_SET(c->Cbs().onStepComplete = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { TWEEN_SET(c->Cbs().onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { TWEEN_SET(c->Cbs().onKill = std::move(fn)); }
Tween& Tween::OnRewind(std::function<void()> fn) { TWEEN_SET(c->Cbs().onRewind = std::move(fn)); }
Tween& Tween::OnPause(std::function<void()> fn) { TWEEN_SET(c->Cbs().onPause = std::move(fn)); }

#undef TWEEN_SET

// CompleteNow returns false when the tween died on the way, through auto-kill or a callback, and
// then nothing is left to kill. It returns true without moving an endless tween, so Kill(true) on
// one of those simply kills it.
void Tween::Kill(bool complete) {
  TweenCore* c = core();
  if (!c) return;
  if (complete && !c->CompleteNow()) return;
  // Completion runs user callbacks, so the core is looked up again rather than reusing the earlier
  // pointer.
  if (TweenCore* still = core()) still->KillNow(false);
}

void Tween::Complete() {
  if (TweenCore* c = core()) c->CompleteNow();
}

void Tween::Rewind(bool includeDelay) {
  if (TweenCore* c = core()) c->RewindNow(includeDelay);
}

// RewindNow leaves the tween paused and fires onRewind, which may kill it, hence the Alive check.
// The playing flag is set directly instead of through Play, so this step fires no onPlay.
void Tween::Restart(bool includeDelay) {
  TweenCore* c = core();
  if (!c) return;
  c->RewindNow(includeDelay);
  if (c->Alive()) c->playing = true;
}

void Tween::Pause() {
  TweenCore* c = core();
  if (!c || !c->playing) return;
  c->playing = false;
  c->Fire(&detail::TweenCore::Callbacks::onPause);
}

// A completed tween cannot be resumed; it has to be rewound first. Before the first start onPlay
// is held back, because the core fires it together with onStart on the first advance and it would
// otherwise run twice.
void Tween::Play() {
  TweenCore* c = core();
  if (!c || c->playing || c->complete) return;
  c->playing = true;
  if (c->startFired) c->Fire(&detail::TweenCore::Callbacks::onPlay);
}

void Tween::TogglePause() {
  if (IsPlaying())
    Pause();
  else
    Play();
}

// Jumping counts the delay as used up, even when the time is 0. A zero-length tween has no
// positions in between, so any time from 0 up means its end and a negative time its start. Other
// tweens clamp the time to their full length.
void Tween::Goto(float seconds, bool andPlay) {
  TweenCore* c = core();
  if (!c) return;
  c->delayElapsed = c->delay;
  bool ok = c->duration <= 0 ? c->GotoPoint(seconds >= 0, false) : c->GotoElapsed(seconds, false);
  if (!ok) return;
  // Landing on the end cannot leave the tween playing, whatever andPlay says. Auto-kill is applied
  // here as well, since GotoElapsed and GotoPoint only mark completion; nested tweens are left to
  // their sequence.
  c->playing = andPlay && !c->complete;
  if (c->complete && c->parent == nullptr && c->autoKill) c->KillNow(false);
}

bool Tween::IsActive() const { return core() != nullptr; }
bool Tween::IsPlaying() const {
  TweenCore* c = core();
  return c && c->playing && !c->complete;
}
bool Tween::IsComplete() const {
  TweenCore* c = core();
  return c && c->complete;
}
bool Tween::IsNested() const {
  TweenCore* c = core();
  return c && c->parent;
}
float Tween::Duration(bool includeLoops) const {
  TweenCore* c = core();
  if (!c) return 0;
  return includeLoops ? static_cast<float>(c->FullDuration()) : c->duration;
}
// With a duration of 2 and 5 seconds elapsed, this gives 5 with loops included and 1 without.
// Reached going forwards, 4 seconds gives 2 without loops, because a boundary belongs to the loop
// that just ended.
float Tween::Elapsed(bool includeLoops) const {
  TweenCore* c = core();
  if (!c) return 0;
  return static_cast<float>(includeLoops ? c->elapsed : c->loopPos);
}
int Tween::CompletedLoops() const {
  TweenCore* c = core();
  return c ? c->completedLoops : 0;
}
int Tween::Loops() const {
  TweenCore* c = core();
  return c ? c->loops : 0;
}
float Tween::Delay() const {
  TweenCore* c = core();
  return c ? c->delay : 0;
}
float Tween::TimeScale() const {
  TweenCore* c = core();
  return c ? c->timeScale : 0;
}
Object* Tween::Target() const {
  TweenCore* c = core();
  return c ? c->target.Get() : nullptr;
}

// The predicate holds its own copy of the handle, so the wait does not depend on this object
// staying in scope. A tween that loops forever never completes, so waiting on it ends only when it
// is killed.
detail::WaitAwaiter Tween::WaitForCompletion() const {
  Tween self = *this;
  return WaitUntil([self] { return !self.IsActive() || self.IsComplete(); });
}

// ---------------------------------------------------------------------------------------------------------------

Sequence::Sequence(SequenceCore* core) : Tween(core) {}
// The kind is checked before the downcast, so a killed sequence, or a core of another kind, yields
// null and the editing methods below do nothing.
SequenceCore* Sequence::seq() const {
  TweenCore* c = core();
  return c && c->kind == TweenCore::Kind::Sequence ? static_cast<SequenceCore*>(c) : nullptr;
}

// These setters hide the ones in Tween only to change the return type. Without them a chain such
// as SetDelay followed by Append would not compile, because Tween has no Append.
Sequence& Sequence::SetDelay(float s) {
  Tween::SetDelay(s);
  return *this;
}
Sequence& Sequence::SetEase(Ease e, float o, float p) {
  Tween::SetEase(e, o, p);
  return *this;
}
Sequence& Sequence::SetEase(AnimationCurve c) {
  Tween::SetEase(std::move(c));
  return *this;
}
Sequence& Sequence::SetLoops(int loops, LoopType type) {
  Tween::SetLoops(loops, type);
  return *this;
}
Sequence& Sequence::SetUpdate(bool ignoreTimeScale) {
  Tween::SetUpdate(ignoreTimeScale);
  return *this;
}
Sequence& Sequence::SetId(TweenId id) {
  Tween::SetId(std::move(id));
  return *this;
}
Sequence& Sequence::SetTarget(Object* target) {
  Tween::SetTarget(target);
  return *this;
}
Sequence& Sequence::SetAutoKill(bool autoKill) {
  Tween::SetAutoKill(autoKill);
  return *this;
}
Sequence& Sequence::SetTimeScale(float scale) {
  Tween::SetTimeScale(scale);
  return *this;
}
Sequence& Sequence::SetEase(std::function<float(float)> fn) {
  Tween::SetEase(std::move(fn));
  return *this;
}
Sequence& Sequence::OnStart(std::function<void()> fn) {
  Tween::OnStart(std::move(fn));
  return *this;
}
Sequence& Sequence::OnPlay(std::function<void()> fn) {
  Tween::OnPlay(std::move(fn));
  return *this;
}
Sequence& Sequence::OnUpdate(std::function<void()> fn) {
  Tween::OnUpdate(std::move(fn));
  return *this;
}
Sequence& Sequence::OnStepComplete(std::function<void()> fn) {
  Tween::OnStepComplete(std::move(fn));
  return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> fn) {
  Tween::OnComplete(std::move(fn));
  return *this;
}
Sequence& Sequence::OnKill(std::function<void()> fn) {
  Tween::OnKill(std::move(fn));
  return *this;
}
Sequence& Sequence::OnRewind(std::function<void()> fn) {
  Tween::OnRewind(std::move(fn));
  return *this;
}
Sequence& Sequence::OnPause(std::function<void()> fn) {
  Tween::OnPause(std::move(fn));
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (SequenceCore* s = seq()) {
    double at = s->duration;
    if (s->Add(at, tween.core())) s->lastInsert = at;
  }
  return *this;
}

// lastInsert stays as it is, so several Joins in a row all start together with the same tween.
Sequence& Sequence::Join(const Tween& tween) {
  if (SequenceCore* s = seq()) s->Add(s->lastInsert, tween.core());
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  if (SequenceCore* s = seq()) {
    double at = std::max(0.0f, atSeconds);
    if (s->Add(at, tween.core())) s->lastInsert = at;
  }
  return *this;
}

// Add does the validation and places the tween last at time 0; the item is then moved to the front
// and the older ones are shifted. Prepending a delay of 0.5 plus 1.5 seconds to a 3 second
// sequence moves items from 0 and 1 to 2 and 3, and the end to 5.
Sequence& Sequence::Prepend(const Tween& tween) {
  SequenceCore* s = seq();
  TweenCore* c = tween.core();
  if (!s || !c) return *this;
  float before = s->duration;
  size_t count = s->items.size();
  // Add must run before the length is read: it turns an endless tween into a single play, and
  // without that the shift would be infinite.
  if (!s->Add(0, c)) return *this;
  // Everything already there moves back by the new tween's length; it comes first in timeline order.
  double length = c->delay + c->FullDuration();
  auto item = s->items.back();
  s->items.pop_back();
  for (size_t i = 0; i < count; ++i) s->items[i].start += length;
  s->items.insert(s->items.begin(), item);
  // Computed from the old duration, since Add has already changed the field by treating the tween
  // as overlapping the others.
  s->duration = before + static_cast<float>(length);
  s->lastInsert = 0;
  return *this;
}

// Only the end moves. A Join after an interval still lines up with the last tween, not with the
// gap.
Sequence& Sequence::AppendInterval(float seconds) {
  if (SequenceCore* s = seq()) s->duration += std::max(0.0f, seconds);
  return *this;
}

// Shift moves lastInsert along with the items, so a later Join still meets the same tween.
Sequence& Sequence::PrependInterval(float seconds) {
  if (SequenceCore* s = seq()) {
    float d = std::max(0.0f, seconds);
    s->Shift(d);
    s->duration += d;
  }
  return *this;
}

// The callback becomes a core of its own and is then nested. If Add refuses it, it is killed
// silently so that it does not stay behind as a root. lastInsert is not touched, so Join ignores
// callbacks.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (SequenceCore* s = seq()) {
    auto* cb = CurrentTweenWorld().Make<CallbackCore>(std::move(fn));
    if (!s->Add(s->duration, cb)) cb->KillNow(true);
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (SequenceCore* s = seq()) {
    auto* cb = CurrentTweenWorld().Make<CallbackCore>(std::move(fn));
    if (!s->Add(std::max(0.0f, atSeconds), cb)) cb->KillNow(true);
  }
  return *this;
}

// The timeline is not shifted. Moving the item to the front makes it run before other items at
// time 0 when playing forwards, because RenderTo steps through the list in order.
Sequence& Sequence::PrependCallback(std::function<void()> fn) {
  if (SequenceCore* s = seq()) {
    auto* cb = CurrentTweenWorld().Make<CallbackCore>(std::move(fn));
    if (s->Add(0, cb)) {
      auto item = s->items.back();
      s->items.pop_back();
      s->items.insert(s->items.begin(), item);
    } else {
      cb->KillNow(true);
    }
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------------------------

namespace {
// A negative duration becomes 0, which the core treats as an instant tween handled by GotoPoint.
template <class T>
Tween MakeTweener(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  auto* c = CurrentTweenWorld().Make<Tweener<T>>(std::move(getter), std::move(setter), end);
  c->duration = std::max(0.0f, duration);
  return Tween(c);
}

// Counts matches, not effects: pausing an already paused tween still adds one. The count goes up
// before the action because the action may kill the tween.
template <class F>
int ForMatching(F&& match, const std::function<void(TweenCore*)>& act) {
  int count = 0;
  CurrentTweenWorld().ForEachRoot([&](TweenCore* c) {
    if (match(c)) {
      ++count;
      act(c);
    }
  });
  return count;
}

// The returned lambda refers to the caller's id, so it must be used before that id goes away. An
// empty id matches nothing; otherwise it would select every tween without an id.
auto ById(const TweenId& id) {
  return [&id](TweenCore* c) { return !id.empty() && c->id == id; };
}
auto ByTarget(const Object* target) {
  return [target](TweenCore* c) { return target && c->hasTarget && c->target.Get() == target; };
}
// Follows Tween::Kill: a false result from CompleteNow means the tween is already dead.
void KillOne(TweenCore* c, bool complete) {
  if (complete && !c->CompleteNow()) return;
  c->KillNow(false);
}
}  // namespace

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float duration) {
  return MakeTweener<float>(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<int()> g, std::function<void(int)> s, int end, float duration) {
  return MakeTweener<int>(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float duration) {
  return MakeTweener<Vector2>(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float duration) {
  return MakeTweener<Vector3>(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float duration) {
  return MakeTweener<Color>(std::move(g), std::move(s), end, duration);
}

// Does not use MakeTweener, because shortestEuler has to be set through the typed Tweener pointer
// before it is wrapped in a handle.
Tween Tweens::ToEulerShortest(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                              float duration) {
  auto* c = CurrentTweenWorld().Make<Tweener<Vector3>>(std::move(getter), std::move(setter), end);
  c->duration = std::max(0.0f, duration);
  c->shortestEuler = true;
  return Tween(c);
}

// The getter returns the fixed start value, so nothing is read from outside when the tween starts.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  return MakeTweener<float>([from] { return from; }, std::move(onValue), to, duration);
}

// The wait is the duration of a dummy tween from 0 to 1, not its delay, so Delay() reads 0 and
// Elapsed() shows the waiting time. Killing it cancels the call, while completing it makes the
// call early. A delay of 0 or less still waits for the first advance.
Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  Tween t = MakeTweener<float>([] { return 0.0f; }, [](float) {}, 1.0f, delay);
  t.SetEase(Ease::Linear).SetUpdate(ignoreTimeScale).OnComplete(std::move(fn));
  return t;
}

Sequence Tweens::MakeSequence() { return Sequence(CurrentTweenWorld().Make<SequenceCore>()); }

int Tweens::Kill(const TweenId& id, bool complete) {
  return ForMatching(ById(id), [complete](TweenCore* c) { KillOne(c, complete); });
}
int Tweens::KillTarget(const Object* target, bool complete) {
  return ForMatching(ByTarget(target), [complete](TweenCore* c) { KillOne(c, complete); });
}
int Tweens::KillAll(bool complete) {
  return ForMatching([](TweenCore*) { return true; }, [complete](TweenCore* c) { KillOne(c, complete); });
}
int Tweens::Complete(const TweenId& id) {
  return ForMatching(ById(id), [](TweenCore* c) { c->CompleteNow(); });
}
int Tweens::Pause(const TweenId& id) {
  return ForMatching(ById(id), [](TweenCore* c) { Tween(c).Pause(); });
}
int Tweens::Play(const TweenId& id) {
  return ForMatching(ById(id), [](TweenCore* c) { Tween(c).Play(); });
}
int Tweens::Restart(const TweenId& id) {
  return ForMatching(ById(id), [](TweenCore* c) { Tween(c).Restart(); });
}
int Tweens::Rewind(const TweenId& id) {
  return ForMatching(ById(id), [](TweenCore* c) { Tween(c).Rewind(); });
}
// Paused tweens, and finished ones kept because auto-kill is off, count as well.
bool Tweens::IsTweening(const TweenId& id) {
  return ForMatching(ById(id), [](TweenCore*) {}) > 0;
}
bool Tweens::IsTweeningTarget(const Object* target) {
  return ForMatching(ByTarget(target), [](TweenCore*) {}) > 0;
}
std::vector<Tween> Tweens::TweensById(const TweenId& id) {
  std::vector<Tween> out;
  ForMatching(ById(id), [&out](TweenCore* c) { out.push_back(Tween(c)); });
  return out;
}
std::vector<Tween> Tweens::TweensByTarget(const Object* target) {
  std::vector<Tween> out;
  ForMatching(ByTarget(target), [&out](TweenCore* c) { out.push_back(Tween(c)); });
  return out;
}
int Tweens::TotalActiveTweens() {
  return ForMatching([](TweenCore*) { return true; }, [](TweenCore*) {});
}
int Tweens::TotalPlayingTweens() {
  return ForMatching([](TweenCore* c) { return c->playing && !c->complete; }, [](TweenCore*) {});
}

float Tweens::timeScale() { return CurrentTweenWorld().timeScale; }
// Negative factors become 0, which stops time for all tweens rather than running them backwards.
void Tweens::SetTimeScale(float scale) { CurrentTweenWorld().timeScale = std::max(0.0f, scale); }
Ease Tweens::defaultEase() { return CurrentTweenWorld().defaultEase; }
void Tweens::SetDefaultEase(Ease ease) { CurrentTweenWorld().defaultEase = ease; }
bool Tweens::defaultAutoKill() { return CurrentTweenWorld().defaultAutoKill; }
// Adopt copies this into new tweens, so existing ones keep their setting.
void Tweens::SetDefaultAutoKill(bool autoKill) { CurrentTweenWorld().defaultAutoKill = autoKill; }

// Passing false lets tweens made in the current frame advance too; the phase hook passes true and
// makes them wait.
void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  CurrentTweenWorld().Tick(deltaTime, unscaledDeltaTime, false);
}

}  // namespace engine
