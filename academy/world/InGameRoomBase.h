#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// The base of every academy room. So far it carries the room's key, its place on the route and its points;
// slots, wait lines and the work cycle come with the rooms' own work.
class InGameRoomBase : public engine::Behaviour {
  ENGINE_TYPE(InGameRoomBase, engine::Behaviour)
  ENGINE_FIELDS(InGameRoomBase)

 public:
  // The room's key within its kind (a class index, a cafeteria index ...).
  int Index = 0;
  // The room's place on the students' route.
  int Order = 0;
  // The map area the room stands in.
  int OpenAreaIdx = 0;
  // Where an arriving student asks to enter.
  engine::Ref<engine::Transform> TransferTrans;
  // Where the camera looks when the room is tapped or a short-cut asks for it.
  engine::Ref<engine::Transform> FocusTrans;

  virtual bool IsOpenRoom() const { return true; }
  // The key of the stage's name registry; the room kinds give their own.
  virtual std::string GetRoomName() const { return {}; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
