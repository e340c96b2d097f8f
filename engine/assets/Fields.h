#pragma once

// Reading named fields from template, scene and data files into C++ objects. A type declares its fields with
// ENGINE_FIELDS in its body (engine/assets/FieldsDecl.h) and lists them in its .cpp with ENGINE_DEFINE_FIELDS;
// this header is for those .cpp files.
//
// How a field is written in a file, by the C++ type of the member:
//   bool, integers, floats, std::string    JSON true / 12 / 0.5 / "text"
//   enumerations                           a number, or a name declared with ENGINE_ENUM_NAMES
//   Vector2, Vector3, Vector2Int, ...      [x, y] or [x, y, z], or {"x": .., "y": ..}; a missing z is 0
//   Color                                  "#RRGGBB" or "#RRGGBBAA", or [r, g, b] / [r, g, b, a] in 0..1
//   Quaternion                             Euler angles in degrees, [x, y, z]
//   Rect, RectOffset                       [x, y, width, height], [left, right, top, bottom] (or maps)
//   std::vector<T>                         a list of T
//   a struct with ENGINE_FIELDS            a map of its fields; missing ones keep their defaults
//   Ref<GameObject>, Ref<SomeComponent>    {"$ref": "Child/Grandchild"}, a path of names from the root of the
//                                          template ("" is the root itself); the component is the first of the
//                                          field's type on that object, or {"$ref": .., "$component": "Type"}
//   Ref<SomeAsset> (not a scene type)      {"$asset": "Key"}, or {"$asset": "Atlas", "$name": "Part"} for a part
//                                          of an asset (DataAsset::FindSubAsset); loaded with the file
//   std::shared_ptr<SomeAsset>             as Ref<SomeAsset>, held shared (AssetStore::Share): the asset stays
//                                          loaded while the pointer lives; a part comes from
//                                          DataAsset::ShareSubAsset (an atlas hands out its own sprite)
//   AssetReference                         "Key": checked to exist, loaded later by whoever uses it
//   DataFile                               "Art/Icons.png": a path inside the data folder (not checked to exist)
//   AnimationCurve                         a list of keys, each [time, value] or [time, value, inTangent,
//                                          outTangent] or a map of those names (missing tangents are 0)
//   AuthoredEvent                          a list of listeners {"target": {"$ref": "Path"}, "method": "Name"}:
//                                          the first component there whose type registers the method (or
//                                          "$component" in the reference); an unknown method is dropped with a
//                                          warning (engine/assets/AuthoredEvent.h)
//   null                                   an empty reference (or the type's default)
// Other types get a reader by specialising engine::FieldTraits<T> with
//   static bool Read(const FieldValue& value, T& out, FieldContext& context).

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/assets/FieldValue.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Rect.h"

namespace engine {

// Where a file's fields are being read, for readers: what references resolve to and where errors go. With
// checking() the file is being validated as it loads: readers parse everything and write nothing.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  bool checking() const { return checking_; }

  // Records a problem with the value being read, prefixed with the field path ("items[2].color").
  void Error(const std::string& message);
  const std::vector<std::string>& errors() const { return errors_; }
  std::string FieldPath() const;
  void PushField(std::string name) { fieldPath_.push_back(std::move(name)); }
  void PopField() { fieldPath_.pop_back(); }

  // The object at a path of names from the template's root while it is being built; null when none.
  virtual GameObject* FindObject(const std::string& path) = 0;
  // While checking: whether the path names an object of the template carrying a component of `typeName`
  // ("GameObject" for the object itself); `why` says what is wrong.
  virtual bool CheckObject(const std::string& path, const std::string& typeName, std::string& why) = 0;
  // The asset `key` (loaded with the file), or its part `subName` when that is not empty; null and `why`.
  virtual Object* FindAsset(const std::string& key, const std::string& subName, std::string& why) = 0;
  // Whether `key` names an asset that can be loaded later.
  virtual bool AssetExists(const std::string& key, std::string& why) = 0;

 protected:
  bool checking_ = false;

 private:
  std::vector<std::string> fieldPath_;
  std::vector<std::string> errors_;
};

template <class T>
void DeclareFieldsOf();

// Customisation point for field types the engine does not know (see the top of this file). A traits type may
// also give `static T Clone(const T&, const TypeRegistry::CloneMap&)` for values that refer into the object tree.
template <class T>
struct FieldTraits {};

class AuthoredEvent;

template <>
struct FieldTraits<AnimationCurve> {
  static bool Read(const FieldValue& value, AnimationCurve& out, FieldContext& context);
};

