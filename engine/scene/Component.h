#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

// Something attached to a game object. The life-cycle hooks run in the engine's order:
//   Awake      once, when the object is first active in the hierarchy (or at AddComponent on an active one)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the first Update (in the update phase of the frame it was enabled, or the next
//              one when it was enabled during that phase)
//   Update, LateUpdate   every frame while active and enabled (Behaviour only)
//   OnDisable  each time it stops being active and enabled, and before OnDestroy
//   OnDestroy  once, when destroyed, if Awake ran
class Component : public Object {
  ENGINE_TYPE(Component, Object)

 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  // Kept beside the owner: the world's walks read it for thousands of objects a frame, and through the owner it
  // was one more load from memory each time.
  Transform* transform() const { return transform_; }
  // Own enabled flag; plain components are always enabled.
  virtual bool enabledSelf() const { return true; }
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }

  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Engine;
  friend void Destroy(Object*);
  friend void DestroyImmediate(Object*);

  void DestroyDeferred();
  void DestroyNow();
  // Called by GameObject when activation or enabled state may have changed.
  void RefreshActive(bool objectActive);
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}

  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's, which it keeps for life
  bool awoken_ = false;
  bool started_ = false;
  bool activeAndEnabled_ = false;
  bool destroying_ = false;
  bool destroyQueued_ = false;
};

// A component with its own enabled flag, per-frame updates and frame routines.
class Behaviour : public Component {
  ENGINE_TYPE(Behaviour, Component)

 public:
  ~Behaviour() override;
  bool enabled() const { return enabled_; }
  bool enabledSelf() const override { return enabled_; }
  void SetEnabled(bool enabled);

  // Runs the routine at once up to its first wait. Routines stop when the behaviour is destroyed or its object
  // deactivated (not when the behaviour is merely disabled). Starting one on an inactive object logs a warning
  // and returns an empty handle.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

 protected:
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Which of Update and LateUpdate the engine calls every frame, read when the behaviour is enabled. A
  // behaviour that overrides neither says kNoFrameCalls (most UI parts), so idle objects cost nothing per
  // frame; a class deriving from one of those and overriding Update says so again.
  enum FrameCall : uint8_t { kNoFrameCalls = 0, kCallUpdate = 1, kCallLateUpdate = 2 };
  virtual uint8_t FrameCalls() const { return kCallUpdate | kCallLateUpdate; }

 private:
  friend class Engine;
  void OnActivated() override;
  void OnDeactivated() override;

  bool enabled_ = true;
  int updateSlot_ = -1;  // index in the engine's update list while active and enabled
  int lateUpdateSlot_ = -1;
};

}  // namespace engine

#include "engine/scene/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
  return owner_ ? owner_->template GetComponent<T>() : nullptr;
}
