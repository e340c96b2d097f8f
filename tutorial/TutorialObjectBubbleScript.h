#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameRoomBase;
class InGameStudent;

// The speech bubble a follow step hangs over the student it follows. Once the student heads past the first
// room, the bubble waits a moment, then shows over the followed point for a few seconds and switches itself off.
class TutorialObjectBubbleScript : public engine::Behaviour {
  ENGINE_TYPE(TutorialObjectBubbleScript, engine::Behaviour)
  ENGINE_FIELDS(TutorialObjectBubbleScript)

 public:
  // Game seconds from the student heading on to the bubble showing, and how long it shows.
  static constexpr double kShowDelay = 1.2;
  static constexpr double kShowSeconds = 2.5;

  engine::Ref<InGameStudent> student;
  engine::Ref<engine::Transform> followTrans;
  engine::Ref<InGameRoomBase> room;  // the follow's room; accepted and not read
  engine::SubscriptionGroup dispose;
  engine::Ref<engine::GameObject> bubbleObj;

  void StartFollow(InGameStudent* target, engine::Transform* point, InGameRoomBase* targetRoom);
  void StopFollow();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDisable() override;

 private:
  void Watch();
  // The followed point is still in the world (a student back in its pool is inactive).
  bool PointThere() const;
  engine::Routine Follow();
};

}  // namespace Kestrune
