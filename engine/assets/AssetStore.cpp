/*
 * Loads assets from JSON files by key, counts who uses them and frees them on request. Public
 * calls either finish at once, when the asset is already loaded, or queue a request that Pump
 * serves in a later frame; scene requests are queued in either case. All paths meet in LoadNow,
 * which returns the loaded entry or reads the file and, recursively, the assets it names. An entry
 * lives while its refs or dependents are above zero, but reaching zero frees nothing until
 * ReleaseUnusedAssets sweeps. The state belongs to the running engine, so the calls also handle
 * there being none.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "engine/assets/DataAsset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateData.h"
#include "engine/base/Log.h"
#include "engine/input/PerEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {

void AsyncState::Complete() {
  // Set before the callbacks run, so that a handler added from inside one sees a finished
  // operation.
  done = true;
  std::vector<std::function<void()>> run;
  // The list is moved out first, because a callback may touch this state again and growing the
  // vector would break the loop over it.
  run.swap(callbacks);
  for (auto& cb : run) {
    // Each callback is guarded separately, so one that throws does not keep the rest from running.
    try {
      cb();
    } catch (const std::exception& e) {
      Log::Exception("Completion of \"{}\" threw: {}", key, e.what());
    } catch (...) {
      Log::Exception("Completion of \"{}\" threw", key);
    }
  }
}

}  // namespace detail

void SceneOperation::Completed(std::function<void(const SceneOperation&)> callback) const {
  if (!state_) return;
  if (state_->done) {
    callback(*this);
    return;
  }
  // As for asset loads: the callback holds the request weakly, so a scene load that never completes (its engine
  // ended first) does not keep itself alive.
  std::weak_ptr<detail::AsyncState> weak = state_;
  state_->callbacks.push_back([weak, cb = std::move(callback)] {
    if (auto state = weak.lock()) cb(SceneOperation(std::move(state)));
  });
}

namespace {

std::string LastName(const std::string& key) {
  size_t slash = key.rfind('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += "; ";
    out += p;
  }
  return out;
}

// Fields of a data-asset file: no object tree, so object references are errors.
class DataContext final : public FieldContext {
 public:
  // Keeps references to both functions, so they must outlive the context. Read holds them as
  // locals for as long as it uses it.
  DataContext(const detail::DependencyLoader& load, const detail::ExistsTest& exists) : load_(load), exists_(exists) {}
  GameObject* FindObject(const std::string&) override {
    Error("references to objects belong in templates");
    return nullptr;
  }
  bool CheckObject(const std::string&, const std::string&, std::string& why) override {
    why = "references to objects belong in templates";
    return false;
  }
  Object* FindAsset(const std::string& key, const std::string& sub, std::string& why) override {
    std::string error;
    // Loading comes before the look-up of a part, so the file that names the part depends on the
    // whole asset that owns it.
    Object* asset = load_(key, error);
    if (!asset) {
      why = "asset \"" + key + "\": " + error;
      return nullptr;
    }
    if (sub.empty()) return asset;
    auto* owner = dynamic_cast<DataAsset*>(asset);
    Object* part = owner ? owner->FindSubAsset(sub) : nullptr;
    if (!part) why = "asset \"" + key + "\" has no part \"" + sub + "\"";
    return part;
  }
  bool AssetExists(const std::string& key, std::string& why) override { return exists_(key, why); }

 private:
  const detail::DependencyLoader& load_;
  const detail::ExistsTest& exists_;
};

}  // namespace

struct StoreState {
  struct Entry {
    std::string key;
    std::unique_ptr<Object> asset;
    // The two counts are kept apart so that Release can give back only what a caller took and
    // never what another loaded asset holds.
    int refs = 0;        // loads and instances, given back by Release and ReleaseInstance
    int dependents = 0;  // loaded assets that name this one, given back when they are freed
    std::vector<std::string> deps;
    int total() const { return refs + dependents; }
  };
  enum class Kind { Load, Instantiate, LoadScene, UnloadScene };
  struct Request {
    Kind kind;
    std::shared_ptr<detail::AsyncState> state;
    int64_t frame = 0;
    std::string typeName;
    AssetStore::TypeTest test = nullptr;
    Ref<Transform> parent;
    std::optional<Vector3> position;
    LoadSceneMode mode = LoadSceneMode::Single;
    Scene* scene = nullptr;
  };
  struct Instance {
    Ref<GameObject> object;
    std::string key;
  };
  struct LoadedScene {
    Scene* scene;
    std::string key;
  };

  explicit StoreState(Engine& engine) : scenes(&engine.scenes()) {
    const char* env = std::getenv("KR_DATA_DIR");
    dataFolder = env && *env ? env : "data";
    // The hook keeps a bare this, so the state must stay at one address and outlast the last
    // Dispatch phase.
    engine.AddPhaseHook(Phase::Dispatch, [this] { Pump(); });
  }

  std::string dataFolder;
  SceneManager* scenes;
  // Entries are held by pointer: Read takes the address before it inserts the entry, and byObject
  // keeps using it.
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries;
  std::unordered_map<const Object*, Entry*> byObject;
  std::vector<Request> queue;
  std::unordered_map<int, Instance> instances;
  std::vector<LoadedScene> loadedScenes;
  // The keys being read right now, outermost first; LoadNow uses them to notice cycles.
  std::vector<std::string> loading;

  Entry* Find(const std::string& key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second.get();
  }

  bool Exists(const std::string& key, std::string& why) {
    // A loaded asset counts as existing even if its file has gone or the data folder has changed
    // since.
    if (Find(key)) return true;
    if (!AssetStore::IsValidKey(key)) {
      why = "\"" + key + "\" is not a valid asset key";
      return false;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(AssetStore::PathOf(key), ec)) return true;
    why = "no asset \"" + key + "\"";
    return false;
  }

  // Loads synchronously, with everything the file depends on; null and `error` on failure.
  Entry* LoadNow(const std::string& key, std::string& error) {
    if (Entry* e = Find(key)) return e;
    // An entry is stored only once it is complete, so a cycle is not caught by Find above. If A
    // names B and B names A, loading holds A and B when A is asked for again, and that request
    // fails instead of recursing forever.
    if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
      error = "\"" + key + "\" depends on itself";
      return nullptr;
    }
    loading.push_back(key);
    Entry* loaded = nullptr;
    try {
      loaded = Read(key, error);
    } catch (const std::exception& ex) {
      error = "Asset \"" + key + "\": " + ex.what();
    } catch (...) {
      error = "Asset \"" + key + "\": unknown failure";
    }
    // Reached after an exception too, as both handlers fall through to it. A key left behind would
    // make each later attempt look like a cycle.
    loading.pop_back();
    return loaded;
  }

  Entry* Read(const std::string& key, std::string& error) {
    if (!AssetStore::IsValidKey(key)) {
      error = "\"" + key + "\" is not a valid asset key";
      return nullptr;
    }
    std::string path = AssetStore::PathOf(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "Asset \"" + key + "\": no file " + path;
      return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    FieldValue doc;
    std::string parseError;
    if (!FieldValue::ParseJson(text.str(), doc, parseError)) {
      error = "Asset \"" + key + "\": " + path + ": " + parseError;
      return nullptr;
    }
    const FieldValue* typeValue = doc.Find("type");
    if (!typeValue || !typeValue->AsString()) {
      error = "Asset \"" + key + "\": the file has no \"type\"";
      return nullptr;
    }
    std::string type = *typeValue->AsString();

    auto entry = std::make_unique<Entry>();
    entry->key = key;
    Entry* self = entry.get();
    detail::DependencyLoader load = [this, self](const std::string& dep, std::string& err) -> Object* {
      Entry* d = LoadNow(dep, err);
      if (!d) return nullptr;
      // A dependency is counted once per file, however many fields name it: two fields naming the
      // same atlas add 1 to its dependents. Freeing this entry walks deps and takes off the same
      // 1.
      if (std::find(self->deps.begin(), self->deps.end(), dep) == self->deps.end()) {
        self->deps.push_back(dep);
        ++d->dependents;
      }
      return d->asset.get();
    };
    // Only tests for the asset and adds nothing to deps, so a key checked this way does not keep
    // its target loaded.
    detail::ExistsTest exists = [this](const std::string& k, std::string& why) { return Exists(k, why); };

    std::vector<std::string> errors;
    if (type == "Template" || type == "Scene") {
      auto data = std::make_unique<detail::TemplateData>();
      data->key = key;
      data->scene = type == "Scene";
      data->document = std::move(doc);
      if (detail::ParseTemplate(*data, load, exists, errors)) {
        if (type == "Scene") entry->asset = std::make_unique<SceneAsset>(std::move(data));
        else entry->asset = std::make_unique<Template>(std::move(data));
      }
      if (!errors.empty()) error = type + " \"" + key + "\": " + Join(errors);
    } else {
      std::unique_ptr<Object> asset = TypeRegistry::CreateObject(type);
      if (!asset) {
        error = "Asset \"" + key + "\": unknown asset type \"" + type + "\"";
      } else {
        DataContext context(load, exists);
        for (const auto& [k, v] : *doc.AsMap()) {
          // The type was used above to create the object, so here it is neither a field nor an
          // unknown key.
          if (k == "type") continue;
          if (k != "fields" || !v.AsMap()) {
            errors.push_back(k == "fields" ? "\"fields\" must be a map" : "unknown key \"" + k + "\"");
            continue;
          }
          for (const auto& [name, value] : *v.AsMap()) {
            const TypeRegistry::FieldReader* reader = TypeRegistry::FindField(type, name);
            if (!reader) {
              // Errors are collected rather than returned at the first one, so a single failed
              // load reports the faults of all its fields.
              errors.push_back(type + " has no field \"" + name + "\"");
              continue;
            }
            // The field's name is on the context while its reader runs and must come off again
            // before the next field.
            context.PushField(name);
            (*reader)(asset.get(), value, context);
            context.PopField();
          }
        }
        for (const auto& e : context.errors()) errors.push_back(e);
        if (errors.empty()) {
          // The key and name must be in place before the after-load step, which may use them:
          // AnimatorController builds its states there and puts name() in its warnings.
          AssetStore::SetAssetKey(asset.get(), key);
          TypeRegistry::RunAfterFields(asset.get());
          entry->asset = std::move(asset);
        } else {
          error = "Asset \"" + key + "\" (" + type + "): " + Join(errors);
        }
      }
    }
    if (!entry->asset) {
      // The failed entry is about to be discarded, so it gives back its hold on what it loaded.
      // Those assets stay loaded until the next sweep finds them unused.
      for (const auto& dep : entry->deps)
        if (Entry* d = Find(dep)) --d->dependents;
      if (error.empty()) error = "Asset \"" + key + "\": could not be loaded";
      return nullptr;
    }
    // Registered last, so neither map ever shows a half-read asset.
    byObject[entry->asset.get()] = self;
    entries[key] = std::move(entry);
    return self;
  }

  void Fail(const std::shared_ptr<detail::AsyncState>& state, const std::string& error) {
    state->error = error;
    state->succeeded = false;
    Log::Error("{}", error);
    state->Complete();
  }

  void FinishLoad(const std::shared_ptr<detail::AsyncState>& state, Entry* e, const std::string& typeName,
                  AssetStore::TypeTest test) {
    // On a mismatch no reference is taken. The asset stays loaded, and the next sweep may free it
    // if nothing else holds it.
    if (!test(e->asset.get())) {
      Fail(state, "Asset \"" + e->key + "\" is a " + e->asset->TypeName() + ", not a " + typeName);
      return;
    }
    // Counted before Complete, because a callback may release the asset straight away and Release
    // refuses when refs is 0.
    ++e->refs;
    state->result = e->asset.get();
    state->succeeded = true;
    state->Complete();
  }

  void FinishInstantiate(const Request& r, Entry* e) {
    auto* t = dynamic_cast<Template*>(e->asset.get());
    if (!t) {
      Fail(r.state, "Asset \"" + e->key + "\" is a " + e->asset->TypeName() + ", not a Template");
      return;
    }
    Transform* parent = r.parent.Get();
    GameObject* go = r.position ? t->Instantiate(*r.position, parent) : t->Instantiate(parent);
    // Code that runs while the objects are made can destroy them again; such an instance must be
    // neither counted nor recorded.
    if (!IsAlive(go)) {
      Fail(r.state, "Template \"" + e->key + "\": the instance was destroyed while it was made");
      return;
    }
    ++e->refs;
    // The record lets ReleaseInstance find the key from the object alone, and lets a sweep notice
    // instances that were destroyed directly.
    instances[go->GetInstanceID()] = {go, e->key};
    r.state->result = go;
    r.state->succeeded = true;
    r.state->Complete();
  }

  void Process(Request& r) {
    std::string error;
    switch (r.kind) {
      case Kind::Load: {
        Entry* e = LoadNow(r.state->key, error);
        if (!e) return Fail(r.state, error);
        return FinishLoad(r.state, e, r.typeName, r.test);
      }
      case Kind::Instantiate: {
        Entry* e = LoadNow(r.state->key, error);
        if (!e) return Fail(r.state, error);
        return FinishInstantiate(r, e);
      }
      case Kind::LoadScene: {
        Entry* e = LoadNow(r.state->key, error);
        if (!e) return Fail(r.state, error);
        auto* sceneAsset = dynamic_cast<SceneAsset*>(e->asset.get());
        if (!sceneAsset) return Fail(r.state, "Asset \"" + e->key + "\" is a " + e->asset->TypeName() + ", not a Scene");
        // Taken before the scene is loaded, because the callback below uses the bare sceneAsset
        // pointer and a sweep in the meantime must not free it.
        ++e->refs;
        Scene* scene = scenes->LoadScene(LastName(e->key), r.mode, [sceneAsset](Scene*) { sceneAsset->Populate(); });
        // References of scenes that this load displaces are not given back here but at the next
        // unload request or sweep.
        loadedScenes.push_back({scene, e->key});
        r.state->scene = scene;
        r.state->succeeded = true;
        r.state->Complete();
        return;
      }
      case Kind::UnloadScene: {
        Scene* scene = r.scene;
        bool known = false;
        // The pointer may have gone stale while the request waited, so it is only compared with
        // the loaded scenes and not followed until it is found among them.
        for (auto& s : scenes->LoadedScenes()) known = known || s == scene;
        if (!known || !scenes->UnloadScene(scene)) return Fail(r.state, "Scene could not be unloaded: it is not loaded");
        DropUnloadedScenes();
        r.state->scene = scene;
        r.state->succeeded = true;
        r.state->Complete();
        return;
      }
    }
  }

  void Pump() {
    if (queue.empty()) return;
    int64_t frame = Time::frameCount();
    std::vector<Request> now, later;
    // A request made in frame 10 is skipped by a pump in frame 10 and served in frame 11, so its
    // caller has time to attach callbacks. The split keeps the order of requests.
    for (auto& r : queue) (r.frame < frame ? now : later).push_back(std::move(r));
    // Must be done before processing: callbacks may enqueue more, and these go into the new queue
    // instead of the list being walked.
    queue = std::move(later);
    for (auto& r : now) Process(r);
  }

  void Enqueue(Request r) {
    r.frame = Time::frameCount();
    queue.push_back(std::move(r));
  }

  void DropUnloadedScenes() {
    std::erase_if(loadedScenes, [this](const LoadedScene& s) {
      if (s.scene->isLoaded()) return false;
      // Each record stands for one reference, so a scene asset loaded twice gives back 1 for each
      // scene that goes.
      if (Entry* e = Find(s.key)) --e->refs;
      return true;
    });
  }

  int FreeUnused() {
    for (auto it = instances.begin(); it != instances.end();) {
      // An instance destroyed without ReleaseInstance is found here by its dead reference, and its
      // count is given back.
      if (it->second.object) {
        ++it;
        continue;
      }
      if (Entry* e = Find(it->second.key)) --e->refs;
      it = instances.erase(it);
    }
    DropUnloadedScenes();
    int freed = 0;
    // Repeats until a pass frees nothing, since freeing one asset can release another that the
    // pass has already gone by. If A names B and B is visited first, B stays because its
    // dependents is 1; A is freed, B drops to 0 and goes in the second pass, and the result is 2.
    for (bool again = true; again;) {
      again = false;
      for (auto it = entries.begin(); it != entries.end();) {
        Entry* e = it->second.get();
        if (e->total() > 0) {
          ++it;
          continue;
        }
        for (const auto& dep : e->deps)
          if (Entry* d = Find(dep)) --d->dependents;
        // Must precede the next line, which destroys the entry together with its asset.
        byObject.erase(e->asset.get());
        it = entries.erase(it);
        ++freed;
        again = true;
      }
    }
    return freed;
  }
};

namespace {
StoreState* Store() { return PerEngine<StoreState>::Get(); }
// DataFolder returns a reference, so it needs an object that outlives the call even when there is
// no store.
const std::string kNoFolder;
}  // namespace

void AssetStore::SetAssetKey(Object* asset, const std::string& key) {
  if (auto* data = dynamic_cast<DataAsset*>(asset)) data->key_ = key;
  // Only fills a gap: a name that the asset already has is kept. Otherwise "Anim/Popup" is named
  // "Popup".
  if (asset->name().empty()) asset->SetName(LastName(key));
}

void AssetStore::SetDataFolder(const std::string& folder) {
  // Affects later reads only; assets already loaded are still found by key and are not read again.
  if (auto* s = Store()) s->dataFolder = folder;
}

const std::string& AssetStore::DataFolder() {
  auto* s = Store();
  return s ? s->dataFolder : kNoFolder;
}

bool AssetStore::IsValidKey(const std::string& key) {
  if (key.empty() || key.size() > 1024) return false;
  size_t start = 0;
  while (true) {
    size_t slash = key.find('/', start);
    std::string_view part(key.data() + start, (slash == std::string::npos ? key.size() : slash) - start);
    // An empty part covers a leading, trailing or doubled slash: "/Popup", "Anim/" and
    // "Anim//Popup" all fail, as does "../Popup".
    if (part.empty() || part == "." || part == "..") return false;
    for (char ch : part) {
      // Where char is signed, the bytes of non-ASCII UTF-8 names are negative and would be taken
      // for control characters without this conversion.
      auto u = static_cast<unsigned char>(ch);
      if (u < 0x20 || u == 0x7f || ch == '\\' || ch == ':') return false;
    }
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::string AssetStore::PathOf(const std::string& key) {
  if (!IsValidKey(key)) return {};
  // With the folder "data", "Anim/Popup" becomes "data/Anim/Popup.json". PathOfFile adds no
  // ending, as its paths carry their own.
  return DataFolder() + "/" + key + ".json";
}

std::string AssetStore::PathOfFile(const std::string& path) {
  if (!IsValidFilePath(path)) return {};
  return DataFolder() + "/" + path;
}

bool AssetStore::Exists(const std::string& key) {
  auto* s = Store();
  std::string why;
  return s && s->Exists(key, why);
}

bool AssetStore::IsLoaded(const std::string& key) {
  auto* s = Store();
  return s && s->Find(key);
}

std::shared_ptr<detail::AsyncState> AssetStore::LoadImpl(const std::string& key, const char* typeName, TypeTest test) {
  auto state = std::make_shared<detail::AsyncState>();
  state->key = key;
  StoreState* s = Store();
  if (!s) {
    state->error = "no engine is running";
    // Set directly instead of through Complete, as a state this new cannot have callbacks yet.
    state->done = true;
    return state;
  }
  if (StoreState::Entry* e = s->Find(key)) {
    // Finished before the caller gets the operation, so with a loaded asset the result is there at
    // once; otherwise it takes until a later frame.
    s->FinishLoad(state, e, typeName, test);
    return state;
  }
  StoreState::Request r{StoreState::Kind::Load, state};
  r.typeName = typeName;
  r.test = test;
  s->Enqueue(std::move(r));
  return state;
}

namespace {
InstantiateOperation Instantiate(const std::string& key, Transform* parent, std::optional<Vector3> position) {
  auto state = std::make_shared<detail::AsyncState>();
  state->key = key;
  StoreState* s = Store();
  if (!s) {
    state->error = "no engine is running";
    state->done = true;
    return InstantiateOperation(state);
  }
  StoreState::Request r{StoreState::Kind::Instantiate, state};
  r.parent = parent;
  r.position = position;
  // As in LoadImpl, a loaded template gives its instance during this call, so the code of the new
  // objects runs before the caller has the operation.
  if (StoreState::Entry* e = s->Find(key)) s->FinishInstantiate(r, e);
  else s->Enqueue(std::move(r));
  return InstantiateOperation(state);
}
}  // namespace

InstantiateOperation AssetStore::InstantiateAsync(const std::string& key, Transform* parent) {
  return Instantiate(key, parent, std::nullopt);
}

InstantiateOperation AssetStore::InstantiateAsync(const std::string& key, Vector3 position, Transform* parent) {
  return Instantiate(key, parent, position);
}

bool AssetStore::ReleaseInstance(GameObject* instance) {
  StoreState* s = Store();
  if (!s || !IsAlive(instance)) return false;
  auto it = s->instances.find(instance->GetInstanceID());
  // The look-up is by id, so the object itself is compared too before the record is trusted.
  if (it == s->instances.end() || it->second.object.Get() != instance) return false;
  if (StoreState::Entry* e = s->Find(it->second.key)) --e->refs;
  // Erased before the object is destroyed; a record left behind would make the next sweep give
  // back the same reference again.
  s->instances.erase(it);
  Destroy(instance);
  return true;
}

InstanceRelease AssetStore::ReleaseOrDestroy(GameObject* object) {
  if (!IsAlive(object)) return InstanceRelease::Nothing;
  // ReleaseInstance has no effect on an object it has no record of, so falling through to a plain
  // Destroy is correct for objects made elsewhere.
  if (ReleaseInstance(object)) return InstanceRelease::Released;
  Destroy(object);
  return InstanceRelease::Destroyed;
}

bool AssetStore::IsInstance(const GameObject* object) {
  StoreState* s = Store();
  if (!s || !IsAlive(object)) return false;
  auto it = s->instances.find(object->GetInstanceID());
  return it != s->instances.end() && it->second.object.Get() == object;
}

bool AssetStore::Release(Object* asset) {
  StoreState* s = Store();
  if (!s || !asset) return false;
  auto it = s->byObject.find(asset);
  // Returns false when no reference is left to give back, so surplus calls cannot push the count
  // below zero.
  if (it == s->byObject.end() || it->second->refs <= 0) return false;
  --it->second->refs;
  return true;
}

int AssetStore::ReleaseUnusedAssets() {
  StoreState* s = Store();
  return s ? s->FreeUnused() : 0;
}

std::shared_ptr<Object> AssetStore::ShareImpl(const Object* asset) {
  StoreState* s = Store();
  if (!s || !IsAlive(asset)) return nullptr;
  auto it = s->byObject.find(asset);
  if (it == s->byObject.end()) return nullptr;
  // The pointer returned does not own the asset. It holds one reference, which its deleter gives
  // back, and the asset itself goes only in a sweep.
  ++it->second->refs;
  Object* shared = it->second->asset.get();
  // The life token keeps a late release (after the store freed everything at shutdown) from touching a
  // pointer that may name another asset by then.
  return std::shared_ptr<Object>(shared, [life = shared->Life()](Object* o) {
    if (life->alive) Release(o);
  });
}

int AssetStore::ReferenceCount(const std::string& key) {
  StoreState* s = Store();
  StoreState::Entry* e = s ? s->Find(key) : nullptr;
  // A result of 0 means either not loaded or loaded but unused; IsLoaded tells them apart.
  return e ? e->total() : 0;
}

SceneOperation AssetStore::LoadSceneAsync(const std::string& key, LoadSceneMode mode) {
  auto state = std::make_shared<detail::AsyncState>();
  state->key = key;
  StoreState* s = Store();
  if (!s) {
    state->error = "no engine is running";
    state->done = true;
    return SceneOperation(state);
  }
  StoreState::Request r{StoreState::Kind::LoadScene, state};
  r.mode = mode;
  s->Enqueue(std::move(r));
  return SceneOperation(state);
}

SceneOperation AssetStore::UnloadSceneAsync(Scene* scene) {
  auto state = std::make_shared<detail::AsyncState>();
  // The name is copied now, because the scene may no longer exist when the request is served.
  state->key = scene ? scene->name() : std::string();
  StoreState* s = Store();
  if (!s) {
    state->error = "no engine is running";
    state->done = true;
    return SceneOperation(state);
  }
  StoreState::Request r{StoreState::Kind::UnloadScene, state};
  r.scene = scene;
  s->Enqueue(std::move(r));
  return SceneOperation(state);
}

}  // namespace engine
