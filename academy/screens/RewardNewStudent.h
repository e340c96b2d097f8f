#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The new student's picture flying from the middle of the view to the collection button; "Show" calls ShowAfter
// when it has played, and the flight releases the picture when it lands.
class RewardNewStudent : public engine::Behaviour {
  ENGINE_TYPE(RewardNewStudent, engine::Behaviour)
  ENGINE_FIELDS(RewardNewStudent)

 public:
  engine::Ref<engine::Animator> anim;
  float secondMoveTime = 1.5f;
  engine::Ref<engine::GameObject> hitEffect;
  engine::Tween moveTween;
  engine::Vector3 start{};
  engine::Vector3 end{};

  void SetTargetPos(engine::Vector3 worldStartPos, engine::Vector3 worldEndPos);
  void ShowAfter();

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
