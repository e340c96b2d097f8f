#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class LayoutGroup;
}  // namespace engine

namespace Kestrune {

// A row laid out around an optional icon: each time it becomes active with its icon hidden, the layout drops
// its left and right inner margins (they are not put back when the icon shows again).
class LayoutArrange : public engine::Behaviour {
  ENGINE_TYPE(LayoutArrange, engine::Behaviour)
  ENGINE_FIELDS(LayoutArrange)

 public:
  engine::Ref<engine::LayoutGroup> layout;
  engine::Ref<engine::Image> icon;

 protected:
  void OnEnable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
