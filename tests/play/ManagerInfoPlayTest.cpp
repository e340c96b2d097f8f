// A stage-2 player with manager 201's cards opens its information from the class panel's manager slot, hires
// it (every popup closes half a second later and the unlock presentation shows), levels it to 2 (the toast is
// queued and the package offer shows in the popup), then buys the potions it lacks with gems and levels it
// again; "Master.dat" holds the level, the cards, the potions and the gems. A headless picture of the popup.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/ItemManagerAbilitySlot.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupManagerUnlock.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "shop/ItemShopManagerPackage.h"
#include "ui/HUDMaterial.h"
#include "shop/PopupLackCurrency.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

// A null pointer counts as not shown, so a negative check also passes for a part the popup does
// not have. A part that is active itself but sits under an inactive parent is not shown either.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

constexpr int kManager = 201;

// Adds up the card price of the level steps in the half-open range from `from` to `to`. The row of
// a level holds the price of leaving that level, so 0 to 3 reads rows 0, 1 and 2: the hire, 1 to 2
// and 2 to 3. Equal bounds give 0.
int CardsOfSteps(GameRoot& root, int from, int to) {
  int cards = 0;
  for (int level = from; level < to; ++level) cards += root.ManagerSystem().GetManagerUpTd(kManager, level)->need_card();
  return cards;
}

// Stage 2, the tutorials through the manager's cleared, manager 201 unhired with the cards of its first `steps`
// steps, 500 potions and 1,000 gems.
playtest::PlayerSetup ManagerPlayer(int steps) {
  // The callback closes over `steps` by value, because it runs after this function has returned
  // its setup.
  return {.stage = 2,
          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
          .money = BigInteger(100000),
          .more = [steps](GameRoot& root) {
            UserDataSystem& user = root.UserData();
            user.mainData->StageData->GetClassData(kManager)->isOpen.SetValue(true);
            std::shared_ptr<ManagerData> manager = root.ManagerSystem().GetManagerData(kManager);
            manager->level.SetValue(0);
            manager->count.SetValue(CardsOfSteps(root, 0, steps));
            // SetReward adds to the balance instead of replacing it, so the amount passed is the
            // distance to the target: a player holding 120 potions gets 380 and ends at 500. The
            // gems below are brought to 1,000 the same way, and the tests count on both round
            // numbers.
            user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(500 - user.Potion.Value()), true);
            user.SetReward(Config::TypeCurrency, Config::IdCash,
                           BigInteger(1000) - user.GetCurrency(Config::IdCash), true);
          }};
}

