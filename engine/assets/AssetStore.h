#pragma once

// Assets by key: templates, scenes and data assets, loaded asynchronously from the data folder.
//
// Keys and files. A key is a path of names separated by '/', such as "UI/Popup/PopupExit"; it maps to the file
// <data folder>/<key>.json ("UI/Popup/PopupExit" -> data/UI/Popup/PopupExit.json). Names may not be empty,
// "." or "..", and a key may not hold '\', ':' or control characters, so a key can never reach outside the data
// folder. The data folder is the KR_DATA_DIR environment variable when set, else "data"; SetDataFolder changes
// it (the game passes <repo>/data, tests a fixture folder).
//
// Every file is JSON (comments allowed) with a "type":
//   {"type": "Template", "root": OBJECT}                 an object template
//   {"type": "Scene", "objects": [OBJECT, ...]}          a scene's root objects ("objects": [] is an empty scene)
//   {"type": "<data asset type>", "fields": {...}}        a data asset made by the type registry by that name
// Sprite atlases, audio clips, animator controllers and the game's own data assets are data assets of their
// types, loaded with LoadAsync<TheType>(key); a file of other data they name (an image, a sound) is a path
// inside DataFolder() (see DataFile in engine/assets/AssetReference.h). Their file forms are described in their
// headers (engine/sprite/SpriteAtlas.h, engine/audio/AudioClip.h, engine/animation/AnimatorController.h).
// OBJECT is
//   {"name": "Panel", "active": true, "tag": "Untagged", "layer": 5,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
//             "sizeDelta": [0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "Image", "enabled": true, "fields": {"color": "#FFFFFF"}}, ...],
//    "children": [OBJECT, ...]}
// with "transform": {"position": [..], "rotation": [..], "scale": [..]} in place of "rect" for an object with a
// plain transform (an object with neither has a plain transform at zero). Every key is optional; a template's
// root is named after the key's last name unless it says otherwise, a child is "GameObject". An object may nest
// another template: {"template": "UI/Component/RewardIcon", "name": .., "active": .., "rect": {..}} builds that
// template's root there, renamed and placed by what it gives. A component's "enabled" is a behaviour's enabled
// flag, or the "enabled" field of a component with a flag of its own (renderers, colliders); other components
// cannot be disabled and refuse it. Component fields are written as described in
// engine/assets/Fields.h; references to objects ({"$ref": "Panel/Close"}) belong in templates and scenes and
// resolve inside the template (or the scene's root object) they are written in, from its root. An instance's
// root is named as the file says with "(Clone)" appended; scene objects keep their names. An unknown key, component or field, a value that does not fit its field, a
// reference to no object, a missing nested template or asset, or a template that nests itself makes the whole
// load fail with an error that names the key and the object path.
//
// Loading. LoadAsync and InstantiateAsync complete on the main thread, in the dispatch phase of a later frame
// (the file is read there), or at once when the asset is already loaded; IsDone() can be polled in the same
// step. A failed load completes with no result and an error in the log, never with an exception. Each
// successful load holds one reference on the asset (Release gives it back); an instance holds one on its
// template until it is released or destroyed. Assets whose references are all given back stay cached until
// ReleaseUnusedAssets frees them. Scene loads and unloads always complete on a later frame. Share gives a shared
// pointer that holds a reference of its own, for components that keep what they use by shared_ptr.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Scene.h"

namespace engine {

class GameObject;
class Template;
class Transform;

namespace detail {
// The shared state of one request.
struct AsyncState {
  std::string key;
  bool done = false;
  bool succeeded = false;
  std::string error;
  Ref<Object> result;
  Scene* scene = nullptr;
  std::vector<std::function<void()>> callbacks;
  void Complete();
};
}  // namespace detail

// A pending or finished load. Copies share the request.
template <class T>
class AsyncLoad {
 public:
  AsyncLoad() = default;
  explicit AsyncLoad(std::shared_ptr<detail::AsyncState> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool IsDone() const { return state_ && state_->done; }
  bool Succeeded() const { return state_ && state_->succeeded; }
  // The loaded asset or the new instance; null before completion, after a failure, or once it is gone.
  T* Result() const { return state_ ? dynamic_cast<T*>(state_->result.Get()) : nullptr; }
  const std::string& key() const { return state_->key; }
  const std::string& error() const { return state_->error; }
  // Runs `callback` on completion, on the main thread, or at once when already complete.
  void Completed(std::function<void(const AsyncLoad&)> callback) const {
    if (!state_) return;
    if (state_->done) {
      callback(*this);
      return;
    }
    // The request holds its callbacks, so a callback holds the request only weakly: a request that never
    // completes (its engine ended first) is freed with its callbacks instead of keeping itself alive.
    std::weak_ptr<detail::AsyncState> weak = state_;
    state_->callbacks.push_back([weak, cb = std::move(callback)] {
      if (auto state = weak.lock()) cb(AsyncLoad(std::move(state)));
    });
  }

 private:
  std::shared_ptr<detail::AsyncState> state_;
};

using InstantiateOperation = AsyncLoad<GameObject>;

// A pending or finished scene load or unload.
class SceneOperation {
 public:
  SceneOperation() = default;
  explicit SceneOperation(std::shared_ptr<detail::AsyncState> state) : state_(std::move(state)) {}
  bool valid() const { return state_ != nullptr; }
  bool IsDone() const { return state_ && state_->done; }
  bool Succeeded() const { return state_ && state_->succeeded; }
  Scene* scene() const { return state_ ? state_->scene : nullptr; }
  const std::string& error() const { return state_->error; }
  void Completed(std::function<void(const SceneOperation&)> callback) const;

