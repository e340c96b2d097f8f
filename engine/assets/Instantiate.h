#pragma once

#include "engine/scene/GameObject.h"

namespace engine {

class Transform;

// A copy of a live object and everything under it, as its fields stand now: names, tags, layers, own active
// flags, transforms and rect transforms, and every component with its declared fields (ENGINE_FIELDS; a field
// declared through a setter only with a getter). References to objects inside the copied tree point to their
// copies; references elsewhere, and assets, are kept. The copy is built inactive, its components' after-fields
// steps run, it goes under `parent` keeping its local values (or to the root of the active scene), and then it
// takes the original's own active flag, which runs Awake and OnEnable with the fields in place. The root is
// named "<name>(Clone)". Components of a type the registry cannot make are left out, with a warning; what a
// component keeps outside its declared fields (listeners added in code, playing sounds) is not copied.
// Null when the original is missing or destroyed.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
