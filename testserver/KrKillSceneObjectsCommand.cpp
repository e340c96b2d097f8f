/*
 * Removes the objects a search finds, in two passes over the same list. The first pass only reads:
 * it describes each object and notes whether it is protected, before anything has been removed.
 * The second reports and removes the unprotected ones, and keeps their ids to recognise objects
 * that lie below them. The lists found, described and kept share one index.
 */
#include "testserver/KrKillSceneObjectsCommand.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrRunner.h"
#include "testserver/KrRuntimeCommunicationHandler.h"

namespace Kestrune {

namespace {

const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrKillSceneObjectsParams, KrKillSceneObjectsCommand>());

// The walk starts at the object itself, so an object listed twice is also recognised. Ids are
// compared rather than pointers, so the list never refers to a destroyed object.
bool IsBelowRemoved(const engine::GameObject* object, const std::vector<int>& removed) {
  for (const engine::Transform* t = object->transform(); t; t = t->parent())
    if (std::find(removed.begin(), removed.end(), t->gameObject()->GetInstanceID()) != removed.end()) return true;
  return false;
}

}  // namespace

bool KrKillSceneObjectsCommand::IsProtected(const engine::GameObject* object) {
  return object->GetComponentInChildren<KrRunner>(true) ||
         object->GetComponentInChildren<KrRuntimeCommunicationHandler>(true) ||
         object->GetComponentInChildren<GameRoot>(true);
}

std::vector<KrObject> KrKillSceneObjectsCommand::Execute() {
  const BaseGameFindObjectParams& params = *FindObjectsParams;
  engine::Camera* camera = SelectCamera(params.cameraConditions);
  const auto found = FindObjects(nullptr, params.objectConditions, 0, false, params.enabled);

  std::vector<KrObject> described;
  std::vector<bool> kept(found.size(), false);
  described.reserve(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    const engine::GameObject* object = found[i].Get();
    described.push_back(KrRunner::SceneObjectToKrObject(object, camera));
    kept[i] = IsProtected(object);
  }

  std::vector<KrObject> result;
  std::vector<int> removed;
  for (size_t i = 0; i < found.size(); ++i) {
    if (kept[i]) {
      engine::Log::Warning("killGameObjects leaves \"{}\" (id {}) in place: it carries or holds the test server or "
                           "the game root.",
                           described[i].name, described[i].id);
      continue;
    }
    // Added before the check below, so an object that went with its parent is still reported. If A
    // and then its child B are found, both are answered but only A is removed here.
    result.push_back(described[i]);
    engine::GameObject* object = found[i].Get();
    // Gone with an object removed before it (a released instance stays alive until the frame's end).
    if (!object || IsBelowRemoved(object, removed)) continue;
    // The id is read before the removal, which may destroy the object at once.
    removed.push_back(object->GetInstanceID());
    if (!engine::AssetStore::ReleaseInstance(object)) engine::DestroyImmediate(object);
  }
  return result;
}

}  // namespace Kestrune
