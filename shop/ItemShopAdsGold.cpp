/*
 * Pays out a reward for watching an advert and shows when the next advert can be watched.
 * CheckAdsState switches the cell between a cool-down with a ticking time and a ready state with a
 * count. Each state keeps its own subscription in adsDispose, which calls CheckAdsState again when
 * that state ends. The amount on the card and the amount paid both come from RewardAmount.
 */
#include "shop/ItemShopAdsGold.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/DailyAdsData.h"
#include "shop/AdsButton.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopAdsGold);
ENGINE_DEFINE_FIELDS(ItemShopAdsGold) {
  fields.Add("itemCard", &ItemShopAdsGold::itemCard)
      .Add("timeRoot", &ItemShopAdsGold::timeRoot)
      .Add("timeText", &ItemShopAdsGold::timeText)
      .Add("adsRoot", &ItemShopAdsGold::adsRoot)
      .Add("countText", &ItemShopAdsGold::countText);
}

void ItemShopAdsGold::Create() {
  if (AdsButton* ads = BindAdsButton(KrMaxProp::AdRewardType::GoldBanner)) ads->ShowFlicker(true);
}

void ItemShopAdsGold::SetData() {
  ItemShopSlot::SetData();
  if (!HasRow()) return;
  GameRoot* root = GameRoot::GetInstance();
  // Without a GameRoot the multiplier falls back to 1, so the plain academy income is paid.
  daily_ad_gold_shop =
      root ? static_cast<int>(DefineExtension::FValue(root->Tables().GetTable<Define>(), "daily_ad_gold_shop")) : 1;
  if (adsData) CheckAdsState();
}

engine::BigInteger ItemShopAdsGold::RewardAmount() const {
  // An academy reward of 500 with a multiplier of 3 gives 1500. It is worked out on each call, so
  // it follows the current income.
  return ProjectUtility::GetAcademyReward() * engine::BigInteger(daily_ad_gold_shop);
}

void ItemShopAdsGold::SetBaseData() {
  if (!HasRow()) return;
  if (ItemCardTotal* card = itemCard.Get()) card->Set(shopTd->reward_type(), shopTd->reward_index(), RewardAmount());
}

void ItemShopAdsGold::RefreshText() {
  if (engine::Text* title = titleText.Get())
    title->SetText(LocalizeExtension::GetString(Config::Localize(), "str_unexpected_event_button_gold"));
  if (AdsButton* ads = adsBtn.Get()) ads->SetAdsText(LocalizeExtension::GetString(Config::Localize(), "str_get"));
}

void ItemShopAdsGold::CheckAdsState() {
  if (!adsData) return;
  // The previous state's timer or count subscription is dropped first; otherwise each re-run would
  // leave one more behind.
  adsDispose.Clear();
  AdsButton* ads = adsBtn.Get();
  engine::Ref<ItemShopAdsGold> self(this);
  const bool cooling = adsData->IsCoolTime();
  if (cooling) {
    if (ads) ads->Interactable(false);
    auto tick = [self] {
      ItemShopAdsGold* cell = self.Get();
      if (!cell || !cell->adsData) return;
      // The cool-down has ended: the re-run clears this timer through adsDispose and sets up the
      // ready state.
      if (!cell->adsData->IsCoolTime()) {
        cell->CheckAdsState();
        return;
      }
      if (engine::Text* t = cell->timeText.Get())
        t->SetText(ProjectUtility::GetTimeStringFormattingShort(std::max(0, cell->adsData->GetRemainTime()), true, true));
    };
    // The first tick fills in the time at once instead of a second later. It may already find the
    // cool-down over and re-run CheckAdsState, so the next line asks again before it starts a
    // timer.
    tick();
    if (adsData->IsCoolTime()) engine::FrameTimers::Interval(1.0).Subscribe([tick](int64_t) { tick(); }).AddTo(adsDispose);
  } else {
    const int c = adsData->curCount.Value();
    if (engine::Text* t = countText.Get())
      t->SetText(engine::CompositeFormatter::Format("{0}/{1}", c, adsData->maxCount));
    if (ads) ads->Interactable(true);
    adsData->curCount
        .Subscribe([self, c](const int& value) {
          // c is the count when this state was drawn. With c at 3, a value of 3 is ignored, which
          // also covers a notification made on subscribing, and a drop to 2 re-runs the check.
          if (value >= c) return;
          if (ItemShopAdsGold* cell = self.Get()) cell->CheckAdsState();
        })
        .AddTo(adsDispose);
  }
  // A re-run from inside the timer has set the roots already.
  if (cooling != adsData->IsCoolTime()) return;
  // The two roots are opposites, so the cell shows either the time or the advert part, not both.
  KrUtility::SetActiveCheck(timeRoot.Get(), cooling);
  KrUtility::SetActiveCheck(adsRoot.Get(), !cooling);
}

void ItemShopAdsGold::SetReward() {
  if (!HasRow()) return;
  if (OnBuy) OnBuy(shopTd->index());
  PlayGoods(shopTd->reward_type(), shopTd->reward_index(), RewardAmount(), adsRoot.Get(), true);
}

}  // namespace Kestrune
