#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameBubbleBtn;

// The recruit point of the map: a bubble that opens the recruit popup, shown once the tutorial on adding
// classes is done.
class InGameRecruit : public engine::Behaviour {
  ENGINE_TYPE(InGameRecruit, engine::Behaviour)
  ENGINE_FIELDS(InGameRecruit)

 public:
  // The tutorial that introduces recruiting.
  static constexpr int TutoRecruit = 4;

  engine::Ref<engine::Transform> bubbleTrans;
  engine::Ref<InGameBubbleBtn> bubbleBtn;
  engine::SubscriptionGroup specialStudentDispose;

  // Shows the bubble; the end of the recruiting tutorial calls it.
  void ActiveBubble();
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
