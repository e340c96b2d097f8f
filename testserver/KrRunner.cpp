#include "testserver/KrRunner.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrResponseQueue.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(KrRunner);

void KrRunner::Awake() {
  if (KrRunner* first = _KrRunner.Get(); first && first != this) {
    // There is one runner; the first keeps serving.
    engine::DestroyImmediate(gameObject());
    return;
  }
  _KrRunner = this;
  engine::Engine::Current()->scenes().DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
  // Made here rather than at Start: the handler may start in the same frame, before this runner does, and
  // needs them to exist.
  _responseQueue = std::make_shared<KrResponseQueue>();
  _gameStats = std::make_shared<KrGameStats>();
}

void KrRunner::Update() {
  if (!_responseQueue) return;
  try {
    _responseQueue->Cycle();
  } catch (const std::exception& e) {
    // The command's own failures are already its reply; this is the sending failing. Later commands still run.
    engine::Log::Exception("KrRunner: a queued command failed outside its reply: {}", e.what());
  }
  _gameStats->Cycle();
}

engine::GameObject* KrRunner::GetSceneObject(int objectId) {
  engine::Engine* engine = engine::Engine::Current();
  engine::Object* found = engine ? engine->FindObjectByInstanceId(objectId) : nullptr;
  auto* object = dynamic_cast<engine::GameObject*>(found);
  if (!object || !object->IsAlive()) throw NotFoundException("Object not found");
  return object;
}

std::vector<engine::GameObject*> KrRunner::GetPersistentSceneObjects() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return {};
  return engine->scenes().PersistentScene()->GetRootGameObjects();
}

}  // namespace Kestrune