 private:
  std::shared_ptr<detail::AsyncState> state_;
};

// What ReleaseOrDestroy did with an object.
enum class InstanceRelease { Released, Destroyed, Nothing };

// The asset store of the running engine (each engine has its own, made on first use).
class AssetStore {
 public:
  static void SetDataFolder(const std::string& folder);
  static const std::string& DataFolder();
  static bool IsValidKey(const std::string& key);
  // The file a key maps to; empty for an invalid key.
  static std::string PathOf(const std::string& key);
  // Whether the key names a file in the data folder (loaded or not).
  static bool Exists(const std::string& key);

  // A template, scene or data asset by key, as T (Template, SceneAsset, a data asset type, ...). An asset of
  // another type completes as a failure.
  template <class T>
  static AsyncLoad<T> LoadAsync(const std::string& key) {
    return AsyncLoad<T>(LoadImpl(key, T::StaticTypeName(), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }));
  }
  static bool IsLoaded(const std::string& key);

  // A new instance of a template, tracked by the store: with no parent (a root of the active scene), under a
  // parent keeping the template's local values, or under a parent at a world position.
  static InstantiateOperation InstantiateAsync(const std::string& key, Transform* parent = nullptr);
  static InstantiateOperation InstantiateAsync(const std::string& key, Vector3 position, Transform* parent = nullptr);

  // Destroys an instance the store made and gives back its template; true when it was one. False (and nothing
  // done) for any other object.
  static bool ReleaseInstance(GameObject* instance);
  // Releases the instance, or destroys the object when the store did not make it; says which.
  static InstanceRelease ReleaseOrDestroy(GameObject* object);
  static bool IsInstance(const GameObject* object);

  // Gives back one reference taken by a load; false when there is none to give back (the references that
  // other loaded assets hold on the assets they name cannot be given back this way).
  static bool Release(Object* asset);
  template <class T>
  static bool Release(const AsyncLoad<T>& load) {
    return Release(load.Result());
  }
  // Frees every asset no one holds (instances destroyed without release give theirs back here); the count freed.
  static int ReleaseUnusedAssets();
  // Loads, instances, shares and loaded assets holding the asset (0 when it is not loaded).
  static int ReferenceCount(const std::string& key);

  // A shared pointer to a loaded asset that holds one reference on it until its last copy goes, so the asset
  // stays loaded while anything keeps it (a sprite renderer its sprite, an audio source its clip). Null for
  // null, or for an object the store did not load.
  template <class T>
  static std::shared_ptr<T> Share(T* asset) {
    std::shared_ptr<Object> owner = ShareImpl(asset);
    return owner ? std::shared_ptr<T>(std::move(owner), asset) : nullptr;
  }
  // Whether `path` may name a file inside the data folder (by the rules of keys, so it cannot leave it).
  static bool IsValidFilePath(const std::string& path) { return IsValidKey(path); }
  // The full path of such a file; empty when the path is not valid.
  static std::string PathOfFile(const std::string& path);

  // Loads a scene file by key: on its own (every other scene unloaded) or added to the loaded ones. The scene is
  // named after the key's last name; the scene manager raises its loaded and unloaded events.
  static SceneOperation LoadSceneAsync(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single);
  static SceneOperation UnloadSceneAsync(Scene* scene);

 private:
  friend struct StoreState;
  using TypeTest = bool (*)(Object*);
  static std::shared_ptr<detail::AsyncState> LoadImpl(const std::string& key, const char* typeName, TypeTest test);
  static std::shared_ptr<Object> ShareImpl(const Object* asset);
  static void SetAssetKey(Object* asset, const std::string& key);
};

}  // namespace engine
