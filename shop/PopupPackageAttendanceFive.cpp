/*
 * Shows a package of daily rewards, sells it, and claims its days one at a time. The shop opens it
 * through the handler given in RegisterScreen; Init writes the fixed texts and Refresh derives the
 * rest from the player's attendance record. The claim button and the cards both end in
 * OnClickItem, which grants, saves and refreshes. The shared state is that record: rewardedStep is
 * the 0-based index of the next day to claim, and nextDay the time from which it can be claimed. A
 * coroutine counts down to nextDay and then lights the claim controls.
 */
#include "shop/PopupPackageAttendanceFive.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/PackageData.h"
#include "player/UserDataSystem.h"
#include "shop/ItemPackageAttendance.h"
#include "shop/PageShop.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageAttendanceFive);
// Each string is the key its member is registered under. The table rows are not registered,
// because InitData looks them up at run time.
ENGINE_DEFINE_FIELDS(PopupPackageAttendanceFive) {
  using P = PopupPackageAttendanceFive;
  fields.Add("nameText", &P::nameText)
      .Add("discountText", &P::discountText)
      .Add("getBtn", &P::getBtn)
      .Add("buyBtn", &P::buyBtn)
      .Add("buyBtnText", &P::buyBtnText)
      .Add("nextTimeRoot", &P::nextTimeRoot)
      .Add("nextTimeText", &P::nextTimeText)
      .Add("itemList", &P::itemList)
      .Add("discountRoot", &P::discountRoot)
      .Add("doubleSaleRoot", &P::doubleSaleRoot)
      .Add("saleText1", &P::saleText1)
      .Add("saleText2", &P::saleText2);
}

namespace {

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

// Called after a purchase and after a claim, the two actions here that can change whether a day is
// due.
void UpdateAttendanceBadge() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableAttPackReward, -1);
}

// GetUI can return a page that is not on screen, so the page is redrawn only while it is active.
void RefreshOpenShop() {
  GameRoot* root = GameRoot::GetInstance();
  PageShop* shop = root ? root->UISystem().GetUI<PageShop>() : nullptr;
  if (shop && shop->gameObject()->activeInHierarchy()) shop->RefreshCurPage();
}

}  // namespace

void PopupPackageAttendanceFive::RegisterScreen(ShopSystem& shop) {
  shop.RegisterPackageScreen(PackageIdx, [](int location, std::function<void()> onClose, int) {
    GameRoot* root = GameRoot::GetInstance();
    // With no game root the popup cannot open, but onClose still runs so that a caller waiting for
    // the close can go on.
    if (!root) {
      if (onClose) onClose();
      return;
    }
    root->UISystem().OpenUI<PopupPackageAttendanceFive>(
        [location](PopupPackageAttendanceFive* popup) { popup->Init(location); }, std::move(onClose));
  });
}

void PopupPackageAttendanceFive::Awake() {
  UIBase::Awake();
  // The listeners hold an engine reference and resolve it at each click, so a click that comes
  // after the popup is gone does nothing.
  engine::Ref<PopupPackageAttendanceFive> self(this);
  if (engine::Button* b = buyBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupPackageAttendanceFive* popup = self.Get()) popup->OnClickBuy();
    });
  if (engine::Button* b = getBtn.Get())
    b->onClick().AddListener([self] {
      PopupPackageAttendanceFive* popup = self.Get();
      const AttendancePackageData* att = popup ? popup->UserData() : nullptr;
      // The button claims whichever day is next, so it passes the record's own step. The day check
      // in OnClickItem then holds, while its purchase and time checks can still refuse.
      if (att) popup->OnClickItem(att->rewardedStep);
    });
  InitData();
}

// Null when the root, the shop data or the attendance record is missing, so callers must check it.
// They ask for it at each use instead of keeping the pointer, which the shop data owns.
AttendancePackageData* PopupPackageAttendanceFive::UserData() const {
  GameRoot* root = GameRoot::GetInstance();
  const auto& shop = root ? root->UserData().ShopData : nullptr;
  return shop ? shop->attPackData.get() : nullptr;
}

