// The package popups as a stage-1 player meets them on the shipped data: the five-day attendance package opens by
// itself when its content opens, is bought through the local store and pays one day per daily period from 09:00
// in the claim's own frame; a stage-1 manager's level-up offer is shown with its neighbours and bought, also when
// the game dies between the payment and its delivery.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/ItemPackageAttendance.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "shop/PopupPackageManager.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupMessage.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

playtest::PlayerSetup Player() {
  return {.stage = 1, .tutorials = {1, 2, 3, 4, 6, 10, 11}, .money = engine::BigInteger(100000)};
}

LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }
AttendancePackageData& Attendance(PlayDriver& play) { return *play.root().UserData().ShopData->attPackData; }
int Gems(PlayDriver& play) { return play.root().UserData().Cash.Value(); }
int Potions(PlayDriver& play) { return play.root().UserData().Potion.Value(); }
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

void Open(PlayDriver& play, ContentsOpenIndex key) { play.root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(true); }

// The purchase-done popup and the sign-in reminder after a purchase step aside, as the player closes them, so the
// next tap meets the popup under them.
void CloseDone(PlayDriver& play) {
  play.ui().CloseUI<PopupPurchaseDone>();
  play.ui().CloseUI<PopupMessage>();
  play.StepSeconds(0.6);
}

class PackagePopupPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 8, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  void TearDown() override { engine::DeviceClock::Set(nullptr); }
  // The device's clock moved, and the game's time with it.
  void SetNow(engine::DateTime local) {
    const engine::TimeSpan jump = local - TimeSystem::GetCurTime();
    clock->SetLocalNow(local);
    if (TimeSystem::standardTime.Ticks() != 0) TimeSystem::standardTime = TimeSystem::standardTime + jump;
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
};

