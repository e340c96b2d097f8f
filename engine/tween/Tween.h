#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

// What a tween does at the end of each loop but the last: start over, play back the other way, or start over
// from where it ended (each loop adds the change again).
enum class LoopType { Restart, Yoyo, Incremental };

// A key by which tweens can be found again: a number, a string or an object's address.
class TweenId {
 public:
  TweenId() = default;
  TweenId(int number) : kind_(Kind::Number), number_(number) {}
  TweenId(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  TweenId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  TweenId(const void* address) : kind_(address ? Kind::Address : Kind::None), address_(address) {}
  bool empty() const { return kind_ == Kind::None; }
  bool operator==(const TweenId& o) const;

 private:
  enum class Kind : uint8_t { None, Number, Text, Address };
  Kind kind_ = Kind::None;
  int number_ = 0;
  std::string text_;
  const void* address_ = nullptr;
};

// A handle to a running tween. The library owns the tween; the handle reads as inactive once the tween has been
// killed (by hand, by auto-kill at its end, because its target was destroyed, or with the engine), and every
// operation on an inactive handle does nothing. Copies name the same tween.
//
// Timing: tweens advance in the engine's Tweens phase. A tween made during a frame first advances in the next
// frame's Tweens phase, so after n frames of length dt it has run n·dt seconds (like a routine's wait). Values
// are read from the target (start values captured) when the tween first starts, after its delay.
class Tween {
 public:
  Tween() = default;

  // Settings; each returns the handle for chaining.
  Tween& SetDelay(float seconds);
  // Unset (0) eases as the library default; Custom needs one of the other two forms.
  Tween& SetEase(Ease ease, float overshoot = kDefaultEaseOvershoot, float period = kDefaultEasePeriod);
  Tween& SetEase(AnimationCurve curve);  // progress over normalised time, both 0..1
  Tween& SetEase(std::function<float(float)> fn);
  // loops: how many times it plays (-1 = forever; 0 counts as 1). A nested tween cannot loop forever: it plays once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: unscaled time, so it runs on while the time scale is 0.
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& SetId(TweenId id);
  // The object the tween belongs to: killing by target finds it, and the tween stops when the object is destroyed.
  Tween& SetTarget(Object* target);
  Tween& SetAutoKill(bool autoKill);
  // The end value is an offset from the start value (read when the tween starts).
  Tween& SetRelative(bool relative = true);
  // Own speed factor (1 = as authored).
  Tween& SetTimeScale(float timeScale);

  // Callbacks. OnStart: once, when it first starts after its delay. OnPlay: when it starts and whenever it is
  // resumed. OnUpdate: after each advance. OnStepComplete: at the end of every loop. OnComplete: at the end.
  // OnKill: when it is killed (not when its target was destroyed: nothing of it runs then). OnRewind, OnPause.
  Tween& OnStart(std::function<void()> fn);
  Tween& OnPlay(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);
  Tween& OnRewind(std::function<void()> fn);
  Tween& OnPause(std::function<void()> fn);

  // Control.
  // Kills it; with complete, first sends it to its end (with its callbacks) as Complete does.
  void Kill(bool complete = false);
  // Sends it to its end and fires its callbacks; auto-kill then applies. Nothing for a tween that loops forever.
  void Complete();
  // Back to the start (values set back), paused; with includeDelay the delay runs again on the next play.
  void Rewind(bool includeDelay = true);
  // Rewind, then play.
  void Restart(bool includeDelay = true);
  void Pause();
  void Play();
  void TogglePause();
  // Jumps to a time (seconds from the start, loops included, delay excluded); the values follow at once.
  void Goto(float seconds, bool andPlay = false);

  // Queries.
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsNested() const;  // part of a sequence
  // Without the delay; with includeLoops, all loops (infinity for forever).
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const;
  float Delay() const;
  float TimeScale() const;
  Object* Target() const;

  // For routines: co_await tween.WaitForCompletion() resumes once it completed or was killed.
  detail::WaitAwaiter WaitForCompletion() const;

