/*
 * Shows one symbol combination with its reward and chance: Set puts an icon in each symbol image,
 * passes the reward to the card and writes the percentage. The images are given raw pointers,
 * while sprites_ holds the smart pointers behind them until the next Set.
 */
#include "minigames/ItemSlotProbability.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSlotProbability);

ENGINE_DEFINE_FIELDS(ItemSlotProbability) {
  fields.Add("symbolList", &ItemSlotProbability::symbolList)
      .Add("rewardItem", &ItemSlotProbability::rewardItem)
      .Add("percentText", &ItemSlotProbability::percentText);
}

void ItemSlotProbability::Set(const std::vector<int>& matchType, const std::vector<int>& matchIdx,
                              const Config::RewardInfo& reward, float percent) {
  sprites_.clear();
  for (size_t i = 0; i < symbolList.size(); ++i) {
    engine::Image* symbol = symbolList[i].Get();
    if (!symbol) continue;
    // An image needs an entry in both lists: with 3 images, 2 types and 3 indices, the third is
    // hidden. Entries beyond the last image are ignored.
    const bool shown = i < matchType.size() && i < matchIdx.size();
    KrUtility::SetActiveCheck(symbol, shown);
    if (!shown) continue;
    if (auto sprite = ProjectUtility::GetRewardIconImg(matchType[i], matchIdx[i])) {
      symbol->SetSprite(sprite.get());
      sprites_.push_back(std::move(sprite));
    }
  }
  if (ItemCardTotal* card = rewardItem.Get()) card->Set(reward);
  if (engine::Text* text = percentText.Get()) text->SetText(ProjectUtility::GetPercentStringFormmat(percent));
}

}  // namespace Kestrune
