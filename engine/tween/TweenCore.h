#pragma once

// The inside of the tween library; only the library's own sources include this.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::detail {

class SequenceCore;
class TweenWorld;

class TweenCore : public Object {
 public:
  enum class Kind : uint8_t { Tweener, Sequence, Callback };

  explicit TweenCore(Kind kind);
  ~TweenCore() override;

  Kind kind;
  // Settings.
  float duration = 0;
  float delay = 0;
  float timeScale = 1;
  int loops = 1;  // -1 forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultEaseOvershoot;
  float period = kDefaultEasePeriod;
  std::shared_ptr<const AnimationCurve> curve;
  std::function<float(float)> easeFn;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool relative = false;
  TweenId id;
  bool hasTarget = false;
  Ref<Object> target;
  // Callbacks live apart, made on first use: most tweens have one or none, and the hot part stays small.
  struct Callbacks {
    std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill, onRewind, onPause;
  };
  std::unique_ptr<Callbacks> callbacks;
  Callbacks& Cbs() {
    if (!callbacks) callbacks = std::make_unique<Callbacks>();
    return *callbacks;
  }

  // State.
  SequenceCore* parent = nullptr;
  TweenWorld* world = nullptr;
  size_t slot = 0;  // index in the world's list of every tween
  int64_t bornFrame = 0;
  bool playing = true;
  bool started = false;     // start values read
  bool startFired = false;  // OnStart called
  bool complete = false;
  bool running = false;  // in the world's list of tweens it advances
  float delayElapsed = 0;
  double elapsed = 0;  // 0 .. full duration, delay excluded
  int loopIndex = 0;
  double loopPos = 0;  // 0 .. duration within loopIndex
  int completedLoops = 0;

  // Kept here as well as in the life token the handles read, so the per-frame checks stay in this object.
  bool dead = false;
  bool Alive() const { return !dead; }
  bool TargetGone() const { return hasTarget && !target; }
  int EffectiveLoops() const { return duration <= 0 ? 1 : (loops == 0 ? 1 : loops); }
  double FullDuration() const;
  float EaseAt(float t) const;

  // Moves the tween to `to` (clamped to 0 .. full duration) along its loops, calling the values and, unless
  // silent, the step and completion callbacks. False when the tween died on the way (a callback killed it).
  bool GotoElapsed(double to, bool silent);
  // A zero-length tween: to its end (forward) or back before its start.
  bool GotoPoint(bool atEnd, bool silent);
  // The value (or nested state) at loop `loop`, `pos` seconds into it; silent: no nested callbacks.
  virtual void Render(int loop, double pos, bool silent) = 0;
  // Reads the start values; called once, when the tween first moves.
  virtual void Startup() {}
  // A Restart or Incremental loop begins again at its start.
  virtual void BeginLoop(int /*loop*/) {}

  // Marks this tween and its nested ones dead; fires OnKill unless silent.
  void KillNow(bool silent);
  // To the end with callbacks. False when it died on the way.
  bool CompleteNow();
  void RewindNow(bool includeDelay);
  using CallbackSlot = std::function<void()> Callbacks::*;
  void Fire(CallbackSlot slot);
};

template <class T>
struct TweenMath {
  static T Add(T a, T b) { return a + b; }
  static T Sub(T a, T b) { return a - b; }
  static T Lerp(T start, T change, float e) { return start + change * e; }
};
template <>
struct TweenMath<int> {
  static int Add(int a, int b) { return a + b; }
  static int Sub(int a, int b) { return a - b; }
  static int Lerp(int start, int change, float e) {
    return static_cast<int>(std::lround(static_cast<double>(start) + static_cast<double>(change) * e));
  }
};
template <>
struct TweenMath<Color> {
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Lerp(Color s, Color c, float e) { return {s.r + c.r * e, s.g + c.g * e, s.b + c.b * e, s.a + c.a * e}; }
};

float WrapDegrees180(float degrees);

