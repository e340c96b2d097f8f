#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
class Engine;

class GameObject final : public Object {
  ENGINE_TYPE(GameObject, Object)

 public:
  // Creates an active object at the root of the active scene, or under `parent` (local placement zero).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // The same with a transform of type T (a RectTransform for UI objects); T derives from Transform.
  template <class T>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

  // The first object with this exact name that is active in the hierarchy, searching every loaded scene in
  // order (the persistent scene last), each in hierarchy order; null when none.
  static GameObject* Find(const std::string& name);

  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Attaches an already constructed component (the type registry's factories use this).
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i)
      if (auto* t = dynamic_cast<T*>(components_[i].get()); t && t->IsAlive()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i)
      if (auto* t = dynamic_cast<T*>(components_[i].get()); t && t->IsAlive()) out.push_back(t);
    return out;
  }
  // Self first, then children depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same into `out` (cleared first), for callers that keep their list from call to call.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class Scene;
  friend class SceneManager;
  friend void Destroy(Object*);
  friend void DestroyImmediate(Object*);

  explicit GameObject(std::string name);
  static GameObject* CreateImpl(std::string name, Transform* parent, std::unique_ptr<Transform> transform);
  void DestroyDeferred();
  void DestroyNow();
  void DestroyTree(std::vector<std::unique_ptr<GameObject>>& graveyard);
  void UpdateActiveInHierarchy();
  void Activate();
  void Deactivate();
  void SetSceneRecursive(Scene* scene);
  void RemoveComponent(Component* component, std::vector<std::unique_ptr<Component>>& graveyard);

  template <class T, class F>
  void VisitChildren(bool includeInactive, F&& f) const;
  template <class T, class F>
  static bool VisitFrom(const GameObject* go, bool includeInactive, F& f);

  // A walk over this object's components or children in progress (activation): items added meanwhile are not
  // visited, and one removed before the walk's position moves the position back, so nothing is skipped. Walks
  // nest (a hook may activate or deactivate the object again), innermost first.
  struct ListWalk {
    size_t next = 0, end = 0;
    ListWalk* outer = nullptr;
  };
  static void Erased(ListWalk* walks, size_t index);
  static void Inserted(ListWalk* walks, size_t index);
  struct WalkScope;
  friend class Transform;
  // The transform is always the first component and stays it: a look-up for a type that can be no transform
  // starts after it (a failed dynamic_cast walks the whole class tree).
  template <class T>
  static constexpr size_t FirstCandidate() {
    return std::is_base_of_v<T, Transform> || std::is_base_of_v<Transform, T> ? 0 : 1;
  }
  // Non-template access to the hierarchy, so this header does not need Transform complete.
  size_t ChildObjectCount() const;
  GameObject* ChildObject(size_t index) const;
  GameObject* ParentObject() const;

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool destroyQueued_ = false;
  ListWalk* componentWalks_ = nullptr;
  ListWalk* childWalks_ = nullptr;
};


template <class T>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
  return CreateImpl(std::move(name), parent, std::unique_ptr<Transform>(std::make_unique<T>().release()));
}

template <class T, class F>
void GameObject::VisitChildren(bool includeInactive, F&& f) const {
  // Depth first, parent before children, siblings in order; returns early when f returns true. On the call
  // stack, so a look-up allocates nothing of its own.
  VisitFrom<T>(this, includeInactive, f);
}

template <class T, class F>
bool GameObject::VisitFrom(const GameObject* go, bool includeInactive, F& f) {
  if (!includeInactive && !go->activeInHierarchy_) return false;
  for (size_t i = FirstCandidate<T>(); i < go->components_.size(); ++i)
    if (auto* t = dynamic_cast<T*>(go->components_[i].get()); t && t->IsAlive())
      if (f(t)) return true;
  for (size_t i = 0, n = go->ChildObjectCount(); i < n; ++i)
    if (VisitFrom<T>(go->ChildObject(i), includeInactive, f)) return true;
  return false;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitChildren<T>(includeInactive, [&](T* t) {
    found = t;
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  GetComponentsInChildren(out, includeInactive);
  return out;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  VisitChildren<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return false;
  });
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* go = this; go; go = go->ParentObject()) {
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const GameObject* go = this; go; go = go->ParentObject()) {
    if (!includeInactive && !go->activeInHierarchy_) continue;
    for (T* c : go->GetComponents<T>()) out.push_back(c);
  }
  return out;
}

}  // namespace engine

#include "engine/scene/Transform.h"
