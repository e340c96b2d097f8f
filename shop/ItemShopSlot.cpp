/*
 * Runs one shop cell from its table row to the player's purchase. Init finds the row through
 * SetData, then SetBaseData and SetPriceType draw the picture, the amount and the button that fits
 * the price type. A click goes through an OnClick method to SetReward, which a derived cell
 * overrides to grant the row. Two subscription groups, one for the advert button and one for the
 * free button, hold timers and counter watches; each is cleared before it is refilled and when the
 * cell is disabled, unbound or destroyed.
 */
#include "shop/ItemShopSlot.h"

#include <algorithm>
#include <utility>

#include "academy/economy/MagicStoneSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/SaturatingInt.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopSlot);
ENGINE_DEFINE_FIELDS(ItemShopSlot) {
  fields.Add("tableIdx", &ItemShopSlot::tableIdx)
      .Add("icon", &ItemShopSlot::icon)
      .Add("titleText", &ItemShopSlot::titleText)
      .Add("freeBtn", &ItemShopSlot::freeBtn)
      .Add("freeBtnText", &ItemShopSlot::freeBtnText)
      .Add("gemBtn", &ItemShopSlot::gemBtn)
      .Add("gemBtnText", &ItemShopSlot::gemBtnText)
      .Add("iapBtn", &ItemShopSlot::iapBtn)
      .Add("iapBtnText", &ItemShopSlot::iapBtnText)
      .Add("adsBtn", &ItemShopSlot::adsBtn)
      .Add("location", &ItemShopSlot::location);
}

namespace {

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

}  // namespace

void ItemShopSlot::Awake() { Create(); }

void ItemShopSlot::Create() { BindClicks(); }

// Awake reaches this once through Create; adding the listeners again would make one click buy
// twice. The advert button is not bound here, because it needs a reward type, which BindAdsButton
// takes.
void ItemShopSlot::BindClicks() {
  // The listeners hold a Ref and ask it on each click, so a click that arrives after the cell is
  // gone does nothing.
  engine::Ref<ItemShopSlot> self(this);
  if (freeBtnText)
    if (engine::Button* b = freeBtn.Get())
      b->onClick().AddListener([self] {
        if (ItemShopSlot* cell = self.Get()) cell->OnClickFree();
      });
  if (engine::Button* b = gemBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopSlot* cell = self.Get()) cell->OnClickGem();
    });
  if (engine::Button* b = iapBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopSlot* cell = self.Get()) cell->OnClickIAP();
    });
}

std::string ItemShopSlot::CellName() const { return gameObject() ? gameObject()->name() : std::string(); }

void ItemShopSlot::SetData() {
  if (setData) return;
  // Set before the lookup, so a missing row is looked up and logged once; later Init calls stop at
  // HasRow.
  setData = true;
  GameRoot* root = GameRoot::GetInstance();
  const auto* rows = root ? root->Tables().GetTable<Shop_Data>() : nullptr;
  shopTd = rows ? rows->GetData(tableIdx) : nullptr;
  if (!shopTd) {
    engine::Log::Warning("ItemShopSlot: cell \"{}\" names Shop_Data row {}, which is missing; the cell is hidden",
                         CellName(), tableIdx);
    gameObject()->SetActive(false);
    return;
  }
  // root cannot be null here, as the row was read through it. The row's index doubles as the key
  // of its daily counter; with a limit of 0 adsData stays null and the counter code is skipped.
  if (shopTd->daily_limit() >= 1) {
    adsData = root->ShopSystem().GetDailyAdsData(static_cast<Config::DailyAdsKeys>(shopTd->index()));
    adsDispose.Clear();
  }
}

void ItemShopSlot::Init() {
  SetData();
  if (!HasRow()) return;
  // Registered only past the row check, and removed in UnBinding and OnDestroy, so that the UI
  // system is not left with a pointer to a destroyed cell.
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
  SetBaseData();
  SetPriceType();
}

void ItemShopSlot::RefreshText() {
  if (!HasRow()) return;
  SetBaseData();
  SetPriceType();
}

void ItemShopSlot::UnBinding() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  adsDispose.Clear();
  freeDispose_.Clear();
}

// OnDisable dropped the subscriptions, so the advert display is rebuilt here. Before the first
// Init there is no counter and CheckAdsState returns at once.
void ItemShopSlot::OnEnable() { CheckAdsState(); }

void ItemShopSlot::OnDisable() {
  adsDispose.Clear();
  freeDispose_.Clear();
}

void ItemShopSlot::OnDestroy() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  adsDispose.Clear();
  freeDispose_.Clear();
}