void PopupPackageAttendanceFive::InitData() {
  GameRoot* root = GameRoot::GetInstance();
  // The flag is set only once a root exists: a call from Awake that comes too early leaves the
  // lookup to the next call from Init. After that the lookup is not repeated, even when a row was
  // missing.
  if (dataDone_ || !root) return;
  dataDone_ = true;
  attTable = root->Tables().GetTable<Attendance_5day_Package>();
  const Package_Data* packages = root->Tables().GetTable<Package_Data>();
  packTd = packages ? packages->GetData(PackageIdx) : nullptr;
  shopTd = root->ShopSystem().GetShopDataByPackageIdx(PackageIdx);
  // A missing shop row leaves the price empty and makes OnClickBuy return at once. When both rows
  // are missing, the message names Package_Data.
  if (!packTd || !shopTd)
    engine::Log::Warning("PopupPackageAttendanceFive: package {} has no {} row; it shows no price", PackageIdx,
                         packTd ? "Shop_Data" : "Package_Data");
}

void PopupPackageAttendanceFive::Init(int openLocation) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  InitData();
  // Emptied at each opening, so DayRow warns again about a missing day the next time the popup is
  // shown.
  warnedDays_.clear();
  root->ShopSystem().SetAttPreviewNoti(false);
  location = openLocation;
  if (engine::Text* t = nameText.Get()) t->SetText(packTd ? Localized(packTd->name()) : std::string());
  const std::string dayFormat = Localized("str_day");
  // Cards count from 0 and days from 1: card 0 gets the title of day 1.
  for (size_t i = 0; i < itemList.size(); ++i)
    if (ItemPackageAttendance* item = itemList[i].Get())
      item->SetTitle(engine::CompositeFormatter::Format(dayFormat, static_cast<int>(i) + 1));
  Refresh();
}

const Attendance_5day_PackageData* PopupPackageAttendanceFive::DayRow(int day) {
  const Attendance_5day_PackageData* row = attTable ? attTable->GetData(day) : nullptr;
  // Refresh asks for every card's row each time it runs, so the days already reported are
  // remembered: with day 3 missing, three refreshes in one showing log one warning. The null
  // result leaves that card without a row and makes OnClickItem refuse the day.
  if (!row && std::find(warnedDays_.begin(), warnedDays_.end(), day) == warnedDays_.end()) {
    warnedDays_.push_back(day);
    engine::Log::Warning("PopupPackageAttendanceFive: Attendance_5day_Package has no day {}; its row stays empty and "
                         "cannot be claimed",
                         day);
  }
  return row;
}

// Can run any number of times while the popup is open. isBuy has to be set before RefreshTimer and
// RefreshRedDots, since both read it. Without an attendance record nothing is touched.
void PopupPackageAttendanceFive::Refresh() {
  GameRoot* root = GameRoot::GetInstance();
  const AttendancePackageData* att = UserData();
  if (!root || !att) return;
  ShopSystem& shop = root->ShopSystem();
  // Prices.
  const int discount = packTd ? packTd->show_discount() : 0;
  if (engine::Text* t = discountText.Get()) t->SetText(std::to_string(discount));
  if (engine::Text* t = saleText1.Get()) t->SetText(std::to_string(discount));
  if (engine::Text* t = saleText2.Get()) t->SetText(std::to_string(packTd ? packTd->double_discount() : 0));
  const bool doubleSale = shop.IsSaleSegmentAttendance();
  // The two discount displays exclude each other: the sale segment sees the double one, other
  // players the plain one.
  KrUtility::SetActiveCheck(discountRoot.Get(), !doubleSale);
  KrUtility::SetActiveCheck(doubleSaleRoot.Get(), doubleSale);
  if (engine::Text* t = buyBtnText.Get()) t->SetText(shopTd ? fmt::format("{}won", shopTd->price()) : std::string());
  // Buy state.
  isBuy = shop.IsBuyPackage(PackageIdx);
  // The buy and claim buttons are likewise never shown together; isBuy picks one.
  KrUtility::SetActiveCheck(buyBtn ? buyBtn->gameObject() : nullptr, !isBuy);
  KrUtility::SetActiveCheck(getBtn ? getBtn->gameObject() : nullptr, isBuy);
  RefreshTimer();
  // Which day the cards claim.
  engine::Ref<PopupPackageAttendanceFive> self(this);
  // Dims the days already claimed and gives the claim handler to the next day alone. With the
  // package bought and rewardedStep 2, cards 0 and 1 are dimmed, card 2 can be claimed, and later
  // cards get an empty handler. Setting the empty one matters because the cards are reused, and
  // one claimed a moment ago would otherwise keep its old handler.
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemPackageAttendance* item = itemList[i].Get();
    if (!item) continue;
    const int idx = static_cast<int>(i);
    item->SetDim(idx < att->rewardedStep);
    if (isBuy && idx == att->rewardedStep && idx < ShopSystem::AttPackageMaxDay)
      item->SetItemEvent([self, idx](int) {
        // The card receives whether the claim went through; a popup that is gone counts as a
        // refusal.
        PopupPackageAttendanceFive* popup = self.Get();
        return popup && popup->OnClickItem(idx);
      });
    else
      item->SetItemEvent({});
  }
  RefreshRedDots();
  for (size_t i = 0; i < itemList.size(); ++i)
    if (ItemPackageAttendance* item = itemList[i].Get()) item->SetItem(DayRow(static_cast<int>(i) + 1));
}