// The class room's panel through a tap on the room, then the manager slot's shown button.
PopupManagerInfo* OpenFromTheSlot(PlayDriver& play) {
  // The manager's number is also the index of its class room, so the one constant finds both.
  InGameRoomClass* room =
      play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(kManager);
  // A gtest ASSERT cannot be used in a function that returns a value, so each failure here is
  // recorded with EXPECT and answered with nullptr. Callers have to check the result before they
  // use it.
  EXPECT_NE(room, nullptr);
  if (!room) return nullptr;
  play.TapWorld(room->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  EXPECT_NE(panel, nullptr);
  if (!panel) return nullptr;
  ItemClassManager* slot = panel->managerBtn.Get();
  // Which of the four buttons is active depends on the manager's state, so the same helper serves
  // the hire and the later visits. The loop stops after the first active one, since a tap can
  // change the slot and a second tap would land on a changed screen. With none active nothing is
  // tapped, and the caller's null check has to report it.
  for (engine::Button* b : {slot->unlockBtn.Get(), slot->upEnableBtn.Get(), slot->upNormalBtn.Get(), slot->lockBtn.Get()})
    if (b && b->gameObject()->activeInHierarchy()) {
      EXPECT_TRUE(play.Tap(b));
      break;
    }
  return play.UntilShown<PopupManagerInfo>();
}

TEST(ManagerInfoPlay, HireLevelUpAndAGemPurchaseOfTheMissingPotionsReachTheSave) {
  PlayDriver play("kr_manager_info_play");
  // Cards for three steps cover everything this test buys, so the last purchase can fall short in
  // potions alone.
  ASSERT_TRUE(play.Start(ManagerPlayer(3)));
  GameRoot& root = play.root();
  ManagerSystem& managers = root.ManagerSystem();
  std::shared_ptr<ManagerData> manager = managers.GetManagerData(kManager);
  ASSERT_EQ(manager->level.Value(), 0);
  const int cards = CardsOfSteps(root, 0, 3);
  ASSERT_EQ(manager->count.Value(), cards);

  PopupManagerInfo* popup = OpenFromTheSlot(play);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Index, kManager);
  EXPECT_TRUE(Shown(popup->unLockBtn.Get()));
  EXPECT_FALSE(Shown(popup->lvRootObj.Get()));
  // Row 0 is the price of the hire. The expected balances come from the table, so they stay right
  // when its numbers change.
  const Manager_UpgradeData* unlock = managers.GetManagerUpTd(kManager, 0);
  ASSERT_TRUE(play.Tap(popup->unLockBtn.Get()));
  // Level, cards and potions are read straight after the tap: the purchase is booked at once and
  // does not wait for the presentation.
  EXPECT_EQ(manager->level.Value(), 1);
  EXPECT_EQ(manager->count.Value(), cards - unlock->need_card());
  EXPECT_EQ(root.UserData().Potion.Value(), 500 - unlock->need_potion());
  // Half a second later every popup closes, and the unlock presentation shows.
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupManagerInfo>() && !play.ui().isOpenUI<PopupBottomClass>(); }, 120));
  // The unlock presentation runs until the figure's appear has ended, and closes itself.
  const PopupManagerUnlock* unlocked = nullptr;
  // The pointer is assigned inside the condition, because GetUI has nothing to return until the
  // popup exists. Waiting for the end of the show, and not for the close, leaves the popup open
  // for the checks that follow.
  ASSERT_TRUE(play.StepUntil([&] { return (unlocked = play.ui().GetUI<PopupManagerUnlock>()) && unlocked->IsShowDone(); }, 600));
  EXPECT_EQ(unlocked->idx, kManager);
  // The popup has several name labels and shows one of them. Counting the active ones keeps the
  // loop from passing when no label is active at all.
  int shownNames = 0;
  for (const auto& name : unlocked->nameTextArr)
    if (name && name->gameObject()->activeSelf()) {
      ++shownNames;
      EXPECT_EQ(name->gameObject()->name(), "Text_Name01");
      EXPECT_EQ(name->text(), LocalizeExtension::GetString(Config::Localize(), "str_manager_name_201"));
    }
  EXPECT_EQ(shownNames, 1);
  // The flag spans the life of the unlock popup: set while it is open, cleared once it has closed.
  EXPECT_TRUE(root.SuddenEventSystem().IsPlayManagerUnlock);
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupManagerUnlock>(); }, 900));
  EXPECT_FALSE(root.SuddenEventSystem().IsPlayManagerUnlock);
  // The presentation's run flag has to drop as well before the room is tapped again. The extra
  // second leaves the camera time to settle, as the next tap aims at a position in the world.
  ASSERT_TRUE(play.StepUntil([&] { return !managers.isRunLevelup.Value(); }, 900));
  play.StepSeconds(1);

  // Reopened at level 1: the level-up to 2 queues the toast and opens the package offer in the popup.
  popup = OpenFromTheSlot(play);
  // The earlier popup has closed, so the pointer is fetched anew and the old one is not used
  // again.
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->levelText->text(), "1");
  EXPECT_FALSE(Shown(popup->itemPackage.Get()));
  const Manager_UpgradeData* one = managers.GetManagerUpTd(kManager, 1);
  const int potionsBefore = root.UserData().Potion.Value();
  ASSERT_TRUE(play.Tap(popup->upBtn.Get()));
  EXPECT_EQ(manager->level.Value(), 2);
  EXPECT_EQ(root.UserData().Potion.Value(), potionsBefore - one->need_potion());
  EXPECT_TRUE(managers.managerStatSave.contains(kManager)) << "the toast waits for the popups to close";
  std::shared_ptr<ManagerPackageData> offer = root.ShopSystem().GetManagerPackageData(kManager);
  ASSERT_NE(offer, nullptr);
  // This compares pointers: the popup must show the very offer the shop system holds, not another
  // one with equal values.
  EXPECT_EQ(popup->itemPackage->userData, offer);
  EXPECT_TRUE(Shown(popup->itemPackage.Get()));

  // Ten potions against a price of more: the shortfall is bought with gems and the level-up retried.
  const Manager_UpgradeData* two = managers.GetManagerUpTd(kManager, 2);
  // The amount is negative when more than ten potions are left, which takes the balance down to
  // exactly ten.
  root.UserData().SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(10 - root.UserData().Potion.Value()), true);
  // With a price of ten or less the tap would simply level the manager up, and the shortage popup
  // would never open.
  ASSERT_GT(two->need_potion(), 10);
  ASSERT_TRUE(play.Tap(popup->upBtn.Get()));
  EXPECT_EQ(manager->level.Value(), 2);
  PopupLackCurrency* lack = play.UntilShown<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  // The last argument is the potion shortfall: a row asking 50 potions against the ten in hand
  // would leave 40 to be priced.
  const int price = PopupLackCurrency::ManagerGemPrice(1, 0, two->need_potion() - 10);
  EXPECT_EQ(lack->gemText->text(), std::to_string(price));
  ASSERT_TRUE(play.Tap(lack->buyBtn.Get()));
  // One tap buys and retries the level-up. The potions end at 0 because 10 plus the shortfall is
  // exactly the price, and the cards end at 0 because the three steps have used up the starting
  // stock.
  EXPECT_EQ(manager->level.Value(), 3);
  EXPECT_EQ(manager->count.Value(), 0);
  EXPECT_EQ(root.UserData().Potion.Value(), 0);
  // This also shows that the hire and the first level-up cost no gems, since the price is taken
  // from the full 1,000.
  EXPECT_EQ(root.UserData().GetCurrency(Config::IdCash), BigInteger(1000 - price));
  // The offer is looked up again, because `offer` still holds the one made at level 2.
  EXPECT_EQ(root.ShopSystem().GetManagerPackageData(kManager)->curLevel, 3) << "level 3 replaces the offer";

  root.UserData().Save(true);
  // Saving goes on after the call returns, so the file is read once the flag has dropped. The
  // limit is 4,200 steps.
  ASSERT_TRUE(play.StepUntil([&] { return !root.UserData().saving; }, 60 * 70));
  // The buffer belongs to the test and must stay in scope for as long as `save` is read.
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->root->potion(), 0);
  EXPECT_EQ(save->root->cash(), 1000 - price);
  // Without this flag a save that lacks the manager would pass, as the loop would check nothing.
  bool found = false;
  for (const auto* m : *save->root->managerlist())
    if (m->idx() == kManager) {
      found = true;
      EXPECT_EQ(m->level(), 3);
      EXPECT_EQ(m->count(), 0);
    }
  EXPECT_TRUE(found);
}