void ItemShopSlot::SetBaseData() {
  if (!HasRow()) return;
  if (engine::Image* image = icon.Get())
    if (Config* config = Config::Instance()) image->SetSprite(config->GetAtlasImg("dynamicshop", shopTd->image()).get());
  // Only Money and MagicStone amounts are shortened; another reward shows all its digits, so a
  // value of 1500 reads "1500".
  const bool shortForm = shopTd->reward_type() == Config::TypeCurrency &&
                         (shopTd->reward_index() == static_cast<int>(Config::CurrencyID::Money) ||
                          shopTd->reward_index() == static_cast<int>(Config::CurrencyID::MagicStone));
  const engine::BigInteger value(shopTd->reward_value());
  SetLabel(titleText, shortForm ? KrUtility::CalculateMoneyToShortString(value) : value.ToString());
}

// PageGacha uses this too, so its repeat button shows and charges the same price. With price 100
// and price_AB 80, group 1 pays 80; another group, or no A/B system at all, pays 100.
int ItemShopSlot::GemPrice(const Shop_DataData& td) {
  const ABTestSystem* ab = GameSystems::Current().ABTestSystem;
  const bool groupB = ab && ab->CheckABTest(ABTestSystem::ABTest::abtest_gem01, false) == 1;
  return groupB ? td.price_AB() : td.price();
}

void ItemShopSlot::SetPriceType() {
  if (!HasRow()) return;
  const int type = shopTd->price_type();
  // Each button is compared with the one price type, so showing one hides the others. A free
  // button without its label is left as it stands.
  KrUtility::SetActiveCheck(adsBtn.Get(), type == ShopSystem::PriceTypeAds);
  if (freeBtnText) KrUtility::SetActiveCheck(freeBtn.Get(), type == ShopSystem::PriceTypeFree);
  KrUtility::SetActiveCheck(gemBtn.Get(), type == ShopSystem::PriceTypeGem);
  KrUtility::SetActiveCheck(iapBtn.Get(), type == ShopSystem::PriceTypeIAP);
  switch (type) {
    case ShopSystem::PriceTypeAds:
      // The placeholder is written only without a counter; with one, CheckAdsState owns this text.
      if (!adsData)
        if (AdsButton* ads = adsBtn.Get()) ads->SetAdsText("ads dummy");
      break;
    case ShopSystem::PriceTypeFree:
      if (freeBtnText) SetLabel(freeBtnText, LocalizeExtension::GetString(Config::Localize(), "str_free"));
      break;
    // What the gem click charges.
    case ShopSystem::PriceTypeGem: SetLabel(gemBtnText, std::to_string(ChargedGemPrice())); break;
    case ShopSystem::PriceTypeIAP:
      // For show only: the purchase itself goes by product id. A price of 5500 reads "5500won".
      SetLabel(iapBtnText, engine::CompositeFormatter::Format("{0}won", shopTd->price()));
      break;
    default: break;
  }
}

// The advert button has two states, each with its own way out. During a cool-down a one-second
// timer runs until the wait ends; otherwise a watch on curCount waits for a change. Both ways out
// call this method again, which drops the old subscription first.
void ItemShopSlot::CheckAdsState() {
  if (!adsData) return;
  adsDispose.Clear();
  AdsButton* ads = adsBtn.Get();
  engine::Ref<ItemShopSlot> self(this);
  if (adsData->IsCoolTime()) {
    if (ads) ads->Interactable(false);
    auto tick = [self] {
      ItemShopSlot* cell = self.Get();
      if (!cell || !cell->adsData) return;
      // The wait's end, not its whole seconds: under a second is 0 seconds yet still a wait.
      if (!cell->adsData->IsCoolTime()) {
        cell->CheckAdsState();
        return;
      }
      if (AdsButton* button = cell->adsBtn.Get())
        button->SetAdsText(
            ProjectUtility::GetTimeStringFormattingShort(std::max(0, cell->adsData->GetRemainTime()), true, true));
    };
    // Run once by hand, so that the time is on the button at once and not a second later.
    tick();
    // That first tick may find the wait over and call CheckAdsState itself, which has then set up
    // the ready state. Going on would put a timer beside the new watch.
    if (!adsData->IsCoolTime()) return;
    engine::FrameTimers::Interval(1.0).Subscribe([tick](int64_t) { tick(); }).AddTo(adsDispose);
    return;
  }
  if (ads) {
    // A curCount of 2 with a maxCount of 5 reads "2/5".
    ads->SetAdsText(engine::CompositeFormatter::Format("{0}/{1}", adsData->curCount.Value(), adsData->maxCount));
    ads->Interactable(true);
  }
  bool first = true;
  adsData->curCount
      .Subscribe([self, first](const int&) mutable {
        // The first call is taken as the value held at subscription, not a change. Acting on it
        // would enter CheckAdsState again, which would subscribe again, without end.
        if (first) {
          first = false;
          return;
        }
        if (ItemShopSlot* cell = self.Get()) cell->CheckAdsState();
      })
      .AddTo(adsDispose);
}

bool ItemShopSlot::CanTakeFree() const {
  if (!adsData) return false;
  return adsData->maxFreeCount > 0 ? adsData->IsFreeCount() : adsData->IsEnable();
}

