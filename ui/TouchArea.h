#pragma once

#include "engine/ui/Text.h"

namespace Kestrune {

// A text graphic used as a touch area; it adds nothing to the text field.
class TouchArea : public engine::Text {
  ENGINE_TYPE(TouchArea, engine::Text)
};

}  // namespace Kestrune
