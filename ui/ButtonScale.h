#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Kestrune {

// Presses its button's target down: × `pressed` while the pointer holds it (and is over it), back to the scale
// it had at set-up on release, in `duration` seconds of unscaled time, linear. Disabling puts the scale back.
class ButtonScale : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler {
  ENGINE_TYPE(ButtonScale, engine::Behaviour)
  ENGINE_FIELDS(ButtonScale)

 public:
  engine::Ref<engine::Transform> tweenTarget;
  engine::Vector3 pressed{0.9f, 0.9f, 1};
  float duration = 0.1f;
  engine::Vector3 mScale{1, 1, 1};
  bool isInit = false;
  bool isPress = false;
  engine::Ref<engine::Button> button;
  engine::Tween tweenerCore;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void StartAni(bool down);
  void InitScale();

 protected:
  void Awake() override;
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
