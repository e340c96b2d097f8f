#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/effects/PoolQueue.h"
#include "engine/assets/AssetReference.h"
#include "engine/reactive/MainThreadTask.h"
#include "engine/reactive/Observable.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

// Marks an instance lent by a SceneObjectPool with the pool element it belongs to.
class SceneObjectPoolUser : public engine::Component {
  ENGINE_TYPE(SceneObjectPoolUser, engine::Component)

 public:
  std::string poolName;
  // Waiting in its pool (returned and not lent again): a second return is refused.
  bool idle = false;
  // The game time of its last return.
  double idleSince = 0.0;
};

// Pools instances of keyed templates under one hierarchy root. Idle instances wait under an inactive holder
// per template; a trim keeps one less than a power of two of them. The trim on the interval drops only instances
// that stayed idle for the whole interval, and never takes a template below the most it had out (lent or on
// their way) in any of the last few intervals: a load that swings between intervals would otherwise make again
// at each peak what the trim before dropped.
class SceneObjectPool : public engine::Behaviour {
  ENGINE_TYPE(SceneObjectPool, engine::Behaviour)

 public:
  // How many trim intervals the floor remembers.
  static constexpr size_t kPeakIntervals = 4;

  struct PoolElement {
    PoolQueue<engine::Ref<engine::GameObject>> AvailableObjects;
    // Every instance this element lent; kept on return so destruction can release them.
    std::vector<engine::Ref<engine::GameObject>> UsedObjects;
    engine::AssetReference AssetRef;
    engine::Ref<engine::Transform> Parent;
    std::unordered_set<int> usedIds;
    // Out now: lent, and being made (instances on their way count as lent from the borrow on).
    int lent = 0;
    int pending = 0;
    // The most out at once in this interval and in the ones before it, newest first.
    std::array<int, kPeakIntervals> peaks{};
  };

  // An observable over one value that is ready now: each subscriber gets it and completion at once.
  template <class T>
  static engine::Observable<T> ReturnObservable(T value) {
    return engine::Observable<T>([value](typename engine::Observable<T>::Next next,
                                         typename engine::Observable<T>::Completed completed) {
      if (next) next(value);
      if (completed) completed();
      return engine::Subscription();
    });
  }

  using Instance = engine::Ref<engine::GameObject>;

  static SceneObjectPool* From(engine::Component* component);
  static SceneObjectPool* From(engine::GameObject* object);

  engine::Task<Instance> Barrow(const std::string& keyName);
  engine::Task<Instance> Barrow(const engine::AssetReference& ref);
  // One-shot: the instance, then completion. A key name that names no asset delivers none (the lookup failure
  // is logged); an instance that cannot be made reaches the subscribers as an error, at once or later.
  engine::Observable<Instance> BarrowAsObservable(const std::string& keyName);
  engine::Observable<Instance> BarrowAsObservable(const engine::AssetReference& ref);
  // An idle instance of a key already borrowed through this pool, lent at once as Barrow would; null when none
  // waits (borrow the usual way then). Makes no task or observable, so a pool that has one allocates nothing.
  Instance TakeIdle(const std::string& keyName);

  void Return(engine::Component* component);
  void Return(engine::GameObject* instance);

  void CleanupPools();
  void OnLowMemory();
  static int GetLargestPowerOfTwo(int n);

  float cleanupInterval = 120.0f;
  double lastCleanupTime = 0.0;

  const std::map<std::string, PoolElement>& Pools() const { return pools; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  PoolElement& GetPoolElement(const engine::AssetReference& ref);
  static Instance PopIdle(PoolElement& element);
  engine::Task<Instance> CreateNewInstance(const std::string& id);
  // Drops only idle instances returned at or before `idleBefore` (game time); with `keepPeak`, never below the
  // element's recent peak, and it starts the element's next interval.
  void CleanupPool(PoolElement& element, double idleBefore, bool keepPeak);
  void CleanupPools(double idleBefore, bool keepPeak);
  static void NoteOut(PoolElement& element);
  engine::Observable<Instance> Wrap(engine::Task<Instance> task, const std::string& key);

  std::map<std::string, PoolElement> pools;
  std::map<std::string, engine::AssetReference> cacheAddressNames;
  int lowMemoryConnection = 0;
  double lastLowMemorySignal = -1.0;
};

}  // namespace Kestrune
