/*
 * Switches components on and off, destroys them, and gives behaviours their frame routines.
 * Activation changes go through RefreshActive, which compares the wanted state with
 * activeAndEnabled_ and runs hooks only on a difference. Destruction is either queued with the
 * engine or done at once by DestroyNow, which disables through the same path first.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

void Component::RefreshActive(bool objectActive) {
  bool should = objectActive && enabledSelf() && !destroying_;
  if (should == activeAndEnabled_) return;
  // Stored before the hooks run, so a hook that triggers another refresh compares against the new
  // state and does not run twice.
  activeAndEnabled_ = should;
  if (should) {
    OnActivated();
    OnEnable();
  } else {
    OnDeactivated();
    OnDisable();
  }
}

void Component::DestroyDeferred() {
  if (destroying_ || destroyQueued_) return;
  if (dynamic_cast<Transform*>(this)) {
    Log::Warning("A transform cannot be destroyed apart from its game object ({})", owner_ ? owner_->name() : "");
    return;
  }
  destroyQueued_ = true;
  Engine::Current()->QueueDestroy(this);
}

void Component::DestroyNow() {
  if (destroying_) return;
  if (dynamic_cast<Transform*>(this)) {
    Log::Warning("A transform cannot be destroyed apart from its game object ({})", owner_ ? owner_->name() : "");
    return;
  }
  Engine* engine = Engine::Current();
  // Passing false makes the wanted state false whatever the enabled flag says, so OnDisable
  // precedes OnDestroy.
  RefreshActive(false);
  destroying_ = true;
  if (awoken_) OnDestroy();
  if (auto* b = dynamic_cast<Behaviour*>(this)) engine->routines().StopAll(b);
  engine->Unregister(this);
  MarkDead();
  // Ownership moves from the object's list through here to the engine, so erasing the list entry
  // does not delete this component mid-call.
  std::vector<std::unique_ptr<Component>> graveyard;
  owner_->RemoveComponent(this, graveyard);
  for (auto& c : graveyard) engine->Bury(std::move(c));
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake only the flag is stored; the object's activation reads it later through
  // enabledSelf.
  if (owner_ && awoken_) RefreshActive(owner_->activeInHierarchy());
}

void Behaviour::OnActivated() { Engine::Current()->EnableBehaviour(this); }

void Behaviour::OnDeactivated() { Engine::Current()->DisableBehaviour(this); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!IsAlive() || destroying_ || !owner_ || !owner_->activeInHierarchy()) {
    Log::Warning("Routine not started: {} on '{}' is inactive", TypeName(), owner_ ? owner_->name() : "");
    return {};
  }
  return Engine::Current()->routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) { Engine::Current()->routines().Stop(handle); }

void Behaviour::StopAllCoroutines() { Engine::Current()->routines().StopAll(this); }

}  // namespace engine
