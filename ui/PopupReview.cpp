#include "ui/PopupReview.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupReview);

}  // namespace Kestrune
