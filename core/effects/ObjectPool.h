#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/effects/PoolQueue.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

// Pools instances of one template whose root carries the component T. A request with no idle instance makes
// one more; queued requests are served, in order, once no creation is pending. Pending creations and pending
// requests are counted apart, so a request never takes from an empty queue. Every request is delivered once or
// dropped with an error line: one still waiting when no creation is left in flight (a creation failed, or the
// pool has no template) would otherwise wait for ever.
template <class T>
class ObjectPool {
 public:
  ObjectPool() : life_(std::make_shared<ObjectPool*>(this)) {}
  ~ObjectPool() { *life_ = nullptr; }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  void Init(const engine::AssetReference& ref, engine::Transform* parent, int size, std::function<void()> loadComp) {
    assetRef = ref;
    this->parent = parent;
    LoadComplete = std::move(loadComp);
    Create(size);
    // With no template or nothing to make the pool is as full as it will ever get: its owner must hear so now,
    // or it would wait for ever.
    if (loadWaitCnt <= 0) RunLoadComplete();
  }

  void Create(int size) {
    if (assetRef.empty() || size <= 0) return;
    std::weak_ptr<ObjectPool*> weak = life_;
    // Counted before any starts: a loaded template makes its instance at once, and the completion must wait
    // for the whole batch, not the first of it.
    loadWaitCnt += size;
    for (int i = 0; i < size; ++i) {
      engine::AssetStore::InstantiateAsync(assetRef.key, parent.Get())
          .Completed([weak](const engine::InstantiateOperation& op) {
            auto life = weak.lock();
            if (!life || !*life) {
              if (op.Result()) engine::AssetStore::ReleaseOrDestroy(op.Result());
              return;
            }
            (*life)->OnAssetLoadComp(op);
          });
    }
  }

  void OnAssetLoadComp(const engine::InstantiateOperation& op) {
    --loadWaitCnt;
    engine::GameObject* go = op.Result();
    T* component = go ? go->GetComponent<T>() : nullptr;
    if (component) {
      poolQueue.emplace_back(component);
      go->SetActive(false);
      go->SetName(std::to_string(idx++));
    } else {
      engine::Log::Error("ObjectPool: '{}' gave no instance with {}", assetRef.key, T::StaticTypeName());
      if (go) engine::AssetStore::ReleaseOrDestroy(go);
    }
    if (loadWaitCnt <= 0) RunLoadComplete();
  }

  // An idle instance is handed to `onLoad` in place; only a request that waits is kept in a std::function.
  template <class F>
  void Get(F&& onLoad) {
    if (pendingRequests.empty() && TakeIdle(onLoad)) return;
    if (assetRef.empty()) {
      DropRequest();
      return;
    }
    pendingRequests.push_back(std::function<void(T*)>(std::forward<F>(onLoad)));
    Create(1);
  }

  void Return(T* obj) {
    if (!engine::IsAlive(obj)) return;
    // A second return would queue it twice and lend it to two callers. The lent list is the record (no
    // hashed set beside it: lending would allocate a node each time), searched by address first: a look at
    // each handle's life would be a cache miss per lent instance, and a full map lends thousands.
    size_t at = activeAt_.size();
    for (size_t i = 0; i < activeAt_.size(); ++i)
      if (activeAt_[i] == obj && active_[i].Get() == obj) {
        at = i;
        break;
      }
    if (at == activeAt_.size()) {
      engine::Log::Warning("ObjectPool: '{}' is not lent out; return ignored", obj->gameObject()->name());
      return;
    }
    // Left as a hole, closed up with the others (and with instances destroyed while lent) once holes are half
    // the list: closing each at once would shift the rest of a list of thousands at every return.
    active_[at].Reset();
    activeAt_[at] = nullptr;
    if (++holes_ * 2 >= active_.size()) CloseHoles();
    obj->gameObject()->SetActive(false);
    poolQueue.emplace_back(obj);
  }

  void Clear() {
    for (auto& r : poolQueue)
      if (T* t = r.Get()) engine::AssetStore::ReleaseOrDestroy(t->gameObject());
    poolQueue.clear();
  }

  std::vector<T*> GetActiveList() const {
    std::vector<T*> out;
    for (auto& r : active_)
      if (T* t = r.Get()) out.push_back(t);
    return out;
  }

  int PendingCreations() const { return loadWaitCnt; }
  size_t IdleCount() const { return poolQueue.size(); }

 private:
  template <class F>
  bool TakeIdle(F& onLoad) {
    while (!poolQueue.empty()) {
      engine::Ref<T> ref = std::move(poolQueue.front());
      poolQueue.pop_front();
      T* t = ref.Get();
      if (!t) continue;  // destroyed while idle
      active_.emplace_back(t);
      activeAt_.push_back(t);
      t->gameObject()->SetActive(true);
      if constexpr (requires { static_cast<bool>(onLoad); }) {
        if (static_cast<bool>(onLoad)) onLoad(t);
      } else {
        onLoad(t);
      }
      return true;
    }
    return false;
  }

  void CloseHoles() {
    holes_ = 0;
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i)
      if (active_[i]) {
        if (kept != i) {
          active_[kept] = std::move(active_[i]);
          activeAt_[kept] = activeAt_[i];
        }
        ++kept;
      }
    active_.resize(kept);
    activeAt_.resize(kept);
  }

  void RunLoadComplete() {
    if (auto done = std::move(LoadComplete)) {
      LoadComplete = nullptr;
      done();
    }
    // A hand-out may ask for more; its creation then holds the rest of the queue back.
    while (!pendingRequests.empty() && loadWaitCnt <= 0) {
      std::function<void(T*)> next = std::move(pendingRequests.front());
      pendingRequests.pop_front();
      // Nothing is in flight: a request no idle instance serves was left by a failed creation.
      if (!TakeIdle(next)) DropRequest();
    }
  }

  void DropRequest() const {
    if (assetRef.empty()) {
      engine::Log::Error("ObjectPool: a request for {} was dropped: the pool has no template", T::StaticTypeName());
      return;
    }
    engine::Log::Error("ObjectPool: a request for '{}' was dropped: no instance with {} could be made", assetRef.key,
                       T::StaticTypeName());
  }

  engine::AssetReference assetRef;
  PoolQueue<engine::Ref<T>> poolQueue;
  int loadWaitCnt = 0;
  std::function<void()> LoadComplete;
  std::deque<std::function<void(T*)>> pendingRequests;
  engine::Ref<engine::Transform> parent;
  std::vector<engine::Ref<T>> active_;
  // The addresses of active_, in step with it; null where one was returned.
  std::vector<const T*> activeAt_;
  size_t holes_ = 0;
  std::uint64_t idx = 0;
  std::shared_ptr<ObjectPool*> life_;
};

}  // namespace Kestrune
