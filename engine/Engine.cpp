/*
 * Runs the frame loop and owns the game objects in it. Step advances the clock, drains posted
 * work, starts newly enabled behaviours, then runs updates, routines, late updates and deferred
 * destruction in a fixed order, with phase hooks in between. Behaviours enter and leave two call
 * lists by slot; the holes they leave are compacted at the end of a step, when neither list is
 * being walked. Buried objects stay allocated until FreeDead.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Prefetch.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/FrameTimings.h"

namespace engine {

namespace {
Engine* current = nullptr;
uint64_t lastSerial = 0;

// The steady clock's view of the frames, for FrameTimings.
struct Timings {
  std::chrono::steady_clock::time_point lastStart{};
  bool started = false;
  double mainThread = 0, total = 0;
};
Timings timings;
}  // namespace

double FrameTimings::mainThreadSeconds() { return timings.mainThread; }
double FrameTimings::totalSeconds() { return timings.total; }

// Each engine gets a new serial, so a successor can be told from its predecessor. Both clock marks
// start at the same reading, so the first step measures only the time since construction.
Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), serial_(++lastSerial) {
  assert(current == nullptr && "one engine at a time");
  current = this;
  timings = {};
  Log::SetMainThread();
  MainThreadDispatcher::Clear();
  time_.startClock = time_.lastClock = clock_->Now();
  scenes_ = std::make_unique<SceneManager>();
}

// Objects go while `current` is still set, so their destructors can reach the engine. Routines are
// stopped again afterwards because tearing down the scenes may start new ones.
Engine::~Engine() {
  shuttingDown_ = true;
  routines_.StopEverything();
  scenes_->DestroyAll();
  FreeDead();
  routines_.StopEverything();
  objects_.clear();
  MainThreadDispatcher::Clear();
  current = nullptr;
  // Hooks may point at kept state: they go first, then the state in the order it was kept.
  {
    auto hooks = std::move(hooks_);
  }
  // Moved out before the resets, so a destructor that calls ReleaseKept finds an empty list
  // instead of changing the one being walked.
  auto kept = std::move(kept_);
  for (auto& k : kept) k.state.reset();
}

Engine* Engine::Current() { return current; }

int Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  // Held by pointer, so a running hook that adds another may grow the list while its own Hook
  // stays where it is.
  auto h = std::make_unique<Hook>();
  h->id = id;
  h->fn = std::move(hook);
  hooks_[static_cast<size_t>(phase)].hooks.push_back(std::move(h));
  return id;
}

void Engine::RemovePhaseHook(int id) {
  for (size_t p = 0; p < kPhaseCount; ++p) {
    HookList& list = hooks_[p];
    for (size_t i = 0; i < list.hooks.size(); ++i) {
      Hook& h = *list.hooks[i];
      if (h.id != id || h.removed) continue;
      if (static_cast<int>(p) == runningPhase_) {
        // The phase is walking this list: mark it, and keep the function alive while it is the one running.
        h.removed = true;
        if (&h != callingHook_) h.fn = nullptr;
        list.needsSweep = true;
      } else {
        list.hooks.erase(list.hooks.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }
}

void Engine::RunHooks(Phase phase) {
  HookList& list = hooks_[static_cast<size_t>(phase)];
  const int outer = runningPhase_;
  Hook* const outerHook = callingHook_;
  runningPhase_ = static_cast<int>(phase);
  // Hooks added meanwhile run from the next frame on.
  const size_t n = list.hooks.size();
  for (size_t i = 0; i < n; ++i) {
    Hook* h = list.hooks[i].get();
    if (h->removed) continue;
    callingHook_ = h;
    h->fn();
    if (h->removed) h->fn = nullptr;  // it removed itself
  }
  callingHook_ = outerHook;
  runningPhase_ = outer;
  // When this run is nested directly in a run of the same phase, the sweep is left to the outer
  // one, whose indices an erase would shift.
  if (list.needsSweep && runningPhase_ != static_cast<int>(phase)) {
    std::erase_if(list.hooks, [](const std::unique_ptr<Hook>& h) { return h->removed; });
    list.needsSweep = false;
  }
}

int Engine::KeepAlive(std::shared_ptr<void> state) {
  int id = nextHookId_++;
  kept_.push_back({id, std::move(state)});
  return id;
}

void Engine::ReleaseKept(int id) {
  auto it = std::find_if(kept_.begin(), kept_.end(), [id](const Kept& k) { return k.id == id; });
  if (it == kept_.end()) return;
  auto state = std::move(it->state);
  kept_.erase(it);
  state.reset();  // after the list is whole again: its destructor may keep or release more
}

void Engine::Step() {
  const auto stepStart = std::chrono::steady_clock::now();
  // Measured start to start, so it covers the previous frame including time spent outside Step;
  // mainThread covers only the work within a step.
  if (timings.started) timings.total = std::chrono::duration<double>(stepStart - timings.lastStart).count();
  timings.lastStart = stepStart;
  timings.started = true;
  // Time
  double now = clock_->Now();
  double raw = std::max(0.0, now - time_.lastClock);
  time_.lastClock = now;
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(raw);
  // The cap limits game time only: with a raw step of 0.5 s, a maximum of 0.1 and a scale of 2,
  // deltaTime is 0.2 while unscaledDeltaTime stays 0.5.
  double capped = std::min(raw, static_cast<double>(time_.maximumDeltaTime));
  double scaled = capped * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;
  time_.unscaledTime += raw;

  MainThreadDispatcher::Drain();
  RunHooks(Phase::Dispatch);
  RunHooks(Phase::Input);

  // Update: first the Start of every behaviour enabled since the last update phase.
  inUpdate_ = true;
  {
    // The queue and its scratch trade storage each frame, so neither is given up and enabling allocates nothing.
    std::vector<Ref<Behaviour>>& starting = startScratch_;
    // Behaviours enabled by a Start go to the emptied queue and start in the next step.
    starting.swap(startQueue_);
    for (auto& ref : starting) {
      Behaviour* b = ref.Get();
      // A behaviour may be queued twice, or disabled since; a disabled one is dropped here and
      // queued again when enabled, as started_ is still false.
      if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
      // Set before Start, so a behaviour that disables and re-enables itself there is listed as
      // callable and not queued again.
      b->started_ = true;
      // Called from now on, in the place it was enabled.
      const uintptr_t entry = reinterpret_cast<uintptr_t>(b);
      if (b->updateSlot_ >= 0) updateList_.items[static_cast<size_t>(b->updateSlot_)] = entry;
      if (b->lateUpdateSlot_ >= 0) lateUpdateList_.items[static_cast<size_t>(b->lateUpdateSlot_)] = entry;
      b->Start();
    }
    starting.clear();
    // Counted after the starts; entries added during the walk wait for the next step. Indexing,
    // unlike iterators, survives the list growing.
    size_t n = updateList_.items.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kPrefetchAhead < n) Prefetch(reinterpret_cast<const void*>(updateList_.items[i + kPrefetchAhead] & ~uintptr_t{1}), 2);
      const uintptr_t entry = updateList_.items[i];
      // The low bit covers both holes and behaviours not yet started, so kHole must keep it set.
      if (!(entry & 1)) reinterpret_cast<Behaviour*>(entry)->Update();
    }
  }
  inUpdate_ = false;
  RunHooks(Phase::Update);

  routines_.RunFrameWaits();
  RunHooks(Phase::Routines);

  {
    size_t n = lateUpdateList_.items.size();
    for (size_t i = 0; i < n; ++i) {
      const uintptr_t entry = lateUpdateList_.items[i];
      if (!(entry & 1)) reinterpret_cast<Behaviour*>(entry)->LateUpdate();
    }
  }
  RunHooks(Phase::LateUpdate);
  RunHooks(Phase::Tweens);
  RunHooks(Phase::Animation);
  RunHooks(Phase::Render);

  routines_.RunEndOfFrame();
  RunHooks(Phase::EndOfFrame);

  // Destroy: objects queued during the frame (and any queued by their destruction).
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroyQueue_);
    for (auto& ref : batch)
      if (Object* o = ref.Get()) DestroyImmediate(o);
  }
  RunHooks(Phase::Destroy);
  FreeDead();

  // Compact writes new slots through the entries, so a behaviour must be out of both lists before
  // FreeDead releases it.
  Compact(updateList_, &Behaviour::updateSlot_);
  Compact(lateUpdateList_, &Behaviour::lateUpdateSlot_);
  timings.mainThread = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
}

// A slot of 0 or more means the behaviour is already listed, so a repeated call changes nothing.
void Engine::Add(CallList& list, int& slot, Behaviour* b, bool started) {
  if (slot >= 0) return;
  static_assert(alignof(Behaviour) > 1, "the low bit of a behaviour's address marks an entry not called");
  slot = static_cast<int>(list.items.size());
  list.items.push_back(reinterpret_cast<uintptr_t>(b) | (started ? 0 : 1));
}

// Leaves a hole instead of erasing, so the slots of other behaviours and a walk in progress stay
// valid.
void Engine::Remove(CallList& list, int& slot) {
  if (slot < 0) return;
  list.items[static_cast<size_t>(slot)] = kHole;
  slot = -1;
  ++list.holes;
}

void Engine::Compact(CallList& list, int Behaviour::*slot) {
  // Needs more than 64 holes and more than half the list: 100 holes in 250 entries stay, 130 are
  // squeezed out.
  if (list.holes <= 64 || list.holes * 2 <= list.items.size()) return;
  // In place: the list keeps its storage, so behaviours enabled and disabled every few frames (the animator
  // throttle's) never make the steady frame allocate.
  size_t kept = 0;
  for (uintptr_t entry : list.items)
    if (entry != kHole) {
      reinterpret_cast<Behaviour*>(entry & ~uintptr_t{1})->*slot = static_cast<int>(kept);
      list.items[kept++] = entry;
    }
  list.items.resize(kept);
  list.holes = 0;
}

void Engine::FreeDead() {
  // Freeing may run destructors that destroy more; loop until quiet.
  while (!deadObjects_.empty() || !deadComponents_.empty()) {
    // Both lists are moved out first, so whatever the destructors bury lands in the members and is
    // taken by the next pass.
    auto objects = std::move(deadObjects_);
    auto components = std::move(deadComponents_);
    deadObjects_.clear();
    deadComponents_.clear();
    components.clear();
    objects.clear();
  }
}

GameObject* Engine::Adopt(std::unique_ptr<GameObject> object) {
  GameObject* raw = object.get();
  Register(raw);
  objects_.emplace(raw->GetInstanceID(), std::move(object));
  return raw;
}

// Hands back ownership only: the id stays findable until Unregister. Gives null when the engine
// doesn't own the object.
std::unique_ptr<GameObject> Engine::Release(GameObject* object) {
  auto it = objects_.find(object->GetInstanceID());
  if (it == objects_.end()) return nullptr;
  auto owned = std::move(it->second);
  objects_.erase(it);
  return owned;
}

void Engine::Register(Object* object) { byId_[object->GetInstanceID()] = object; }
void Engine::Unregister(Object* object) { byId_.erase(object->GetInstanceID()); }

Object* Engine::FindObjectByInstanceId(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::vector<GameObject*> Engine::AllGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& [id, go] : objects_) out.push_back(go.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}

void Engine::EnableBehaviour(Behaviour* b) {
  const uint8_t calls = b->FrameCalls();
  if (calls & Behaviour::kCallUpdate) Add(updateList_, b->updateSlot_, b, b->started_);
  if (calls & Behaviour::kCallLateUpdate) Add(lateUpdateList_, b->lateUpdateSlot_, b, b->started_);
  if (!b->started_) startQueue_.emplace_back(b);
}

// Leaves the start queue alone; Step skips the entry if the behaviour is still disabled by then.
void Engine::DisableBehaviour(Behaviour* b) {
  Remove(updateList_, b->updateSlot_);
  Remove(lateUpdateList_, b->lateUpdateSlot_);
}

void Engine::Bury(std::unique_ptr<GameObject> object) { deadObjects_.push_back(std::move(object)); }
void Engine::Bury(std::unique_ptr<Component> component) { deadComponents_.push_back(std::move(component)); }

void Engine::QueueDestroy(Object* object) { destroyQueue_.emplace_back(object); }

}  // namespace engine
