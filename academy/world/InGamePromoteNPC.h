#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameBubbleBtn;

// The promotion guide by the promotion area: an exclamation bubble that opens the exam help, shown once the
// promotion tutorial is done until the player has opened the help three times.
class InGamePromoteNPC : public engine::Behaviour {
  ENGINE_TYPE(InGamePromoteNPC, engine::Behaviour)
  ENGINE_FIELDS(InGamePromoteNPC)

 public:
  // The tutorial that introduces the promotion exams.
  static constexpr int TutoPromote = 10;
  // The tutorial on adding classes: before it has started, taps open nothing.
  static constexpr int TutoAddClass = 4;
  // The help shows its bubble until it has been opened this many times.
  static constexpr int MaxHelpOpenCount = 3;

  engine::Ref<engine::Transform> bubbleTrans;
  engine::Ref<InGameBubbleBtn> bubbleBtn;
  // The wait for the promotion tutorial; only while it is not cleared.
  std::unique_ptr<engine::SubscriptionGroup> disposables;

  void ActiveBubble();
  void OnClick();

 protected:
  void Start() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
