/*
 * Fills one grade row of the odds list and grows its entries to fit the rewards. Entries are
 * cloned when there are too few and hidden when there are too many, and itemList never shrinks, so
 * a row can be filled again with another list.
 */
#include "shop/ItemGachaGrid.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemGachaGrid);
ENGINE_DEFINE_FIELDS(ItemGachaGrid) {
  fields.Add("gradeText", &ItemGachaGrid::gradeText)
      .Add("ratioText", &ItemGachaGrid::ratioText)
      .Add("itemList", &ItemGachaGrid::itemList);
}

void ItemGachaGrid::SetManagerGrade(int grade) {
  if (engine::Text* text = gradeText.Get()) text->SetText(ProjectUtility::GetGradeName(grade));
}

void ItemGachaGrid::SetRatio(float value) {
  if (engine::Text* text = ratioText.Get()) text->SetText(ProjectUtility::GetPercentStringFormmat(value));
}

void ItemGachaGrid::SetItem(const std::vector<Config::RewardInfo>& rewardList, const std::vector<int>& ratioList) {
  // Building a float vector selects the other overload, which does the work.
  SetItem(rewardList, std::vector<float>(ratioList.begin(), ratioList.end()));
}

void ItemGachaGrid::SetItem(const std::vector<Config::RewardInfo>& rewardList, const std::vector<float>& ratioList) {
  if (rewardList.empty() || rewardList.size() != ratioList.size()) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  KrUtility::SetActiveCheck(gameObject(), true);
  const size_t n = rewardList.size();
  // The first entry is the template for the clones; without one the row shows only the entries it
  // already has. Three entries and five rewards make two clones, and a later call with two rewards
  // hides the last three.
  if (!itemList.empty() && itemList.front()) {
    while (itemList.size() < n) {
      ItemGachaProbability* first = itemList.front().Get();
      engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
      ItemGachaProbability* entry = copy ? copy->GetComponent<ItemGachaProbability>() : nullptr;
      // Without this exit a failed clone would leave the size unchanged and the loop would not
      // end.
      if (!entry) break;
      itemList.emplace_back(entry);
    }
  }
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemGachaProbability* entry = itemList[i].Get();
    if (!entry) continue;
    KrUtility::SetActiveCheck(entry, i < n);
    if (i < n) entry->Set(rewardList[i], ratioList[i]);
  }
}

}  // namespace Kestrune
