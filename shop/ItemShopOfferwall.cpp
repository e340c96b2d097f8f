/*
 * Drives the offerwall entry and the advert or free reward attached to it. SetData binds the
 * advert button, SetPriceType picks which button to show, and CheckAdsState switches between a
 * cooldown view with a countdown and a ready view that watches the use count. OnClickAds and
 * OnClickFree pay the reward, count the use, update the badge and then open the offerwall.
 * adsDispose holds either the countdown timer or the count subscription, and CheckAdsState
 * replaces it at each switch.
 */
#include "shop/ItemShopOfferwall.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/DailyAdsData.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopOfferwall);
ENGINE_DEFINE_FIELDS(ItemShopOfferwall) {
  fields.Add("bannerBtn", &ItemShopOfferwall::bannerBtn)
      .Add("offerTimeRoot", &ItemShopOfferwall::offerTimeRoot)
      .Add("offerTimeText", &ItemShopOfferwall::offerTimeText)
      .Add("offerBtn", &ItemShopOfferwall::offerBtn)
      .Add("offerEventObj", &ItemShopOfferwall::offerEventObj)
      .Add("offerEventText", &ItemShopOfferwall::offerEventText)
      .Add("isOnlyBanner", &ItemShopOfferwall::isOnlyBanner);
}

namespace {

using Category = GameNotificationSystem::NotificationCategory;

std::string GetCurrencyText(const Shop_DataData& td) {
  return LocalizeExtension::GetFormat(Config::Localize(), "str_get_currency", td.reward_value());
}

}  // namespace

// Binds the banner, free and offerwall buttons, skipping one that the cell does not have. The
// advert button is bound in SetData, as it also needs the daily counter.
void ItemShopOfferwall::Create() {
  engine::Ref<ItemShopOfferwall> self(this);
  if (engine::Button* b = bannerBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopOfferwall* cell = self.Get()) cell->OnClickBanner();
    });
  if (engine::Button* b = freeBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopOfferwall* cell = self.Get()) cell->OnClickFree();
    });
  if (engine::Button* b = offerBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopOfferwall* cell = self.Get()) cell->OnClickOfferwall();
    });
}

void ItemShopOfferwall::SetData() {
  if (setData) return;
  ItemShopSlot::SetData();
  if (!HasRow() || !adsData) return;
  BindAdsButton(KrMaxProp::AdRewardType::ShopGem);
  CheckAdsState();
}

void ItemShopOfferwall::SetBaseData() {
  GameRoot* root = GameRoot::GetInstance();
  const Define* define = root ? root->Tables().GetTable<Define>() : nullptr;
  const auto* onOff = define ? define->GetData("offerwall_event_onoff") : nullptr;
  // The event mark shows only when the row exists and holds 1; a missing table or row hides it.
  KrUtility::SetActiveCheck(offerEventObj.Get(), onOff && onOff->value() == 1);
  offerwall_event_add_bonus = DefineExtension::FValue(define, "offerwall_event_add_bonus");
  if (engine::Text* t = offerEventText.Get()) t->SetText(engine::CompositeFormatter::Format("x{0}", offerwall_event_add_bonus));
}

void ItemShopOfferwall::SetPriceType() {
  if (!HasRow()) return;
  const int type = shopTd->price_type();
  AdsButton* ads = adsBtn.Get();
  KrUtility::SetActiveCheck(ads, type == ShopSystem::PriceTypeAds);
  // A cell without freeBtnText leaves its free button as the scene set it.
  if (freeBtnText) KrUtility::SetActiveCheck(freeBtn.Get(), type == ShopSystem::PriceTypeFree);
  // Without a daily counter the button shows a fixed placeholder instead of the reward amount.
  if (type == ShopSystem::PriceTypeAds && ads) ads->SetAdsText(adsData ? GetCurrencyText(*shopTd) : "ads dummy");
  if (type == ShopSystem::PriceTypeFree) ShowFreeState(GetCurrencyText(*shopTd));
}