  bool operator==(const Tween& o) const { return core_.Get() == o.core_.Get(); }
  explicit operator bool() const { return IsActive(); }

  // For the library itself.
  explicit Tween(detail::TweenCore* core);
  detail::TweenCore* core() const;

 protected:
  Ref<detail::TweenCore> core_;
};

// A tween made of tweens on one timeline. A sequence is itself a tween: it has a delay, loops, an ease (linear
// by default), callbacks, and can be nested in another sequence. Tweens added to it stop running on their own.
//
// The timeline: Append puts a tween (its delay included) at the current end; Join puts it at the start of the
// last tween appended or inserted; Insert at a time; intervals lengthen the end or shift everything; callbacks
// are points on the timeline. On each advance the nested tweens are moved in timeline order (reverse order
// when going backwards): a nested tween not reached yet is left alone; one passed entirely is set to its end.
// Callbacks fire when the timeline passes their point, in either direction (so a yoyo sequence fires them on
// the way back too); rewinds and restarts fire none. A nested tween whose target is destroyed is skipped and the
// sequence plays on. Tweens can be added while the sequence runs (a call appended at its end, say).
class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  Sequence& PrependCallback(std::function<void()> fn);

  // The settings of Tween, returning the sequence.
  Sequence& SetDelay(float s);
  Sequence& SetEase(Ease e, float o = kDefaultEaseOvershoot, float p = kDefaultEasePeriod);
  Sequence& SetEase(AnimationCurve c);
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& SetUpdate(bool ignoreTimeScale);
  Sequence& SetId(TweenId id);
  Sequence& SetTarget(Object* target);
  Sequence& SetAutoKill(bool autoKill);
  Sequence& SetTimeScale(float scale);
  Sequence& SetEase(std::function<float(float)> fn);
  Sequence& OnStart(std::function<void()> fn);
  Sequence& OnPlay(std::function<void()> fn);
  Sequence& OnUpdate(std::function<void()> fn);
  Sequence& OnStepComplete(std::function<void()> fn);
  Sequence& OnComplete(std::function<void()> fn);
  Sequence& OnKill(std::function<void()> fn);
  Sequence& OnRewind(std::function<void()> fn);
  Sequence& OnPause(std::function<void()> fn);

  // For the library itself.
  explicit Sequence(detail::SequenceCore* core);

 private:
  detail::SequenceCore* seq() const;
};

// The library: making tweens, and acting on every tween with an id or a target. The tweens live with the engine
// that was running when they were made, and stop with it.
class Tweens {
 public:
  // A tween of any value through a getter and a setter, from its value at the start to `end`.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // Euler angles in degrees, each axis turning the short way (never more than 180 degrees).
  static Tween ToEulerShortest(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                               float duration);
  // A tween from `from` to `to` handed to `onValue` (e.g. a zoom factor applied on each step).
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  // A call after `delay` seconds (unscaled by default, as delayed calls usually are).
  static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);
  static Sequence MakeSequence();

  // Acting on every tween (not nested ones) with this id or this target; the number affected.
  static int Kill(const TweenId& id, bool complete = false);
  static int KillTarget(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const TweenId& id);
  static int Pause(const TweenId& id);
  static int Play(const TweenId& id);
  static int Restart(const TweenId& id);
  static int Rewind(const TweenId& id);
  static bool IsTweening(const TweenId& id);
  static bool IsTweeningTarget(const Object* target);
  static std::vector<Tween> TweensById(const TweenId& id);
  static std::vector<Tween> TweensByTarget(const Object* target);
  static int TotalActiveTweens();
  static int TotalPlayingTweens();

  // A speed factor over every tween, scaled or not (1 by default).
  static float timeScale();
  static void SetTimeScale(float scale);
  // The ease of new tweens (sequences stay linear); OutQuad by default.
  static Ease defaultEase();
  static void SetDefaultEase(Ease ease);
  static bool defaultAutoKill();
  static void SetDefaultAutoKill(bool autoKill);

  // Advances every tween by these deltas. The engine calls it in the Tweens phase; tools and benchmarks may
  // call it directly.
  static void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace engine
