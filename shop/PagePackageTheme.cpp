/*
 * Shows the steps of the running theme and moves the page on as they are claimed. Init binds one
 * cell to each step and subscribes the time text to the remaining time; OnRewardStart advances the
 * record and updates just the claimed cell and the next one, without binding the rest again. When
 * the last step is claimed, a toast and the page are tied together so that closing either closes
 * the other. The subscription lives in disposables from Init until the page is disabled or
 * destroyed.
 */
#include "shop/PagePackageTheme.h"

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/UserDataSystem.h"
#include "shop/ItemPackageTheme.h"
#include "shop/PagePackageScreens.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

using namespace PackagePages;

namespace {
constexpr int kTheme = 35;

void UpdateBadge() {
  if (GameRoot* root = Root())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableThemePack, -1);
}

std::shared_ptr<StepPackageData> Record() {
  GameRoot* root = Root();
  return root ? root->ShopSystem().GetThemePackageData() : nullptr;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(PagePackageTheme);
ENGINE_DEFINE_FIELDS(PagePackageTheme) {
  fields.Add("halloweenBgRoot", &PagePackageTheme::halloweenBgRoot)
      .Add("halloweenTextRoot", &PagePackageTheme::halloweenTextRoot)
      .Add("itemList", &PagePackageTheme::itemList)
      .Add("discountText", &PagePackageTheme::discountText)
      .Add("timeText", &PagePackageTheme::timeText);
}

void PagePackageTheme::Init(int openLocation) {
  UpdateBadge();
  location = openLocation;
  if (!table) {
    const Tables* tables = Tables::Instance();
    table = tables ? tables->GetTable<Theme_Package>() : nullptr;
    WritePackageDiscount(kTheme, discountText.Get());
  }
  const auto record = Record();
  GameRoot* root = Root();
  if (!record || !root) {
    Hide();
    return;
  }
  engine::Ref<PagePackageTheme> self(this);
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemPackageTheme* cell = itemList[i].Get();
    if (!cell) continue;
    // The key is theme and step, and steps count from 1: cell 0 shows step 1 whatever has been
    // claimed, so an index here does not shift with Step.
    const Theme_PackageData* row = table ? table->GetData(PairKey{record->Index, static_cast<int>(i) + 1}) : nullptr;
    KrUtility::SetActiveCheck(cell, row != nullptr);
    if (!row) continue;
    cell->Set(row, record->Step);
    cell->location = location;
    cell->onRewardStart = [self](int step) {
      if (PagePackageTheme* page = self.Get()) page->OnRewardStart(step);
    };
  }
  const bool halloween = record->Index == HalloweenThemeIdx;
  KrUtility::SetActiveCheck(halloweenBgRoot.Get(), halloween);
  KrUtility::SetActiveCheck(halloweenTextRoot.Get(), halloween);
  // Init can run more than once; without this each run would add another subscription writing the
  // same text.
  disposables.Clear();
  engine::Ref<engine::Text> time = timeText;
  root->ShopSystem()
      .themePackageRemainTime.Subscribe([time](int seconds) {
        if (engine::Text* text = time.Get())
          text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposables);
}

void PagePackageTheme::OnRewardStart(int step) {
  GameRoot* root = Root();
  const auto record = Record();
  if (!root || !record) return;
  // The record was fetched before this call and its Step is read after it, so the code below
  // relies on the shared object being updated in place.
  AdvanceThemePackage(root->ShopSystem(), record->Index, step);
  UpdateBadge();
  // Step 3 sits in cell 2, which is redrawn as claimed. If the record now stands at 3, cell 3,
  // holding step 4, is unlocked. After the last step that index can lie past the list, hence the
  // size check.
  const int claimed = step - 1;
  if (claimed >= 0 && claimed < static_cast<int>(itemList.size()))
    if (ItemPackageTheme* cell = itemList[static_cast<size_t>(claimed)].Get())
      cell->Set(cell->td, record->Step);
  if (record->Step == step && record->Step < static_cast<int>(itemList.size()))
    if (ItemPackageTheme* next = itemList[static_cast<size_t>(record->Step)].Get(); next && next->td) {
      next->Set(next->td, record->Step);
      next->ShowUnlockFx();
    }
  root->UserData().Save(false);
  if (record->Step < ShopSystem::ThemeMaxStep) return;
  if (HUDTotal* hud = OpenHud()) hud->CheckPackageBtn(kTheme);
  RefreshShopPage();
  engine::Ref<PagePackageTheme> self(this);
  ShowCompleteToast(
      [self](PopupToastmessageSimple* toast) {
        if (PagePackageTheme* page = self.Get()) page->completeToast = toast;
      },
      [self] {
        if (PagePackageTheme* page = self.Get()) {
          page->completeToast = nullptr;
          page->Hide();
        }
      });
}

void PagePackageTheme::OnHideBefore() {
  FullScreenUI::OnHideBefore();
  if (PopupToastmessageSimple* toast = completeToast.Get()) {
    // Cleared before Hide, since the toast's close callback hides this page and may lead back into
    // this method.
    completeToast = nullptr;
    if (toast->gameObject()->activeInHierarchy()) toast->Hide();
  }
}

void PagePackageTheme::OnHideAfter() {
  FullScreenUI::OnHideAfter();
  // The list is emptied before anything runs, so an action that adds another one queues it for the
  // next close and does not disturb this loop. This also comes before the early returns below,
  // which therefore cannot hold the actions back.
  auto actions = std::move(nextCloseActions);
  nextCloseActions.clear();
  for (auto& action : actions)
    if (action) action();
  GameRoot* root = Root();
  if (!root || root->UserData().GetRecordCount(Config::RecordCountKeys::OpenPackageIcon, kTheme) != 0) return;
  // Counted before the purchase check, so a page closed while the package cannot be bought uses up
  // the icon flight too.
  root->UserData().AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, kTheme);
  if (!root->ShopSystem().IsPurchasablePackage(kTheme)) return;
  if (HUDTotal* hud = OpenHud()) hud->SetBeforePackageOpen(kTheme);
  QueueIconFlight("HUD_Icon_Package_89_Halloween", kTheme, [](HUDTotal& h) { h.CheckPackageBtn(kTheme); });
}

// Stops the countdown from writing to a disabled page. Enabling alone does not bring it back; only
// Init subscribes again.
void PagePackageTheme::OnDisable() {
  disposables.Clear();
  FullScreenUI::OnDisable();
}

void PagePackageTheme::OnDestroy() {
  disposables.Clear();
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
