/*
 * Lends scene instances by asset key and takes them back for reuse, with one pool element per key
 * under the component's own transform. A borrow first tries the element's idle queue and otherwise
 * starts an asynchronous instantiation; the observable variants wrap the same task. Return checks
 * that the instance belongs here, stamps the time and puts it at the back of the queue. Trims, run
 * on a timer or on low memory, release from the front of that queue, so its order from longest to
 * shortest idle must hold. The counts of lent and pending instances feed the peaks that limit the
 * timed trim.
 */
#include "core/effects/SceneObjectPool.h"

#include <algorithm>
#include <limits>

#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/reactive/Subject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace Kestrune {

namespace {
// Low-memory signals come in bursts; one trim per window is enough.
constexpr double kLowMemoryWindow = 1.0;
}  // namespace

ENGINE_REGISTER_COMPONENT(SceneObjectPoolUser);

SceneObjectPool* SceneObjectPool::From(engine::Component* component) {
  return component ? From(component->gameObject()) : nullptr;
}

// Objects under the same root without a nearer pool share one: the first call adds it to the root,
// and later calls find it through the parent search.
SceneObjectPool* SceneObjectPool::From(engine::GameObject* object) {
  if (!engine::IsAlive(object)) return nullptr;
  if (auto* found = object->GetComponentInParent<SceneObjectPool>(true)) return found;
  return object->transform()->root()->gameObject()->AddComponent<SceneObjectPool>();
}

engine::Task<SceneObjectPool::Instance> SceneObjectPool::Barrow(const std::string& keyName) {
  auto cached = cacheAddressNames.find(keyName);
  if (cached != cacheAddressNames.end()) return Barrow(cached->second);
  if (!engine::AssetStore::IsValidKey(keyName) || !engine::AssetStore::Exists(keyName)) {
    engine::Log::Error("에셋 '{0}' 로드 실패: {1}", keyName, "no asset by that key");
    // An unknown key gives a completed task with an empty instance, not a faulted task, so test
    // the instance before use. The key is not cached either, so a later request checks it again.
    return engine::Task<Instance>::FromResult(Instance());
  }
  engine::AssetReference ref(keyName);
  cacheAddressNames.emplace(keyName, ref);
  return Barrow(ref);
}

engine::Task<SceneObjectPool::Instance> SceneObjectPool::Barrow(const engine::AssetReference& ref) {
  // Must come before CreateNewInstance, which looks the element up by id and uses it without
  // checking that it exists.
  PoolElement& element = GetPoolElement(ref);
  if (Instance idle = PopIdle(element)) return engine::Task<Instance>::FromResult(std::move(idle));
  return CreateNewInstance(ref.RuntimeKey());
}

// Hands out the longest idle instance and counts it as lent. It stays under the inactive holder,
// so the borrower has to give it another parent before it can show.
SceneObjectPool::Instance SceneObjectPool::PopIdle(PoolElement& element) {
  // Idle instances destroyed from outside are skipped.
  while (!element.AvailableObjects.empty()) {
    Instance idle = std::move(element.AvailableObjects.front());
    element.AvailableObjects.pop_front();
    if (engine::GameObject* go = idle.Get()) {
      if (auto* user = go->GetComponent<SceneObjectPoolUser>()) user->idle = false;
      ++element.lent;
      NoteOut(element);
      return idle;
    }
  }
  return {};
}

// Never starts a load. It knows only names that went through Barrow by name; a key borrowed solely
// through an AssetReference yields an empty instance here.
SceneObjectPool::Instance SceneObjectPool::TakeIdle(const std::string& keyName) {
  auto cached = cacheAddressNames.find(keyName);
  if (cached == cacheAddressNames.end()) return {};
  auto it = pools.find(cached->second.RuntimeKey());
  if (it == pools.end() || !it->second.Parent) return {};
  return PopIdle(it->second);
}

