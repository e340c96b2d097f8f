/*
 * Shows one reward card with its chance, formatted by the same helper as the total of the grade
 * row.
 */
#include "shop/ItemGachaProbability.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemGachaProbability);
ENGINE_DEFINE_FIELDS(ItemGachaProbability) {
  fields.Add("itemCard", &ItemGachaProbability::itemCard).Add("ratioText", &ItemGachaProbability::ratioText);
}

void ItemGachaProbability::Set(const Config::RewardInfo& reward, float ratio) {
  if (ItemCardTotal* card = itemCard.Get()) {
    // The card is filled before it is activated, so a reused entry does not appear with its
    // previous reward.
    card->Set(reward);
    KrUtility::SetActiveCheck(card, true);
  }
  if (engine::Text* text = ratioText.Get()) text->SetText(ProjectUtility::GetPercentStringFormmat(ratio));
}

}  // namespace Kestrune
