#include "engine/animation/AnimationSystem.h"

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/base/Prefetch.h"
#include "engine/time/Time.h"

namespace engine::detail {

namespace {

// A list with stable slots: removal leaves a hole (filled by a later compaction), so components can come and
// go while the list is being walked. Re-added items go to the end.
template <class T>
struct SlotList {
  std::vector<T*> items;
  size_t holes = 0;
  void Add(T* t) {
    if (t->stepSlot_ >= 0) return;
    t->stepSlot_ = static_cast<int>(items.size());
    items.push_back(t);
  }
  void Remove(T* t) {
    if (t->stepSlot_ < 0) return;
    items[static_cast<size_t>(t->stepSlot_)] = nullptr;
    t->stepSlot_ = -1;
    ++holes;
  }
  // In place, so that animators switched on and off every few frames (the world's throttled figures) cost no
  // allocation once the list has grown to its size.
  void Compact() {
    if (holes < 32 || holes * 2 < items.size()) return;
    size_t kept = 0;
    for (T* t : items)
      if (t) {
        t->stepSlot_ = static_cast<int>(kept);
        items[kept++] = t;
      }
    items.resize(kept);
    holes = 0;
  }
};

SlotList<Animator>& Animators() {
  static SlotList<Animator> list;
  return list;
}
SlotList<ParticleSystem>& Particles() {
  static SlotList<ParticleSystem> list;
  return list;
}

void Step() {
  float dt = Time::deltaTime();
  float udt = Time::unscaledDeltaTime();
  auto& animators = Animators();
  size_t n = animators.items.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) Prefetch(animators.items[i + kPrefetchAhead], 2);
    Animator* a = animators.items[i];
    if (!a || !a->ShouldAnimate()) continue;
    a->Evaluate(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? udt : dt);
  }
  animators.Compact();
  auto& particles = Particles();
  n = particles.items.size();
  for (size_t i = 0; i < n; ++i)
    if (ParticleSystem* p = particles.items[i]) p->Step(dt, udt);
  particles.Compact();
}

// One hook per engine; the token lives in the hook, so it goes with the engine and a later engine hooks again.
void EnsureHook() {
  static std::weak_ptr<int> token;
  static Engine* hooked = nullptr;
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (!token.expired() && hooked == engine) return;
  auto t = std::make_shared<int>(0);
  engine->AddPhaseHook(Phase::Animation, [t] { Step(); });
  token = t;
  hooked = engine;
}

}  // namespace

void AddSteppedAnimator(Animator* animator) {
  EnsureHook();
  Animators().Add(animator);
}
void RemoveSteppedAnimator(Animator* animator) { Animators().Remove(animator); }
void AddSteppedParticles(ParticleSystem* particles) {
  EnsureHook();
  Particles().Add(particles);
}
void RemoveSteppedParticles(ParticleSystem* particles) { Particles().Remove(particles); }

}  // namespace engine::detail
