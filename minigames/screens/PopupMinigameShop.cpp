/*
 * Fills a three-part shop for the current minigame and carries out its purchases. Init follows the
 * minigame's row to its shop and package rows, then SetLeft, SetRight and SetEndless store what
 * they need and call the matching refresh methods, which redraw from that stored data. Clicks
 * bound in Awake grant or buy: the advert side then redraws through its subscription to the advert
 * count, the package side from the purchase's completion. Live updates sit in two subscription
 * groups that are emptied on disable, so Init has to run again before a reopened popup follows its
 * clocks.
 */
#include "minigames/screens/PopupMinigameShop.h"

#include <algorithm>
#include <string>

#include "core/tables/CatalogueTables.h"
#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/DailyAdsData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrMaxProp.h"
#include "shop/AdsButton.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMinigameShop);
// Only the scene references are registered; the table rows, rewards and gem price are left out
// because Init derives them from the tables.
ENGINE_DEFINE_FIELDS(PopupMinigameShop) {
  fields.Add("leftItem", &PopupMinigameShop::leftItem)
      .Add("leftBtn", &PopupMinigameShop::leftBtn)
      .Add("leftGemBtn", &PopupMinigameShop::leftGemBtn)
      .Add("leftGemDisableBtn", &PopupMinigameShop::leftGemDisableBtn)
      .Add("leftGemText", &PopupMinigameShop::leftGemText)
      .Add("rightItemList", &PopupMinigameShop::rightItemList)
      .Add("rightBtn", &PopupMinigameShop::rightBtn)
      .Add("priceText", &PopupMinigameShop::priceText)
      .Add("originPriceText", &PopupMinigameShop::originPriceText)
      .Add("discountObj", &PopupMinigameShop::discountObj)
      .Add("discountText", &PopupMinigameShop::discountText)
      .Add("rightCountRoot", &PopupMinigameShop::rightCountRoot)
      .Add("rightCountText", &PopupMinigameShop::rightCountText)
      .Add("endlessRoot", &PopupMinigameShop::endlessRoot)
      .Add("endlessBtn", &PopupMinigameShop::endlessBtn)
      .Add("endlessNameText", &PopupMinigameShop::endlessNameText)
      .Add("endlessTimeText", &PopupMinigameShop::endlessTimeText)
      .Add("endlessBg", &PopupMinigameShop::endlessBg);
}

namespace {

// OnClickAds calls this after the use has been counted, so the ticket advert's notification is
// updated with the new count in place. Without a game root it does nothing.
void Refresh46() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::MiniGameTicketAds, -1);
}

}  // namespace

// A percent of 100 would divide by zero and a higher one would turn the result negative, so
// anything outside 1 to 99 returns the price unchanged. The cast drops the fraction: 1000 at 30
// percent is 1428.57 and returns 1428.
long long PopupMinigameShop::OriginPrice(long long price, int percent) {
  if (percent <= 0 || percent >= 100) return price;
  return static_cast<long long>(static_cast<double>(price) / (1.0 - percent / 100.0));
}

void PopupMinigameShop::Awake() {
  UIBase::Awake();
  engine::Ref<PopupMinigameShop> self(this);
  // Skips a button that is not set. The listener holds a Ref and looks the popup up on each click,
  // so a click that arrives after the popup is gone does nothing.
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (PopupMinigameShop::*action)()) {
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([self, action] {
        if (PopupMinigameShop* popup = self.Get()) (popup->*action)();
      });
  };
  bind(rightBtn, &PopupMinigameShop::OnClickIAP);
  bind(leftGemBtn, &PopupMinigameShop::OnClickGem);
  // The greyed-out twin runs the same action; CheckCost in OnClickGem is what stops a purchase the
  // player cannot pay for.
  bind(leftGemDisableBtn, &PopupMinigameShop::OnClickGem);
  bind(endlessBtn, &PopupMinigameShop::OnClickEndless);
  if (AdsButton* ads = leftBtn.Get())
    ads->Init(
        [self] {
          if (PopupMinigameShop* popup = self.Get()) popup->OnClickAds();
        },
        KrMaxProp::AdRewardType::MiniGameShop);
  if (AdsButton* ads = leftBtn.Get()) ads->SetNoAds(false);
}

