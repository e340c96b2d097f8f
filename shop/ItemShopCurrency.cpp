/*
 * Runs a shop cell that gives either a plain currency amount or an item worth a multiple of the
 * current income. SetData finds the item row, SetBaseData draws the cell, and SetItemData
 * refreshes baseReward, which ItemAmount multiplies. The advert and free clicks pay through
 * SetReward, which refreshes the income and then calls Deliver with a grant; a store purchase
 * calls Deliver without one. Gem purchases go to the base class through BuyWithGems.
 */
#include "shop/ItemShopCurrency.h"

#include <limits>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/DailyAdsData.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopCurrency);
ENGINE_DEFINE_FIELDS(ItemShopCurrency) { fields.Add("titleIconImg", &ItemShopCurrency::titleIconImg); }

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// Both tests are needed: reward_index names a currency only when reward_type is the currency type,
// so an item row could carry the same number.
bool IsGems(const Shop_DataData& td) { return td.reward_type() == Config::TypeCurrency && td.reward_index() == Config::IdCash; }

// The income kind an item multiplies: seasonal money for type 3, money for type 1, none (0) otherwise.
int IncomeCurrency(const Item_DataData* item) {
  if (!item) return 0;
  if (item->type() == 3) return Config::IdSeasonalMoney;
  if (item->type() == 1) return Config::IdMoney;
  return 0;
}

}  // namespace

void ItemShopCurrency::SetData() {
  // Once setData is set, a repeated call neither binds the advert button nor searches for the item
  // again.
  if (setData) return;
  ItemShopSlot::SetData();
  if (!HasRow()) return;
  if (adsData) {
    if (adsData->index == Config::DailyAdsKeys::MainShopAdsGem)
      BindAdsButton(KrMaxProp::AdRewardType::ShopGem);
    CheckAdsState();
  }
  // itemTd stays null for a plain currency row, and the later methods tell the two kinds of row
  // apart by that.
  if (shopTd->reward_type() == static_cast<int>(Config::RewardType::Item))
    if (GameRoot* root = GameRoot::GetInstance())
      if (const auto* items = root->Tables().GetTable<Item_Data>()) itemTd = items->GetData(shopTd->reward_index());
}

void ItemShopCurrency::SetBaseData() {
  ItemShopSlot::SetBaseData();
  if (!HasRow()) return;
  // The currency icon starts hidden for an item row; SetItemData shows it again if the item
  // multiplies an income.
  KrUtility::SetActiveCheck(titleIconImg.Get(), itemTd == nullptr);
  if (itemTd) {
    if (engine::Text* title = titleText.Get())
      title->SetText(LocalizeExtension::GetString(Config::Localize(), itemTd->name()));
    // Runs after the name is written: an income item replaces the name with its amount, while
    // another item returns early and keeps it.
    SetItemData();
    return;
  }
  if (engine::Image* image = titleIconImg.Get())
    if (Config* config = Config::Instance()) image->SetSprite(config->GetCurrencyImg(shopTd->reward_index(), false).get());
}

void ItemShopCurrency::SetItemData() {
  const int currency = IncomeCurrency(itemTd);
  if (currency == 0) return;
  if (currency == Config::IdSeasonalMoney) {
    GameRoot* root = GameRoot::GetInstance();
    // Without a game root the income is zero, so the cell shows an amount of zero.
    baseReward = root ? root->SeasonalSystem().GetOfflineReward() : engine::BigInteger(0);
  } else {
    baseReward = ProjectUtility::GetAcademyReward();
  }
  if (engine::Image* image = titleIconImg.Get()) {
    KrUtility::SetActiveCheck(image, true);
    if (Config* config = Config::Instance()) image->SetSprite(config->GetCurrencyImg(currency, false).get());
  }
  if (engine::Text* title = titleText.Get()) title->SetText(KrUtility::CalculateMoneyToShortString(ItemAmount()));
}

