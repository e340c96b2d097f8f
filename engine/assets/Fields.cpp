/*
 * Holds the field readers that need no template, from numbers and colours to references, shared
 * assets and curves, and registers the core scene types. A reader checks the shape of a value,
 * stores the result and returns true, or records an error in the context and returns false. The
 * context prefixes errors with the path pushed around nested reads, so a push needs its pop on
 * failure too.
 */
#include "engine/assets/Fields.h"

#include <cstdlib>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataAsset.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// The engine's own base types, so that type tests (IsA) reach Component and Object from any registered type.
[[maybe_unused]] const bool kCoreTypes = [] {
  TypeRegistry::RegisterType<Component>();
  TypeRegistry::RegisterType<Behaviour>();
  TypeRegistry::RegisterType<Transform>();
  TypeRegistry::RegisterType<GameObject>();
  return true;
}();
}  // namespace

void FieldContext::Error(const std::string& message) {
  std::string path = FieldPath();
  errors_.push_back(path.empty() ? message : "field \"" + path + "\": " + message);
}

std::string FieldContext::FieldPath() const {
  std::string out;
  for (const auto& part : fieldPath_) {
    // An index joins without a dot: "items", "[2]", "color" give "items[2].color". front() needs a
    // non-empty name here.
    if (!out.empty() && part.front() != '[') out += '.';
    out += part;
  }
  return out;
}

