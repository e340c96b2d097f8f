#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "tutorial/TutorialIdent.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// Makes its scene object the highlight target of a tutorial step: the tutorial system finds the target by
// the step's identifier (a TutorialIdent number).
class TutorialRegister : public engine::Behaviour {
  ENGINE_TYPE(TutorialRegister, engine::Behaviour)
  ENGINE_FIELDS(TutorialRegister)

 public:
  TutorialIdent index = TutorialIdent::None;
  // The highlighted object; its own object when not set.
  engine::Ref<engine::GameObject> Target;

  // Registers this component's own object under `ident`.
  void AddData(TutorialIdent ident);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  // When the object first becomes active: registers under `index` unless it is None.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