// Marks the next day's card and enables the claim button when that day is due. It is separate from
// Refresh so that the countdown can call it alone when the time comes.
void PopupPackageAttendanceFive::RefreshRedDots() {
  const AttendancePackageData* att = UserData();
  if (!att) return;
  // The exact moment of nextDay already counts as due, which matches the test in OnClickItem.
  const bool due = isBuy && !(TimeSystem::GetCurTime() < att->nextDay);
  for (size_t i = 0; i < itemList.size(); ++i)
    if (ItemPackageAttendance* item = itemList[i].Get())
      item->SetRedDot(due && static_cast<int>(i) == att->rewardedStep);
  // Once rewardedStep reaches AttPackageMaxDay nothing is left to claim, so the button stays
  // disabled even when the time has passed.
  if (engine::Button* b = getBtn.Get()) b->SetInteractable(due && att->rewardedStep < ShopSystem::AttPackageMaxDay);
}

void PopupPackageAttendanceFive::RefreshTimer() {
  const AttendancePackageData* att = UserData();
  const bool waiting = att && isBuy && TimeSystem::GetCurTime() < att->nextDay;
  KrUtility::SetActiveCheck(nextTimeRoot.Get(), waiting);
  // The old countdown is stopped before another starts. Refresh runs after each claim and
  // purchase, and would otherwise leave several routines writing the same text.
  if (coTimer_.IsRunning()) StopCoroutine(coTimer_);
  coTimer_ = {};
  if (waiting) coTimer_ = StartCoroutine(TimerRoutine());
}

// Reads the record again every second, so a changed nextDay is picked up without a restart.
engine::Routine PopupPackageAttendanceFive::TimerRoutine() {
  while (true) {
    const AttendancePackageData* att = UserData();
    if (!att) co_return;
    const engine::DateTime now = TimeSystem::GetCurTime();
    if (!(now < att->nextDay)) break;
    // The cast drops the fraction: 59.9 seconds left are shown as 59.
    const int seconds = static_cast<int>((att->nextDay - now).TotalSeconds());
    if (engine::Text* t = nextTimeText.Get()) t->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
    co_await engine::WaitForSeconds(1);
  }
  KrUtility::SetActiveCheck(nextTimeRoot.Get(), false);
  // The card handlers need no update here: Refresh sets them by step, not by time, and OnClickItem
  // checks the time itself.
  RefreshRedDots();
}

