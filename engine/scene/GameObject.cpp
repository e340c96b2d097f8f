#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateImpl(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateImpl(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
  Engine* engine = Engine::Current();
  assert(engine && "game objects need a running engine");
  GameObject* go = engine->Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  // The transform is attached before the object is placed, so it never runs hooks out of order.
  transform->owner_ = go;
  transform->transform_ = transform.get();
  go->transform_ = transform.get();
  engine->Register(transform.get());
  go->components_.push_back(std::move(transform));
  if (parent && parent->IsAlive()) {
    Transform* t = go->transform_;
    t->parent_ = parent;
    parent->children_.push_back(t);
    go->scene_ = parent->gameObject()->scene_;
    t->OnParentChanged(false);
  } else {
    Scene* scene = engine->scenes().GetActiveScene();
    go->scene_ = scene;
    scene->roots_.push_back(go);
  }
  go->UpdateActiveInHierarchy();
  return go;
}

GameObject* GameObject::Find(const std::string& name) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  std::vector<Scene*> scenes = engine->scenes().LoadedScenes();
  scenes.push_back(engine->scenes().PersistentScene());
  for (Scene* scene : scenes) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy_) continue;
        if (go->name() == name) return go;
        for (size_t i = go->ChildObjectCount(); i-- > 0;) stack.push_back(go->ChildObject(i));
      }
    }
  }
  return nullptr;
}

size_t GameObject::ChildObjectCount() const { return transform_->children_.size(); }
GameObject* GameObject::ChildObject(size_t index) const { return transform_->children_[index]->owner_; }
GameObject* GameObject::ParentObject() const {
  return transform_->parent_ ? transform_->parent_->owner_ : nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  if (!component || destroying_) return nullptr;
  Engine* engine = Engine::Current();
  Component* c = component.get();
  c->owner_ = this;
  c->transform_ = transform_;
  engine->Register(c);
  components_.push_back(std::move(component));
  if (activeInHierarchy_) {
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->IsAlive() && activeInHierarchy_) c->RefreshActive(true);
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroying_) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
  GameObject* parent = ParentObject();
  bool should = activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
  if (should == activeInHierarchy_) return;
  if (should) Activate();
  else Deactivate();
}

void GameObject::Erased(ListWalk* walks, size_t index) {
  for (ListWalk* w = walks; w; w = w->outer) {
    if (index < w->next) --w->next;
    if (index < w->end) --w->end;
  }
}

void GameObject::Inserted(ListWalk* walks, size_t index) {
  for (ListWalk* w = walks; w; w = w->outer) {
    if (index < w->next) ++w->next;
    if (index < w->end) ++w->end;
  }
}

// Puts a walk on its list for as long as it runs.
struct GameObject::WalkScope {
  ListWalk walk;
  ListWalk*& head;
  // The list holds the walk only while this scope lives (the destructor takes it off), which g++'s dangling-pointer
  // check cannot see once the constructor is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
  WalkScope(ListWalk*& list, size_t end) : head(list) {
    walk.end = end;
    walk.outer = head;
    head = &walk;
  }
#pragma GCC diagnostic pop
  ~WalkScope() { head = walk.outer; }
  // The next item's index, or false when the walk is over.
  bool Next(size_t& index) {
    if (walk.next >= walk.end) return false;
    index = walk.next++;
    return true;
  }
};

// Awake and OnEnable per component, object by object, parent before children. The lists are walked in place
// (see ListWalk): components and children added by a hook are not walked, removed ones are not reached.
void GameObject::Activate() {
  activeInHierarchy_ = true;
  {
    WalkScope scope(componentWalks_, components_.size());
    for (size_t i = 0; scope.Next(i);) {
      Component* c = components_[i].get();
      if (!c->IsAlive() || !activeInHierarchy_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->IsAlive() && activeInHierarchy_) c->RefreshActive(true);
    }
  }
  if (!activeInHierarchy_) return;  // a hook deactivated us again
  WalkScope scope(childWalks_, transform_->children_.size());
  for (size_t i = 0; scope.Next(i);)
    if (GameObject* kid = transform_->children_[i]->owner_;
        kid->IsAlive() && kid->activeSelf_ && !kid->activeInHierarchy_ && activeInHierarchy_)
      kid->Activate();
}

