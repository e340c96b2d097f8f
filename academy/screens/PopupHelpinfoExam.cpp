/*
 * Registers the exam help component, which relies wholly on UIBase.
 */
#include "academy/screens/PopupHelpinfoExam.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoExam);

}  // namespace Kestrune
