/*
 * Gives each object an instance id and a shared life token, and routes destruction to the game
 * object or component behind the base pointer. Null or already dead objects are ignored, and so
 * are objects of other kinds.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object(std::string name) : instanceId_(nextInstanceId++), name_(std::move(name)), life_(std::make_shared<LifeToken>()) {}

// Handles share ownership of the token, so they can still read it after the object's memory is
// gone.
Object::~Object() { life_->alive = false; }

void Destroy(Object* object) {
  if (!IsAlive(object)) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->DestroyDeferred();
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    component->DestroyDeferred();
  }
}

void DestroyImmediate(Object* object) {
  if (!IsAlive(object)) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->DestroyNow();
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    component->DestroyNow();
  }
}

}  // namespace engine
