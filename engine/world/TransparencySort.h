#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// On a camera's object: the axis along which that camera draws the world renderers of one sorting layer and
// order, farthest first. Without it a camera sorts along +z; a top-down map uses (0, 1, 0), so that what stands
// higher up the screen is drawn behind what stands below it.
//
// In a template: {"type": "TransparencySort", "fields": {"axis": [0, 1, 0]}}.
class TransparencySort : public Component {
  ENGINE_TYPE(TransparencySort, Component)
  ENGINE_FIELDS(TransparencySort)

 public:
  static constexpr Vector3 kDefaultAxis{0, 0, 1};
  Vector3 axis = kDefaultAxis;
};

}  // namespace engine