void PopupMinigameShop::OnEnable() {
  UIBase::OnEnable();
  if (closeBtn) ProjectUtility::SceneObjectActiveDelay(closeBtn->gameObject());
}

// Drops the timer and the value subscriptions while the popup is off screen. OnEnable does not
// make them again; SetLeft and SetEndless do, through Init.
void PopupMinigameShop::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PopupMinigameShop::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

void PopupMinigameShop::Release() {
  adsDispose.Clear();
  timeDispose.Clear();
}

// The rows are found as a chain: the minigame's package_id picks the Shop_Data row, whose
// reward_index picks the Package_Data row. A break in the chain leaves packTd null, and SetRight,
// RefreshRight and OnClickIAP then return early. The rows must be set before SetRight runs, since
// it reads them.
void PopupMinigameShop::Init(InAppPurchaseLocation openLocation) {
  location = openLocation;
  GameRoot* root = GameRoot::GetInstance();
  const Minigame_InfoData* game = root ? root->MiniGameSystem().curTd : nullptr;
  // A non-null game also proves that root is non-null, which the lines below rely on.
  if (!game) {
    Hide();
    return;
  }
  const Shop_Data* shop = root->Tables().GetTable<Shop_Data>();
  const Package_Data* packages = root->Tables().GetTable<Package_Data>();
  shopTd = shop ? shop->GetData(game->package_id()) : nullptr;
  packTd = shopTd && packages ? packages->GetData(shopTd->reward_index()) : nullptr;
  packageIdx = packTd ? packTd->index() : 0;
  SetLeft();
  SetRight();
  SetEndless();
}

// Redraws from the data Init stored, without reading the rows again or refilling the reward cards,
// so it changes nothing useful before Init has run.
void PopupMinigameShop::RefreshText() {
  RefreshLeft();
  RefreshRight();
  RefreshEndless();
}

// ---- Left: tickets for an advert or gems

void PopupMinigameShop::SetLeft() {
  GameRoot* root = GameRoot::GetInstance();
  const Minigame_InfoData* game = root ? root->MiniGameSystem().curTd : nullptr;
  const Shop_Data* shop = root ? root->Tables().GetTable<Shop_Data>() : nullptr;
  const Shop_DataData* adRow = shop && game ? shop->GetData(game->ad_id()) : nullptr;
  if (!adRow) {
    engine::Log::Warning("PopupMinigameShop: Shop_Data has no advert row {}", game ? game->ad_id() : -1);
    return;
  }
  leftReward = Config::RewardInfo(adRow->reward_type(), adRow->reward_index(), engine::BigInteger(adRow->reward_value()));
  if (ItemCardTotal* card = leftItem.Get()) card->Set(leftReward);
  // The advert row's own index doubles as its DailyAdsKeys value. The record is shared with the
  // shop system, so a use counted here is seen there too.
  adsData = root->ShopSystem().GetDailyAdsData(static_cast<Config::DailyAdsKeys>(adRow->index()));
  const Define* define = root->Tables().GetTable<Define>();
  const DefineData* gem = define ? define->GetData("minigame_currency_gem_value") : nullptr;
  // The price is stored as a value and a divisor: a value of 500 with a ratio of 100 costs 5 gems.
  // The ratio is tested first to avoid dividing by zero.
  gemPrice = gem && gem->ratio() != 0 ? gem->value() / gem->ratio() : 0;
  if (engine::Text* text = leftGemText.Get())
    text->SetText(ProjectUtility::GetRewardValueToString(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gemPrice)));
  RefreshLeft();
}

