#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameBubbleBtn;

// The manage desk of the map: a bubble button that opens the class-manage popup once the tutorial on adding
// classes is done.
class InGameManage : public engine::Behaviour {
  ENGINE_TYPE(InGameManage, engine::Behaviour)
  ENGINE_FIELDS(InGameManage)

 public:
  // The tutorial on adding classes.
  static constexpr int TutoManage = 4;

  engine::Ref<engine::Transform> bubbleTrans;
  engine::Ref<InGameBubbleBtn> bubbleBtn;

  // Shows the bubble; the end of the tutorial on adding classes calls it.
  void ActiveBubble();
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