engine::BigInteger ItemShopCurrency::ItemAmount() const {
  if (!itemTd || !shopTd) return engine::BigInteger(0);
  // The design rows multiply in 32 bits; a product past that range stops at its end instead of wrapping.
  int64_t product = int64_t{itemTd->value()} * shopTd->reward_value();
  // For example, a value of 60 and a row amount of 50,000,000 make 3,000,000,000, which is cut to
  // 2,147,483,647.
  if (product > std::numeric_limits<int32_t>::max()) product = std::numeric_limits<int32_t>::max();
  if (product < std::numeric_limits<int32_t>::min()) product = std::numeric_limits<int32_t>::min();
  // Only the factor is limited; the income is multiplied as a BigInteger and may be far larger.
  return engine::BigInteger(product) * baseReward;
}

void ItemShopCurrency::SetPriceType() {
  ItemShopSlot::SetPriceType();
  if (HasRow() && shopTd->price_type() == ShopSystem::PriceTypeFree)
    ShowFreeState(LocalizeExtension::GetString(Config::Localize(), "str_free"));
}

void ItemShopCurrency::OnEnable() {
  ItemShopSlot::OnEnable();
  // The income can change while the cell is hidden, so the amount is worked out again. Before
  // SetData has found an item, itemTd is null and this does nothing.
  if (itemTd) SetItemData();
}

// Reads shopTd without a check, so callers must have passed HasRow first.
void ItemShopCurrency::Deliver(bool grant) {
  if (OnBuy) OnBuy(shopTd->index());
  const engine::GameObject* from = gemBtn ? gemBtn->gameObject() : nullptr;
  if (shopTd->reward_type() == static_cast<int>(Config::RewardType::Item)) {
    const int currency = IncomeCurrency(itemTd);
    // An item that multiplies no income has currency 0 and skips this call, so no goods are played
    // or granted for it.
    if (currency != 0) PlayGoods(Config::TypeCurrency, currency, ItemAmount(), from, grant);
  } else if (shopTd->reward_type() == Config::TypeCurrency) {
    PlayGoods(shopTd->reward_type(), shopTd->reward_index(), engine::BigInteger(shopTd->reward_value()), from, grant);
  }
}

void ItemShopCurrency::SetReward() {
  if (!HasRow()) return;
  // Takes the income at this moment, so the grant does not use a baseReward left from the last
  // time the cell was drawn.
  if (itemTd) SetItemData();
  Deliver(true);
}

void ItemShopCurrency::OnClickAds() {
  if (!HasRow()) return;
  if (IsGems(*shopTd))
    ProjectUtility::SendGetGemLogCheck(shopTd->reward_type(), shopTd->reward_index(),
                                       engine::BigInteger(shopTd->reward_value()), Config::GemLogPlace::ads);
  SetReward();
  UseCount();
  UpdateBadge(static_cast<int>(Category::EnableAdsGem));
}

void ItemShopCurrency::OnClickFree() {
  if (!HasRow()) return;
  if (!adsData) {
    engine::Log::Warning("ItemShopCurrency: free Shop_Data row {} has no daily counter; it grants nothing",
                         shopTd->index());
    return;
  }
  // One grant per free take: without this every click paid again.
  if (!CanTakeFree()) return;
  SetReward();
  ProjectUtility::SendGetGemLogCheck(shopTd->reward_type(), shopTd->reward_index(),
                                     engine::BigInteger(shopTd->reward_value()), Config::GemLogPlace::ads);
  UseCount();
  // Comes after UseCount so that the free button is redrawn with this take already counted.
  SetPriceType();
  UpdateBadge(static_cast<int>(Category::EnableFreeGem));
}

void ItemShopCurrency::OnClickGem() {
  if (HasRow()) BuyWithGems(ChargedGemPrice(), itemTd);
}

int ItemShopCurrency::ChargedGemPrice() const { return shopTd ? shopTd->price() : 0; }

void ItemShopCurrency::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !HasRow()) return;
  // The purchase can finish after the cell is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<ItemShopCurrency> self(this);
  // The purchase grants and logs the row; the cell only shows it.
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), static_cast<int>(location),
      [self] {
        if (ItemShopCurrency* cell = self.Get()) cell->Deliver(false);
      },
      {}, "shop:" + std::to_string(shopTd->index()));
}

}  // namespace Kestrune
