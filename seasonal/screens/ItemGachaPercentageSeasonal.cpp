/*
 * Turns a reward's type, index and raw table numbers into the sprite and texts of one row. Set
 * writes all four fields, while SetCurrency leaves the icon and the chance as they are. Neither
 * keeps anything outside the widgets, so each call simply overwrites what it covers.
 */
#include "seasonal/screens/ItemGachaPercentageSeasonal.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "game/ProjectUtility.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/SeasonalScreenUtil.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(ItemGachaPercentageSeasonal);
ENGINE_DEFINE_FIELDS(ItemGachaPercentageSeasonal) {
  fields.Add("iconImage", &ItemGachaPercentageSeasonal::iconImage)
      .Add("nameText", &ItemGachaPercentageSeasonal::nameText)
      .Add("descText", &ItemGachaPercentageSeasonal::descText)
      .Add("ratioText", &ItemGachaPercentageSeasonal::ratioText);
}

void ItemGachaPercentageSeasonal::Set(int type, int index, int value, int ratio) {
  using RT = Config::RewardType;
  // Facility and manager cards share one icon and are named through the matching random type, not
  // through their own.
  if (type == Config::RewardTypeInt(RT::SFacility) || type == Config::RewardTypeInt(RT::SManager)) {
    SetSprite(iconImage, AtlasSprite("common", "Common_Icon_SeasonalFacilityCard"));
    const RT named = type == Config::RewardTypeInt(RT::SFacility) ? RT::SFacility_Random : RT::SManager_Random;
    SetText(nameText, ProjectUtility::GetRewardName(named, index));
  } else {
    SetSprite(iconImage, ProjectUtility::GetRewardIconImg(type, index));
    SetText(nameText, ProjectUtility::GetRewardName(type, index));
  }
  // Integer division drops the remainder, so 250 shows as 2. The ratio is printed unchanged.
  SetText(descText, Fmt("str_seasonal_gacha_max", value / 100));
  SetText(ratioText, engine::CompositeFormatter::Format("{0}%", ratio));
}

void ItemGachaPercentageSeasonal::SetCurrency(int index, int value) {
  SetText(nameText, ProjectUtility::GetRewardName(Config::TypeCurrency, index));
  // For money, value is a multiplier of the offline reward and is not divided: 5000 with a value
  // of 3 gives 15000 before shortening. Without the system the amount is 0.
  if (index == Config::IdSeasonalMoney) {
    SeasonalSystem* seasonal = Seasonal();
    const engine::BigInteger offline = seasonal ? seasonal->GetOfflineReward() : engine::BigInteger(0);
    SetText(descText, Fmt("str_seasonal_gacha_max", KrUtility::CalculateMoneyToShortString(offline * engine::BigInteger(value))));
  } else if (index == Config::IdSeasonalMaterial) {
    SetText(descText, Fmt("str_seasonal_gacha_max", value / 100));
  }
}

}  // namespace Kestrune