void ItemShopOfferwall::CheckAdsState() {
  if (!adsData) return;
  // Both the timer and the count subscription call this method again, so the previous one is
  // dropped before a new one starts.
  adsDispose.Clear();
  AdsButton* ads = adsBtn.Get();
  engine::Ref<ItemShopOfferwall> self(this);
  if (adsData->IsCoolTime()) {
    if (ads) ads->Interactable(false);
    KrUtility::SetActiveCheck(offerTimeRoot.Get(), true);
    KrUtility::SetActiveCheck(offerBtn.Get(), true);
    auto tick = [self] {
      ItemShopOfferwall* cell = self.Get();
      if (!cell || !cell->adsData) return;
      if (!cell->adsData->IsCoolTime()) {
        // The cooldown is over: this call clears adsDispose, which stops the timer that runs this
        // tick, and sets up the ready view.
        cell->CheckAdsState();
        return;
      }
      if (engine::Text* t = cell->offerTimeText.Get())
        t->SetText(ProjectUtility::GetTimeStringFormattingShort(std::max(0, cell->adsData->GetRemainTime()), true, true));
    };
    // Writes the time at once, so the text does not stay stale until the first interval has
    // passed.
    tick();
    // Asks again because the tick above may have found the cooldown over and already switched to
    // the ready view; a timer started then would run beside its count subscription.
    if (adsData->IsCoolTime()) engine::FrameTimers::Interval(1.0).Subscribe([tick](int64_t) { tick(); }).AddTo(adsDispose);
    return;
  }
  if (ads) ads->Interactable(true);
  KrUtility::SetActiveCheck(offerTimeRoot.Get(), false);
  KrUtility::SetActiveCheck(offerBtn.Get(), false);
  adsData->curCount
      .Subscribe([self, first = true](const int&) mutable {
        // Skips the first value. If it arrives while subscribing, reacting to it would make
        // CheckAdsState subscribe again and recurse without end.
        if (std::exchange(first, false)) return;
        if (ItemShopOfferwall* cell = self.Get()) cell->CheckAdsState();
      })
      .AddTo(adsDispose);
}

void ItemShopOfferwall::OnClickBanner() {
  if (!isOnlyBanner && HasRow() && adsData && adsData->IsEnable()) {
    // Through the advert: the reward action alone would pay without one being watched.
    if (shopTd->price_type() == ShopSystem::PriceTypeAds) {
      if (AdsButton* ads = adsBtn.Get()) ads->OnClickAds();
      return;
    }
    // CanTakeFree is tested here too because OnClickFree returns without opening anything when it
    // fails; this way the tap falls through to the offerwall.
    if (shopTd->price_type() == ShopSystem::PriceTypeFree && CanTakeFree()) {
      OnClickFree();
      return;
    }
  }
  OnClickOfferwall();
}

void ItemShopOfferwall::OnClickOfferwall() {
  if (GameRoot* root = GameRoot::GetInstance()) root->PluginSystem().TapjoyProp.ShowOfferwall(location, nullptr);
}

// This is the reward step itself: it pays without testing the daily counter, so a caller has to
// make sure that the reward is due.
void ItemShopOfferwall::OnClickAds() {
  if (!HasRow()) return;
  ProjectUtility::SendGetGemLogCheck(shopTd->reward_type(), shopTd->reward_index(),
                                     engine::BigInteger(shopTd->reward_value()), Config::GemLogPlace::offerwall);
  SetReward();
  UseCount();
  UpdateBadge(static_cast<int>(Category::EnableAdsGem));
  OnClickOfferwall();
}

void ItemShopOfferwall::OnClickFree() {
  if (!HasRow()) return;
  if (!adsData) {
    engine::Log::Warning("ItemShopOfferwall: free Shop_Data row {} has no daily counter; it grants nothing",
                         shopTd->index());
    return;
  }
  // One grant per free take: without this every click paid again.
  if (!CanTakeFree()) return;
  ProjectUtility::SendGetGemLogCheck(shopTd->reward_type(), shopTd->reward_index(),
                                     engine::BigInteger(shopTd->reward_value()), Config::GemLogPlace::o_free);
  SetReward();
  UseCount();
  // Redraws the free button after UseCount, so it shows the state that follows this take.
  SetPriceType();
  UpdateBadge(static_cast<int>(Category::EnableFreeGem));
  // Opened last, once the reward has been given and the use counted.
  OnClickOfferwall();
}

void ItemShopOfferwall::SetReward() {
  if (!HasRow()) return;
  if (OnBuy) OnBuy(shopTd->index());
  // The last argument grants the goods as well as playing them. They start from the offerwall
  // button, or from no object when the cell lacks one.
  PlayGoods(shopTd->reward_type(), shopTd->reward_index(), engine::BigInteger(shopTd->reward_value()),
            offerBtn ? offerBtn->gameObject() : nullptr, true);
}

}  // namespace Kestrune
