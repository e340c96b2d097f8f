/*
 * Moves the object in Awake to awakePosition with z at 0, overwriting whatever position it had
 * before.
 */
#include "academy/world/InGameCatInit.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameCatInit);
ENGINE_DEFINE_FIELDS(InGameCatInit) { fields.Add("awakePosition", &InGameCatInit::awakePosition); }

void InGameCatInit::Awake() { transform()->SetPosition(engine::Vector3(awakePosition.x, awakePosition.y, 0)); }

}  // namespace Kestrune