TEST(ManagerInfoPlay, ThePopupDrawnWithPortraitLevelCardsStatsPriceAndOffer) {
  PlayDriver play("kr_manager_info_shot", true);
  ASSERT_TRUE(play.Start(ManagerPlayer(1)));
  GameRoot& root = play.root();
  std::shared_ptr<ManagerData> manager = root.ManagerSystem().GetManagerData(kManager);
  // Level and cards are written directly over those of the setup, so no presentation or toast is
  // queued and the popup can be opened right away.
  manager->level.SetValue(2);
  manager->count.SetValue(1);
  // The level was not reached through a purchase, so the offer for level 2 is added by hand.
  root.ShopSystem().AddManagerPackage(kManager, 2);
  PopupManagerInfo* popup = OpenFromTheSlot(play);
  ASSERT_NE(popup, nullptr);
  play.StepSeconds(1);
  play.Shoot("manager-info.png");
  const Manager_UpgradeData* row = root.ManagerSystem().GetManagerUpTd(kManager, 2);
  EXPECT_EQ(popup->managerIcon->material(), nullptr) << "in colour once hired";
  ASSERT_NE(popup->managerIcon->sprite(), nullptr);
  EXPECT_EQ(popup->nameText->text(), LocalizeExtension::GetString(Config::Localize(), "str_manager_name_201"));
  EXPECT_EQ(popup->gradeText->text(), LocalizeExtension::GetString(Config::Localize(), "str_manager_grade_01"));
  EXPECT_EQ(popup->classNameText->text(), LocalizeExtension::GetString(Config::Localize(), "str_class_name_201"));
  EXPECT_TRUE(Shown(popup->lvRootObj.Get()));
  EXPECT_EQ(popup->levelText->text(), "2");
  // The count set above over the price of the next step: with a price of 10 the text would be
  // "1/10".
  EXPECT_EQ(popup->sliderText->text(), "1/" + std::to_string(row->need_card()));
  EXPECT_EQ(popup->upText->text(), std::to_string(row->need_potion()));
  const ManagerStatInfo now = root.ManagerSystem().GetManagerStatInfo(kManager, 2);
  // The right-hand value of a slot previews the next level, so the table must have a level above
  // the one shown.
  const ManagerStatInfo next = root.ManagerSystem().GetManagerStatInfo(kManager, 3);
  EXPECT_EQ(popup->abilityArr[0]->curValueText->text(), std::to_string(now.ClassSuccess) + "%");
  EXPECT_EQ(popup->abilityArr[0]->nextValueText->text(), std::to_string(next.ClassSuccess) + "%");
  // Whether the third slot is closed follows from the table: a Sleep value of 0 closes it, 1 opens
  // it.
  EXPECT_EQ(popup->abilityArr[2]->isClose, now.Sleep < 1);
  EXPECT_TRUE(Shown(popup->itemPackage.Get()));
  EXPECT_TRUE(Shown(popup->hudTop.Get()));
  // Nothing has been bought here, so this is the setup's full 500.
  EXPECT_EQ(popup->potionText->text(), "500");
  EXPECT_TRUE(Shown(popup->upBtn.Get()));
  EXPECT_TRUE(Shown(popup->classBtn.Get()));
  // The grade-1 background behind the portrait, and none of the others.
  ASSERT_EQ(popup->bgObjArr.size(), 4u);
  // The size check above must stay an ASSERT, as it keeps the indexes 0 and 3 in range.
  EXPECT_TRUE(Shown(popup->bgObjArr[0].Get()));
  EXPECT_FALSE(Shown(popup->bgObjArr[3].Get()));
}

}  // namespace
}  // namespace Kestrune
