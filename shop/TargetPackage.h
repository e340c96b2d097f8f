#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace Kestrune {

// A panel pointing at a package: a dimmed background and the package's button, each calling its host back
// and closing the panel. Its host sets the callbacks.
class TargetPackage : public engine::Behaviour {
  ENGINE_TYPE(TargetPackage, engine::Behaviour)
  ENGINE_FIELDS(TargetPackage)

 public:
  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<engine::Button> dimBtn;
  engine::Ref<engine::Button> packageBtn;
  std::function<void()> onClickPack;
  std::function<void()> onClickClose;

  // Shows the panel, starting transparent.
  void Play();
  void Close();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

}  // namespace Kestrune
