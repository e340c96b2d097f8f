/*
 * Finds an object by its path, picks a component on it by type name and invokes a method on that
 * component by name. Each of the three lookups throws its own message when it fails, so the driver
 * can tell which name was wrong.
 */
#include "testserver/KrCallComponentMethodCommand.h"

#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "testserver/KrCommandRegistry.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrCallComponentMethodParams, KrCallComponentMethodCommand>());
}  // namespace

// The base gets a copy of the pointer, because the two initializers after it still read params.
KrCallComponentMethodCommand::KrCallComponentMethodCommand(std::shared_ptr<KrCallComponentMethodParams> params)
    : KrBaseFindObjectsCommand(params), componentName(params->componentName), methodName(params->methodName) {}

std::string KrCallComponentMethodCommand::Execute() {
  const BaseGameFindObjectParams& params = *FindObjectsParams;
  const auto found = FindObjects(nullptr, params.objectConditions, 0, false, params.enabled);
  engine::GameObject* object = found.empty() ? nullptr : found.front().Get();
  if (!object) throw std::logic_error("SceneObject not found");
  // The engine's lookup by type name: the first live component of that type or one derived from it.
  engine::Component* component = nullptr;
  for (const auto& c : object->components()) {
    // Empty slots and components no longer alive are passed over, so a live one further down the
    // list can still be chosen.
    if (c && c->IsAlive() && engine::TypeRegistry::IsA(c->TypeName(), componentName)) {
      component = c.get();
      break;
    }
  }
  if (!component) throw std::logic_error("Component " + componentName + " not found");
  if (!engine::TypeRegistry::InvokeFromDriver(component, methodName))
    throw std::logic_error("Method " + methodName + " not found");
  return "Ok";
}

}  // namespace Kestrune