void ItemShopSlot::UseCount() {
  GameRoot* root = GameRoot::GetInstance();
  if (adsData && root) adsData->UseCount(root->Tables(), root->MagicStoneSystem());
}

void ItemShopSlot::ShowFreeState(const std::string& label) {
  freeDispose_.Clear();
  if (!freeBtnText) return;
  engine::Button* button = freeBtn.Get();
  engine::Ref<ItemShopSlot> self(this);
  // Both counts are watched whether or not a take is left, so that spending the last one and
  // refilling it are both noticed. They go through SetPriceType, where a derived cell can call
  // ShowFreeState again.
  if (adsData) {
    auto again = [self, first = true](const int&) mutable {
      if (std::exchange(first, false)) return;
      if (ItemShopSlot* cell = self.Get()) cell->SetPriceType();
    };
    adsData->freeCount.Subscribe(again).AddTo(freeDispose_);
    adsData->curCount.Subscribe(again).AddTo(freeDispose_);
  }
  // Without a counter the label still shows but the button stays off, matching CanTakeFree, which
  // is false then.
  if (!adsData || CanTakeFree()) {
    if (button) button->SetInteractable(adsData != nullptr);
    SetLabel(freeBtnText, label);
    return;
  }
  if (button) button->SetInteractable(false);
  // Spent: the countdown to the counter's next use (the daily reset refills it).
  auto tick = [self] {
    ItemShopSlot* cell = self.Get();
    if (!cell || !cell->adsData) return;
    const engine::DateTime now = TimeSystem::GetCurTime();
    // A running cool-down gives its own remaining time; otherwise the wait is the time from now to
    // the next reset. The max below keeps a late tick from showing a negative time.
    const int seconds = cell->adsData->IsCoolTime()
                            ? cell->adsData->GetRemainTime()
                            : WholeSeconds(ProjectUtility::GetNextResetTime(now, 9) - now);
    SetLabel(cell->freeBtnText, ProjectUtility::GetTimeStringFormattingShort(std::max(0, seconds), true, true));
  };
  tick();
  engine::FrameTimers::Interval(1.0).Subscribe([tick](int64_t) { tick(); }).AddTo(freeDispose_);
}

void ItemShopSlot::UpdateBadge(int category) {
  if (GameRoot* root = GameRoot::GetInstance())
    root->GameNotification().UpdateNotification(static_cast<GameNotificationSystem::NotificationCategory>(category), -1);
}

// BindAdsButton hands this to the advert button. Without a counter UseCount does nothing; with
// one, a change of curCount redraws the button through the watch in CheckAdsState.
void ItemShopSlot::OnClickAds() {
  SetReward();
  UseCount();
}

void ItemShopSlot::OnClickFree() { SetReward(); }

void ItemShopSlot::OnClickGem() {
  if (HasRow()) BuyWithGems(ChargedGemPrice(), nullptr);
}

// SetPriceType and OnClickGem both ask here, so an override changes the label and the charge
// together.
int ItemShopSlot::ChargedGemPrice() const { return shopTd ? GemPrice(*shopTd) : 0; }

bool ItemShopSlot::BuyWithGems(int price, const Item_DataData* itemTd) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !HasRow()) return false;
  // Nothing is taken before this check passes. The payment is then booked as a reward of the
  // negated price, so a price of 30 goes through as -30.
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(price), true)) return false;
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-price), true);
  root->ShopSystem().SendShopItemCashLog(shopTd, itemTd);
  // The cell's own grant, not the UserData call above that took the gems; it runs only once the
  // price is paid.
  SetReward();
  return true;
}

void ItemShopSlot::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !HasRow()) return;
  engine::Ref<ItemShopSlot> self(this);
  // The click itself grants nothing: SetReward runs from the purchase's callback. The last
  // argument names the row, such as "shop:12" for index 12.
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), static_cast<int>(location),
      [self] {
        if (ItemShopSlot* cell = self.Get()) cell->SetReward();
      },
      {}, "shop:" + std::to_string(shopTd->index()));
}

void ItemShopSlot::PlayGoods(int type, int idx, const engine::BigInteger& amount, const engine::GameObject* from,
                             bool grant) {
  GoodsEffectOptions options;
  if (from) options.startPos = from->transform()->position();
  options.delayOnEnd = 0.5f;
  // A caller that has already given the reward must pass false, or it would be granted twice.
  options.reward = grant;
  ProjectUtility::PlayGoodsEffect(type, idx, amount, std::move(options));
}

AdsButton* ItemShopSlot::BindAdsButton(KrMaxProp::AdRewardType reward) {
  AdsButton* ads = adsBtn.Get();
  if (!ads) return nullptr;
  engine::Ref<ItemShopSlot> self(this);
  // The click comes back through the virtual OnClickAds, so a derived cell's override is the one
  // that runs.
  ads->Init(
      [self] {
        if (ItemShopSlot* cell = self.Get()) cell->OnClickAds();
      },
      reward);
  return ads;
}

}  // namespace Kestrune
