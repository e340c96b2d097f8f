/*
 * Runs one step cell of the endless package, which is free, paid by an advert or bought. Set
 * stores the row and draws it, and ApplyPriceType then chooses the visible button, the lock and
 * the red dot. A click that passes its checks ends in Claim, directly for free and advert steps
 * and through the shop's purchase for the others. Claim blocks further clicks, plays the reward
 * effect and reports back through onReward; the block lasts until Set or Refresh reaches
 * ApplyPriceType again.
 */
#include "shop/ItemPackageMiniGameEndless.h"

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageMiniGameEndless);
ENGINE_DEFINE_FIELDS(ItemPackageMiniGameEndless) {
  fields.Add("themeBg", &ItemPackageMiniGameEndless::themeBg)
      .Add("pointText", &ItemPackageMiniGameEndless::pointText)
      .Add("pointIcon", &ItemPackageMiniGameEndless::pointIcon)
      .Add("itemList", &ItemPackageMiniGameEndless::itemList)
      .Add("adsBtn", &ItemPackageMiniGameEndless::adsBtn)
      .Add("iapBtn", &ItemPackageMiniGameEndless::iapBtn)
      .Add("freeBtn", &ItemPackageMiniGameEndless::freeBtn)
      .Add("iapBtnText", &ItemPackageMiniGameEndless::iapBtnText)
      .Add("discountText", &ItemPackageMiniGameEndless::discountText)
      .Add("originPriceText", &ItemPackageMiniGameEndless::originPriceText)
      .Add("lockObj", &ItemPackageMiniGameEndless::lockObj)
      .Add("lockAnim", &ItemPackageMiniGameEndless::lockAnim)
      .Add("reddot", &ItemPackageMiniGameEndless::reddot);
}

void ItemPackageMiniGameEndless::Awake() {
  // The listeners may run after the cell is gone, so they hold a Ref and look the cell up at each
  // click.
  engine::Ref<ItemPackageMiniGameEndless> self(this);
  if (engine::Button* b = freeBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemPackageMiniGameEndless* cell = self.Get()) cell->OnClickFree();
    });
  if (engine::Button* b = iapBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemPackageMiniGameEndless* cell = self.Get()) cell->OnClickIap();
    });
  if (AdsButton* ads = adsBtn.Get())
    ads->Init(
        [self] {
          if (ItemPackageMiniGameEndless* cell = self.Get()) cell->OnClickAds();
        },
        KrMaxProp::AdRewardType::SlotEndlessPackAds);
}

std::string ItemPackageMiniGameEndless::ThemeSpriteKey(int step, int theme) {
  // Odd and even steps use different backgrounds: step 3 of theme 2 gives
  // "UI_Endless_Odd_Theme_2", step 4 gives "UI_Endless_Even_Theme_2".
  return engine::CompositeFormatter::Format(step % 2 != 0 ? "UI_Endless_Odd_Theme_{0}" : "UI_Endless_Even_Theme_{0}",
                                            theme);
}

void ItemPackageMiniGameEndless::Set(int newOrder, const Endless_PackageData* row, std::function<void()> onRewardAction,
                                     int where) {
  order = newOrder;
  td = row;
  onReward = std::move(onRewardAction);
  location = where;
  // Only the cell at order 0, or below, is open; those further down the list stay locked until
  // they are given a new order.
  isLock = order > 0;
  // A null row leaves the previous picture in place, but the cell is inert, since each click
  // handler and Claim test td.
  if (!td) return;
  if (Config* config = Config::Instance()) {
    // The images receive raw pointers, so the members keep both sprites alive while the cell shows
    // them.
    themeSprite_ = config->GetAtlasImg("Endless", ThemeSpriteKey(td->step(), td->theme()));
    pointSprite_ = config->GetAtlasImg(
        "Endless", engine::CompositeFormatter::Format("UI_Endless_Icon_Point_Theme_{0}", td->theme()));
    if (engine::Image* image = themeBg.Get()) image->SetSprite(themeSprite_.get());
    if (engine::Image* image = pointIcon.Get()) image->SetSprite(pointSprite_.get());
  }
  if (engine::Text* text = pointText.Get()) text->SetText(std::to_string(td->earn_point()));
  // The list is kept because Claim logs and animates these same rewards later.
  rewardList = MiniGameSystem::EndlessRewards(*td);
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rewardList.size()));
  for (size_t i = 0; i < rewardList.size() && i < itemList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewardList[i]);
  ApplyPriceType(td->step_type());
}