// Every condition is checked before anything changes, so a refused click leaves the record and the
// player's goods as they were. True means the day was granted.
bool PopupPackageAttendanceFive::OnClickItem(int idx) {
  GameRoot* root = GameRoot::GetInstance();
  AttendancePackageData* att = UserData();
  if (!root || !att || !isBuy || TimeSystem::GetCurTime() < att->nextDay || idx != att->rewardedStep ||
      idx >= ShopSystem::AttPackageMaxDay)
    return false;
  // The row is fetched before GetTodayReward, so a day missing from the table is refused while it
  // is still unclaimed.
  const Attendance_5day_PackageData* row = DayRow(idx + 1);
  if (!row) return false;
  root->ShopSystem().GetTodayReward();
  // Granted here, with the claim recorded, before the save: the purchase-done popup only shows them.
  std::vector<Config::RewardInfo> rewards;
  // Type, index and value are parallel lists; the shortest sets the count. Lists of 3, 3 and 2
  // entries give two rewards, and nothing is read past an end.
  const size_t n = std::min({row->reward_type().size(), row->reward_idx().size(), row->reward_value().size()});
  UserDataSystem& user = root->UserData();
  for (size_t i = 0; i < n; ++i) {
    const engine::BigInteger amount(row->reward_value()[i]);
    ProjectUtility::SendGetGemLogCheck(row->reward_type()[i], row->reward_idx()[i], amount,
                                       Config::GemLogPlace::inapp);
    user.SetReward(row->reward_type()[i], row->reward_idx()[i], amount, true);
    rewards.emplace_back(row->reward_type()[i], row->reward_idx()[i], amount);
  }
  // One save after the loop covers the claim and all of its rewards together.
  user.Save(true);
  // The list is copied into the callback, which therefore does not depend on this function's local
  // variable.
  root->UISystem().OpenUI<PopupPurchaseDone>([rewards](PopupPurchaseDone* done) {
    done->CloseAllObj();
    done->SetReward(rewards);
  });
  Refresh();
  UpdateAttendanceBadge();
  // Read after GetTodayReward: when the last day has been claimed, the popup closes itself.
  if (att->rewardedStep >= ShopSystem::AttPackageMaxDay) Hide();
  return true;
}

void PopupPackageAttendanceFive::OnClickBuy() {
  GameRoot* root = GameRoot::GetInstance();
  // Asks the shop system instead of trusting isBuy, which is as old as the last Refresh.
  if (!root || !shopTd || root->ShopSystem().IsBuyPackage(PackageIdx)) return;
  engine::Ref<PopupPackageAttendanceFive> self(this);
  // The purchase's grant applies the package; success only shows it.
  root->ShopSystem().InappPurchase(
      root->ShopSystem().GetPackageProductID(PackageIdx), shopTd->index(), location,
      [self] {
        // The shop page and the badge are updated even when the popup has been closed and
        // destroyed during the purchase.
        RefreshOpenShop();
        if (PopupPackageAttendanceFive* popup = self.Get()) popup->Refresh();
        UpdateAttendanceBadge();
      },
      {}, fmt::format("package:{}", PackageIdx));
}

// Besides stopping the countdown, the first close reveals the package's HUD icon.
void PopupPackageAttendanceFive::OnHideAfter() {
  UIBase::OnHideAfter();
  if (coTimer_.IsRunning()) StopCoroutine(coTimer_);
  coTimer_ = {};
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  if (user.GetRecordCount(Config::RecordCountKeys::OpenPackageIcon, PackageIdx) != 0) return;
  // Counted before the HUD is looked up, so the reveal is used up by the first close even when
  // there is no HUD to show it.
  user.AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, PackageIdx);
  HUDTotal* hud = root->UISystem().GetUI<HUDTotal>();
  if (!hud) return;
  hud->SetBeforePackageOpen(PackageIdx);
  // The callback runs later, so it looks up the root and the HUD again instead of capturing them.
  // Both of its paths must end in next, or whatever waits behind it would not go on.
  root->WaitNoPopupCallback(
      [](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        HUDTotal* h = r ? r->UISystem().GetUI<HUDTotal>() : nullptr;
        engine::Transform* target = h ? h->GetPackageBtnTrans(PackageIdx) : nullptr;
        // With no button to fly to, the effect is skipped and the HUD, if there is one, just
        // updates its button.
        if (!target) {
          if (h) h->CheckAttPackageBtn();
          if (next) next();
          return;
        }
        const InGameMode* mode = r->InGameSystem().CurInGame.Get();
        // Without a current game mode the icon starts from the zero position.
        const engine::Vector3 from = mode ? mode->CenterPos() : engine::Vector3{};
        ProjectUtility::IconGetEffect(
            from, target->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
            "HUD_Icon_Package_Attendance3Days",
            [next] {
              GameRoot* g = GameRoot::GetInstance();
              if (HUDTotal* hud2 = g ? g->UISystem().GetUI<HUDTotal>() : nullptr) hud2->CheckAttPackageBtn();
              if (next) next();
            },
            {}, true, "HudIcon", "Show");
      },
      1);
}

void PopupPackageAttendanceFive::OnDestroy() {
  // Covers a popup destroyed while its countdown is still running.
  if (coTimer_.IsRunning()) StopCoroutine(coTimer_);
  UIBase::OnDestroy();
}

}  // namespace Kestrune
