/*
 * Fits a reward list onto the template's cards in one pass that fills or hides each card.
 */
#include "ui/PopupRewardDone.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupRewardDone);
ENGINE_DEFINE_FIELDS(PopupRewardDone) { fields.Add("itemList", &PopupRewardDone::itemList); }

void PopupRewardDone::Init(const std::vector<Config::RewardInfo>& rewardList) {
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    // With five cards and three rewards, cards 0 to 2 are filled and cards 3 and 4 hide.
    const bool shown = i < rewardList.size();
    KrUtility::SetActiveCheck(card, shown);
    if (shown) card->Set(rewardList[i]);
  }
}

}  // namespace Kestrune
