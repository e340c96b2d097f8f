#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  assert(current == nullptr && "one engine at a time");
  current = this;
  Log::SetMainThread();
  MainThreadDispatcher::Clear();
  time_.startClock = time_.lastClock = clock_->Now();
  scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
  shuttingDown_ = true;
  routines_.StopEverything();
  scenes_->DestroyAll();
  FreeDead();
  routines_.StopEverything();
  objects_.clear();
  MainThreadDispatcher::Clear();
  current = nullptr;
}

Engine* Engine::Current() { return current; }

int Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemovePhaseHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(Phase phase) {
  size_t n = hooks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;  // a hook may add or remove hooks
    fn();
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Engine::Step() {
  // Time
  double now = clock_->Now();
  double raw = std::max(0.0, now - time_.lastClock);
  time_.lastClock = now;
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(raw);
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
    std::vector<Ref<Behaviour>> starting;
    starting.swap(startQueue_);
    for (auto& ref : starting) {
      Behaviour* b = ref.Get();
      if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
      b->started_ = true;
      b->Start();
    }
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = updateList_[i];
      if (b && b->started_) b->Update();
    }
  }
  inUpdate_ = false;
  RunHooks(Phase::Update);

  routines_.RunFrameWaits();
  RunHooks(Phase::Routines);

  {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = updateList_[i];
      if (b && b->started_) b->LateUpdate();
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

  if (updateHoles_ > 64 && updateHoles_ * 2 > updateList_.size()) {
    std::vector<Behaviour*> compact;
    compact.reserve(updateList_.size() - updateHoles_);
    for (Behaviour* b : updateList_)
      if (b) {
        b->updateSlot_ = static_cast<int>(compact.size());
        compact.push_back(b);
      }
    updateList_.swap(compact);
    updateHoles_ = 0;
  }
}

void Engine::FreeDead() {
  // Freeing may run destructors that destroy more; loop until quiet.
  while (!deadObjects_.empty() || !deadComponents_.empty()) {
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
  if (b->updateSlot_ < 0) {
    b->updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(b);
  }
  if (!b->started_) startQueue_.emplace_back(b);
}

void Engine::DisableBehaviour(Behaviour* b) {
  if (b->updateSlot_ >= 0) {
    updateList_[static_cast<size_t>(b->updateSlot_)] = nullptr;
    b->updateSlot_ = -1;
    ++updateHoles_;
  }
}

void Engine::Bury(std::unique_ptr<GameObject> object) { deadObjects_.push_back(std::move(object)); }
void Engine::Bury(std::unique_ptr<Component> component) { deadComponents_.push_back(std::move(component)); }

void Engine::QueueDestroy(Object* object) { destroyQueue_.emplace_back(object); }

}  // namespace engine
