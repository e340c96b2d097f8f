/*
 * Creates scenes, tracks the active one and moves root objects between scenes. Unloading destroys
 * a scene's roots and clears its loaded_ flag but leaves the Scene in scenes_, so Scene pointers
 * stay valid as long as the manager does. LoadScene and UnloadScene both steer active_, and their
 * signals go out only after it has its new value.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

SceneManager::SceneManager() {
  persistent_.reset(new Scene("DontDestroyOnLoad", nextHandle_++, true));
  active_ = NewScene("Startup");
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::NewScene(const std::string& name) {
  // Scene's constructor is private to its friends, which rules out make_unique here.
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, nextHandle_++, false)));
  return scenes_.back().get();
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  // The persistent scene wins over a loaded scene of the same name; among loaded duplicates the
  // oldest is found.
  if (name == persistent_->name_) return persistent_.get();
  for (auto& s : scenes_)
    if (s->loaded_ && s->name_ == name) return s.get();
  return nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->loaded_ || scene->persistent_ || scene == active_) return;
  Scene* old = active_;
  active_ = scene;
  activeSceneChanged.Emit(old, scene);
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode,
                               const std::function<void(Scene*)>& populate) {
  std::vector<Scene*> leaving;
  // Collected before NewScene, or the new scene would be in the list and be unloaded too.
  if (mode == LoadSceneMode::Single) leaving = LoadedScenes();
  Scene* scene = NewScene(name);
  Scene* old = active_;
  // Switched before the unloads, so that UnloadScene does not find the old scene active, pick a
  // replacement and emit a change of its own.
  active_ = scene;
  for (Scene* s : leaving) UnloadScene(s);
  if (populate) populate(scene);
  if (old != scene) activeSceneChanged.Emit(old, scene);
  sceneLoaded.Emit(scene, mode);
  return scene;
}

bool SceneManager::UnloadScene(Scene* scene) {
  if (!scene || !scene->loaded_ || scene->persistent_) return false;
  // Destroy the roots at once, newest last, as a scene unload does.
  std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
  // The Refs are a copy apart from roots_, and a root that died along with an earlier one is
  // skipped.
  for (auto& r : roots)
    if (GameObject* go = r.Get()) DestroyImmediate(go);
  scene->roots_.clear();
  // Cleared before the search below, which could otherwise choose this same scene again.
  scene->loaded_ = false;
  if (active_ == scene) {
    Scene* next = nullptr;
    // Without a break the last loaded scene wins: with A, B and C loaded and B active, unloading B
    // activates C.
    for (auto& s : scenes_)
      if (s->loaded_) next = s.get();
    if (!next) next = NewScene("Untitled");
    active_ = next;
    activeSceneChanged.Emit(scene, next);
  }
  sceneUnloaded.Emit(scene);
  return true;
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene* scene) {
  if (!IsAlive(object) || !scene || !scene->loaded_) return;
  // Detaching makes the object a root of its old scene, hence the erase below.
  if (object->transform()->parent()) object->transform()->SetParent(nullptr, true);
  if (object->scene_ == scene) return;
  if (object->scene_) std::erase(object->scene_->roots_, object);
  scene->roots_.push_back(object);
  object->SetSceneRecursive(scene);
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!IsAlive(object)) return;
  if (object->transform()->parent()) object->transform()->SetParent(nullptr, true);
  if (object->scene_ == persistent_.get()) return;
  if (object->scene_) std::erase(object->scene_->roots_, object);
  persistent_->roots_.push_back(object);
  object->SetSceneRecursive(persistent_.get());
}

// Persistent objects go last. No scene signal is emitted here, and loaded_ and active_ keep their
// values.
void SceneManager::DestroyAll() {
  for (auto& s : scenes_) {
    std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
    for (auto& r : roots)
      if (GameObject* go = r.Get()) DestroyImmediate(go);
    s->roots_.clear();
  }
  std::vector<Ref<GameObject>> roots(persistent_->roots_.begin(), persistent_->roots_.end());
  for (auto& r : roots)
    if (GameObject* go = r.Get()) DestroyImmediate(go);
  persistent_->roots_.clear();
}

}  // namespace engine