// Defined in engine/assets/AuthoredEvent.cpp; a field of this type includes engine/assets/AuthoredEvent.h.
template <>
struct FieldTraits<AuthoredEvent> {
  static bool Read(const FieldValue& value, AuthoredEvent& out, FieldContext& context);
  static AuthoredEvent Clone(const AuthoredEvent& value, const TypeRegistry::CloneMap& clones);
};

namespace detail {

template <class T>
constexpr bool kAlwaysFalse = false;

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class S>
concept HasDeclaredFields = requires(FieldList<S>& f) { S::DeclareFields(f); };

template <class E>
concept HasEnumNames = requires(E e) { EngineEnumNames(e); };

template <class T>
concept HasCustomClone = requires(const T& v, const TypeRegistry::CloneMap& m) {
  { FieldTraits<T>::Clone(v, m) } -> std::convertible_to<T>;
};

template <class T>
concept HasCustomReader = requires(const FieldValue& v, T& out, FieldContext& c) {
  { FieldTraits<T>::Read(v, out, c) } -> std::convertible_to<bool>;
};

bool Expected(FieldContext& c, const char* what, const FieldValue& v);
bool ReadNumber(const FieldValue& v, double& out, FieldContext& c);
bool ReadInteger(const FieldValue& v, int64_t& out, FieldContext& c);
bool ReadFloats(const FieldValue& v, float* out, int minCount, int maxCount, const char* const* names, FieldContext& c);
bool ReadColor(const FieldValue& v, Color& out, FieldContext& c);
// Parses {"$ref": path, "$component": type}; false (and an error) when it is something else.
bool ReadRefSpec(const FieldValue& v, std::string& path, std::string& component, FieldContext& c);
bool ReadAssetSpec(const FieldValue& v, std::string& key, std::string& sub, FieldContext& c);
bool IsComponentOf(const Component* c, const std::string& typeName);
// The shared form of an asset or of its part (see AssetStore::Share and DataAsset::ShareSubAsset).
std::shared_ptr<Object> ShareAsset(Object* asset, const std::string& key, const std::string& sub, FieldContext& c);
bool ReadDataFile(const FieldValue& v, DataFile& out, FieldContext& c);

template <class S>
struct StructFieldTable {
  using Reader = std::function<bool(S*, const FieldValue&, FieldContext&)>;
  using Copier = std::function<void(S&, const S&, const TypeRegistry::CloneMap&)>;
  std::unordered_map<std::string, Reader> fields;
  std::vector<Copier> copiers;
  std::function<void(S&)> after;
  static const StructFieldTable& Get();
};

// A field's value for a copy of a live object tree: references to objects of the tree go to their copies,
// everything else is copied as it is.
template <class V>
V CloneValue(const V& value, const TypeRegistry::CloneMap& clones) {
  if constexpr (HasCustomClone<V>) {
    return FieldTraits<V>::Clone(value, clones);
  } else if constexpr (IsRef<V>::value) {
    using Target = typename IsRef<V>::Target;
    if (Target* original = value.Get())
      if (auto it = clones.find(original); it != clones.end()) return V(dynamic_cast<Target*>(it->second));
    return value;
  } else if constexpr (IsStdVector<V>::value) {
    V out;
    out.reserve(value.size());
    for (const auto& item : value) out.push_back(CloneValue<typename V::value_type>(item, clones));
    return out;
  } else if constexpr (HasDeclaredFields<V>) {
    V out = value;
    for (const auto& copy : StructFieldTable<V>::Get().copiers) copy(out, value, clones);
    return out;
  } else {
    return value;
  }
}

template <class V>
bool ReadValue(const FieldValue& v, V& out, FieldContext& c);

template <class S>
bool ReadStruct(const FieldValue& v, S& out, FieldContext& c) {
  const FieldValue::Map* map = v.AsMap();
  if (!map) return Expected(c, "a map of fields", v);
  const auto& table = StructFieldTable<S>::Get();
  bool ok = true;
  for (const auto& [name, value] : *map) {
    auto it = table.fields.find(name);
    if (it == table.fields.end()) {
      c.Error("unknown field \"" + name + "\"");
      ok = false;
      continue;
    }
    c.PushField(name);
    ok = it->second(c.checking() ? nullptr : &out, value, c) && ok;
    c.PopField();
  }
  if (ok && table.after && !c.checking()) table.after(out);
  return ok;
}

template <class T>
bool ReadObjectRef(const FieldValue& v, Ref<T>& out, FieldContext& c) {
  out = nullptr;
  if (v.isNull()) return true;
  std::string path, component;
  if (!ReadRefSpec(v, path, component, c)) return false;
  std::string type = T::StaticTypeName();
  if (!component.empty()) {
    if (!TypeRegistry::IsA(component, type)) {
      c.Error("\"" + component + "\" is not a " + type);
      return false;
    }
    type = component;
  }
  if (c.checking()) {
    std::string why;
    if (!c.CheckObject(path, type, why)) {
      c.Error(why);
      return false;
    }
    return true;
  }
  size_t reported = c.errors().size();
  GameObject* go = c.FindObject(path);
  if (!go) {
    if (c.errors().size() == reported) c.Error("no object at \"" + path + "\"");
    return false;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    out = go;
  } else {
    for (const auto& comp : go->components())
      if (auto* t = dynamic_cast<T*>(comp.get()); t && t->IsAlive() && (component.empty() || IsComponentOf(comp.get(), component))) {
        out = t;
        break;
      }
    if (!out) {
      c.Error("\"" + path + "\" has no " + type);
      return false;
    }
  }
  return true;
}

template <class T>
bool ReadAssetRef(const FieldValue& v, Ref<T>& out, FieldContext& c) {
  out = nullptr;
  if (v.isNull()) return true;
  std::string key, sub;
  if (!ReadAssetSpec(v, key, sub, c)) return false;
  std::string why;
  Object* asset = c.FindAsset(key, sub, why);
  if (!asset) {
    c.Error(why);
    return false;
  }
  T* typed = dynamic_cast<T*>(asset);
  if (!typed) {
    c.Error("asset \"" + key + (sub.empty() ? "" : "/" + sub) + "\" is a " + asset->TypeName() + ", not a " +
            T::StaticTypeName());
    return false;
  }
  out = typed;
  return true;
}

// A shared asset: resolved and type-checked as Ref<T> is; while checking nothing is shared.
template <class T>
bool ReadSharedAsset(const FieldValue& v, std::shared_ptr<T>& out, FieldContext& c) {
  using Plain = std::remove_const_t<T>;
  out = nullptr;
  if (v.isNull()) return true;
  std::string key, sub;
  if (!ReadAssetSpec(v, key, sub, c)) return false;
  std::string why;
  Object* asset = c.FindAsset(key, sub, why);
  if (!asset) {
    c.Error(why);
    return false;
  }
  auto* typed = dynamic_cast<Plain*>(asset);
  if (!typed) {
    c.Error("asset \"" + key + (sub.empty() ? "" : "/" + sub) + "\" is a " + asset->TypeName() + ", not a " +
            Plain::StaticTypeName());
    return false;
  }
  if (c.checking()) return true;
  std::shared_ptr<Object> shared = ShareAsset(asset, key, sub, c);
  if (!shared) return false;
  out = std::shared_ptr<T>(std::move(shared), typed);
  return true;
}

template <class V>
bool ReadValue(const FieldValue& v, V& out, FieldContext& c) {
  if constexpr (HasCustomReader<V>) {
    return FieldTraits<V>::Read(v, out, c);
  } else if constexpr (std::is_same_v<V, bool>) {
    if (const bool* b = v.AsBool()) {
      out = *b;
      return true;
    }
    return Expected(c, "true or false", v);
  } else if constexpr (std::is_integral_v<V>) {
    int64_t i = 0;
    if (!ReadInteger(v, i, c)) return false;
    if constexpr (std::is_unsigned_v<V>) {
      if (i < 0 || static_cast<uint64_t>(i) > std::numeric_limits<V>::max()) {
        c.Error("integer out of range");
        return false;
      }
    } else {
      if (i < static_cast<int64_t>(std::numeric_limits<V>::min()) || i > static_cast<int64_t>(std::numeric_limits<V>::max())) {
        c.Error("integer out of range");
        return false;
      }
    }
    out = static_cast<V>(i);
    return true;
  } else if constexpr (std::is_floating_point_v<V>) {
    double d = 0;
    if (!ReadNumber(v, d, c)) return false;
    out = static_cast<V>(d);
    return true;
  } else if constexpr (std::is_enum_v<V>) {
    if (const std::string* s = v.AsString()) {
      if constexpr (HasEnumNames<V>) {
        std::string known;
        for (const auto& n : EngineEnumNames(V{})) {
          if (*s == n.name) {
            out = n.value;
            return true;
          }
          known += known.empty() ? "" : ", ";
          known += n.name;
        }
        c.Error("unknown value \"" + *s + "\" (one of: " + known + ")");
        return false;
      } else {
        c.Error("this enumeration is written as a number");
        return false;
      }
    }
    int64_t i = 0;
    if (!ReadInteger(v, i, c)) return false;
    out = static_cast<V>(i);
    return true;
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (const std::string* s = v.AsString()) {
      out = *s;
      return true;
    }
    return Expected(c, "a string", v);
  } else if constexpr (std::is_same_v<V, AssetReference>) {
    if (v.isNull()) {
      out = AssetReference();
      return true;
    }
    const std::string* s = v.AsString();
    if (!s) return Expected(c, "an asset key", v);
    std::string why;
    if (!s->empty() && c.checking() && !c.AssetExists(*s, why)) {
      c.Error(why);
      return false;
    }
    out = AssetReference(*s);
    return true;
  } else if constexpr (std::is_same_v<V, DataFile>) {
    return ReadDataFile(v, out, c);
  } else if constexpr (std::is_same_v<V, Vector2>) {
    static const char* const names[] = {"x", "y"};
    float f[2] = {0, 0};
    if (!ReadFloats(v, f, 2, 2, names, c)) return false;
    out = {f[0], f[1]};
    return true;
  } else if constexpr (std::is_same_v<V, Vector3>) {
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, f, 2, 3, names, c)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  } else if constexpr (std::is_same_v<V, Vector2Int> || std::is_same_v<V, Vector3Int>) {
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {0, 0, 0};
    constexpr int n = std::is_same_v<V, Vector2Int> ? 2 : 3;
    if (!ReadFloats(v, f, 2, n, names, c)) return false;
    for (int i = 0; i < n; ++i)
      if (f[i] != std::floor(f[i])) {
        c.Error("expected whole numbers");
        return false;
      }
    if constexpr (n == 2) out = {static_cast<int>(f[0]), static_cast<int>(f[1])};
    else out = {static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2])};
    return true;
  } else if constexpr (std::is_same_v<V, Rect>) {
    static const char* const names[] = {"x", "y", "width", "height"};
    float f[4] = {0, 0, 0, 0};
    if (!ReadFloats(v, f, 4, 4, names, c)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  } else if constexpr (std::is_same_v<V, RectOffset>) {
    static const char* const names[] = {"left", "right", "top", "bottom"};
    float f[4] = {0, 0, 0, 0};
    if (!ReadFloats(v, f, 4, 4, names, c)) return false;
    out = {static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]), static_cast<int>(f[3])};
    return true;
  } else if constexpr (std::is_same_v<V, Color>) {
    return ReadColor(v, out, c);
  } else if constexpr (std::is_same_v<V, Quaternion>) {
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, f, 3, 3, names, c)) return false;
    out = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  } else if constexpr (IsStdVector<V>::value) {
    const FieldValue::List* list = v.AsList();
    if (!list) return Expected(c, "a list", v);
    V result;
    result.reserve(list->size());
    bool ok = true;
    for (size_t i = 0; i < list->size(); ++i) {
      typename V::value_type item{};
      std::string index(1, '[');  // built by appending: g++ 12 warns wrongly on "[" + std::string at -O2
      index += std::to_string(i);
      index += ']';
      c.PushField(std::move(index));
      ok = ReadValue((*list)[i], item, c) && ok;
      c.PopField();
      result.push_back(std::move(item));
    }
    if (ok) out = std::move(result);
    return ok;
  } else if constexpr (IsRef<V>::value) {
    using T = typename IsRef<V>::Target;
    if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) return ReadObjectRef(v, out, c);
    else if constexpr (std::is_base_of_v<Object, T>) return ReadAssetRef(v, out, c);
    else static_assert(kAlwaysFalse<V>, "Ref fields name game objects, components or assets");
  } else if constexpr (IsSharedPtr<V>::value) {
    using T = typename IsSharedPtr<V>::Target;
    static_assert(std::is_base_of_v<Object, T> && !std::is_base_of_v<Component, T> &&
                      !std::is_same_v<std::remove_const_t<T>, GameObject>,
                  "shared_ptr fields name assets");
    return ReadSharedAsset(v, out, c);
  } else if constexpr (HasDeclaredFields<V>) {
    return ReadStruct(v, out, c);
  } else {
    static_assert(kAlwaysFalse<V>, "no field reader for this type: give it ENGINE_FIELDS or specialise engine::FieldTraits");
    return false;
  }
}

}  // namespace detail

