#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace engine {

// Shared between an object and every handle to it: the handles outlive the object and read its death here.
struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The stable short type name used by the type registry, templates and the test server.
  virtual const char* TypeName() const { return "Object"; }
  static constexpr const char* StaticTypeName() { return "Object"; }
  // False once the object has been destroyed (a deferred destroy counts from the moment it is carried out).
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  int instanceId_;
  std::string name_;
  std::shared_ptr<LifeToken> life_;
};

// A weak handle that reads as null once its object is destroyed. Every "exists or destroyed" test of the game
// goes through it, never through a raw pointer that could dangle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), life_(object ? object->Life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Get()), life_(ptr_ ? ptr_->Life() : nullptr) {}

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  // True when both name the same object, or both are empty or destroyed.
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

// Null-safe test used where the game asks "is this object there": null pointers and destroyed objects are absent.
inline bool IsAlive(const Object* object) { return object != nullptr && object->IsAlive(); }

// Destroys a game object (with its components and children) or a component at the end of the frame.
void Destroy(Object* object);
// Destroys at once. Safe to call from inside the object's own callbacks: memory is freed after the frame phase.
void DestroyImmediate(Object* object);

}  // namespace engine

// Declares a class's short type name and its base for the type registry. Put it first in the class body.
#define ENGINE_TYPE(Class, Base)                                          \
 public:                                                                  \
  using Super = Base;                                                     \
  static constexpr const char* StaticTypeName() { return #Class; }        \
  const char* TypeName() const override { return #Class; }                \
                                                                          \
 private:
