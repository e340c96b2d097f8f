#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// A decoration: every toggleInterval seconds it shows a random set of distinct children, each growing from
// scaleDown to scaleUp while its sprite fades out over fadeDuration, then hidden again.
class RandomToggleChildren : public engine::Behaviour {
  ENGINE_TYPE(RandomToggleChildren, engine::Behaviour)
  ENGINE_FIELDS(RandomToggleChildren)

 public:
  // As many as there are children when there are fewer.
  int numberOfObjectsToToggle = 10;
  float toggleInterval = 2;
  float fadeDuration = 1;
  engine::Vector3 scaleUp{1.2f, 1.2f, 1.2f};
  engine::Vector3 scaleDown{1, 1, 1};
  // The direct children, taken when it starts.
  std::vector<engine::Ref<engine::Transform>> childObjects;

 protected:
  void Start() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::Routine Toggle();
  engine::Routine Fade(engine::Ref<engine::Transform> child);
  std::vector<int> picked_;
};

}  // namespace Kestrune
