#pragma once

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Kestrune {

// A scene component that exists once for the whole run, reached through T::Instance(). T derives from
// Singleton<T> and declares ENGINE_TYPE(T, Singleton<T>); its short type name is the name of its scene object.
// A destroyed component counts as absent everywhere.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  using Super = engine::Behaviour;
  // The registry sees through the template: a singleton's base type is Behaviour.
  static constexpr const char* StaticTypeName() { return engine::Behaviour::StaticTypeName(); }

  // The registered component; when there is none, the component of the active scene object named after T (the
  // slot stays empty when that object lacks one), or else a new scene object of that name with a new T.
  static T* Instance() {
    if (T* live = instance.Get()) return live;
    if (engine::GameObject* found = engine::GameObject::Find(T::StaticTypeName())) {
      instance = found->GetComponent<T>();
      return instance.Get();
    }
    engine::GameObject* go = engine::GameObject::Create(T::StaticTypeName());
    instance = go->AddComponent<T>();
    return instance.Get();
  }
  // The slot as it is, without lookup or creation.
  static T* GetInstance() { return instance.Get(); }
  // Destroys the registered component (not its scene object) and empties the slot.
  void Destroy() {
    if (T* live = instance.Get()) engine::DestroyImmediate(live);
    instance.Reset();
  }

  // Derived classes may write the slot directly (the game root registers itself when its template is made).
  static inline engine::Ref<T> instance;

 protected:
  // A singleton's object survives scene loads. Derived classes that override Awake call this first.
  void Awake() override {
    if (auto* e = engine::Engine::Current()) e->scenes().DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
  }
};

}  // namespace Kestrune
