#include "services/PopupDataSave.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupDataSave);
ENGINE_DEFINE_FIELDS(PopupDataSave) {}

}  // namespace Kestrune
