/*
 * Shows the new-starter offer and sells it. Init looks up the table rows, writes the price,
 * follows the offer's remaining time and splits the rewards between two card lists. A click starts
 * a store purchase, whose success comes back through OnPurchased to play the effect and close the
 * popup. The time subscription lives in disposables, which is emptied on a new Init, on hide and
 * on destroy, so a closed popup gets no more time updates.
 */
#include "shop/PopupPackageIAANewStarter.h"

#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

using namespace PackagePages;

ENGINE_REGISTER_COMPONENT(PopupPackageIAANewStarter);
ENGINE_DEFINE_FIELDS(PopupPackageIAANewStarter) {
  fields.Add("specialRewardList", &PopupPackageIAANewStarter::specialRewardList)
      .Add("normalRewardList", &PopupPackageIAANewStarter::normalRewardList)
      .Add("timeText", &PopupPackageIAANewStarter::timeText)
      .Add("hurryObj", &PopupPackageIAANewStarter::hurryObj)
      .Add("buyBtn", &PopupPackageIAANewStarter::buyBtn)
      .Add("priceText", &PopupPackageIAANewStarter::priceText)
      .Add("originPriceText", &PopupPackageIAANewStarter::originPriceText)
      .Add("discountText", &PopupPackageIAANewStarter::discountText);
}

void PopupPackageIAANewStarter::Awake() {
  UIBase::Awake();
  // The click listener resolves this reference when it runs, so it does nothing once the popup is
  // gone.
  engine::Ref<PopupPackageIAANewStarter> self(this);
  if (engine::Button* button = buyBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupPackageIAANewStarter* popup = self.Get()) popup->OnClickBuy();
    });
}

void PopupPackageIAANewStarter::Init(int openLocation) {
  location = openLocation;
  // Drops the subscription of an earlier Init; otherwise two of them would write the same time
  // text.
  disposables.Clear();
  packTd = PackageRow(packageIdx);
  shopTd = ProductRowOf(packageIdx);
  WritePriceBlock("PopupPackageIAANewStarter", packageIdx, shopTd, packTd, priceText.Get(), originPriceText.Get(),
                  discountText.Get(), DiscountForm::Number);
  // Without a product row there is nothing to buy: the button is disabled, and OnClickBuy checks
  // the row as well.
  if (engine::Button* button = buyBtn.Get()) button->SetInteractable(shopTd != nullptr);
  GameRoot* root = Root();
  const int halfTime = packTd ? packTd->time() / 2 : 0;
  std::shared_ptr<PackageData> offer;
  if (root && root->UserData().ShopData && root->UserData().ShopData->TryGetPackage(packageIdx, offer) && offer) {
    engine::Ref<PopupPackageIAANewStarter> self(this);
    // The half of the offer's minutes is compared with the seconds left, as the offer has always shown it.
    offer->RemainTimeProperty
        .Subscribe([self, halfTime](int seconds) {
          PopupPackageIAANewStarter* popup = self.Get();
          if (!popup) return;
          SetText(popup->timeText.Get(), ProjectUtility::GetTimeStringFormattingLong(seconds, false));
          KrUtility::SetActiveCheck(popup->hurryObj.Get(), halfTime >= seconds);
        })
        .AddTo(disposables);
  }
  // Init can run again on the same popup, so the lists are emptied before they are filled.
  totalRewardList.clear();
  rewardList1.clear();
  rewardList2.clear();
  if (packTd) totalRewardList = RewardsOf(packTd->reward_type(), packTd->reward_idx(), packTd->reward_value());
  // An empty package gives one empty entry, which hides its card.
  rewardList1.push_back(totalRewardList.empty() ? Config::RewardInfo(-1, -1, engine::BigInteger(int64_t{0}))
                                                : totalRewardList.front());
  // Rewards A, B and C give rewardList1 {A} and rewardList2 {B, C}; a single reward leaves
  // rewardList2 empty.
  for (size_t i = 1; i < totalRewardList.size(); ++i) rewardList2.push_back(totalRewardList[i]);
  SetRewardList(specialRewardList, rewardList1);
  SetRewardList(normalRewardList, rewardList2);
}

void PopupPackageIAANewStarter::SetRewardList(std::vector<engine::Ref<ItemCardTotal>>& cards,
                                              const std::vector<Config::RewardInfo>& rewards) {
  // Fits the number of cards to the rewards. The loop still stops at the shorter of the two lists,
  // so a card list that came out smaller is not overrun.
  ProjectUtility::CheckItemSize(cards, static_cast<int>(rewards.size()));
  for (size_t i = 0; i < rewards.size() && i < cards.size(); ++i)
    if (ItemCardTotal* card = cards[i].Get()) card->Set(rewards[i]);
}

void PopupPackageIAANewStarter::OnClickBuy() {
  GameRoot* root = Root();
  if (!root || !shopTd) return;
  engine::Ref<PopupPackageIAANewStarter> self(this);
  // The payload names the package for the grant. The callback has only to update the screen, and
  // does nothing if the popup is gone.
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), location,
      [self] {
        if (PopupPackageIAANewStarter* popup = self.Get()) popup->OnPurchased();
      },
      {}, PackagePayload(packageIdx));
}

void PopupPackageIAANewStarter::OnPurchased() {
  GameRoot* root = Root();
  if (!root) return;
  // The purchase's grant gave the goods and logged them: the effect only shows them.
  const InGameMode* mode = root->InGameSystem().CurInGame.Get();
  // Uses the reward list that Init built, so the effect shows the same goods as the cards.
  ProjectUtility::PlayRewardEffect(mode ? mode->CenterPos() : engine::Vector3{}, totalRewardList, {}, 0, false, false,
                                   nullptr);
  if (HUDTotal* hud = OpenHud()) hud->CheckPackageBtn(packageIdx);
  RefreshShopPage();
  Hide();
}

void PopupPackageIAANewStarter::OnHideAfter() {
  UIBase::OnHideAfter();
  // Comes before the early returns below, so the time updates end on every close.
  disposables.Clear();
  GameRoot* root = Root();
  if (!root || root->UserData().GetRecordCount(Config::RecordCountKeys::OpenPackageIcon, packageIdx) != 0) return;
  // Counted before the purchase and HUD checks: a first close after buying also uses up the one
  // reveal, though no icon flies then.
  root->UserData().AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, packageIdx);
  HUDTotal* hud = OpenHud();
  if (root->ShopSystem().IsBuyPackage(packageIdx) || !hud) return;
  hud->SetBeforePackageOpen(packageIdx);
  // A local copy lets the callback hold a plain number instead of the popup, which may be gone
  // when the icon lands.
  const int package = packageIdx;
  QueueIconFlight("HUD_Icon_Package_Newbies", package, [package](HUDTotal& h) { h.CheckPackageBtn(package); });
}

void PopupPackageIAANewStarter::OnDestroy() {
  disposables.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