TEST_F(PackagePopupPlay, TheAttendancePackageIsBoughtThenPaysOneDayPerPeriodFromNineOClock) {
  PlayDriver play("kr_package_popups_attendance", true);
  ASSERT_TRUE(play.Start(Player()));
  Open(play, ContentsOpenIndex::Shop);
  Open(play, ContentsOpenIndex::AttendancePackage);
  PopupPackageAttendanceFive* popup = play.UntilShown<PopupPackageAttendanceFive>(600);
  ASSERT_NE(popup, nullptr) << "the package announces itself when its content opens";
  ASSERT_EQ(popup->itemList.size(), 5u);
  EXPECT_EQ(popup->itemList[0]->title->text(), "Day 1");
  EXPECT_EQ(popup->itemList[4]->title->text(), "Day 5");
  EXPECT_TRUE(Shown(popup->buyBtn.Get()));
  EXPECT_FALSE(Shown(popup->getBtn.Get()));
  EXPECT_EQ(popup->buyBtnText->text(), "5900won");
  for (const auto& item : popup->itemList) EXPECT_FALSE(Shown(item->redDot.Get())) << "nothing to claim unbought";
  EXPECT_FALSE(popup->OnClickItem(0)) << "no claim before the purchase";
  play.Shoot("attendance_unbought.png");

  // Bought: day 1 is claimable at once.
  ASSERT_TRUE(play.Tap(popup->buyBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return play.root().ShopSystem().IsBuyPackage(34); }, 120));
  play.Step(2);
  EXPECT_FALSE(Shown(popup->buyBtn.Get()));
  ASSERT_TRUE(Shown(popup->getBtn.Get()));
  EXPECT_TRUE(popup->getBtn->interactable());
  EXPECT_TRUE(Shown(popup->itemList[0]->redDot.Get()));
  EXPECT_FALSE(Shown(popup->itemList[1]->redDot.Get()));
  EXPECT_FALSE(Shown(popup->nextTimeRoot.Get()));
  CloseDone(play);

  // Day 1 at 08:00: its gems and potions in the claim's frame, the next day at 09:00 the same morning.
  const int gems = Gems(play);
  const int potions = Potions(play);
  ASSERT_TRUE(play.Tap(popup->getBtn.Get()));
  EXPECT_EQ(Attendance(play).rewardedStep, 1);
  EXPECT_EQ(Gems(play), gems + 50);
  EXPECT_EQ(Potions(play), potions + 20);
  EXPECT_EQ(Attendance(play).nextDay.Day(), 18) << "the same morning";
  EXPECT_EQ(Attendance(play).nextDay.Hour(), 9);
  EXPECT_TRUE(Shown(popup->itemList[0]->dim.Get()));
  EXPECT_FALSE(popup->getBtn->interactable());
  EXPECT_FALSE(Shown(popup->itemList[1]->redDot.Get()));
  ASSERT_TRUE(Shown(popup->nextTimeRoot.Get()));
  play.StepSeconds(1.2);
  EXPECT_FALSE(popup->nextTimeText->text().empty());
  EXPECT_FALSE(popup->OnClickItem(1)) << "day 2 waits for 09:00";
  EXPECT_FALSE(popup->OnClickItem(2)) << "a later day's card does nothing";
  CloseDone(play);
  play.Shoot("attendance_claimed.png");

  // Past 09:00: the countdown ends on its own and day 2 is due.
  SetNow(engine::DateTime(2026, 12, 18, 9, 0, 1));
  play.StepSeconds(1.5);
  EXPECT_FALSE(Shown(popup->nextTimeRoot.Get()));
  EXPECT_TRUE(Shown(popup->itemList[1]->redDot.Get()));
  EXPECT_TRUE(popup->getBtn->interactable());
  EXPECT_FALSE(popup->OnClickItem(2)) << "only the next day";
  ASSERT_TRUE(play.Tap(popup->getBtn.Get()));
  EXPECT_EQ(Attendance(play).rewardedStep, 2);
  EXPECT_EQ(Gems(play), gems + 50 + 100);
  EXPECT_EQ(Attendance(play).nextDay.Day(), 19) << "a claim at 09:00 opens the next one the following morning";
  EXPECT_EQ(Attendance(play).nextDay.Hour(), 9);
  CloseDone(play);
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  play.StepSeconds(2);
  // The daily reset at 09:00 found day 2 due and offers the popup once more; the player closes it.
  if (play.ui().isOpenUI<PopupPackageAttendanceFive>()) {
    play.ui().CloseUI<PopupPackageAttendanceFive>();
    play.StepSeconds(1);
  }
  EXPECT_FALSE(play.ui().isOpenUI<PopupPackageAttendanceFive>());

  // What was claimed is on disk. (Seen at 09:00, so the hour since the morning pays no offline reward.)
  play.Stage().LastLoginTime = TimeSystem::GetCurTime();
  play.root().UserData().Save(true);
  ASSERT_TRUE(play.Relaunch(1));
  EXPECT_EQ(Attendance(play).rewardedStep, 2);
  EXPECT_EQ(Gems(play), gems + 150);
  EXPECT_FALSE(play.ui().isOpenUI<PopupPackageAttendanceFive>()) << "day 3 is not due yet";

  // The fifth day closes the popup, and the HUD drops the package.
  Attendance(play).rewardedStep = 4;
  SetNow(engine::DateTime(2026, 12, 22, 10, 0, 0));
  play.root().ShopSystem().OpenPackagePopup(34, ShopSystem::LocationShop, {}, -1);
  popup = play.UntilShown<PopupPackageAttendanceFive>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->itemList[4]->redDot.Get()));
  ASSERT_TRUE(play.Tap(popup->getBtn.Get()));
  EXPECT_EQ(Attendance(play).rewardedStep, 5);
  EXPECT_EQ(Gems(play), gems + 150 + 250);
  play.StepSeconds(1.0);
  EXPECT_FALSE(play.ui().isOpenUI<PopupPackageAttendanceFive>());
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(hud->IsOnPackage(34));
  EXPECT_FALSE(play.root().ShopSystem().IsActiveAttendance());
}

// The offer of a manager that reached level 2, as the manager system opens it.
std::shared_ptr<ManagerPackageData> Offer(PlayDriver& play, int manager) {
  ManagerData& record = *play.root().ManagerSystem().GetManagerData(manager);
  record.level.SetValue(2);
  play.root().ShopSystem().AddManagerPackage(manager, 2);
  return play.root().ShopSystem().GetManagerPackageData(manager);
}

PopupPackageManager* OpenOffer(PlayDriver& play, std::shared_ptr<ManagerPackageData> offer) {
  play.ui().OpenUI<PopupPackageManager>(
      [offer](PopupPackageManager* popup) { popup->Init(offer, InAppPurchaseLocation::hud); });
  return play.UntilShown<PopupPackageManager>();
}

