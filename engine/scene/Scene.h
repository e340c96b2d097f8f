#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Signal.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  bool isPersistent() const { return persistent_; }
  // Root objects in sibling order.
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  Scene(std::string name, int handle, bool persistent) : name_(std::move(name)), handle_(handle), persistent_(persistent) {}

  std::string name_;
  int handle_;
  bool loaded_ = true;
  bool persistent_;
  std::vector<GameObject*> roots_;
};

// The loaded scenes. There is always an active scene and a persistent scene ("DontDestroyOnLoad") whose objects
// survive every load.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  Scene* GetActiveScene() const { return active_; }
  void SetActiveScene(Scene* scene);
  Scene* PersistentScene() const { return persistent_.get(); }
  // Loaded scenes in load order, without the persistent one.
  std::vector<Scene*> LoadedScenes() const;
  Scene* GetSceneByName(const std::string& name) const;

  // Makes a new scene. Single unloads every other non-persistent scene first (their objects destroyed at once,
  // then `sceneUnloaded` for each); `populate` fills the new scene while it is active; then `sceneLoaded`.
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single,
                   const std::function<void(Scene*)>& populate = {});
  // Destroys the scene's objects at once and raises `sceneUnloaded`. The persistent scene cannot be unloaded;
  // unloading the active scene makes the next loaded scene active (a fresh empty one when none is left).
  bool UnloadScene(Scene* scene);
  // Moves a root object (a child is first made a root) into the persistent scene.
  void DontDestroyOnLoad(GameObject* object);
  // Moves a root object into another loaded scene.
  void MoveGameObjectToScene(GameObject* object, Scene* scene);

  Signal<Scene*, LoadSceneMode> sceneLoaded;
  Signal<Scene*> sceneUnloaded;
  Signal<Scene*, Scene*> activeSceneChanged;

  // Destroys everything, persistent scene included; the engine calls it when it shuts down.
  void DestroyAll();

 private:
  Scene* NewScene(const std::string& name);
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextHandle_ = 1;
};

}  // namespace engine