engine::Task<SceneObjectPool::Instance> SceneObjectPool::CreateNewInstance(const std::string& id) {
  engine::Promise<Instance> promise;
  engine::Ref<SceneObjectPool> self(this);
  auto it = pools.find(id);
  // Counted before the load starts, because the completion takes it off again and may run at once.
  ++it->second.pending;
  NoteOut(it->second);
  engine::AssetStore::InstantiateAsync(id, it->second.Parent.Get())
      .Completed([self, id, promise](const engine::InstantiateOperation& op) mutable {
        engine::GameObject* go = op.Result();
        SceneObjectPool* pool = self.Get();
        if (pool)
          if (auto found = pool->pools.find(id); found != pool->pools.end()) {
            --found->second.pending;
            // A finished load moves from pending to lent, so the sum that NoteOut records does not
            // change; a failed one only leaves pending.
            if (go) ++found->second.lent;
          }
        if (!go) {
          promise.Reject(op.error().empty() ? "instantiation failed" : op.error());
          return;
        }
        // The pool can be destroyed while the load runs. The new instance then has no owner and is
        // released here.
        if (!pool) {
          engine::AssetStore::ReleaseOrDestroy(go);
          promise.Reject("pool destroyed");
          return;
        }
        auto* user = go->GetComponent<SceneObjectPoolUser>();
        if (!user) user = go->AddComponent<SceneObjectPoolUser>();
        user->poolName = id;
        PoolElement& element = pool->pools[id];
        // UsedObjects and usedIds keep the instance while it is idle too; Return relies on the id
        // to recognise it.
        if (element.usedIds.insert(go->GetInstanceID()).second) element.UsedObjects.emplace_back(go);
        promise.Resolve(Instance(go));
      });
  return promise.GetTask();
}

// Also replaces a holder that was destroyed: the element keeps its lists and counts and only gets
// a new Parent.
SceneObjectPool::PoolElement& SceneObjectPool::GetPoolElement(const engine::AssetReference& ref) {
  const std::string& id = ref.RuntimeKey();
  auto it = pools.find(id);
  if (it != pools.end() && it->second.Parent) return it->second;
  engine::GameObject* holder = engine::GameObject::Create("Pool_" + id, transform());
  // Instances parented here are inactive through the holder, so Return needs no SetActive call of
  // its own.
  holder->SetActive(false);
  PoolElement& element = pools[id];
  element.AssetRef = ref;
  element.Parent = holder->transform();
  return element;
}

engine::Observable<SceneObjectPool::Instance> SceneObjectPool::BarrowAsObservable(const std::string& keyName) {
  return Wrap(Barrow(keyName), keyName);
}

engine::Observable<SceneObjectPool::Instance> SceneObjectPool::BarrowAsObservable(const engine::AssetReference& ref) {
  return Wrap(Barrow(ref), ref.RuntimeKey());
}

engine::Observable<SceneObjectPool::Instance> SceneObjectPool::Wrap(engine::Task<Instance> task,
                                                                    const std::string& key) {
  // The name that errors carry, made only where one can come (an idle instance lent again needs none).
  auto source = [&key] { return "SceneObjectPool '" + key + "'"; };
  if (task.IsCompleted()) {
    if (task.IsFaulted()) return engine::Observable<Instance>::Throw(task.Error(), source());
    return ReturnObservable(task.Result());
  }
  // Fire: hand the instance to whoever still listens, or give it back when nobody does. A borrower must not be
  // left with a half-made object, so a failure reaches it as an error, never as an instance.
  auto subject = std::make_shared<engine::Subject<Instance>>(source());
  engine::Ref<SceneObjectPool> self(this);
  task.OnComplete([subject, self](const engine::Task<Instance>& done) {
    if (done.IsFaulted()) {
      subject->OnError(done.Error());
      return;
    }
    Instance inst = done.Result();
    // A borrower has to subscribe before the load ends; otherwise the instance goes straight back
    // to the pool.
    if (subject->HasObservers()) {
      subject->OnNext(inst);
    } else if (SceneObjectPool* pool = self.Get()) {
      pool->Return(inst.Get());
    }
    subject->OnCompleted();
  });
  return subject->AsObservable();
}

void SceneObjectPool::Return(engine::Component* component) {
  if (component) Return(component->gameObject());
}

void SceneObjectPool::Return(engine::GameObject* instance) {
  if (!engine::IsAlive(instance)) return;
  auto* user = instance->GetComponent<SceneObjectPoolUser>();
  auto it = user ? pools.find(user->poolName) : pools.end();
  if (it == pools.end() || !it->second.usedIds.contains(instance->GetInstanceID())) {
    engine::Log::Warning("SceneObjectPool: '{}' was not lent by this pool; ignored", instance->name());
    return;
  }
  PoolElement& element = it->second;
  // A second return would queue the instance twice and lend it to two borrowers.
  if (user->idle) {
    engine::Log::Warning("SceneObjectPool: '{}' was already returned; ignored", instance->name());
    return;
  }
  user->idle = true;
  user->idleSince = engine::Time::time();
  if (element.lent > 0) --element.lent;
  element.AvailableObjects.emplace_back(instance);
  instance->transform()->SetParent(element.Parent.Get(), false);
}

