/*
 * Looks up the object by the id in the request and asks its Button whether it is interactable; an
 * object without a Button answers false.
 */
#include "testserver/KrIsInteractableCommand.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrIsInteractableParams, KrIsInteractableCommand>());
}  // namespace

bool KrIsInteractableCommand::Execute() {
  // A request without KrObject has no id to look up.
  if (!CommandParams->KrObject) throw PlatformNullReferenceError();
  const engine::GameObject* object = KrRunner::GetSceneObject(CommandParams->KrObject->id);
  const auto* button = object->GetComponent<engine::Button>();
  return button && button->IsInteractable();
}

}  // namespace Kestrune
