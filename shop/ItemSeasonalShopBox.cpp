/*
 * Runs a shop cell that sells or gives away one box of the current seasonal theme. SetData
 * resolves the shop row into a box type and a ratio row, and the title, the buttons and the
 * opening all work from these two. Free and advert clicks go through SetReward, which opens the
 * box with PageGacha and reports it to the seasonal missions; gem clicks go through BuyWithGems.
 * Without a ratio row the buy buttons are hidden and SetBoxReward does nothing.
 */
#include "shop/ItemSeasonalShopBox.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/DailyAdsData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/AdsButton.h"
#include "shop/ItemShopBox.h"
#include "shop/PageGacha.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSeasonalShopBox);
ENGINE_DEFINE_FIELDS(ItemSeasonalShopBox) { fields.Add("infoBtn", &ItemSeasonalShopBox::infoBtn); }

namespace {

using Category = GameNotificationSystem::NotificationCategory;

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

}  // namespace

void ItemSeasonalShopBox::Create() {
  ItemShopSlot::Create();
  // The click listener holds a Ref and checks it on each click, so a click that arrives after the
  // cell is gone does nothing.
  engine::Ref<ItemSeasonalShopBox> self(this);
  if (engine::Button* b = infoBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemSeasonalShopBox* cell = self.Get()) cell->OnClickInfo();
    });
}

void ItemSeasonalShopBox::Init() {
  gameObject()->SetActive(true);
  ItemShopSlot::Init();
}

void ItemSeasonalShopBox::SetData() {
  // Once setData is true, the table search and the button binding are not repeated.
  if (setData) return;
  ItemShopSlot::SetData();
  if (!HasRow()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (adsData) {
    CheckAdsState();
    BindAdsButton(KrMaxProp::AdRewardType::ShopFreeBox);
  }
  const auto* ratios = root->Tables().GetTable<Seasonal_Box_Ratio>();
  const auto* types = root->Tables().GetTable<Box_Type>();
  // The two reward types reach the ratio row from opposite ends. A Box row names a box type, so
  // the ratio row is searched by theme and type. A SeasonalBox row names the ratio row directly,
  // and the box type is then read from it.
  if (shopTd->reward_type() == static_cast<int>(Config::RewardType::Box)) {
    typeTd = types ? types->GetData(shopTd->reward_index()) : nullptr;
    const Seasonal_ThemeData* theme = root->SeasonalSystem().ThemeTd;
    if (ratios && theme)
      for (const auto& row : ratios->DataList())
        if (row->theme() == theme->theme() && row->box_type() == shopTd->reward_index()) {
          // The first match wins. The pointer is borrowed from the table, which keeps ownership of
          // the row.
          ratioTd = row.get();
          break;
        }
  } else if (shopTd->reward_type() == static_cast<int>(Config::RewardType::SeasonalBox)) {
    ratioTd = ratios ? ratios->GetData(shopTd->reward_index()) : nullptr;
    typeTd = ratioTd && types ? types->GetData(ratioTd->box_type()) : nullptr;
  }
  if (!ratioTd)
    engine::Log::Warning("ItemSeasonalShopBox: Shop_Data row {} has no Seasonal_Box_Ratio row of the theme; its buy "
                         "buttons are hidden",
                         shopTd->index());
}

void ItemSeasonalShopBox::SetBaseData() {
  if (!HasRow()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (engine::Image* image = icon.Get())
    if (Config* config = Config::Instance()) image->SetSprite(config->GetAtlasImg("dynamicshop", shopTd->image()).get());
  if (!typeTd || !root) return;
  const Seasonal_ThemeData* theme = root->SeasonalSystem().ThemeTd;
  const std::string themeName = theme ? LocalizeExtension::GetString(Config::Localize(), theme->name()) : std::string();
  // The type's name is a format that takes the theme name; with no theme an empty string is passed
  // in.
  SetLabel(titleText, LocalizeExtension::GetFormat(Config::Localize(), typeTd->name(), themeName));
}

void ItemSeasonalShopBox::SetPriceType() {
  if (!HasRow()) return;
  const int type = shopTd->price_type();
  // A free take overrides the row's price. A gem row with one left hides its gem button, which
  // comes back at the next SetPriceType after IsFreeCount turns false.
  const bool free = adsData && adsData->IsFreeCount();
  const bool sells = ratioTd != nullptr;
  const bool priced = sells && !free;
  KrUtility::SetActiveCheck(adsBtn.Get(), priced && type == ShopSystem::PriceTypeAds);
  // The free button is switched only if the cell has a label for it; otherwise its active state is
  // left alone.
  if (freeBtnText) KrUtility::SetActiveCheck(freeBtn.Get(), sells && (free || type == ShopSystem::PriceTypeFree));
  KrUtility::SetActiveCheck(gemBtn.Get(), priced && type == ShopSystem::PriceTypeGem);
  KrUtility::SetActiveCheck(iapBtn.Get(), priced && type == ShopSystem::PriceTypeIAP);
  if (!sells) return;
  if (free || type == ShopSystem::PriceTypeFree) ShowFreeState(LocalizeExtension::GetString(Config::Localize(), "str_free"));
  if (type == ShopSystem::PriceTypeGem) SetLabel(gemBtnText, std::to_string(ChargedGemPrice()));
  if (type == ShopSystem::PriceTypeIAP) SetLabel(iapBtnText, engine::CompositeFormatter::Format("{0}won", shopTd->price()));
}

void ItemSeasonalShopBox::CheckAdsState() {
  ItemShopSlot::CheckAdsState();
  UpdateBadge(static_cast<int>(Category::SEnableFreeAdsBox));
}

void ItemSeasonalShopBox::SetReward() { SetBoxReward(1); }

void ItemSeasonalShopBox::SetBoxReward(int count) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !ratioTd) return;
  // The mission counts only boxes that were really opened, so a failed Open returns before the
  // update.
  if (!PageGacha::Open(ratioTd->box_index(), count, true)) return;
  root->SeasonalSystem().UpdateMission(SeasonalSystem::SeasonalMissionType::GachaTarget, engine::BigInteger(count),
                                       ratioTd->box_index());
}

void ItemSeasonalShopBox::OnClickInfo() {}

void ItemSeasonalShopBox::OnClickAds() {
  SetReward();
  UseCount();
  SendLog(1);
  // The state check comes last so that it works on the counter as UseCount left it.
  CheckAdsState();
}

void ItemSeasonalShopBox::OnClickFree() {
  if (!HasRow()) return;
  // The daily counter is what limits free takes, so a free row without one is refused instead of
  // opening without limit.
  if (!adsData) {
    engine::Log::Warning("ItemSeasonalShopBox: free Shop_Data row {} has no daily counter; it opens nothing",
                         shopTd->index());
    return;
  }
  if (!CanTakeFree()) return;
  SetReward();
  SendLog(0);
  UseCount();
  SetPriceType();
  UpdateBadge(static_cast<int>(Category::SEnableFreeAdsBox));
}

void ItemSeasonalShopBox::OnClickGem() {
  // The ratio row is tested before BuyWithGems, so no gems are spent when there is no box to open,
  // and only a successful purchase is logged.
  if (HasRow() && ratioTd && BuyWithGems(ChargedGemPrice(), nullptr)) SendLog(3);
}

void ItemSeasonalShopBox::SendLog(int type) const { SendBoxLog(ratioTd ? ratioTd->box_index() : -1, type); }

}  // namespace Kestrune