namespace detail {

// The result is false so that a reader can report and fail in one return statement.
bool Expected(FieldContext& c, const char* what, const FieldValue& v) {
  c.Error(std::string("expected ") + what + ", got " + v.KindName());
  return false;
}

bool ReadNumber(const FieldValue& v, double& out, FieldContext& c) {
  if (v.GetNumber(out) && std::isfinite(out)) return true;
  return Expected(c, "a number", v);
}

bool ReadInteger(const FieldValue& v, int64_t& out, FieldContext& c) {
  if (const int64_t* i = v.AsInt()) {
    out = *i;
    return true;
  }
  double d = 0;
  // Whole values written as floats pass, so 3.0 and 1e3 are integers and 2.5 is not. The bound
  // lies below 2^53, where a double still holds whole numbers exactly, and keeps the cast in
  // range.
  if (v.GetNumber(d) && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
    out = static_cast<int64_t>(d);
    return true;
  }
  return Expected(c, "an integer", v);
}

// Both out and names must have maxCount entries. Entries the value does not give keep what the
// caller put there, so callers preset their defaults. minCount binds the list form alone; a map
// may name fewer. A failure can leave out partly written, as numbers are stored while they are
// read.
bool ReadFloats(const FieldValue& v, float* out, int minCount, int maxCount, const char* const* names, FieldContext& c) {
  if (const FieldValue::List* list = v.AsList()) {
    int n = static_cast<int>(list->size());
    if (n < minCount || n > maxCount) {
      c.Error("expected " + std::to_string(minCount) + (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) +
              " numbers, got " + std::to_string(n));
      return false;
    }
    for (int i = 0; i < n; ++i) {
      double d = 0;
      if (!(*list)[static_cast<size_t>(i)].GetNumber(d) || !std::isfinite(d)) return Expected(c, "numbers", v);
      out[i] = static_cast<float>(d);
    }
    return true;
  }
  if (const FieldValue::Map* map = v.AsMap()) {
    for (const auto& [k, e] : *map) {
      int at = -1;
      for (int i = 0; i < maxCount; ++i)
        if (k == names[i]) at = i;
      double d = 0;
      if (at < 0) {
        c.Error("unknown component \"" + k + "\"");
        return false;
      }
      if (!e.GetNumber(d) || !std::isfinite(d)) return Expected(c, "numbers", v);
      out[at] = static_cast<float>(d);
    }
    return true;
  }
  return Expected(c, "a list of numbers", v);
}

namespace {
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadColor(const FieldValue& v, Color& out, FieldContext& c) {
  if (const std::string* s = v.AsString()) {
    if ((s->size() == 7 || s->size() == 9) && (*s)[0] == '#') {
      float channels[4] = {1, 1, 1, 1};
      // i steps over pairs of digits and k over channels: "#FF8000" gives 255, 128 and 0 over 255,
      // so 1, about 0.502 and 0, with alpha left at 1. The length check above keeps i + 1 inside
      // the string.
      for (size_t i = 1, k = 0; i < s->size(); i += 2, ++k) {
        int hi = HexDigit((*s)[i]), lo = HexDigit((*s)[i + 1]);
        if (hi < 0 || lo < 0) {
          c.Error("bad colour \"" + *s + "\"");
          return false;
        }
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {channels[0], channels[1], channels[2], channels[3]};
      return true;
    }
    c.Error("bad colour \"" + *s + "\" (expected #RRGGBB or #RRGGBBAA)");
    return false;
  }
  static const char* const names[] = {"r", "g", "b", "a"};
  float f[4] = {1, 1, 1, 1};
  if (v.AsMap()) {
    // A map changes just the channels it names, so it starts from the colour already in out; a
    // list of three starts from alpha 1.
    f[0] = out.r, f[1] = out.g, f[2] = out.b, f[3] = out.a;
  }
  if (!ReadFloats(v, f, 3, 4, names, c)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ReadRefSpec(const FieldValue& v, std::string& path, std::string& component, FieldContext& c) {
  const FieldValue::Map* map = v.AsMap();
  // Find gives null for a value that is not a map, so it can run before the check.
  const FieldValue* ref = v.Find("$ref");
  if (!map || !ref || !ref->AsString()) return Expected(c, "{\"$ref\": \"path\"}", v);
  path = *ref->AsString();
  for (const auto& [k, e] : *map) {
    if (k == "$ref") continue;
    // A "$component" that is not a string falls through to the error below. Without one, component
    // stays as passed in, and the caller takes empty to mean the first match of the field's type.
    if (k == "$component" && e.AsString()) {
      component = *e.AsString();
      continue;
    }
    c.Error("unexpected \"" + k + "\" in a reference");
    return false;
  }
  return true;
}

bool ReadAssetSpec(const FieldValue& v, std::string& key, std::string& sub, FieldContext& c) {
  const FieldValue::Map* map = v.AsMap();
  const FieldValue* asset = v.Find("$asset");
  if (!map || !asset || !asset->AsString()) return Expected(c, "{\"$asset\": \"key\"}", v);
  key = *asset->AsString();
  for (const auto& [k, e] : *map) {
    if (k == "$asset") continue;
    if (k == "$name" && e.AsString()) {
      sub = *e.AsString();
      continue;
    }
    c.Error("unexpected \"" + k + "\" in an asset reference");
    return false;
  }
  return true;
}

// Compares registered type names, so a component of a derived type counts too.
bool IsComponentOf(const Component* c, const std::string& typeName) { return TypeRegistry::IsA(c->TypeName(), typeName); }

std::shared_ptr<Object> ShareAsset(Object* asset, const std::string& key, const std::string& sub, FieldContext& c) {
  std::shared_ptr<Object> shared;
  if (sub.empty()) {
    shared = AssetStore::Share(asset);
  } else {
    std::string why;
    // The caller has resolved the part already; this looks up the whole asset under the same key,
    // since the asset decides how its part is shared.
    auto* owner = dynamic_cast<DataAsset*>(c.FindAsset(key, "", why));
    shared = owner ? owner->ShareSubAsset(sub) : nullptr;
    // The owner must hand out the very object the caller type-checked: ReadSharedAsset joins this
    // ownership to its own typed pointer, which a different object would not keep alive.
    if (shared.get() != asset) shared = nullptr;
  }
  if (!shared) c.Error("asset \"" + key + (sub.empty() ? "" : "/" + sub) + "\" cannot be held shared");
  return shared;
}

bool ReadDataFile(const FieldValue& v, DataFile& out, FieldContext& c) {
  if (v.isNull()) {
    out = DataFile();
    return true;
  }
  const std::string* s = v.AsString();
  if (!s) return Expected(c, "a file path inside the data folder", v);
  if (!s->empty() && !AssetStore::IsValidFilePath(*s)) {
    c.Error("\"" + *s + "\" is not a file path inside the data folder");
    return false;
  }
  out = DataFile(*s);
  return true;
}

}  // namespace detail

// Keys gather in a local list, so out stays unchanged unless all of them are good; the first bad
// key ends the read.
bool FieldTraits<AnimationCurve>::Read(const FieldValue& value, AnimationCurve& out, FieldContext& c) {
  if (value.isNull()) {
    out = AnimationCurve();
    return true;
  }
  const FieldValue::List* list = value.AsList();
  if (!list) return detail::Expected(c, "a list of curve keys", value);
  static const char* const names[] = {"time", "value", "inTangent", "outTangent"};
  std::vector<Keyframe> keys;
  keys.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    // Tangents left out stay 0: [0.5, 1] becomes time 0.5, value 1 and two zero tangents.
    float f[4] = {0, 0, 0, 0};
    std::string index(1, '[');
    index += std::to_string(i);
    index += ']';
    c.PushField(std::move(index));
    const FieldValue& key = (*list)[i];
    bool ok = detail::ReadFloats(key, f, 2, 4, names, c);
    // ReadFloats takes two to four numbers, so a list of three, an in tangent without its out
    // tangent, has to be refused here.
    if (ok && key.AsList() && key.AsList()->size() == 3) {
      c.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
      ok = false;
    }
    // ReadFloats lets a map leave names out, so {"time": 1} gets this far and would otherwise read
    // as value 0.
    if (ok && key.AsMap() && (!key.Find("time") || !key.Find("value"))) {
      c.Error("a key needs \"time\" and \"value\"");
      ok = false;
    }
    // Popped before the early return, or later errors would carry this key's index in their path.
    c.PopField();
    if (!ok) return false;
    keys.push_back({f[0], f[1], f[2], f[3]});
  }
  out = AnimationCurve(std::move(keys));
  return true;
}

}  // namespace engine
