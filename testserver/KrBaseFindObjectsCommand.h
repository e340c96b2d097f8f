#pragma once

// The search behind the find commands: a path of steps walked through the live hierarchy of every loaded
// scene and the persistent one, recursively, with no index or cache. Results come in search order and are not
// made unique (an object reachable along two matched ancestors is listed twice).

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "testserver/BaseGameFindObjectParams.h"
#include "testserver/KrCommand.h"
#include "testserver/SelectorCondition.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace Kestrune {

class KrFindObjectsSearch {
 public:
  using Conditions = std::optional<std::vector<BoundCondition>>;

  // Each step of a path is one level of recursion (and every level of the hierarchy below an any-depth step
  // another), so a longer path is refused before the walk.
  static constexpr size_t MaxPathSteps = 1000;

  // The objects the path from `current` (null: the scene roots), starting at step `index`, leads to. With
  // `singleObject` the walk stops once one is known; with `enabled` only objects active in the hierarchy
  // match. Throws PlatformNullReferenceError for an absent path, InvalidPathException for a path longer than
  // MaxPathSteps, a malformed condition text or a parent step at the top.
  static std::vector<engine::Ref<engine::GameObject>> FindObjects(engine::GameObject* current,
                                                                  const Conditions& conditions, int index,
                                                                  bool singleObject, bool enabled);
  // The first enabled camera, in the engine's order, whose object the camera path finds; throws
  // CameraNotFoundException when there is none.
  static engine::Camera* GetCamera(const Conditions& cameraConditions);
  // True for exactly one step "//" holding exactly one condition "*"; an absent list is a null reference.
  static bool IsCameraSpecified(const Conditions& cameraConditions);
  // The camera a command uses for every object: GetCamera for "//*", else null (each object finds its own).
  static engine::Camera* SelectCamera(const Conditions& cameraConditions);

  static bool objectMatchesConditions(engine::GameObject* object, const BoundCondition& condition, bool enabled);
  static bool checkValidVisibility(const engine::GameObject* object, bool enabled);
  static std::vector<engine::GameObject*> getSceneObjectsToCheck(const engine::GameObject* object);
  static std::vector<engine::GameObject*> getAllChildren(const engine::GameObject* object);
  // The roots of every loaded scene in load order, then those of the persistent scene; active or not.
  static std::vector<engine::GameObject*> getAllRootObjects();
};

template <class TResult>
class KrBaseFindObjectsCommand : public KrCommand<BaseGameFindObjectParams, TResult>, protected KrFindObjectsSearch {
 public:
  explicit KrBaseFindObjectsCommand(std::shared_ptr<BaseGameFindObjectParams> params)
      : KrCommand<BaseGameFindObjectParams, TResult>(params), FindObjectsParams(std::move(params)) {}

  std::shared_ptr<BaseGameFindObjectParams> FindObjectsParams;
};

}  // namespace Kestrune
