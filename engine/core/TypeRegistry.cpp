/*
 * Keeps a table from type name to factories, methods, fields and copiers, and answers lookups by
 * name. Registration fills entries through Ensure, and each entry names its base, so searches
 * climb from the object's own type towards the root. Calls by name and messages resolve the method
 * this way and then run the stored function on the object.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/base/KeptPerDepth.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// A function-local static is built on first use. Registrations run while other source files
// initialise their globals, in an order that is not fixed between files, so a plain global might
// not exist yet.
std::unordered_map<std::string, TypeRegistry::TypeInfo>& Types() {
  static std::unordered_map<std::string, TypeRegistry::TypeInfo> types;
  return types;
}
}  // namespace

// Finds or creates the entry, so components, methods and fields of a type may be registered in any
// order and add to the same record. The returned reference survives later insertions, since
// unordered_map does not move its elements.
TypeRegistry::TypeInfo& TypeRegistry::Ensure(const std::string& name, const std::string& baseName) {
  auto& info = Types()[name];
  info.name = name;
  // A type named as its own base would make every climb circle on the same entry.
  if (baseName != name) info.baseName = baseName;
  return info;
}

const TypeRegistry::TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : &it->second;
}

bool TypeRegistry::IsComponentType(const std::string& name) {
  const TypeInfo* info = Find(name);
  return info && info->componentFactory;
}

Component* TypeRegistry::AddComponent(GameObject* object, const std::string& typeName) {
  const TypeInfo* info = Find(typeName);
  // A type registered without a component factory, such as an abstract base, counts as unknown
  // here too.
  if (!info || !info->componentFactory) {
    Log::Error("Unknown component type '{}'", typeName);
    return nullptr;
  }
  if (!IsAlive(object)) return nullptr;
  return object->Attach(info->componentFactory());
}

std::unique_ptr<Object> TypeRegistry::CreateObject(const std::string& typeName) {
  const TypeInfo* info = Find(typeName);
  // Only data-asset registration sets this factory, so a component type's name gives null.
  if (!info || !info->objectFactory) return nullptr;
  return info->objectFactory();
}

const TypeRegistry::MethodEntry* TypeRegistry::FindMethod(const std::string& typeName, const std::string& method) {
  // Up through the bases by their entries, without copying their names.
  const TypeInfo* info = typeName.empty() ? nullptr : Find(typeName);
  // The bound ends the climb even if the registered base names form a loop. An unregistered base
  // ends it earlier, because Find returns null.
  for (int guard = 0; guard < 64 && info; ++guard) {
    auto it = info->methods.find(method);
    if (it != info->methods.end()) return &it->second;
    info = info->baseName.empty() ? nullptr : Find(info->baseName);
  }
  return nullptr;
}

const TypeRegistry::FieldReader* TypeRegistry::FindField(const std::string& typeName, const std::string& field) {
  std::string at = typeName;
  for (int guard = 0; guard < 64 && !at.empty(); ++guard) {
    const TypeInfo* info = Find(at);
    if (!info) return nullptr;
    auto it = info->fields.find(field);
    if (it != info->fields.end()) return &it->second;
    at = info->baseName;
  }
  return nullptr;
}

void TypeRegistry::RunAfterFields(Object* object) {
  if (!IsAlive(object)) return;
  std::vector<const Method*> chain;
  std::string at = object->TypeName();
  for (int guard = 0; guard < 64 && !at.empty(); ++guard) {
    const TypeInfo* info = Find(at);
    if (!info) break;
    // Collected from the derived type upwards and run in reverse below, so a derived step can rely
    // on what its bases have set up.
    if (info->afterFields) chain.push_back(&info->afterFields);
    at = info->baseName;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (**it)(object);
}

void TypeRegistry::CopyFields(Object* target, const Object* source, const CloneMap& clones) {
  if (!IsAlive(target) || !IsAlive(source)) return;
  std::string at = source->TypeName();
  for (int guard = 0; guard < 64 && !at.empty(); ++guard) {
    const TypeInfo* info = Find(at);
    if (!info) break;
    for (const auto& [name, copy] : info->copiers) copy(target, source, clones);
    at = info->baseName;
  }
}

bool TypeRegistry::Invoke(Object* object, const std::string& method) {
  if (!IsAlive(object)) return false;
  const MethodEntry* m = FindMethod(object->TypeName(), method);
  if (!m) return false;
  m->call(object);
  return true;
}

bool TypeRegistry::InvokeFromDriver(Object* object, const std::string& method) {
  if (!IsDriverCallable(object, method)) return false;
  // The lookup cannot return null here, because IsDriverCallable has just found the same entry.
  FindMethod(object->TypeName(), method)->call(object);
  return true;
}

bool TypeRegistry::IsDriverCallable(const Object* object, const std::string& method) {
  if (!IsAlive(object)) return false;
  const MethodEntry* m = FindMethod(object->TypeName(), method);
  return m && m->driverCallable;
}

bool TypeRegistry::HasMethod(const Object* object, const std::string& method) {
  return IsAlive(object) && FindMethod(object->TypeName(), method) != nullptr;
}

int TypeRegistry::SendMessage(GameObject* object, const std::string& method) {
  if (!IsAlive(object)) return 0;
  // Every animation event key sends one: the component list and the type name go into storage kept between
  // messages, a list per nesting depth (a receiver may send a message itself).
  static KeptPerDepth<std::vector<Ref<Component>>> lists;
  static std::string typeName;
  const auto lease = lists.Take();
  std::vector<Ref<Component>>& components = *lease;
  // Weak handles are collected before any call, since a called method may add or destroy
  // components. Those destroyed meanwhile read as null and are skipped, and those added meanwhile
  // do not get this message.
  for (auto& c : object->components()) components.emplace_back(c.get());
  int calls = 0;
  for (auto& ref : components) {
    Component* c = ref.Get();
    if (!c) continue;
    // The type's name into the kept string: a new one would allocate for every longer name.
    typeName.assign(c->TypeName());
    // The shared string is finished with before the call below, so a nested message may overwrite
    // it. The next turn of the loop assigns it afresh.
    const MethodEntry* m = FindMethod(typeName, method);
    if (!m) continue;
    m->call(c);
    ++calls;
  }
  return calls;
}

bool TypeRegistry::IsA(const std::string& typeName, const std::string& baseName) {
  std::string at = typeName;
  for (int guard = 0; guard < 64 && !at.empty(); ++guard) {
    // Compared before the lookup, so a name matches itself, and a base matches by name, even when
    // it has no entry.
    if (at == baseName) return true;
    const TypeInfo* info = Find(at);
    if (!info) return false;
    at = info->baseName;
  }
  return false;
}

std::vector<std::string> TypeRegistry::TypeNames() {
  std::vector<std::string> names;
  for (auto& [name, info] : Types()) names.push_back(name);
  // The map's iteration order is unspecified, and sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
