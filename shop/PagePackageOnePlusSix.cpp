/*
 * Shows a package claimed step by step and moves it on after each claim. Init gives each cell its
 * table row and the player's step from the shared record; a cell reports its claim to
 * OnRewardStart, which advances the record, redraws that cell, unlocks the next and saves. After
 * the last step the shop and HUD are refreshed and a toast closes the page. Hiding the page early
 * also hides the toast, and the first hide may start the HUD icon flight.
 */
#include "shop/PagePackageOnePlusSix.h"

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "player/UserDataSystem.h"
#include "shop/ItemPackageOnePlusSix.h"
#include "shop/PagePackageScreens.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

using namespace PackagePages;

namespace {
constexpr int kOnePlusSix = 32;

void UpdateBadge() {
  if (GameRoot* root = Root())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableOnePlusSix, -1);
}

std::shared_ptr<StepPackageData> Record() {
  GameRoot* root = Root();
  return root ? root->ShopSystem().GetStepPackageData(kOnePlusSix) : nullptr;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(PagePackageOnePlusSix);
ENGINE_DEFINE_FIELDS(PagePackageOnePlusSix) {
  fields.Add("itemList", &PagePackageOnePlusSix::itemList).Add("discountText", &PagePackageOnePlusSix::discountText);
}

void PagePackageOnePlusSix::Init(int openLocation) {
  UpdateBadge();
  location = openLocation;
  // Done until the table is found; later calls reuse it and leave the discount text alone.
  if (!table) {
    const Tables* tables = Tables::Instance();
    table = tables ? tables->GetTable<Oneplussix_Package>() : nullptr;
    WritePackageDiscount(kOnePlusSix, discountText.Get());
  }
  const auto record = Record();
  if (!record) {
    Hide();
    return;
  }
  engine::Ref<PagePackageOnePlusSix> self(this);
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemPackageOnePlusSix* cell = itemList[i].Get();
    if (!cell) continue;
    // Rows count from 1 and cells from 0, so itemList[0] shows row 1. A cell without a row is
    // hidden.
    const Oneplussix_PackageData* row = table ? table->GetData(static_cast<int>(i) + 1) : nullptr;
    KrUtility::SetActiveCheck(cell, row != nullptr);
    if (!row) continue;
    cell->Set(row, record->Step);
    cell->location = location;
    cell->onRewardStart = [self](int step) {
      if (PagePackageOnePlusSix* page = self.Get()) page->OnRewardStart(step);
    };
  }
}

// `step` is the step reached by the claim, so the claimed cell sits one below it. For step 1 that
// is itemList[0], and with record->Step at 1 the next cell is itemList[1].
void PagePackageOnePlusSix::OnRewardStart(int step) {
  GameRoot* root = Root();
  const auto record = Record();
  if (!root || !record) return;
  // The claim has advanced the record already; a second call does nothing.
  AdvanceStepPackage(root->ShopSystem(), kOnePlusSix, step);
  UpdateBadge();
  const int claimed = step - 1;
  if (claimed >= 0 && claimed < static_cast<int>(itemList.size()))
    if (ItemPackageOnePlusSix* cell = itemList[static_cast<size_t>(claimed)].Get())
      cell->Set(cell->td, record->Step);
  // Unlocks only when the record stands exactly at this step. After the last cell, Step equals the
  // list size and there is no next one.
  if (record->Step == step && record->Step < static_cast<int>(itemList.size()))
    if (ItemPackageOnePlusSix* next = itemList[static_cast<size_t>(record->Step)].Get(); next && next->td) {
      next->Set(next->td, record->Step);
      next->ShowUnlockFx();
    }
  // Saved before the early return below, so that every claim is kept, not just the last.
  root->UserData().Save(false);
  if (record->Step < ShopSystem::OnePlusSixMaxStep) return;
  if (HUDTotal* hud = OpenHud()) hud->CheckPackageBtn(kOnePlusSix);
  RefreshShopPage();
  engine::Ref<PagePackageOnePlusSix> self(this);
  // The page remembers the toast while it is up, so that OnHideBefore can take it down; the second
  // callback forgets it and hides the page.
  ShowCompleteToast(
      [self](PopupToastmessageSimple* toast) {
        if (PagePackageOnePlusSix* page = self.Get()) page->completeToast = toast;
      },
      [self] {
        if (PagePackageOnePlusSix* page = self.Get()) {
          page->completeToast = nullptr;
          page->Hide();
        }
      });
}

void PagePackageOnePlusSix::OnHideBefore() {
  FullScreenUI::OnHideBefore();
  if (PopupToastmessageSimple* toast = completeToast.Get()) {
    // Cleared before the toast is hidden, so the page no longer refers to it while its hide runs.
    completeToast = nullptr;
    if (toast->gameObject()->activeInHierarchy()) toast->Hide();
  }
}

void PagePackageOnePlusSix::OnHideAfter() {
  FullScreenUI::OnHideAfter();
  GameRoot* root = Root();
  // The record count lets this go on once per player, not once per page.
  if (!root || root->UserData().GetRecordCount(Config::RecordCountKeys::OpenOnePlusSixPackIcon) != 0) return;
  // Counted before the purchase check, so a first hide with the package no longer purchasable uses
  // up the one flight too.
  root->UserData().AddRecordCount(Config::RecordCountKeys::OpenOnePlusSixPackIcon, 1);
  if (!root->ShopSystem().IsPurchasablePackage(kOnePlusSix)) return;
  if (HUDTotal* hud = OpenHud()) hud->SetBeforePackageOpen(kOnePlusSix);
  QueueIconFlight("HUD_Icon_Package_OneplusSix", kOnePlusSix, [](HUDTotal& h) { h.CheckPackageBtn(kOnePlusSix); });
}

}  // namespace Kestrune
