#include "seasonal/world/InGameSeasonalFacility.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalFacility);
ENGINE_DEFINE_FIELDS(InGameSeasonalFacility) {
  fields.Add("Index", &InGameSeasonalFacility::Index).Add("anchorTrans", &InGameSeasonalFacility::anchorTrans);
}

void InGameSeasonalFacility::LoadUI(std::function<void()> done) {
  if (done) done();
}

}  // namespace Kestrune