template <class T>
class Tweener final : public TweenCore {
 public:
  Tweener(std::function<T()> get, std::function<void(T)> set, T end)
      : TweenCore(Kind::Tweener), getter(std::move(get)), setter(std::move(set)), endValue(end) {}

  std::function<T()> getter;
  std::function<void(T)> setter;
  T endValue;
  T startValue{};
  T change{};
  bool shortestEuler = false;  // only for Vector3 euler angles

  void Startup() override {
    if (TargetGone() || !getter) return;
    startValue = getter();
    T end = relative ? TweenMath<T>::Add(startValue, endValue) : endValue;
    change = TweenMath<T>::Sub(end, startValue);
    if constexpr (std::is_same_v<T, Vector3>) {
      if (shortestEuler) change = {WrapDegrees180(change.x), WrapDegrees180(change.y), WrapDegrees180(change.z)};
    }
  }

  void Render(int loop, double pos, bool /*silent*/) override {
    if (TargetGone() || !setter) return;
    double x = pos;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) x = duration - pos;
    float t = duration > 0 ? static_cast<float>(x / duration) : 1.0f;
    float e = EaseAt(t);
    // Before the start (a rewound zero-length tween) it shows its start value.
    if (duration <= 0 && pos < 0) e = 0;
    // Incremental loops add one whole change per loop already played.
    float offset = (loopType == LoopType::Incremental && loop > 0) ? static_cast<float>(loop) : 0.0f;
    setter(TweenMath<T>::Lerp(startValue, change, offset + e));
  }
};

// A point on a sequence's timeline that calls a function.
class CallbackCore final : public TweenCore {
 public:
  explicit CallbackCore(std::function<void()> fn) : TweenCore(Kind::Callback), call(std::move(fn)) {}
  std::function<void()> call;
  void Render(int, double, bool) override {}
};

class SequenceCore final : public TweenCore {
 public:
  SequenceCore();
  struct Item {
    double start = 0;  // on the sequence's timeline, before the nested tween's own delay
    Ref<TweenCore> core;
    bool reached = false;  // for points (callbacks, zero-length tweens): on the far side of them
  };
  std::vector<Item> items;
  double lastInsert = 0;
  double lastLocal = -1;  // where the nested tweens stand on the timeline; -1 before the start

  bool Add(double at, TweenCore* core);
  void Shift(double by);
  void Recompute();
  void Render(int loop, double pos, bool silent) override;
  void BeginLoop(int loop) override;
  // Puts every nested tween back to its start without callbacks.
  void ResetNested();
  // Moves the nested tweens to `local` on the timeline. False when the sequence died on the way.
  bool RenderTo(double local, bool silent);
};

class TweenWorld {
 public:
  TweenWorld();
  ~TweenWorld();
  TweenWorld(const TweenWorld&) = delete;
  TweenWorld& operator=(const TweenWorld&) = delete;

  template <class C, class... A>
  C* Make(A&&... args) {
    auto owned = std::make_unique<C>(std::forward<A>(args)...);
    C* raw = owned.get();
    Adopt(std::move(owned));
    return raw;
  }
  // A root tween leaves the list of tweens the world advances when it is nested.
  void Nest(TweenCore* core);
  void Tick(float deltaTime, float unscaledDeltaTime, bool skipNewborn);
  void CollectDead();
  template <class F>
  void ForEachRoot(F&& f) {
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
      TweenCore* c = running_[i];
      if (c && c->Alive() && c->running) f(c);
    }
  }

  float timeScale = 1;
  Ease defaultEase = Ease::OutQuad;
  bool defaultAutoKill = true;

 private:
  void Adopt(std::unique_ptr<TweenCore> core);
  void Advance(TweenCore* c, float deltaTime, float unscaledDeltaTime);

  std::vector<std::unique_ptr<TweenCore>> all_;
  std::vector<TweenCore*> running_;
  int ticking_ = 0;
  size_t deadCount_ = 0;
  friend class TweenCore;
};

// The world of the running engine (made on first use, gone with the engine).
TweenWorld& CurrentTweenWorld();

}  // namespace engine::detail
