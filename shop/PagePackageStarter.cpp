/*
 * Sells the two starter packages side by side on one page, each in its own block with rewards,
 * price and buy button. Init fills the blocks and the pair's bonus texts; a click goes from the
 * block back to the page, which starts the store purchase. The goods come from the grant named in
 * the purchase's payload, so the success callback just updates the screens and shows a popup.
 * Owning both packages closes the page and adds the pair's bonus to that popup. When the page
 * closes, the starter icon may fly to its HUD button, once per player record.
 */
#include "shop/PagePackageStarter.h"

#include <utility>

#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "shop/PagePackageShared.h"
#include "shop/PopupPackageList.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"
#include "ui/ItemCardTotal.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

using namespace PackagePages;

ENGINE_REGISTER_COMPONENT(StartPackComponet);
ENGINE_DEFINE_FIELDS(StartPackComponet) {
  fields.Add("titleText", &StartPackComponet::titleText)
      .Add("rewardList", &StartPackComponet::rewardList)
      .Add("buyBtn", &StartPackComponet::buyBtn)
      .Add("buyBtnText", &StartPackComponet::buyBtnText)
      .Add("completedObj", &StartPackComponet::completedObj)
      .Add("originPriceText", &StartPackComponet::originPriceText)
      .Add("discountText", &StartPackComponet::discountText);
}

ENGINE_REGISTER_COMPONENT(PagePackageStarter);
ENGINE_DEFINE_FIELDS(PagePackageStarter) {
  fields.Add("starterList", &PagePackageStarter::starterList)
      .Add("benefitOfflineText", &PagePackageStarter::benefitOfflineText)
      .Add("benefitGemText", &PagePackageStarter::benefitGemText);
}

// May be called again for another package: every text, card and listener is rewritten, and the
// rows are kept for the purchase and the popup after it.
void StartPackComponet::Set(int pid, std::function<void(int)> onClick) {
  packTd_ = PackageRow(pid);
  shopTd_ = ProductRowOf(pid);
  // SetBuyBtn at the end reads this index, so it must be set before that call.
  index = pid;
  SetText(titleText.Get(), packTd_ ? Localized(packTd_->name()) : std::string());
  const std::vector<Config::RewardInfo> rewards =
      packTd_ ? RewardsOf(packTd_->reward_type(), packTd_->reward_idx(), packTd_->reward_value())
              : std::vector<Config::RewardInfo>{};
  for (size_t i = 0; i < rewardList.size(); ++i) {
    ItemCardTotal* card = rewardList[i].Get();
    if (!card) continue;
    // Cards past the last reward are hidden: with 4 cards and 3 rewards the fourth goes. Rewards
    // beyond the number of cards are not shown here.
    KrUtility::SetActiveCheck(card, i < rewards.size());
    if (i < rewards.size()) card->Set(rewards[i]);
  }
  WritePriceBlock("PagePackageStarter", pid, shopTd_, packTd_, buyBtnText.Get(), originPriceText.Get(),
                  discountText.Get(), DiscountForm::Localized);
  if (engine::Button* button = buyBtn.Get()) {
    // Old listeners go first; otherwise a second Set would leave two on the button and one tap
    // would start two purchases.
    button->onClick().RemoveAllListeners();
    // Without a product row there is nothing to charge for, so the button cannot be pressed even
    // where SetBuyBtn leaves it visible.
    button->SetInteractable(shopTd_ != nullptr);
    const int pidCopy = pid;
    button->onClick().AddListener([onClick = std::move(onClick), pidCopy] {
      if (onClick) onClick(pidCopy);
    });
  }
  SetBuyBtn();
}

void StartPackComponet::SetBuyBtn() {
  GameRoot* root = Root();
  // The button and the completed mark are opposites, so one of them is asked for at any time.
  // Without a GameRoot the package counts as not buyable and the mark is chosen.
  const bool buyable = root && root->ShopSystem().IsPurchasablePackage(index);
  KrUtility::SetActiveCheck(buyBtn.Get(), buyable);
  KrUtility::SetActiveCheck(completedObj.Get(), !buyable);
}

void PagePackageStarter::Init(int openLocation) {
  location = openLocation;
  // Position ties package to block: the first entry of starterList sells package 1, the second
  // package 2. OnClickBuy depends on the same order.
  indexArr = {1, 2};
  // The listeners hold a reference instead of `this` and test it on each click, since the page may
  // be gone by then.
  engine::Ref<PagePackageStarter> self(this);
  for (size_t i = 0; i < indexArr.size() && i < starterList.size(); ++i)
    if (StartPackComponet* block = starterList[i].Get())
      block->Set(indexArr[i], [self](int idx) {
        if (PagePackageStarter* page = self.Get()) page->OnClickBuy(idx);
      });
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const DefineData* offline = define ? define->GetData("starter_package_add_offline_time") : nullptr;
  const DefineData* gem = define ? define->GetData("starter_package_add_gem") : nullptr;
  // A missing Define row gives 0, and the benefit texts are then written with 0.
  starter_package_add_offline_time = offline ? offline->value() : 0;
  starter_package_add_gem = gem ? gem->value() : 0;
  const Localize* texts = Config::Localize();
  SetText(benefitGemText.Get(), LocalizeExtension::GetFormat(texts, "str_starter_package_add_gem", starter_package_add_gem));
  // The text shows whole hours, rounded down: 7200 reads 2 and 5400 reads 1. The field keeps the
  // undivided value, which the purchase popup is given later.
  SetText(benefitOfflineText.Get(), LocalizeExtension::GetFormat(texts, "str_starter_package_add_offline_time",
                                                                 starter_package_add_offline_time / 3600));
}

