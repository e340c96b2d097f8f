/*
 * Answers the single and the list search: both find objects by the request's conditions, select a
 * camera and let KrRunner describe each object on it. They differ in how they treat an empty
 * result and in the order of search and camera selection.
 */
#include "testserver/KrFindObjectCommand.h"

#include "engine/scene/GameObject.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {
const KrRegisterCommand findObject(KrCommandRegistry::WithCommand<KrGameFindObjectParams, KrFindObjectCommand>());
const KrRegisterCommand findObjects(
    KrCommandRegistry::WithCommand<KrGameFindObjectsParams, KrFindObjectsCommand>());
}  // namespace

KrObject KrFindObjectCommand::Execute() {
  const BaseGameFindObjectParams& params = *FindObjectsParams;
  const auto found = FindObjects(nullptr, params.objectConditions, 0, true, params.enabled);
  // Selected before the empty check, so a failure here is reported ahead of "Object not found".
  engine::Camera* camera = SelectCamera(params.cameraConditions);
  if (found.empty()) throw NotFoundException("Object not found");
  return KrRunner::SceneObjectToKrObject(found.front().Get(), camera);
}

std::vector<KrObject> KrFindObjectsCommand::Execute() {
  const BaseGameFindObjectParams& params = *FindObjectsParams;
  // Selected before the search, so a camera failure hides any search failure.
  engine::Camera* camera = SelectCamera(params.cameraConditions);
  const auto found = FindObjects(nullptr, params.objectConditions, 0, false, params.enabled);
  std::vector<KrObject> described;
  described.reserve(found.size());
  for (const auto& object : found) described.push_back(KrRunner::SceneObjectToKrObject(object.Get(), camera));
  return described;
}

}  // namespace Kestrune
