/*
 * Writes one info line with the object's name from each enable and disable callback, and keeps no
 * state between them.
 */
#include "ui/ObjectActiveFollowComponent.h"

#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ObjectActiveFollowComponent);

void ObjectActiveFollowComponent::OnEnable() { engine::Log::Info("{} is active true", gameObject()->name()); }

void ObjectActiveFollowComponent::OnDisable() { engine::Log::Info("{} is active false", gameObject()->name()); }

}  // namespace Kestrune