void ItemPackageMiniGameEndless::Refresh() {
  // The lock is worked out from order again, which undoes whatever SetLock showed. The theme and
  // the reward cards are not redrawn.
  isLock = order > 0;
  if (td) ApplyPriceType(td->step_type());
}

// This changes only the picture: isLock, which the click handlers test, stays as it was. Unlocking
// leaves lockObj active so that the animation can play, and the next ApplyPriceType sets it from
// isLock.
void ItemPackageMiniGameEndless::SetLock(bool locked) {
  if (locked) {
    KrUtility::SetActiveCheck(lockObj.Get(), true);
    if (engine::Animator* anim = lockAnim.Get()) anim->Play("Idle", -1, 0);
  } else if (engine::Animator* anim = lockAnim.Get()) {
    anim->Play("Unlock", -1, 0);
  }
}

void ItemPackageMiniGameEndless::ApplyPriceType(int p) {
  priceType = p;
  // A locked advert step shows the free button in place of the advert one. That button does
  // nothing there, because OnClickFree requires an open step of the free type.
  KrUtility::SetActiveCheck(freeBtn ? freeBtn->gameObject() : nullptr,
                            p == PriceTypeFree || (p == PriceTypeAds && isLock));
  KrUtility::SetActiveCheck(adsBtn ? adsBtn->gameObject() : nullptr, p == PriceTypeAds && !isLock);
  KrUtility::SetActiveCheck(iapBtn ? iapBtn->gameObject() : nullptr, p == PriceTypeIAP);
  // A cell that has claimed becomes usable again here, so this must not run while its reward
  // effect is still playing.
  SetButtonsInteractable(true);
  claiming_ = false;
  // The dot marks a step that can be taken now without paying money.
  KrUtility::SetActiveCheck(reddot.Get(), p != PriceTypeIAP && !isLock);
  KrUtility::SetActiveCheck(lockObj.Get(), isLock);
  // Cleared before the lookup so that a cell reused for another row cannot sell the product of the
  // old one.
  shopTd = nullptr;
  if (p == PriceTypeIAP) SetPriceTexts();
}