TEST_F(PackagePopupPlay, AManagerOfferShowsItsNeighboursAndItsPurchaseAddsTheCardsOnceEvenAcrossAStop) {
  PlayDriver play("kr_package_popups_manager", true);
  ASSERT_TRUE(play.Start(Player()));
  Open(play, ContentsOpenIndex::Shop);
  Open(play, ContentsOpenIndex::Manager);
  const std::shared_ptr<ManagerPackageData> first = Offer(play, 101);
  const std::shared_ptr<ManagerPackageData> second = Offer(play, 102);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_GT(first->cardCount, 0);
  play.root().UserData().Save(true);

  PopupPackageManager* popup = OpenOffer(play, first);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->leftBtn.Get())) << "no left arrow on the first offer";
  EXPECT_TRUE(Shown(popup->rightBtn.Get()));
  EXPECT_EQ(popup->buyBtnText->text(), "12000won");
  const bool anyGain = Shown(popup->successRoot.Get()) || Shown(popup->sleepRoot.Get()) || Shown(popup->seatRoot.Get());
  EXPECT_NE(anyGain, Shown(popup->overRoot.Get())) << "the over block stands alone";
  EXPECT_FALSE(popup->timeText->text().empty());
  EXPECT_TRUE(Shown(popup->hurryUpObj.Get()) == (first->remainTime.Value() < ShopSystem::manager_package_hurryup_time));
  play.Shoot("manager_offer.png");
  ASSERT_TRUE(play.Tap(popup->rightBtn.Get()));
  EXPECT_EQ(popup->userData, second);
  EXPECT_TRUE(Shown(popup->leftBtn.Get()));
  EXPECT_FALSE(Shown(popup->rightBtn.Get())) << "no right arrow on the last offer";
  ASSERT_TRUE(play.Tap(popup->leftBtn.Get()));
  ASSERT_EQ(popup->userData, first);

  // Paid, then the game dies before the store's answer: the next start delivers it without the popup.
  ManagerData* record = play.root().ManagerSystem().GetManagerData(101).get();
  const int cards = record->count.Value();
  const int potions = Potions(play);
  const int offered = first->cardCount;
  const int offeredPotions = first->potionCount;
  Store(play.root()).HoldDelivery(true);
  ASSERT_TRUE(play.Tap(popup->buyBtn.Get()));
  play.Step(10);
  EXPECT_EQ(record->count.Value(), cards) << "nothing before the store answers";
  ASSERT_TRUE(play.Relaunch(1));
  record = play.root().ManagerSystem().GetManagerData(101).get();
  EXPECT_EQ(record->count.Value(), cards + offered);
  EXPECT_EQ(Potions(play), potions + offeredPotions);
  EXPECT_EQ(play.root().ShopSystem().GetManagerPackageData(101), nullptr) << "the bought offer is gone";
  EXPECT_NE(play.root().ShopSystem().GetManagerPackageData(102), nullptr);
  EXPECT_TRUE(Store(play.root()).PendingTransactions().empty());
  ASSERT_TRUE(play.Relaunch(1));
  EXPECT_EQ(play.root().ManagerSystem().GetManagerData(101)->count.Value(), cards + offered) << "granted once";

  // Bought with the popup open: the cards in the purchase's frame, the popup closes.
  const std::shared_ptr<ManagerPackageData> offer = play.root().ShopSystem().GetManagerPackageData(102);
  ASSERT_NE(offer, nullptr);
  popup = OpenOffer(play, offer);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->leftBtn.Get()));
  EXPECT_FALSE(Shown(popup->rightBtn.Get())) << "the only offer left";
  ManagerData* other = play.root().ManagerSystem().GetManagerData(102).get();
  const int before = other->count.Value();
  ASSERT_TRUE(play.Tap(popup->buyBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return other->count.Value() != before; }, 120));
  EXPECT_EQ(other->count.Value(), before + offer->cardCount);
  play.StepSeconds(1.0);
  EXPECT_FALSE(play.ui().isOpenUI<PopupPackageManager>());
  EXPECT_TRUE(play.root().UserData().ShopData->ManagerPackages.Count() == 0);
}

}  // namespace
}  // namespace Kestrune
