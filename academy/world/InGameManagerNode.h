#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// One activity spot of a class room's manager, a child of the room's "Manager_Root": how often the manager
// picks it, how long it stays, what it plays there and how fast it walks there.
class InGameManagerNode : public engine::Behaviour {
  ENGINE_TYPE(InGameManagerNode, engine::Behaviour)
  ENGINE_FIELDS(InGameManagerNode)

 public:
  // Weight in the random pick.
  int percent = 0;
  // Seconds of scaled time at the spot.
  float duration = 0;
  // The animation state played at the spot.
  std::string aniName;
  // The manager's walking speed on its way here.
  float moveSpeed = 0.5f;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
