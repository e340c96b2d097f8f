/*
 * Polls a button's interactable flag and restyles the label when it changes. OnEnable applies the
 * current state at once and starts the watch; Update then compares against the last applied value,
 * so colour and material are set only on a change.
 */
#include "ui/ButtonTextColor.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ButtonTextColor);
ENGINE_DEFINE_FIELDS(ButtonTextColor) {
  fields.Add("btn_Target", &ButtonTextColor::btn_Target)
      .Add("key_ActiveColor", &ButtonTextColor::key_ActiveColor)
      .Add("key_DisableColor", &ButtonTextColor::key_DisableColor)
      .Add("mat_ActiveOutline", &ButtonTextColor::mat_ActiveOutline)
      .Add("mat_DisableOutline", &ButtonTextColor::mat_DisableOutline);
}

void ButtonTextColor::Awake() { text_Target = GetComponent<engine::Text>(); }

void ButtonTextColor::OnEnable() {
  watching_ = false;
  if (engine::Button* button = btn_Target.Get()) {
    watching_ = true;
    lastInteractable_ = button->interactable();
    ChangeButtonColor();
  }
}

void ButtonTextColor::OnDisable() { watching_ = false; }

void ButtonTextColor::Update() {
  if (!watching_) return;
  engine::Button* button = btn_Target.Get();
  if (!button) {
    // A destroyed button ends the watch until the next OnEnable; the label keeps its last look.
    watching_ = false;
    return;
  }
  if (button->interactable() == lastInteractable_) return;
  lastInteractable_ = button->interactable();
  ChangeButtonColor();
}

void ButtonTextColor::ChangeButtonColor() {
  engine::Text* text = text_Target.Get();
  if (!text) return;
  engine::Button* button = btn_Target.Get();
  // No button counts as disabled.
  const bool on = button && button->interactable();
  if (Config* config = Config::Instance()) text->SetColor(config->GetTextColor(on ? key_ActiveColor : key_DisableColor));
  // An outline left unset keeps the material the text already has, so both should be set if either
  // is.
  if (engine::Material* outline = on ? mat_ActiveOutline.Get() : mat_DisableOutline.Get()) text->SetMaterial(outline);
}

}  // namespace Kestrune