// Needs a row in td; both paths that lead here through ApplyPriceType have tested it.
void ItemPackageMiniGameEndless::SetPriceTexts() {
  GameRoot* root = GameRoot::GetInstance();
  const Shop_Data* shop = root ? root->Tables().GetTable<Shop_Data>() : nullptr;
  const Package_Data* packages = root ? root->Tables().GetTable<Package_Data>() : nullptr;
  if (shop)
    for (const auto& row : shop->DataList())
      if (row && row->reward_type() == 3 && row->product_id() == td->product_id()) {
        shopTd = row.get();
        break;
      }
  const Package_DataData* package = shopTd && packages ? packages->GetData(shopTd->reward_index()) : nullptr;
  if (!shopTd || !package) {
    // No price to show, and nothing to buy.
    engine::Log::Warning("ItemPackageMiniGameEndless: endless step {} of theme {} sells \"{}\", which has no Shop_Data "
                         "or Package_Data row; it cannot be bought",
                         td->step(), td->theme(), td->product_id());
    // OnClickIap refuses to start a purchase without shopTd, so a shop row that lacks its package
    // row is dropped too.
    shopTd = nullptr;
    if (engine::Text* text = iapBtnText.Get()) text->SetText("");
    KrUtility::SetActiveCheck(discountText ? discountText->gameObject() : nullptr, false);
    KrUtility::SetActiveCheck(originPriceText ? originPriceText->gameObject() : nullptr, false);
    return;
  }
  if (engine::Text* text = iapBtnText.Get()) text->SetText(fmt::format("{}won", shopTd->price()));
  const bool discounted = package->show_discount() >= 1;
  KrUtility::SetActiveCheck(discountText ? discountText->gameObject() : nullptr, discounted);
  KrUtility::SetActiveCheck(originPriceText ? originPriceText->gameObject() : nullptr, discounted);
  // Both discount labels are hidden by now, so their old texts can stay.
  if (!discounted) return;
  if (engine::Text* text = discountText.Get())
    text->SetText(engine::CompositeFormatter::Format(LocalizeExtension::GetString(Config::Localize(), "str_discount"),
                                                     package->show_discount()));
  // In whole numbers, as the shop's other cells: single precision showed 12999 for 3900 at 70 %.
  const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), package->show_discount());
  // A negative origin means there is no price to show, and the label is left blank.
  if (engine::Text* text = originPriceText.Get()) text->SetText(origin < 0 ? std::string() : std::to_string(origin));
}

void ItemPackageMiniGameEndless::SetButtonsInteractable(bool value) {
  if (engine::Button* b = freeBtn.Get()) b->SetInteractable(value);
  if (engine::Button* b = iapBtn.Get()) b->SetInteractable(value);
  if (AdsButton* ads = adsBtn.Get()) ads->Interactable(value);
}

void ItemPackageMiniGameEndless::OnClickFree() {
  // The type is tested as well as the lock, since this button is also visible on locked advert
  // steps. claiming_ stops a second click from paying the same step twice.
  if (!td || isLock || claiming_ || priceType != PriceTypeFree) return;
  Claim(true);
}

void ItemPackageMiniGameEndless::OnClickAds() {
  if (!td || isLock || claiming_ || priceType != PriceTypeAds) return;
  Claim(true);
}

void ItemPackageMiniGameEndless::OnClickIap() {
  if (!td || isLock || claiming_ || priceType != PriceTypeIAP || !shopTd) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<ItemPackageMiniGameEndless> self(this);
  // The purchase's own grant books the step and pays it, before this success runs: the cell only shows it.
  root->ShopSystem().InappPurchase(
      td->product_id(), shopTd->index(), location,
      [self] {
        // Passing false keeps the reward effect from granting again what the purchase has already
        // paid.
        if (ItemPackageMiniGameEndless* cell = self.Get()) cell->Claim(false);
      },
      {}, MiniGameSystem::EndlessPayload(td->theme(), td->step()));
}

void ItemPackageMiniGameEndless::Claim(bool grant) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !td) return;
  root->UISystem().SetLock(true);
  SetButtonsInteractable(false);
  // Set before the callbacks below, so that a click they cause finds the cell already busy.
  claiming_ = true;
  // The owner hears of the claim before the effect starts, while onReward comes from the effect's
  // own callback.
  if (onClaim) onClaim(*td);
  for (const Config::RewardInfo& reward : rewardList)
    ProjectUtility::SendGetGemLogCheck(reward, Config::GemLogPlace::slotendless);
  engine::Ref<ItemPackageMiniGameEndless> self(this);
  // The effect starts at the free button for all three types, even when that button is hidden, and
  // at the cell itself when none is wired.
  const engine::Vector3 from = freeBtn ? freeBtn->transform()->position() : transform()->position();
  ProjectUtility::PlayRewardEffect(
      from, rewardList,
      [self] {
        if (ItemPackageMiniGameEndless* cell = self.Get())
          if (cell->onReward) cell->onReward();
      },
      0, grant, false, transform());
}

}  // namespace Kestrune
