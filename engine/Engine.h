#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;

// One frame, in this fixed order (Engine::Step):
//   Time        the frame clock advances (frame count, deltas, scaled and unscaled time)
//   Dispatch    work posted by worker threads runs, oldest first
//   Input       input backends and injected input (hooks)
//   Update      Start for behaviours not started yet, then Update, in the order they were enabled
//   Routines    routines whose waits are over (next frame, seconds, conditions)
//   LateUpdate  LateUpdate of every started behaviour
//   Tweens, Animation, Render   hooks of the systems that live there
//   EndOfFrame  routines waiting for the end of the frame
//   Destroy     deferred destroys, then the memory of everything destroyed during the frame
// Hooks added for a phase run after the phase's own work, in the order they were added.
enum class Phase { Dispatch, Input, Update, Routines, LateUpdate, Tweens, Animation, Render, EndOfFrame, Destroy };

class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<RealClock>());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process; null before one is made or after it is gone. There is one at a time.
  static Engine* Current();

  void Step();

  Clock& clock() { return *clock_; }
  SceneManager& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return routines_; }

  // A hook may add or remove hooks while its phase runs: one added for the running phase first runs in the next
  // frame; one removed is not called again (its function is freed once it has returned).
  int AddPhaseHook(Phase phase, std::function<void()> hook);
  void RemovePhaseHook(int id);

  // Keeps `state` alive until the engine ends (after every scene object and hook, once Current() is null), or
  // until ReleaseKept(id). Per-engine state lives here rather than in a hook, so no frame touches it.
  int KeepAlive(std::shared_ptr<void> state);
  void ReleaseKept(int id);
  // Unique for each engine made in this process, so per-engine caches can tell a new engine at an old address.
  uint64_t serial() const { return serial_; }

  // Every live game object and component by instance id (for lookups by id, e.g. the test server).
  Object* FindObjectByInstanceId(int id) const;
  std::vector<GameObject*> AllGameObjects() const;

  // Frame clock state, read through Time.
  struct TimeState {
    double lastClock = 0;
    double startClock = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;
    double unscaledTime = 0;
    int64_t frameCount = 0;
  };
  TimeState& timeState() { return time_; }
  const TimeState& timeState() const { return time_; }

  bool inUpdatePhase() const { return inUpdate_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Behaviour;

  GameObject* Adopt(std::unique_ptr<GameObject> object);
  void Register(Object* object);
  void Unregister(Object* object);
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void QueueDestroy(Object* object);
  void Bury(std::unique_ptr<GameObject> object);
  void Bury(std::unique_ptr<Component> component);
  std::unique_ptr<GameObject> Release(GameObject* object);
  void RunHooks(Phase phase);
  void FreeDead();

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SceneManager> scenes_;
  RoutineScheduler routines_;
  TimeState time_;

  std::unordered_map<int, std::unique_ptr<GameObject>> objects_;
  std::unordered_map<int, Object*> byId_;
  // Behaviours called every frame, in the order they were enabled, compacted now and then. An entry with its
  // low bit set is not called: a hole (kHole) where one left, or a behaviour enabled but not started yet (its
  // address with the bit set), which keeps its place and is called once started. So the frame's loop tests one
  // bit of the entry, without reading the behaviour.
  struct CallList {
    std::vector<uintptr_t> items;
    size_t holes = 0;
  };
  static constexpr uintptr_t kHole = 1;
  void Add(CallList& list, int& slot, Behaviour* b, bool started);
  void Remove(CallList& list, int& slot);
  void Compact(CallList& list, int Behaviour::*slot);
  CallList updateList_;
  CallList lateUpdateList_;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Behaviour>> startScratch_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  // Each hook sits at a stable address and is called in place; removal marks it and the phase's list is swept
  // when that phase is not running.
  struct Hook {
    int id;
    std::function<void()> fn;
    bool removed = false;
  };
  static constexpr size_t kPhaseCount = static_cast<size_t>(Phase::Destroy) + 1;
  struct HookList {
    std::vector<std::unique_ptr<Hook>> hooks;
    bool needsSweep = false;
  };
  std::array<HookList, kPhaseCount> hooks_;
  int runningPhase_ = -1;
  Hook* callingHook_ = nullptr;
  int nextHookId_ = 1;
  struct Kept {
    int id;
    std::shared_ptr<void> state;
  };
  std::vector<Kept> kept_;
  uint64_t serial_ = 0;
  bool inUpdate_ = false;
  bool shuttingDown_ = false;
};

}  // namespace engine