void PagePackageStarter::OnClickBuy(int idx) {
  // Init copes with a shorter list, but the lookup below reads both entries, so both must exist.
  if (starterList.size() < 2) return;
  // Any index other than the first package's falls to the second block.
  StartPackComponet* block = (idx == indexArr[0] ? starterList[0] : starterList[1]).Get();
  GameRoot* root = Root();
  // The product row supplies the store id and index below, so a block without one starts no
  // purchase.
  if (!root || !block || !block->shopTd()) return;
  engine::Ref<PagePackageStarter> self(this);
  // The store answers later, when the page or the block may no longer exist; both are tested
  // before the result is used.
  engine::Ref<StartPackComponet> blockRef(block);
  root->ShopSystem().InappPurchase(
      block->shopTd()->product_id(), block->shopTd()->index(), location,
      [self, blockRef] {
        PagePackageStarter* page = self.Get();
        StartPackComponet* b = blockRef.Get();
        if (page && b) page->OnPurchased(*b);
      },
      {}, PackagePayload(block->index));
}

void PagePackageStarter::OnPurchased(StartPackComponet& block) {
  GameRoot* root = Root();
  if (!root) return;
  RefreshShopPage();
  // The package list may exist without being shown, and hiding it makes sense just while it is
  // open.
  if (PopupPackageList* list = root->UISystem().GetUI<PopupPackageList>();
      list && list->gameObject()->activeInHierarchy()) {
    if (list->IsAllPurchased(true)) list->Hide();
  }
  // Asks the ShopSystem again, so the block changes from its button to the completed mark.
  block.SetBuyBtn();
  const Package_DataData* packTd = block.packTd();
  // Built again from the row for display; nothing is credited from this list.
  std::vector<Config::RewardInfo> rewards =
      packTd ? RewardsOf(packTd->reward_type(), packTd->reward_idx(), packTd->reward_value())
             : std::vector<Config::RewardInfo>{};
  // The purchase's grant gave the goods (and the pair's gems); the popup only shows them.
  if (root->ShopSystem().IsStarterAllBuy()) {
    Hide();
    // The bonus gems are added as one more entry for the popup, using the amount Init read.
    rewards.emplace_back(Config::TypeCurrency, Config::IdCash, engine::BigInteger(int64_t{starter_package_add_gem}));
    // Copied into a local so that the popup's function needs nothing from the page, which is
    // already closing.
    const int offline = starter_package_add_offline_time;
    root->UISystem().OpenUI<PopupPurchaseDone>([rewards, offline](PopupPurchaseDone* done) {
      done->CloseAllObj();
      done->SetOffline(offline);
      done->SetReward(rewards, false);
    });
    return;
  }
  // With one package still unbought the page stays open behind the popup, and no bonus is shown.
  root->UISystem().OpenUI<PopupPurchaseDone>([rewards](PopupPurchaseDone* done) {
    done->CloseAllObj();
    done->SetReward(rewards, false);
  });
}

void PagePackageStarter::OnHideAfter() {
  FullScreenUI::OnHideAfter();
  GameRoot* root = Root();
  // A count other than 0 means the icon has been revealed before, so nothing is queued.
  if (!root || root->UserData().GetRecordCount(Config::RecordCountKeys::OpenStarterPackageIcon) != 0) return;
  // Marked at once: closing the page again before the reveal has run queues no second one.
  if (IsRevealPending()) return;
  // The queued function never reads the token; it captures it to keep it alive for as long as the
  // entry itself exists.
  auto token = std::make_shared<int>(0);
  revealToken_ = token;
  root->WaitNoPopupCallback(
      [token](std::function<void()> next) {
        GameRoot* r = Root();
        // Tested again because the entry may have waited behind other popups while the count was
        // raised elsewhere.
        if (!r || r->UserData().GetRecordCount(Config::RecordCountKeys::OpenStarterPackageIcon) != 0) {
          if (next) next();
          return;
        }
        // Counted before the flight starts, so closing the page again while the icon is in the air
        // queues no second reveal.
        r->UserData().AddRecordCount(Config::RecordCountKeys::OpenStarterPackageIcon, 1);
        HUDTotal* hud = OpenHud();
        engine::Transform* target = hud ? hud->GetPackageBtnTrans(1) : nullptr;
        if (!hud || !target) {
          // As on the other paths, `next` must run here, or the queue would stop at this entry.
          if (next) next();
          return;
        }
        ProjectUtility::IconGetEffect(
            hud->transform()->position(), target->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
            "HUD_Icon_Package_StarterPack",
            [next] {
              // The button is updated when the icon lands, not when it departs, and the HUD is
              // fetched again because it may have closed meanwhile.
              if (HUDTotal* h = OpenHud()) h->CheckPackageBtn(1);
              if (next) next();
            },
            {}, true, "HudIcon", "Show", 0);
      },
      1);
}

}  // namespace Kestrune