// Chooses between two states by the advert's wait and subscribes to what can end the chosen one: a
// one-second timer during the wait, the advert count outside it. Either of them calls this method
// again.
void PopupMinigameShop::RefreshLeft() {
  if (!adsData) return;
  // The previous state's subscriptions go first; otherwise each refresh would stack another timer
  // or count listener on the old ones.
  adsDispose.Clear();
  AdsButton* ads = leftBtn.Get();
  engine::Ref<PopupMinigameShop> self(this);
  if (adsData->IsCoolTime()) {
    if (ads) ads->Interactable(false);
    auto tick = [self] {
      PopupMinigameShop* popup = self.Get();
      if (!popup || !popup->adsData) return;
      const int left = popup->adsData->GetRemainTime();
      if (AdsButton* button = popup->leftBtn.Get())
        button->SetAdsText(ProjectUtility::GetTimeStringFormattingShort(std::max(0, left), true, true));
      if (left < 1) popup->RefreshLeft();
    };
    tick();
    if (!adsData) return;
    engine::FrameTimers::Interval(1.0).Subscribe([tick](int64_t) { tick(); }).AddTo(adsDispose);
    // The gem button stands in only once the day's adverts are spent.
    if (adsData->curCount.Value() == 0) {
      KrUtility::SetActiveCheck(leftGemBtn, true);
      if (GameRoot* root = GameRoot::GetInstance())
        root->UserData()
            .Cash.Subscribe([self](int gems) {
              if (PopupMinigameShop* popup = self.Get()) {
                // Having exactly the price is enough: at a price of 10, 10 gems enable the button
                // and hide its twin, while 9 gems do the reverse. Subscribing to Cash keeps this
                // right when gems change with the shop open.
                if (engine::Button* b = popup->leftGemBtn.Get()) b->SetInteractable(gems >= popup->gemPrice);
                KrUtility::SetActiveCheck(popup->leftGemDisableBtn, gems < popup->gemPrice);
              }
            })
            .AddTo(adsDispose);
    }
    return;
  }
  KrUtility::SetActiveCheck(leftGemBtn, false);
  KrUtility::SetActiveCheck(leftGemDisableBtn, false);
  if (ads) {
    ads->SetAdsText(std::to_string(adsData->curCount.Value()) + "/" + std::to_string(adsData->maxCount));
    ads->Interactable(true);
  }
  // The first value is skipped so that subscribing does not call RefreshLeft from within itself;
  // only a later change of the count does.
  adsData->curCount.AsObservable()
      .Skip(1)
      .Subscribe([self](int) {
        if (PopupMinigameShop* popup = self.Get()) popup->RefreshLeft();
      })
      .AddTo(adsDispose);
}

// Grants the tickets, then counts the use. No redraw is needed here, because the changed count
// reaches RefreshLeft through its subscription.
void PopupMinigameShop::OnClickAds() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !adsData) return;
  root->UserData().SetReward(leftReward.type, leftReward.idx, leftReward.value, true);
  adsData->UseCount(root->Tables(), root->MagicStoneSystem());
  Refresh46();
}

void PopupMinigameShop::OnClickGem() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || gemPrice < 0) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gemPrice), true)) return;
  // Gems are spent as a negative reward: a price of 5 adds -5. This comes after CheckCost, which
  // must pass before anything is taken or granted.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-gemPrice), true);
  ProjectUtility::ConsumeCashLog(gemPrice, KrAnalyticsProp::LogCostCashType::MiniGameTicket);
  root->UserData().SetReward(leftReward.type, leftReward.idx, leftReward.value, true);
}

// ---- Right: the ticket package

void PopupMinigameShop::SetRight() {
  if (!packTd || !shopTd) return;
  const bool discount = packTd->show_discount() > 0;
  KrUtility::SetActiveCheck(discountObj, discount);
  KrUtility::SetActiveCheck(originPriceText, discount);
  rightRewardList.clear();
  // The package keeps its rewards in three parallel lists, and only positions present in all of
  // them make a reward: lengths of 3, 3 and 2 give two rewards.
  const size_t n = std::min({packTd->reward_type().size(), packTd->reward_idx().size(), packTd->reward_value().size()});
  for (size_t i = 0; i < n; ++i)
    rightRewardList.emplace_back(packTd->reward_type()[i], packTd->reward_idx()[i],
                                 engine::BigInteger(packTd->reward_value()[i]));
  ProjectUtility::CheckItemSize(rightItemList, static_cast<int>(rightRewardList.size()));
  for (size_t i = 0; i < rightRewardList.size() && i < rightItemList.size(); ++i)
    if (ItemCardTotal* card = rightItemList[i].Get()) card->Set(rightRewardList[i]);
  // A daily limit of 0 means the package is unlimited, so the counter is hidden and RefreshRight
  // leaves the buy button enabled.
  KrUtility::SetActiveCheck(rightCountRoot, shopTd->daily_limit() > 0);
  RefreshRight();
}

