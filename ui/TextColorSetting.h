#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Colours the text on its object with a text colour key of the configuration when it starts.
class TextColorSetting : public engine::Behaviour {
  ENGINE_TYPE(TextColorSetting, engine::Behaviour)
  ENGINE_FIELDS(TextColorSetting)

 public:
  std::string keyColor;
  void SetTextColor(engine::Color color);

 protected:
  void Start() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