// The field list of T, handed to T::DeclareFields. Add takes a data member or a setter (called with the value
// read); AfterLoad names a method run once every field of a file is set (before Awake for components).
template <class T>
class FieldList {
 public:
  template <class M>
    requires(!std::is_function_v<M>)
  FieldList& Add(const std::string& name, M T::*member) {
    Register(name, [member](T* target, const FieldValue& v, FieldContext& c) {
      M value{};
      if (!detail::ReadValue(v, value, c)) return false;
      if (target) target->*member = std::move(value);
      return true;
    });
    if constexpr (std::is_copy_assignable_v<M>)
      RegisterCopier(name, [member](T& target, const T& source, const TypeRegistry::CloneMap& clones) {
        target.*member = detail::CloneValue(source.*member, clones);
      });
    return *this;
  }
  // A field written through a setter. Copies of live objects (engine::Instantiate) leave it at its default.
  template <class V>
  FieldList& Add(const std::string& name, void (T::*setter)(V)) {
    Register(name, [setter](T* target, const FieldValue& v, FieldContext& c) {
      std::decay_t<V> value{};
      if (!detail::ReadValue(v, value, c)) return false;
      if (target) (target->*setter)(std::move(value));
      return true;
    });
    return *this;
  }
  // A field written through a setter and read back through a getter, which copies of live objects use.
  template <class V, class G>
  FieldList& Add(const std::string& name, void (T::*setter)(V), G (T::*getter)() const) {
    Add(name, setter);
    RegisterCopier(name, [setter, getter](T& target, const T& source, const TypeRegistry::CloneMap& clones) {
      (target.*setter)(detail::CloneValue(std::decay_t<V>((source.*getter)()), clones));
    });
    return *this;
  }
  FieldList& AfterLoad(void (T::*method)()) {
    if constexpr (std::is_base_of_v<Object, T>) {
      TypeRegistry::RegisterAfterFields<T>([method](Object* o) { (static_cast<T*>(o)->*method)(); });
    } else {
      table_->after = [method](T& s) { (s.*method)(); };
    }
    return *this;
  }

