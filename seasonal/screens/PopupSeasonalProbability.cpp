/*
 * Shows what a seasonal box can give: name and picture from a matching shop row, lines for the
 * card rewards, separate lines for potion and money, and the card total. Init walks the box row's
 * ratio lists once, and each position drives the item line at the same position, so an entry that
 * is no card leaves its line hidden.
 */
#include "seasonal/screens/PopupSeasonalProbability.h"

#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/ItemGachaPercentageSeasonal.h"
#include "seasonal/screens/SeasonalScreenUtil.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalProbability);
ENGINE_DEFINE_FIELDS(PopupSeasonalProbability) {
  fields.Add("boxImage", &PopupSeasonalProbability::boxImage)
      .Add("boxNameText", &PopupSeasonalProbability::boxNameText)
      .Add("maxCardText", &PopupSeasonalProbability::maxCardText)
      .Add("itemList", &PopupSeasonalProbability::itemList)
      .Add("potion", &PopupSeasonalProbability::potion)
      .Add("money", &PopupSeasonalProbability::money);
}

// Tests an inclusive range, so it holds only while the card reward types sit together between
// these two enum values.
bool PopupSeasonalProbability::IsCardReward(int type) {
  return type >= Config::RewardTypeInt(Config::RewardType::SManager) &&
         type <= Config::RewardTypeInt(Config::RewardType::SFacility_Random);
}

void PopupSeasonalProbability::Init(const Seasonal_Box_RatioData* td) {
  if (!td) return;
  const Tables* tables = DesignTables();
  const auto* shopTable = tables ? tables->GetTable<Shop_Data>() : nullptr;
  const Shop_DataData* shop = nullptr;
  if (shopTable)
    for (const auto& row : shopTable->DataList())
      if (row && row->reward_type() == Config::RewardTypeInt(Config::RewardType::Box) &&
          row->reward_index() == td->box_type()) {
        // The first matching row wins; with none, the name and picture stay as they were and the
        // reward lines are still filled.
        shop = row.get();
        break;
      }
  if (shop) {
    const auto* types = tables->GetTable<Box_Type>();
    if (const Box_TypeData* type = types ? types->GetData(shop->reward_index()) : nullptr) {
      SeasonalSystem* seasonal = Seasonal();
      const std::string theme = seasonal && seasonal->ThemeTd ? Loc(seasonal->ThemeTd->name()) : std::string();
      SetText(boxNameText, Fmt(type->name(), theme));
    }
    SetSprite(boxImage, AtlasSprite("dynamicshop", shop->image()));
  }

  // The total is a member, so a second Init would otherwise add to the previous one.
  cardTotal = 0;
  bool hasPotion = false;
  bool moneyShown = false;
  const size_t n = td->box_ratio_type().size();
  // The lists are read in step over the length of box_ratio_type; a shorter one yields 0 past its
  // end.
  auto at = [](const IntList& list, size_t i) { return i < list.size() ? list[i] : 0; };
  for (size_t i = 0; i < n; ++i) {
    const int type = td->box_ratio_type()[i];
    const int index = at(td->box_ratio_index(), i);
    const int max = at(td->reward_count_max(), i);
    const bool card = IsCardReward(type);
    if (card) {
      // Each entry is divided on its own, in whole numbers: 300 and 250 add 3 and 2.
      cardTotal += max / 100;
    } else if (type == Config::TypeCurrency && index == Config::IdSeasonalMaterial) {
      hasPotion = true;
      if (ItemGachaPercentageSeasonal* line = potion.Get()) line->SetCurrency(index, max);
    } else if (type == Config::TypeCurrency && index == Config::IdSeasonalMoney) {
      SeasonalSystem* seasonal = Seasonal();
      // The money line appears only when the offline reward is above 0, though its content is set
      // either way.
      moneyShown = seasonal && seasonal->GetOfflineReward() > engine::BigInteger(0);
      if (ItemGachaPercentageSeasonal* line = money.Get()) line->SetCurrency(index, max);
    }
    if (i < itemList.size())
      if (ItemGachaPercentageSeasonal* line = itemList[i].Get()) {
        KrUtility::SetActiveCheck(line, card);
        line->Set(type, index, max, at(td->box_ratio(), i));
      }
  }
  // With 4 entries and 10 lines, indexes 4 to 9 are switched off here, so lines a longer box left
  // on do not remain.
  for (size_t i = n; i < itemList.size(); ++i) KrUtility::SetActiveCheck(itemList[i].Get(), false);
  KrUtility::SetActiveCheck(potion.Get(), hasPotion);
  KrUtility::SetActiveCheck(money.Get(), moneyShown);
  SetText(maxCardText, Fmt("str_seasonal_gacha_max", cardTotal));
}

}  // namespace Kestrune
