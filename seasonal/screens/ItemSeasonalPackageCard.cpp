#include "seasonal/screens/ItemSeasonalPackageCard.h"

#include <limits>
#include <string>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

using engine::BigInteger;
using RewardType = Config::RewardType;

ENGINE_REGISTER_COMPONENT(ItemSeasonalPackageCard);
ENGINE_DEFINE_FIELDS(ItemSeasonalPackageCard) {
  fields.Add("itemCard", &ItemSeasonalPackageCard::itemCard)
      .Add("nextLvObjs", &ItemSeasonalPackageCard::nextLvObjs)
      .Add("cardIcon", &ItemSeasonalPackageCard::cardIcon)
      .Add("valueText", &ItemSeasonalPackageCard::valueText)
      .Add("prevLvText", &ItemSeasonalPackageCard::prevLvText)
      .Add("nextLvText", &ItemSeasonalPackageCard::nextLvText)
      .Add("targetIcon", &ItemSeasonalPackageCard::targetIcon)
      .Add("nameText", &ItemSeasonalPackageCard::nameText)
      .Add("prevValueText", &ItemSeasonalPackageCard::prevValueText)
      .Add("nextValueText", &ItemSeasonalPackageCard::nextValueText);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* label = text.Get()) label->SetText(value);
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* target = image.Get()) target->SetSprite(sprite.get());
}

std::string Text(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

// A card count as an int, held at the int range.
int CountOf(const BigInteger& count) {
  if (count > BigInteger(int64_t{std::numeric_limits<int>::max()})) return std::numeric_limits<int>::max();
  if (count < BigInteger(0)) return 0;
  return static_cast<int>(count.ToInt64());
}

std::string Multiple(const BigInteger& value) {
  return LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", KrUtility::CalculateMoneyToShortString(value));
}

SeasonalSystem* Seasonal() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->SeasonalSystem() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- package card

void ItemSeasonalPackageCard::ShowNext(bool on) {
  for (const auto& obj : nextLvObjs) KrUtility::SetActiveCheck(obj, on);
}

void ItemSeasonalPackageCard::Set(int rewardType, int rewardIdx, const BigInteger& value) {
  if (ItemCardSeasonal* card = itemCard.Get()) card->Set(rewardType, rewardIdx, BigInteger(0));
  SetText(valueText, value.ToString());
  if (rewardType == static_cast<int>(RewardType::SFacility)) SetFacility(rewardIdx, value);
  else if (rewardType == static_cast<int>(RewardType::SManager)) SetManager(rewardIdx, value);
}

void ItemSeasonalPackageCard::SetManager(int idx, const BigInteger& count) {
  const Tables* tables = Tables::Instance();
  const auto* infos = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
  const Seasonal_Manager_InfoData* row = infos ? infos->GetData(idx) : nullptr;
  SeasonalSystem* seasonal = Seasonal();
  if (!row || !seasonal) return;
  SetSprite(cardIcon, ProjectUtility::GetRewardIconImg(RewardType::SManager_Grade, row->grade()));
  Config* config = Config::Instance();
  if (row->manager_stat_type() == 1) {
    SetSprite(targetIcon, config ? config->GetIconImg("Icon_Ability_01") : nullptr);
    const Seasonal_Facility_InfoData* facility = seasonal->GetFacilityTd(row->facility_index());
    SetText(nameText, LocalizeExtension::GetFormat(Config::Localize(), row->stat_type_text(),
                                                   facility ? Text(facility->name()) : std::string()));
  } else {
    SetText(nameText, Text(row->stat_type_text()));
    if (row->manager_stat_type() == 3)
      SetSprite(targetIcon, config ? config->GetAtlasImg("seasonal_common", "UI_Seasonal_Icon_Manager_Time") : nullptr);
    else
      SetSprite(targetIcon, config ? config->GetIconImg("Icon_Ability_01") : nullptr);
  }
  auto md = seasonal->GetManagerData(idx);
  if (!md) return;
  const int level = md->level.Value();
  const int next = seasonal->GetManagerNextLevel(idx, CountOf(count));
  SetText(prevLvText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level));
  SetText(nextLvText, std::to_string(next));
  SetText(prevValueText, Multiple(seasonal->GetManagerStat(idx, level)));
  SetText(nextValueText, Multiple(seasonal->GetManagerStat(idx, next)));
  ShowNext(level < next);
}

void ItemSeasonalPackageCard::SetFacility(int idx, const BigInteger& count) {
  SeasonalSystem* seasonal = Seasonal();
  SetSprite(cardIcon, ProjectUtility::GetRewardIconImg(RewardType::SFacility_Random, idx));
  SetSprite(targetIcon, ProjectUtility::GetRewardIconImg(RewardType::SFacility, idx));
  if (!seasonal) return;
  const Seasonal_Facility_InfoData* td = seasonal->GetFacilityTd(idx);
  SetText(nameText, td ? Text(td->name()) : std::string());
  auto fd = seasonal->GetFacilityData(idx);
  if (!fd) return;
  const int upgrade = fd->upgradeProp.Value();
  const int next = seasonal->GetFacilityNextLevel(fd->idx, CountOf(count));
  SetText(prevLvText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", upgrade));
  SetText(nextLvText, std::to_string(next));
  SetText(prevValueText, Multiple(seasonal->GetFacilityEnforceValue(idx, upgrade)));
  SetText(nextValueText, Multiple(seasonal->GetFacilityEnforceValue(idx, next)));
  ShowNext(upgrade < next);
}

}  // namespace Kestrune
