#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Material;
class Text;
}  // namespace engine

namespace Kestrune {

// A label that takes its colour (and optional outline material) from its button's interactable flag, watched
// once a frame while enabled: the active colour key while the button is interactable, else the disabled one.
class ButtonTextColor : public engine::Behaviour {
  ENGINE_TYPE(ButtonTextColor, engine::Behaviour)
  ENGINE_FIELDS(ButtonTextColor)

 public:
  engine::Ref<engine::Button> btn_Target;
  std::string key_ActiveColor;
  std::string key_DisableColor;
  engine::Ref<engine::Material> mat_ActiveOutline;
  engine::Ref<engine::Material> mat_DisableOutline;
  engine::Ref<engine::Text> text_Target;

  void ChangeButtonColor();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  // The watch: the flag last applied, while a button is watched.
  bool watching_ = false;
  bool lastInteractable_ = false;
};

}  // namespace Kestrune
