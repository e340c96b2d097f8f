#include "engine/assets/AuthoredEvent.h"

#include "engine/assets/Fields.h"
#include "engine/base/KeptPerDepth.h"
#include "engine/base/Log.h"

namespace engine {

void AuthoredEvent::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::make_shared<std::function<void()>>(std::move(listener)));
}

void AuthoredEvent::RemoveAllListeners() { listeners_.clear(); }

void AuthoredEvent::Invoke() const {
  // Copies: a listener may add or remove listeners, or destroy the object holding this event. They go into
  // storage kept between calls (animation events invoke one at every key), one per nesting depth; the entries'
  // method names keep their storage too, and nothing copied is held past the call.
  struct Copy {
    std::vector<Entry> entries;
    std::vector<std::shared_ptr<std::function<void()>>> listeners;
    size_t count = 0;
    // The entries stay, with their names' storage; only what they hold is let go.
    void clear() {
      for (size_t i = 0; i < count; ++i) entries[i].target = nullptr;
      listeners.clear();
    }
  };
  static KeptPerDepth<Copy> kept;
  const auto lease = kept.Take();
  Copy& copy = *lease;
  const size_t count = entries_.size();
  if (copy.entries.size() < count) copy.entries.resize(count);
  for (size_t i = 0; i < count; ++i) copy.entries[i] = entries_[i];
  copy.count = count;
  copy.listeners.assign(listeners_.begin(), listeners_.end());
  for (size_t i = 0; i < count; ++i)
    if (Object* target = copy.entries[i].target.Get()) TypeRegistry::Invoke(target, copy.entries[i].method);
  for (const auto& fn : copy.listeners) (*fn)();
}

namespace {

bool ReadEntry(const FieldValue& v, AuthoredEvent::Entry* out, FieldContext& c) {
  const FieldValue::Map* map = v.AsMap();
  if (!map) return detail::Expected(c, "{\"target\": {\"$ref\": \"path\"}, \"method\": \"Name\"}", v);
  const FieldValue* target = nullptr;
  const std::string* method = nullptr;
  for (const auto& [k, e] : *map) {
    if (k == "target") {
      target = &e;
    } else if (k == "method" && e.AsString()) {
      method = e.AsString();
    } else {
      c.Error("unexpected \"" + k + "\" in a listener");
      return false;
    }
  }
  if (!target || !method || method->empty()) {
    c.Error("a listener needs \"target\" and \"method\"");
    return false;
  }
  std::string path, component;
  if (!detail::ReadRefSpec(*target, path, component, c)) return false;
  if (!component.empty() && !TypeRegistry::Find(component)) {
    c.Error("unknown type \"" + component + "\"");
    return false;
  }
  if (c.checking()) {
    std::string why;
    if (!c.CheckObject(path, component.empty() ? "GameObject" : component, why)) {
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
  for (const auto& comp : go->components()) {
    if (!comp || !comp->IsAlive()) continue;
    if (!component.empty() && !detail::IsComponentOf(comp.get(), component)) continue;
    if (TypeRegistry::HasMethod(comp.get(), *method)) {
      if (out) *out = {Ref<Object>(comp.get()), *method};
      return true;
    }
  }
  // A listener of a method nobody has would never run: dropped, not an error of the whole file.
  Log::Warning("Authored event \"{}\": object \"{}\" has no method \"{}\"; the listener is dropped", c.FieldPath(),
               go->name(), *method);
  return true;
}

}  // namespace

bool FieldTraits<AuthoredEvent>::Read(const FieldValue& value, AuthoredEvent& out, FieldContext& c) {
  if (value.isNull()) {
    out.entries().clear();
    return true;
  }
  const FieldValue::List* list = value.AsList();
  if (!list) return detail::Expected(c, "a list of listeners", value);
  std::vector<AuthoredEvent::Entry> entries;
  bool ok = true;
  for (size_t i = 0; i < list->size(); ++i) {
    std::string index(1, '[');
    index += std::to_string(i);
    index += ']';
    c.PushField(std::move(index));
    AuthoredEvent::Entry entry;
    if (ReadEntry((*list)[i], &entry, c)) {
      if (entry.target) entries.push_back(std::move(entry));
    } else {
      ok = false;
    }
    c.PopField();
  }
  if (ok) out.entries() = std::move(entries);
  return ok;
}

AuthoredEvent FieldTraits<AuthoredEvent>::Clone(const AuthoredEvent& value, const TypeRegistry::CloneMap& clones) {
  // Listeners added in code belong to the original; the copy keeps the authored ones, moved into its own tree.
  AuthoredEvent out;
  for (const AuthoredEvent::Entry& e : value.entries()) {
    Ref<Object> target = e.target;
    if (Object* original = target.Get())
      if (auto it = clones.find(original); it != clones.end()) target = Ref<Object>(it->second);
    out.entries().push_back({target, e.method});
  }
  return out;
}

}  // namespace engine