// OnDisable per component, parent before children; routines of the object's behaviours stop.
void GameObject::Deactivate() {
  activeInHierarchy_ = false;
  Engine* engine = Engine::Current();
  {
    WalkScope scope(componentWalks_, components_.size());
    for (size_t i = 0; scope.Next(i);) {
      Component* c = components_[i].get();
      if (!c->IsAlive()) continue;
      c->RefreshActive(false);
      // Deactivating the object stops its behaviours' routines, even of a behaviour already disabled;
      // disabling only the behaviour does not. (A component destroyed meanwhile keeps its memory until the
      // frame's end.)
      if (auto* b = dynamic_cast<Behaviour*>(c)) engine->routines().StopAll(b);
    }
  }
  WalkScope scope(childWalks_, transform_->children_.size());
  for (size_t i = 0; scope.Next(i);)
    if (GameObject* kid = transform_->children_[i]->owner_; kid->IsAlive() && kid->activeInHierarchy_)
      kid->Deactivate();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (Transform* t : transform_->children_) t->owner_->SetSceneRecursive(scene);
}

void GameObject::DestroyDeferred() {
  if (destroying_ || destroyQueued_) return;
  destroyQueued_ = true;
  Engine::Current()->QueueDestroy(this);
}

void GameObject::DestroyNow() {
  if (destroying_) return;
  Engine* engine = Engine::Current();
  // OnDisable for the whole subtree first, then OnDestroy, parent before children.
  if (activeInHierarchy_) Deactivate();
  std::vector<std::unique_ptr<GameObject>> graveyard;
  DestroyTree(graveyard);
  // Detach from the hierarchy.
  if (Transform* p = transform_->parent_) {
    transform_->UnlinkMade();
    if (auto it = std::find(p->children_.begin(), p->children_.end(), transform_); it != p->children_.end()) {
      Erased(p->owner_->childWalks_, static_cast<size_t>(it - p->children_.begin()));
      p->children_.erase(it);
    }
    transform_->parent_ = nullptr;
    transform_->InvalidateWorld();
    p->Notify(Transform::Change::Children);
  } else if (scene_) {
    std::erase(scene_->roots_, this);
  }
  for (auto& dead : graveyard) engine->Bury(std::move(dead));
}

void GameObject::DestroyTree(std::vector<std::unique_ptr<GameObject>>& graveyard) {
  destroying_ = true;
  Engine* engine = Engine::Current();
  // A destroy from inside a deactivation's own hooks cuts that walk short: what it had not reached yet is
  // disabled here, so no destroyed behaviour stays in the engine's call lists.
  // (For the rest this finds nothing enabled.)
  activeInHierarchy_ = false;
  {
    WalkScope scope(componentWalks_, components_.size());
    for (size_t i = 0; scope.Next(i);)
      if (Component* c = components_[i].get(); c->IsAlive()) c->RefreshActive(false);
  }
  for (auto& c : components_) {
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) engine->routines().StopAll(b);
  }
  // Children may have been added by OnDestroy; take the list as it is now.
  std::vector<Transform*> kids = transform_->children_;
  for (Transform* t : kids) {
    if (!t->owner_->destroying_) t->owner_->DestroyTree(graveyard);
  }
  for (auto& c : components_) {
    engine->Unregister(c.get());
    c->MarkDead();
  }
  engine->Unregister(this);
  MarkDead();
  if (auto owned = engine->Release(this)) graveyard.push_back(std::move(owned));
}

void GameObject::RemoveComponent(Component* component, std::vector<std::unique_ptr<Component>>& graveyard) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& c) { return c.get() == component; });
  if (it == components_.end()) return;
  Erased(componentWalks_, static_cast<size_t>(it - components_.begin()));
  graveyard.push_back(std::move(*it));
  components_.erase(it);
}

}  // namespace engine
