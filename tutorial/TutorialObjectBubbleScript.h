#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameRoomBase;
class InGameStudent;

// The speech bubble a follow step hangs over the student it follows. For now it only shows while the follow
// lasts.
class TutorialObjectBubbleScript : public engine::Behaviour {
  ENGINE_TYPE(TutorialObjectBubbleScript, engine::Behaviour)
  ENGINE_FIELDS(TutorialObjectBubbleScript)

 public:
  engine::Ref<InGameStudent> student;
  engine::Ref<engine::Transform> followTrans;
  engine::Ref<InGameRoomBase> room;

  void StartFollow(InGameStudent* target, engine::Transform* point, InGameRoomBase* targetRoom);
  void StopFollow();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
