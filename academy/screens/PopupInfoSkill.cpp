/*
 * Shows one class skill from its Class_SpecialData row. Awake wires the close button; Init keeps
 * the row in td and fills the texts and the icon from it, using the row's strings as text keys. td
 * is a plain pointer that owns nothing, so the row has to stay alive for as long as td is used.
 */
#include "academy/screens/PopupInfoSkill.h"

#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupInfoSkill);
ENGINE_DEFINE_FIELDS(PopupInfoSkill) {
  fields.Add("popupCloseBtn", &PopupInfoSkill::popupCloseBtn)
      .Add("nameText", &PopupInfoSkill::nameText)
      .Add("descText", &PopupInfoSkill::descText)
      .Add("detailText", &PopupInfoSkill::detailText)
      .Add("iconImage", &PopupInfoSkill::iconImage);
}

void PopupInfoSkill::Awake() {
  UIBase::Awake();
  engine::Ref<PopupInfoSkill> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupInfoSkill* popup = self.Get()) popup->Hide();
    });
}

void PopupInfoSkill::Init(const Class_SpecialData* row) {
  // Stored ahead of the null check: a null row clears td but leaves the texts and icon already on
  // screen.
  td = row;
  if (!row) return;
  const Localize* texts = Config::Localize();
  if (engine::Text* t = nameText.Get()) t->SetText(LocalizeExtension::GetString(texts, row->name()));
  if (engine::Text* t = descText.Get()) t->SetText(LocalizeExtension::GetString(texts, row->desc()));
  // stat_desc names a format text, and the skill's value is the argument put into it.
  if (engine::Text* t = detailText.Get()) t->SetText(LocalizeExtension::GetFormat(texts, row->stat_desc(), row->value()));
  if (engine::Image* image = iconImage.Get())
    if (Config* config = Config::Instance())
      if (auto sprite = config->GetAtlasImg("icon_stage", row->icon())) image->SetSprite(sprite.get());
}

}  // namespace Kestrune
