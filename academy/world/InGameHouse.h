#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// A dormitory house on the map (not a room). So far its key and its points; beds and the unlock come with the
// house's own work.
class InGameHouse : public engine::Behaviour {
  ENGINE_TYPE(InGameHouse, engine::Behaviour)
  ENGINE_FIELDS(InGameHouse)

 public:
  // Key of the House_Info row and of the house record.
  int Index = 0;
  // The entry point students walk to.
  engine::Ref<engine::Transform> TransferTrans;
  // Where the camera looks when the house is tapped.
  engine::Ref<engine::Transform> FocusTrans;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