void PopupMinigameShop::RefreshRight() {
  if (!packTd || !shopTd) return;
  // Without a store listing the table's price stands, in won.
  const long long price = shopTd->price();
  if (engine::Text* text = priceText.Get()) text->SetText(std::to_string(price) + "won");
  if (packTd->show_discount() > 0) {
    if (engine::Text* text = discountText.Get()) text->SetText(std::to_string(packTd->show_discount()));
    if (engine::Text* text = originPriceText.Get()) text->SetText(std::to_string(OriginPrice(price, packTd->show_discount())));
  }
  engine::Button* buy = rightBtn.Get();
  if (shopTd->daily_limit() >= 1) {
    GameRoot* root = GameRoot::GetInstance();
    int bought = 0;
    if (root && root->UserData().ShopData) {
      const auto& list = root->UserData().ShopData->PurchasePackages;
      // PurchasePackages holds one entry per purchase, so repeats count separately. With a limit
      // of 3 and this package listed once, the text shows 2 left; at three entries the button is
      // disabled.
      for (int i = 0; i < list.Count(); ++i) bought += list[i] == packageIdx;
    }
    if (engine::Text* text = rightCountText.Get())
      text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_daily_limit", shopTd->daily_limit() - bought));
    if (buy) buy->SetInteractable(bought < shopTd->daily_limit());
  } else if (buy) {
    buy->SetInteractable(true);
  }
}

void PopupMinigameShop::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !shopTd || !packTd) return;
  // The shop's "package" payload grants the tickets once, with their gem log, whenever the store delivers them
  // (also after a restart); the completion here only shows them.
  engine::Ref<PopupMinigameShop> self(this);
  // Copied because the completion may run after this popup has closed or Init has refilled
  // rightRewardList.
  const std::vector<Config::RewardInfo> shown = rightRewardList;
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), static_cast<int>(location),
      [self, shown] {
        if (GameRoot* r = GameRoot::GetInstance())
          r->UISystem().OpenUI<PopupPurchaseDone>([shown](PopupPurchaseDone* done) {
            done->CloseAllObj();
            done->SetReward(shown);
          });
        // Recounts the purchases so that the number left and the buy button match the one just
        // made. The reward popup above opens even when this shop is gone.
        if (PopupMinigameShop* popup = self.Get()) popup->RefreshRight();
      },
      {}, "package:" + std::to_string(packageIdx));
}

// ---- The endless banner

void PopupMinigameShop::SetEndless() {
  // Emptied first so that a second Init does not leave two listeners writing the same clock text.
  timeDispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  KrUtility::SetActiveCheck(endlessRoot, root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::MiniGameEndlessPack));
  if (Config* config = Config::Instance()) {
    // The image is given a raw pointer, so bannerSprite_ keeps the sprite alive for as long as the
    // popup shows it. The type is padded to two digits: type 3 asks for
    // DynamicShop_Banner_Endless_03.
    bannerSprite_ = config->GetAtlasImg(
        "dynamicshop",
        engine::CompositeFormatter::Format("DynamicShop_Banner_Endless_{0:D2}", root->MiniGameSystem().GetMiniGameType()));
    if (engine::Image* image = endlessBg.Get()) image->SetSprite(bannerSprite_.get());
  }
  engine::Ref<PopupMinigameShop> self(this);
  root->MiniGameSystem()
      .remainTimeProp.Subscribe([self](int seconds) {
        if (PopupMinigameShop* popup = self.Get())
          if (engine::Text* text = popup->endlessTimeText.Get())
            text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(timeDispose);
  RefreshEndless();
}

// Writes the clock as well as the name, so a call through RefreshText does not have to wait for
// the next change of remainTimeProp.
void PopupMinigameShop::RefreshEndless() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (engine::Text* text = endlessNameText.Get())
    text->SetText(LocalizeExtension::GetString(
        Config::Localize(),
        engine::CompositeFormatter::Format("str_endless_package_title_{0:D2}", root->MiniGameSystem().GetMiniGameType())));
  if (engine::Text* text = endlessTimeText.Get())
    text->SetText(ProjectUtility::GetTimeStringFormattingShort(root->MiniGameSystem().remainTimeProp.Value(), true, true));
}

void PopupMinigameShop::OnClickEndless() {
  // The package is a page, which lies under popups: the shop steps aside so the player sees it.
  Hide();
  if (GameRoot* root = GameRoot::GetInstance())
    root->ShopSystem().OpenPackagePopup(43, static_cast<int>(InAppPurchaseLocation::shop), {}, -1);
}

}  // namespace Kestrune