// Gives 4 for 7, 8 for 8, and 1 for anything below 2. Comparing with n / 2 keeps p from
// overflowing.
int SceneObjectPool::GetLargestPowerOfTwo(int n) {
  if (n < 2) return 1;
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// Call after raising lent or pending. Slot 0 belongs to the running interval; older slots hold
// earlier ones.
void SceneObjectPool::NoteOut(PoolElement& element) {
  element.peaks[0] = std::max(element.peaks[0], element.lent + element.pending);
}

void SceneObjectPool::CleanupPool(PoolElement& element, double idleBefore, bool keepPeak) {
  const int n = static_cast<int>(element.AvailableObjects.size());
  // Leaves one less than the power of two: 7 idle drop 4 and keep 3, 8 drop 1 and keep 7. Fewer
  // than 3 are left alone.
  int drop = n < 3 ? 0 : n - GetLargestPowerOfTwo(n) + 1;
  if (keepPeak) {
    // Instances destroyed while lent never come back: count what is out again from the living.
    std::erase_if(element.UsedObjects, [](const Instance& r) { return !r; });
    // UsedObjects includes the idle ones, so 9 living with 7 idle means 2 are out.
    element.lent = std::max(0, static_cast<int>(element.UsedObjects.size()) - n);
    const int peak = *std::max_element(element.peaks.begin(), element.peaks.end());
    const int out = element.lent + element.pending;
    // Idle plus out must not fall below the recent peak. With 7 idle, 2 out and a peak of 8, the
    // drop shrinks from 4 to 1.
    drop = std::min(drop, std::max(0, n + out - peak));
    // The next interval starts from what is out now.
    std::copy_backward(element.peaks.begin(), element.peaks.end() - 1, element.peaks.end());
    element.peaks[0] = out;
  }
  for (int i = 0; i < drop && !element.AvailableObjects.empty(); ++i) {
    // The queue runs from the longest idle: the first one returned too late ends the trim.
    if (engine::GameObject* go = element.AvailableObjects.front().Get())
      if (auto* user = go->GetComponent<SceneObjectPoolUser>(); user && user->idleSince > idleBefore) break;
    Instance inst = std::move(element.AvailableObjects.front());
    element.AvailableObjects.pop_front();
    if (engine::GameObject* go = inst.Get()) {
      // The id goes first, while the object can still be asked for it; a late Return of this
      // instance is then refused.
      element.usedIds.erase(go->GetInstanceID());
      engine::AssetStore::ReleaseOrDestroy(go);
    }
  }
  std::erase_if(element.UsedObjects, [](const Instance& r) { return !r; });
}

// With infinity no idle time ends the trim, and the peaks neither limit it nor move on.
void SceneObjectPool::CleanupPools() { CleanupPools(std::numeric_limits<double>::infinity(), false); }

void SceneObjectPool::CleanupPools(double idleBefore, bool keepPeak) {
  for (auto& [id, element] : pools) CleanupPool(element, idleBefore, keepPeak);
}

void SceneObjectPool::OnLowMemory() { CleanupPools(); }

void SceneObjectPool::Start() {
  engine::Ref<SceneObjectPool> self(this);
  lowMemoryConnection = engine::Application::LowMemory().Connect([self] {
    SceneObjectPool* pool = self.Get();
    if (!pool) return;
    const double now = engine::Time::unscaledTime();
    // Skipped signals do not renew the stamp, so a long burst still trims once per window: of
    // signals at 10.0, 10.4 and 11.0, the first and last trim.
    if (pool->lastLowMemorySignal >= 0 && now - pool->lastLowMemorySignal < kLowMemoryWindow) return;
    pool->lastLowMemorySignal = now;
    pool->OnLowMemory();
    // Restarts the timed trim's interval as well.
    pool->lastCleanupTime = engine::Time::time();
  });
}

void SceneObjectPool::Update() {
  // An interval of zero or less turns the timed trim off.
  if (cleanupInterval > 0 && engine::Time::time() - lastCleanupTime >= cleanupInterval) {
    // At time 100 with an interval of 60, instances returned after 40 stay.
    CleanupPools(engine::Time::time() - cleanupInterval, true);
    lastCleanupTime = engine::Time::time();
  }
}

void SceneObjectPool::OnDestroy() {
  if (lowMemoryConnection) engine::Application::LowMemory().Disconnect(lowMemoryConnection);
  lowMemoryConnection = 0;
  // Idle instances sit in both lists, so the ids seen keep each from being released twice.
  // Instances still lent are released too and do not outlive the pool.
  std::unordered_set<int> done;
  auto release = [&done](const Instance& inst) {
    engine::GameObject* go = inst.Get();
    if (!go || !done.insert(go->GetInstanceID()).second) return;
    engine::AssetStore::ReleaseOrDestroy(go);
  };
  for (auto& [id, element] : pools) {
    for (auto& inst : element.AvailableObjects) release(inst);
    for (auto& inst : element.UsedObjects) release(inst);
  }
  pools.clear();
}

}  // namespace Kestrune
