/*
 * Draws one skill slot and passes its taps on to the panel. `Set` puts the slot in its locked or
 * unlocked look and back to the idle animation; the two play methods start an animation on top of
 * it and so belong after `Set`.
 */
#include "academy/screens/ItemClassSkill.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemClassSkill);
ENGINE_DEFINE_FIELDS(ItemClassSkill) {
  fields.Add("lockObj", &ItemClassSkill::lockObj)
      .Add("unlockObj", &ItemClassSkill::unlockObj)
      .Add("unlockLevelText", &ItemClassSkill::unlockLevelText)
      .Add("btn", &ItemClassSkill::btn)
      .Add("icon", &ItemClassSkill::icon)
      .Add("anim", &ItemClassSkill::anim);
}

void ItemClassSkill::Awake() {
  engine::Ref<ItemClassSkill> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      ItemClassSkill* item = self.Get();
      // `onClick` is read at the tap, so the panel may set or replace it after `Awake`; an unset
      // one is ignored.
      if (item && item->onClick) item->onClick();
    });
}

void ItemClassSkill::Set(bool open, int level, const std::string& sprKey) {
  KrUtility::SetActiveCheck(lockObj, !open);
  KrUtility::SetActiveCheck(unlockObj, open);
  // `sprKey` is not used for a locked slot, which keeps its former icon.
  if (open)
    if (engine::Image* image = icon.Get())
      if (Config* config = Config::Instance())
        if (auto sprite = config->GetAtlasImg("icon_stage", sprKey)) image->SetSprite(sprite.get());
  if (engine::Text* text = unlockLevelText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level));
  // Replaces an unlock or attention animation left from the slot's earlier use.
  if (engine::Animator* animator = anim.Get()) animator->Play("Idle");
}

// Starts the animation and nothing else; `lockObj` and `unlockObj` are switched by `Set`.
void ItemClassSkill::PlayUnlock() {
  if (engine::Animator* animator = anim.Get()) animator->Play("Unlock");
}

void ItemClassSkill::PlayAttentionAni() {
  if (engine::Animator* animator = anim.Get()) animator->Play("Attention");
}

}  // namespace Kestrune
