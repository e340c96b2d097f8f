/*
 * Shows one reward of a package with its amount and, for managers and facilities, the level before
 * and after receiving it. Set fills the card and hides the level part, then SetManager or
 * SetFacility gets both levels from SeasonalSystem and ShowLevels brings that part back if the
 * level rises. The levels are a preview: nothing is granted here.
 */
#include "seasonal/screens/ItemSeasonalPackageCard.h"

#include <string>

#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSeasonalPackageCard);
ENGINE_DEFINE_FIELDS(ItemSeasonalPackageCard) {
  fields.Add("itemCard", &ItemSeasonalPackageCard::itemCard)
      .Add("nextLvObjs", &ItemSeasonalPackageCard::nextLvObjs)
      .Add("valueText", &ItemSeasonalPackageCard::valueText)
      .Add("prevLvText", &ItemSeasonalPackageCard::prevLvText)
      .Add("nextLvText", &ItemSeasonalPackageCard::nextLvText);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

void ItemSeasonalPackageCard::Set(const Config::RewardInfo& reward) { Set(reward.type, reward.idx, reward.value); }

void ItemSeasonalPackageCard::Set(int rewardType, int rewardIdx, const engine::BigInteger& value) {
  KrUtility::SetActiveCheck(gameObject(), true);
  if (ItemCardSeasonal* card = itemCard.Get()) {
    KrUtility::SetActiveCheck(card->gameObject(), true);
    card->Set(rewardType, rewardIdx, value);
  }
  SetText(valueText, "x" + KrUtility::CalculateMoneyToShortString(value));
  // Equal levels hide the level part. This clears what a former reward left on a reused card and
  // is the final state for other reward types or when no record is found.
  ShowLevels(0, 0);
  if (rewardType == static_cast<int>(Config::RewardType::SManager))
    SetManager(rewardIdx, value);
  else if (rewardType == static_cast<int>(Config::RewardType::SFacility))
    SetFacility(rewardIdx, value);
}

void ItemSeasonalPackageCard::SetManager(int idx, const engine::BigInteger& count) {
  const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  auto manager = seasonal ? seasonal->GetManagerData(idx) : nullptr;
  if (!manager) return;
  // The reward's amount goes in as the number of cards, and the level they would lead to comes
  // back.
  ShowLevels(manager->level.Value(), seasonal->GetManagerNextLevel(idx, static_cast<int>(count.ToInt64())));
}

void ItemSeasonalPackageCard::SetFacility(int idx, const engine::BigInteger& count) {
  const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  auto facility = seasonal ? seasonal->GetFacilityData(idx) : nullptr;
  if (!facility) return;
  // A facility's current level is held in upgradeProp, unlike a manager's.
  ShowLevels(facility->upgradeProp.Value(), seasonal->GetFacilityNextLevel(idx, static_cast<int>(count.ToInt64())));
}

void ItemSeasonalPackageCard::ShowLevels(int now, int next) {
  // Levels 3 and 5 show both texts. With 3 and 3 the amount is too small to raise the level, so
  // the objects are hidden and the texts left alone.
  const bool raises = next > now;
  for (const auto& obj : nextLvObjs) KrUtility::SetActiveCheck(obj.Get(), raises);
  if (!raises) return;
  SetText(prevLvText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", now));
  SetText(nextLvText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", next));
}

}  // namespace Kestrune
