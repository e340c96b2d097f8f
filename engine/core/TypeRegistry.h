#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class FieldValue;
class FieldContext;

// The one place that knows types by name, since C++ has no reflection: component factories for templates,
// data-asset factories, and named parameterless methods for animation events, messages and the test server.
class TypeRegistry {
 public:
  using ComponentFactory = std::function<std::unique_ptr<Component>()>;
  using ObjectFactory = std::function<std::unique_ptr<Object>()>;
  using Method = std::function<void(Object*)>;
  // Reads one named field from a template or data file into `target`; with a null target it only checks the
  // value. Built by engine/assets/Fields.h (FieldList); false when the value does not fit (the reason goes to
  // the context).
  using FieldReader = std::function<bool(Object* target, const FieldValue& value, FieldContext& context)>;
  // The objects of a tree being copied, original to copy: references into the tree are moved to the copy.
  using CloneMap = std::unordered_map<const Object*, Object*>;
  // Copies one declared field from `source` to `target` (of the same type), for copies of live objects.
  using FieldCopier = std::function<void(Object* target, const Object* source, const CloneMap& clones)>;

  // Who may call a named method besides the engine's own animation events and messages.
  enum class MethodCallers { Engine, EngineAndDriver };
  struct MethodEntry {
    Method call;
    // A test driver may call it by name (the test server's method call); only methods meant for that.
    bool driverCallable = false;
  };

  struct TypeInfo {
    std::string name;
    std::string baseName;
    ComponentFactory componentFactory;
    ObjectFactory objectFactory;
    std::unordered_map<std::string, MethodEntry> methods;
    std::unordered_map<std::string, FieldReader> fields;
    Method afterFields;  // runs once all fields of a file are set, before Awake
    std::unordered_map<std::string, FieldCopier> copiers;
  };

  template <class T>
  static void RegisterComponent() {
    TypeInfo& info = Ensure(T::StaticTypeName(), T::Super::StaticTypeName());
    info.componentFactory = [] { return std::unique_ptr<Component>(new T()); };
  }
  // A type known by name with no factory (abstract bases, or types made only in code).
  template <class T>
  static void RegisterType() {
    Ensure(T::StaticTypeName(), T::Super::StaticTypeName());
  }
  template <class T>
  static void RegisterDataAsset() {
    TypeInfo& info = Ensure(T::StaticTypeName(), T::Super::StaticTypeName());
    info.objectFactory = [] { return std::unique_ptr<Object>(new T()); };
  }
  template <class T>
  static void RegisterMethod(const std::string& method, void (T::*fn)(),
                             MethodCallers callers = MethodCallers::Engine) {
    TypeInfo& info = Ensure(T::StaticTypeName(), T::Super::StaticTypeName());
    info.methods[method] = {[fn](Object* o) { (static_cast<T*>(o)->*fn)(); },
                            callers == MethodCallers::EngineAndDriver};
  }

  template <class T>
  static void RegisterField(const std::string& field, FieldReader reader) {
    Ensure(T::StaticTypeName(), T::Super::StaticTypeName()).fields[field] = std::move(reader);
  }
  template <class T>
  static void RegisterFieldCopier(const std::string& field, FieldCopier copier) {
    Ensure(T::StaticTypeName(), T::Super::StaticTypeName()).copiers[field] = std::move(copier);
  }
  template <class T>
  static void RegisterAfterFields(Method method) {
    Ensure(T::StaticTypeName(), T::Super::StaticTypeName()).afterFields = std::move(method);
  }
  // The reader of a field declared by the type or by its nearest registered base; null when there is none.
  static const FieldReader* FindField(const std::string& typeName, const std::string& field);
  // The after-fields steps of the object's type and its bases, base first.
  static void RunAfterFields(Object* object);
  // Copies every declared field of the source's type and its bases that can be copied (members, and setters
  // declared with a getter) onto `target`, an object of the same type.
  static void CopyFields(Object* target, const Object* source, const CloneMap& clones);

  static const TypeInfo* Find(const std::string& name);
  static bool IsComponentType(const std::string& name);
  // Creates a component by its short type name and attaches it; null (and an error in the log) when unknown.
  static Component* AddComponent(GameObject* object, const std::string& typeName);
  static std::unique_ptr<Object> CreateObject(const std::string& typeName);

  // Calls a registered method of the object's type or one of its registered bases. False when none is found.
  static bool Invoke(Object* object, const std::string& method);
  static bool HasMethod(const Object* object, const std::string& method);
  // The same for a test driver: only a method registered as driver-callable (the one the object's type or its
  // nearest base registers under that name) is called. False, with nothing called, otherwise.
  static bool InvokeFromDriver(Object* object, const std::string& method);
  static bool IsDriverCallable(const Object* object, const std::string& method);
  // Calls the method on every live component of the object that has it; the number of calls.
  static int SendMessage(GameObject* object, const std::string& method);
  // True when `typeName` is `baseName` or derives from it by the registered bases.
  static bool IsA(const std::string& typeName, const std::string& baseName);
  static std::vector<std::string> TypeNames();

 private:
  static TypeInfo& Ensure(const std::string& name, const std::string& baseName);
  static const MethodEntry* FindMethod(const std::string& typeName, const std::string& method);
};

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Registers at start-up; use once at namespace scope in the type's .cpp. The libraries are linked whole, so
// these registrations are never dropped by the linker.
#define ENGINE_REGISTER_COMPONENT(Class)                                                        \
  [[maybe_unused]] static const bool ENGINE_CONCAT(kRegistered_, __LINE__) = [] {                               \
    ::engine::TypeRegistry::RegisterComponent<Class>();                                         \
    return true;                                                                                \
  }()
#define ENGINE_REGISTER_DATA_ASSET(Class)                                                       \
  [[maybe_unused]] static const bool ENGINE_CONCAT(kRegistered_, __LINE__) = [] {                               \
    ::engine::TypeRegistry::RegisterDataAsset<Class>();                                         \
    return true;                                                                                \
  }()
