/*
 * Answers a request for the current scene by describing the engine's active scene as an object,
 * without changing anything.
 */
#include "testserver/KrGetCurrentSceneCommand.h"

#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "testserver/KrCommandRegistry.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrGetCurrentSceneParams, KrGetCurrentSceneCommand>());
}  // namespace

KrObject KrGetCurrentSceneCommand::Execute() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) throw CouldNotPerformOperationException("No engine is running.");
  const engine::Scene* scene = engine->scenes().GetActiveScene();
  KrObject result;
  // No active scene gives an empty name, not an error; only a missing engine throws.
  result.name = scene ? scene->name() : std::string();
  result.type = "EngineScene";
  result.enabled = true;
  return result;
}

}  // namespace Kestrune
