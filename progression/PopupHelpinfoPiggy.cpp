/*
 * Fills the piggy bank help popups with amounts read from PiggyBankSystem. The base class does all
 * the text writing, and its two info popups supply only their own order of amounts through Values.
 * The amounts are written once in Awake, the threshold line again at every enable.
 */
#include "progression/PopupHelpinfoPiggy.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "progression/PiggyBankSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoPiggyBase);
ENGINE_REGISTER_COMPONENT(PopupHelpinfoPiggyInfo);
ENGINE_REGISTER_COMPONENT(PopupHelpinfoPiggyInfoSeasonal);
ENGINE_REGISTER_COMPONENT(PopupHelpinfoPiggyReward);
ENGINE_DEFINE_FIELDS(PopupHelpinfoPiggyBase) {
  fields.Add("gemValueText", &PopupHelpinfoPiggyBase::gemValueText)
      .Add("getCountText", &PopupHelpinfoPiggyBase::getCountText);
}

void PopupHelpinfoPiggyBase::Awake() {
  UIBase::Awake();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The virtual call picks the popup's own order. The base version returns an empty list, which
  // leaves the texts as the template has them.
  const std::vector<int> values = Values(root->PiggyBankSystem());
  // Texts and values pair by position up to the shorter list: with six values and four texts, the
  // last two values go unused.
  for (size_t i = 0; i < gemValueText.size() && i < values.size(); ++i)
    if (engine::Text* t = gemValueText[i].Get())
      t->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_plus", values[i]));
}

void PopupHelpinfoPiggyBase::OnEnable() {
  UIBase::OnEnable();
  GameRoot* root = GameRoot::GetInstance();
  if (engine::Text* t = getCountText.Get(); t && root)
    t->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_piggybank_tutorial_gem_05",
                                            root->PiggyBankSystem().piggiy_bank_gem_used_06_01));
}

std::vector<int> PopupHelpinfoPiggyInfo::Values(const PiggyBankSystem& b) const {
  // The order must match gemValueText, not the numbers in the names: 04 comes last, after 05 and
  // 06.
  return {b.piggiy_bank_gem_used_01, b.piggiy_bank_gem_used_02, b.piggiy_bank_gem_used_03,
          b.piggiy_bank_gem_used_05, b.piggiy_bank_gem_used_06, b.piggiy_bank_gem_used_04};
}

std::vector<int> PopupHelpinfoPiggyInfoSeasonal::Values(const PiggyBankSystem& b) const {
  // The fourth and sixth places take the regular amounts, the other four the seasonal ones.
  return {b.seasonal_piggy_bank_gem_used_01, b.seasonal_piggy_bank_gem_used_02, b.seasonal_piggy_bank_gem_used_03,
          b.piggiy_bank_gem_used_04,         b.seasonal_piggy_bank_gem_used_04, b.piggiy_bank_gem_used_06};
}

}  // namespace Kestrune
