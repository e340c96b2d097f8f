/*
 * Registers this component type, which overrides nothing of UIBase.
 */
#include "academy/screens/PopupHelpinfoHowToExam.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoHowToExam);

}  // namespace Kestrune