 private:
  template <class>
  friend struct detail::StructFieldTable;
  template <class U>
  friend void DeclareFieldsOf();
  FieldList() = default;
  explicit FieldList(detail::StructFieldTable<T>* table) : table_(table) {}

  void Register(const std::string& name, std::function<bool(T*, const FieldValue&, FieldContext&)> reader) {
    if constexpr (std::is_base_of_v<Object, T>) {
      TypeRegistry::RegisterField<T>(name, [r = std::move(reader)](Object* o, const FieldValue& v, FieldContext& c) {
        return r(o ? static_cast<T*>(o) : nullptr, v, c);
      });
    } else {
      table_->fields[name] = std::move(reader);
    }
  }

  void RegisterCopier(const std::string& name,
                      std::function<void(T&, const T&, const TypeRegistry::CloneMap&)> copier) {
    if constexpr (std::is_base_of_v<Object, T>) {
      TypeRegistry::RegisterFieldCopier<T>(
          name, [c = std::move(copier)](Object* target, const Object* source, const TypeRegistry::CloneMap& clones) {
            c(*static_cast<T*>(target), *static_cast<const T*>(source), clones);
          });
    } else {
      table_->copiers.push_back(std::move(copier));
    }
  }

  detail::StructFieldTable<T>* table_ = nullptr;
};

template <class S>
const detail::StructFieldTable<S>& detail::StructFieldTable<S>::Get() {
  static const StructFieldTable table = [] {
    StructFieldTable t;
    FieldList<S> list(&t);
    S::DeclareFields(list);
    return t;
  }();
  return table;
}

// Registers the fields of an engine object type (called by ENGINE_DEFINE_FIELDS at start-up). Struct types
// build their table on first use instead.
template <class T>
void DeclareFieldsOf() {
  if constexpr (std::is_base_of_v<Object, T>) {
    TypeRegistry::RegisterType<T>();
    FieldList<T> list;
    T::DeclareFields(list);
  }
}

}  // namespace engine

// Defines the field list declared with ENGINE_FIELDS and registers it at start-up; follow it with the body,
// which receives `fields`. Use it once per type, in the type's .cpp, in the type's namespace.
#define ENGINE_DEFINE_FIELDS(Class)                                                        \
  [[maybe_unused]] static const bool ENGINE_CONCAT(kFieldsRegistered_, __LINE__) =        \
      (::engine::DeclareFieldsOf<Class>(), true);                                          \
  void Class::DeclareFields([[maybe_unused]] ::engine::FieldList<Class>& fields)
