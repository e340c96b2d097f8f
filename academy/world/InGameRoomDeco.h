#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// One decoration object of a room (furniture, a shelf, a hat stand) and the level from which it shows.
class InGameRoomDeco : public engine::Behaviour {
  ENGINE_TYPE(InGameRoomDeco, engine::Behaviour)
  ENGINE_FIELDS(InGameRoomDeco)

 public:
  // The level from which the decoration shows; -1 reads it from the object's name.
  int OpenLevel = -1;

  // OpenLevel = the digits of the object's name read as one number ("Shelf_03" 3, "Shelf2_10" 210); 0 when the
  // name has none or they do not fit an int (with a warning).
  void SetOpenLevelFromName();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// The decorations of one upgradable thing (a room object, a hat slot, a class step), in ascending OpenLevel:
// shows those a level reaches and, once the first check has set the look, plays an opening effect for a newly
// reached one and says which, so the room can point the camera at it.
class InGameRoomDecoControl : public engine::Behaviour {
  ENGINE_TYPE(InGameRoomDecoControl, engine::Behaviour)
  ENGINE_FIELDS(InGameRoomDecoControl)

 public:
  std::vector<engine::Ref<InGameRoomDeco>> decoList;
  // Per decoration index, an optional opening effect.
  std::vector<engine::Ref<engine::GameObject>> decoOpenList;
  // Seconds between the effect's start and the decoration's appearance.
  float openDelay = 0;
  // Only the newest reached decoration shows; otherwise every reached one stays.
  bool inactiveBefore = false;
  engine::Ref<engine::GameObject> lastOpenObj;
  // Before the first check no effect plays: a room loading with saved levels shows its decorations quietly.
  bool firstCheck = false;

  // Shows the decorations for `level`; the index of a decoration revealed just now, else -1.
  int CheckDecoObj(int level);
  // The opening of decoration idx: the one before it stands during the effect, then idx appears.
  engine::Routine DecoOpenProc(int idx);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::GameObject* DecoObject(int idx) const;
};

}  // namespace Kestrune
