#pragma once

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

  int AddPhaseHook(Phase phase, std::function<void()> hook);
  void RemovePhaseHook(int id);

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
  // Behaviours called every frame, with holes (null) where one left; compacted now and then.
  struct CallList {
    std::vector<Behaviour*> items;
    size_t holes = 0;
  };
  void Add(CallList& list, int& slot, Behaviour* b);
  void Remove(CallList& list, int& slot);
  void Compact(CallList& list, int Behaviour::*slot);
  CallList updateList_;
  CallList lateUpdateList_;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  bool inUpdate_ = false;
  bool shuttingDown_ = false;
};

}  // namespace engine
