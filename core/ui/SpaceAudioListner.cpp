/*
 * Moves its object along with a target transform, taking over x and y but not the target's depth.
 */
#include "core/ui/SpaceAudioListner.h"

#include "engine/assets/Fields.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(SpaceAudioListner);
ENGINE_DEFINE_FIELDS(SpaceAudioListner) { fields.Add("TargetTr", &SpaceAudioListner::TargetTr); }

void SpaceAudioListner::Update() {
  engine::Transform* target = TargetTr.Get();
  if (!target) return;
  engine::Transform* own = transform();
  const engine::Vector3 at = target->position();
  own->SetPosition({at.x, at.y, 0});
  // The object keeps its own x and y angles; just z is overwritten, on each update.
  const engine::Vector3 angles = own->eulerAngles();
  own->SetEulerAngles({angles.x, angles.y, -180});
}

}  // namespace Kestrune
