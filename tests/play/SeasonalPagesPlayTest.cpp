// The seasonal facility and manager pages as a player meets them: the bottom menu opens the facility page, an
// enforce paid with granted cards and elixir raises the facility's level and income on the page and in the world
// and plays the spotlight; the next level's shortage opens the shortage popup, whose gem purchase completes the
// upgrade once. The manager page lists the theme's managers by state and opens their details.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tables/SeasonalTables.h"
#include "core/util/KrUtility.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/ui/Image.h"
#include "ui/HudBottomButton.h"
#include "ui/ItemCardSeasonal.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "play/SeasonalStarterPage.h"
#include "shop/PopupPackageSeasonalDouble.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/PageSeasonalFacility.h"
#include "seasonal/PageSeasonalManager.h"
#include "seasonal/SeasonalSystem.h"
#include "engine/input/Input.h"
#include "seasonal/screens/PopupSeasonalAdsElixir.h"
#include "seasonal/screens/PopupSeasonalAdsMoney.h"
#include "seasonal/screens/PopupSeasonalAutomate.h"
#include "seasonal/screens/ItemGachaPercentageSeasonal.h"
#include "seasonal/screens/ItemSeasonalPreview.h"
#include "seasonal/screens/PopupSeasonalFacilityRevenue.h"
#include "seasonal/screens/PopupSeasonalLackCurrency.h"
#include "seasonal/screens/PopupSeasonalMissionClear.h"
#include "seasonal/screens/PopupSeasonalPreview.h"
#include "seasonal/screens/PopupSeasonalProbability.h"
#include "engine/ui/ScrollRect.h"
#include "core/tables/Tables.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "seasonal/screens/PopupSeasonalManagerInfo.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;

// SetReward takes the reward type as an int, so the enum value is converted once here.
constexpr int kSFacility = Config::RewardTypeInt(Config::RewardType::SFacility);

// A null component counts as hidden, and so does one whose parent is inactive. A false result
// therefore does not tell a missing widget from a hidden one, which is why pages and popups are
// checked with ASSERT_NE before their widgets are read.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
// An unset reference gives a placeholder, so a comparison fails with a readable value instead of
// dereferencing null.
std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }

// `look`: frames are drawn, for the tests that take screenshots; the others step faster without.
class PagesPlay : public ::testing::Test {
 protected:
  explicit PagesPlay(bool look) : driver("kr_seasonal_pages_play", look) {}
  // The driver member already exists when this runs, but the game is started later, in Enter(), so
  // the game starts with the manual clock in place. A fixed local time keeps the results
  // independent of the day and time zone of the machine running the tests.
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  // The device clock is global to the process, so the fixture's clock is taken out again before
  // the next test.
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  GameRoot& Root() { return driver.root(); }
  SeasonalSystem& Seasonal() { return Root().SeasonalSystem(); }
  SeasonalStageData& Stage() { return *Root().UserData().seasonalData->StageData; }
  // Gives null until the seasonal mode is running and has built its stage. The tests dereference
  // the result directly, so call it after Enter() has succeeded and with the index of a facility
  // in the current theme.
  InGameSeasonalFacility* World(int idx) {
    InGameSeasonal* mode = Root().InGameSystem().GetInGame<InGameSeasonal>();
    return mode && mode->Stage() ? mode->Stage()->GetFacilityObj(idx) : nullptr;
  }
  ::testing::AssertionResult Enter() {
    // Hands the driver's own failure on, so that ASSERT_TRUE(Enter()) prints why the start failed.
    // The enter tutorial is passed as already done.
    if (auto started = driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}); !started)
      return started;
    Root().ChangeScene(GameType::Seasonal, {});
    // The starter page can open at any point on the way in, so each poll tries to close it. Both
    // conditions are needed: the mode has finished its opening popups and the system has finished
    // its entry.
    if (!driver.StepUntil([&] {
          playtest::CloseSeasonalStarterPage(driver.ui());
          InGameSeasonal* mode = Root().InGameSystem().GetInGame<InGameSeasonal>();
          return mode && mode->IsInitPopupsDone() && Seasonal().InitEnter;
        }, 900))
      return ::testing::AssertionFailure() << "not in the seasonal mode: " << Root().ModeSummary();
    driver.StepSeconds(1);
    return ::testing::AssertionSuccess();
  }
  // Goes through the bottom menu as a player does. Null means that the HUD or menu was missing,
  // the tap failed or the page did not show in time, so callers check the result before using it.
  PageSeasonalFacility* OpenFacilityPage() {
    HUDSeasonalTotal* hud = driver.ui().GetUI<HUDSeasonalTotal>();
    HUDSeasonalBottom* menu = hud ? hud->GetHudBottom() : nullptr;
    if (!menu || !driver.Tap(menu->facilityBtn.Get())) return nullptr;
    return driver.UntilShown<PageSeasonalFacility>();
  }
  // Missions cleared on the way celebrate over everything for a moment; waits until none shows.
  void UntilCelebrationsPass() {
    // One clear screen is not enough, because another mission popup may follow the one that just
    // closed. After each clear wait ten more steps give the next one time to appear, and the
    // following round waits for that one too; four rounds are made.
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(driver.StepUntil([&] { return !Shown(driver.ui().GetUI<PopupSeasonalMissionClear>()); }, 600));
      driver.Step(10);
    }
  }
  // Waits until the spotlight's show is over and the HUD takes taps again.
  void UntilShowEnds() {
    // The flag is also false before a show begins, so this would return at once if called too
    // early. Wait for the flag to become true first, as the enforce test does.
    ASSERT_TRUE(driver.StepUntil([&] { return !Seasonal().IsPlayingLevelUpAni; }, 900));
    driver.StepSeconds(0.5);
  }

  // Declared before the driver and so destroyed after it, which keeps the clock alive for as long
  // as the game exists.
  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver;
};

// TEST_F needs a fixture with a default constructor, so this and the next class exist to fix the
// driver's drawing flag. Use this one for tests that take no screenshot.
class SeasonalPagesPlay : public PagesPlay {
 protected:
  SeasonalPagesPlay() : PagesPlay(false) {}
};
// For tests that call driver.Shoot, which need drawn frames.
class SeasonalPagesLook : public PagesPlay {
 protected:
  SeasonalPagesLook() : PagesPlay(true) {}
};

// Runs one facility through two upgrades: level 1 to 2 with exactly the cards and elixir it costs,
// then level 2 to 3 with neither, so that the whole cost is bought with gems.
TEST_F(SeasonalPagesLook, AnEnforceTakesItsCostsAndAShortageIsBoughtWithGemsOnce) {
  ASSERT_TRUE(Enter());
  // No money is granted beforehand, unlike for 102 in the manager page test; the check on isOpen
  // below proves that the opening went through.
  World(101)->OnClickFacilityOpen();
  std::shared_ptr<SeasonalFacilityData> data = Seasonal().GetFacilityData(101);
  ASSERT_TRUE(data && data->isOpen.Value());

  PageSeasonalFacility* page = OpenFacilityPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->itemList.size(), 6u);
  int shown = 0;
  for (const auto& slot : page->itemList) shown += Shown(slot.Get());
  EXPECT_EQ(shown, 6) << "one row per facility of the theme";
  // Rows follow the facility index, so the first is 101 and the second 102.
  ItemFacilityList* row = page->itemList[0].Get();
  ASSERT_TRUE(row && row->td);
  EXPECT_EQ(row->td->index(), 101);
  EXPECT_FALSE(Shown(row->lockObj.Get()));
  EXPECT_TRUE(Shown(page->itemList[1]->lockObj.Get())) << "102 is not open yet";
  EXPECT_EQ(TextOf(row->facilityLevelText), "Lv.1");
  EXPECT_EQ(TextOf(row->multipleText), "x1");
  EXPECT_EQ(TextOf(row->multipleNextText), "x2");
  EXPECT_EQ(TextOf(row->upCardText), "0/2");
  driver.Shoot("seasonal_facility_page.png");

  // The first level's costs, granted as rewards: 2 cards and 20 elixir.
  UserDataSystem& user = Root().UserData();
  ASSERT_TRUE(user.SetReward(kSFacility, 101, BigInteger(2), true));
  ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdSeasonalMaterial, BigInteger(20), true));
  // The rewards went straight into the user data, not through the page, so the page is refreshed
  // before its button is tapped.
  page->RefreshText();
  // Read before the tap, because the upgrade changes the value this returns.
  const BigInteger before = Seasonal().GetFacilityReward(101);
  ASSERT_TRUE(driver.Tap(row->upBtn.Get()));
  // The upgrade takes effect within the tap. The grants matched the cost exactly, so cards go from
  // 2 to 0 and elixir from 20 to 0; any other remainder would mean a wrong or repeated charge.
  EXPECT_EQ(data->upgradeProp.Value(), 2);
  EXPECT_EQ(data->cardProp.Value(), 0);
  EXPECT_EQ(Stage().material.Value(), BigInteger(0));
  const BigInteger after = Seasonal().GetFacilityReward(101);
  EXPECT_EQ(after, before * BigInteger(2)) << "the enforce multiplier went from 1 to 2";
  EXPECT_EQ(TextOf(row->facilityLevelText), "Lv.2");
  // The label is compared with the game's own short money format, so this checks which value is
  // shown and not how it is formatted.
  EXPECT_EQ(TextOf(row->rewardText), KrUtility::CalculateMoneyToShortString(after));
  EXPECT_EQ(World(101)->curReward, after) << "the world's run pays the new income";
  // Waiting for the start comes first: UntilShowEnds() alone could pass before the spotlight has
  // begun.
  ASSERT_TRUE(driver.StepUntil([&] { return Seasonal().IsPlayingLevelUpAni; }, 120)) << "the spotlight shows the new multiplier";
  UntilShowEnds();

  // The next level lacks 4 cards and 50 elixir: the shortage popup prices them 4 x 20 + 50 x 2 = 180 gems.
  if (!Shown(page)) page = OpenFacilityPage();
  ASSERT_NE(page, nullptr);
  // The page may have been opened anew after the spotlight, so the row is read from it again
  // instead of reusing the old pointer.
  row = page->itemList[0].Get();
  // Enough for the price of 180 with some left over, so the check after the purchase can tell one
  // charge (320 left) from two (140 left).
  user.Cash.SetValue(500);
  ASSERT_TRUE(driver.Tap(row->upBtn.Get()));
  PopupSeasonalLackCurrency* lack = driver.UntilShown<PopupSeasonalLackCurrency>();
  ASSERT_NE(lack, nullptr);
  EXPECT_EQ(lack->gemPrice, 180);
  EXPECT_EQ(TextOf(lack->gemText), "180");
  EXPECT_EQ(TextOf(lack->curLevelText), "2");
  EXPECT_EQ(TextOf(lack->nextLevelText), "3");
  EXPECT_EQ(data->upgradeProp.Value(), 2) << "nothing is taken before the purchase";
  driver.Shoot("seasonal_lack_currency.png");
  // Drops the events recorded so far, so that the count below covers the purchase alone.
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(driver.Tap(lack->buyBtn.Get()));
  EXPECT_EQ(user.Cash.Value(), 320);
  EXPECT_EQ(data->upgradeProp.Value(), 3) << "the purchase completes the upgrade once";
  // The bought cards and elixir are used up by the same upgrade, so both balances end at zero
  // instead of keeping what the gems paid for.
  EXPECT_EQ(data->cardProp.Value(), 0);
  EXPECT_EQ(Stage().material.Value(), BigInteger(0));
  int spends = 0;
  // Each comparison adds 1 or 0, so the sum is the number of gem spending events; exactly one is
  // expected for one purchase.
  for (const auto& e : KrAnalyticsProp::Record()) spends += e.eventName == "m_use_gem";
  EXPECT_EQ(spends, 1);
  // Lets the game run on, so that a second upgrade triggered late would show up as level 4.
  driver.Step(30);
  EXPECT_EQ(data->upgradeProp.Value(), 3);
}

TEST_F(SeasonalPagesPlay, TheLastEnforceLevelHasNoButtonAndAClosedFacilityIsCovered) {
  ASSERT_TRUE(Enter());
  // A theme with one facility more than the page has rows: the rows that fit show, the rest are left out.
  auto* info = Tables::Instance()->GetTable<Seasonal_Facility_Info>();
  auto* extra = static_cast<Seasonal_Facility_InfoData*>(info->AppendRow());
  // The extra row must carry the current theme to count as one of its facilities. It borrows the
  // name of 106, so no new text entry is needed.
  extra->set_index(107), extra->set_theme_index(Seasonal().ThemeTd->theme()), extra->set_name("str_seasonal_facility_name_106");
  PageSeasonalFacility* crowded = OpenFacilityPage();
  // The tables are shared, so the row is removed as soon as the page has been built and before the
  // first assertion that could end the test. This drops the last row, so nothing else may be
  // appended in between, and `extra` must not be used afterwards.
  info->DataList().pop_back();
  ASSERT_NE(crowded, nullptr);
  for (const auto& slot : crowded->itemList) EXPECT_TRUE(Shown(slot.Get()));
  // The theme's own facilities 101 to 106 fill the six rows, so the added 107 is the one without a
  // row.
  EXPECT_EQ(crowded->itemList.back()->td->index(), 106);
  crowded->Hide();
  // The page must be gone before the menu is tapped again; otherwise the next wait could find the
  // closing page instead of a newly opened one.
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(crowded); }, 240));

  World(101)->OnClickFacilityOpen();
  // Sets the last level directly, skipping the costs of the steps before it. This comes before the
  // page opens, so the rows are built from level 5.
  Seasonal().GetFacilityData(101)->upgradeProp.SetValue(5);
  PageSeasonalFacility* page = OpenFacilityPage();
  ASSERT_NE(page, nullptr);
  ItemFacilityList* row = page->itemList[0].Get();
  EXPECT_EQ(TextOf(row->multipleText), "x5");
  EXPECT_FALSE(Shown(row->upBtn.Get()));
  EXPECT_FALSE(Shown(row->multipleNextText.Get()));
  // Looks at the object's own flag, because it is a plain object that the row itself switches off.
  EXPECT_FALSE(row->multipleNextIconObj->activeSelf());
  // The manager of 101 is not recruited: its avatar, no card.
  EXPECT_TRUE(Shown(row->managerLockImage.Get()));
  EXPECT_FALSE(Shown(row->manager.Get()));
}

// Covers the three states side by side: 1101 is recruited, 1102 and 1103 belong to closed
// facilities, and the legends can be obtained without being recruited.
TEST_F(SeasonalPagesLook, TheManagerPageShowsEachManagerByStateAndOpensTheDetailsOfAnOpenOne) {
  ASSERT_TRUE(Enter());
  World(101)->OnClickFacilityOpen();
  // Level 1 is what makes a manager recruited here; the others stay as they are in a new game.
  Seasonal().GetManagerData(1101)->level.SetValue(1);
  HUDSeasonalTotal* hud = driver.ui().GetUI<HUDSeasonalTotal>();
  ASSERT_TRUE(driver.Tap(hud->GetHudBottom()->managerBtn.Get()));
  PageSeasonalManager* page = driver.UntilShown<PageSeasonalManager>();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->legendList.size(), 2u);
  EXPECT_EQ(page->legendList[0]->Index, 1106);
  EXPECT_EQ(page->legendList[1]->Index, 1107);
  // At least three entries are needed, because the test reads positions 0 to 2.
  ASSERT_GE(page->managerList.size(), 3u);
  ItemSeasonalManager* owned = page->managerList[0].Get();
  ItemSeasonalManager* locked = page->managerList[2].Get();
  EXPECT_EQ(owned->Index, 1101);
  EXPECT_EQ(owned->curState, ItemSeasonalManager::Owned);
  EXPECT_EQ(page->managerList[1]->curState, ItemSeasonalManager::Locked) << "102 is closed";
  EXPECT_EQ(locked->curState, ItemSeasonalManager::Locked);
  EXPECT_EQ(page->legendList[0]->curState, ItemSeasonalManager::Obtainable);
  EXPECT_TRUE(Shown(owned->icon.Get()));
  EXPECT_FALSE(Shown(owned->iconGray.Get()));
  // No cards are held, and the 2 is what the step from level 1 to 2 costs.
  EXPECT_EQ(TextOf(owned->cardSliderText), "0/2");
  EXPECT_EQ(TextOf(page->legendList[0]->cardSliderText), "0/1") << "not recruited: measured against its first card";
  EXPECT_TRUE(Shown(locked->iconGray.Get()));
  // Checks the start of the condition text and leaves the facility's name open.
  EXPECT_NE(TextOf(locked->lockConditionText).find("Open "), std::string::npos);
  driver.Shoot("seasonal_manager_page.png");

  // Opening 102 makes its manager obtainable at once.
  Stage().Money.SetValue(BigInteger(100000));
  World(102)->OnClickFacilityOpen();
  ASSERT_TRUE(Seasonal().GetFacilityData(102)->isOpen.Value());
  // Read from the page that was already open, with no reopening or stepping in between: the entry
  // has to change state as part of the opening itself.
  EXPECT_EQ(page->managerList[1]->curState, ItemSeasonalManager::Obtainable);
  // The second facility's opening offers the double revenue pack; the player closes it.
  if (auto* offer = driver.UntilShown<PopupPackageSeasonalDouble>(180)) {
    offer->Hide();
    driver.StepSeconds(0.6);
  }

  // Locked entries ignore taps; an owned one opens its details.
  UntilCelebrationsPass();
  // Calls the handler directly, so that the entry's own refusal is tested and not a tap that
  // something else on the screen happened to catch.
  locked->OnClickBtn();
  driver.Step(30);
  EXPECT_EQ(driver.ui().GetUI<PopupSeasonalManagerInfo>(), nullptr);
  // The steps just taken may have let another celebration open, and the real tap below needs an
  // uncovered entry.
  UntilCelebrationsPass();
  ASSERT_TRUE(driver.Tap(owned));
  PopupSeasonalManagerInfo* info = driver.UntilShown<PopupSeasonalManagerInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Index, 1101);
  EXPECT_EQ(info->right, 1102) << "the next open facility's manager";
  // -1 stands for no neighbour on that side; 1101 is the first manager.
  EXPECT_EQ(info->left, -1);
  driver.Shoot("seasonal_manager_info.png");
}

// The arrows are built from open facilities: with 101 and 103 open and 102 closed, the neighbour
// of 1101 is 1103, and the way back from 1103 is 1101.
TEST_F(SeasonalPagesPlay, TheManagerPopupArrowsSkipAClosedFacilityAndAFreshManagerShowsItsFirstLevels) {
  ASSERT_TRUE(Enter());
  World(101)->OnClickFacilityOpen();
  Seasonal().GetManagerData(1101)->level.SetValue(1);
  // 102 stays closed, 103 is open: its manager can be shown without being recruited.
  Seasonal().GetFacilityData(103)->isOpen.SetValue(true);
  Root().UISystem().OpenUI<PopupSeasonalManagerInfo>([](PopupSeasonalManagerInfo* p) { p->Set(1101, -1); });
  PopupSeasonalManagerInfo* info = driver.UntilShown<PopupSeasonalManagerInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->left, -1);
  EXPECT_EQ(info->right, 1103);
  EXPECT_TRUE(Shown(info->mainBtnRoot.Get()));
  EXPECT_EQ(info->needCard, 2);
  EXPECT_EQ(TextOf(info->statCurText), "x1");
  EXPECT_EQ(TextOf(info->statNextText), "x2");

  ASSERT_TRUE(driver.Tap(info->rightBtn.Get()));
  EXPECT_EQ(info->Index, 1103);
  EXPECT_EQ(info->left, 1101) << "back over the closed 102";
  // Not recruited: the stats of levels 1 and 2, one card needed, no level-up area.
  EXPECT_FALSE(Shown(info->mainBtnRoot.Get()));
  EXPECT_FALSE(Shown(info->lvRootObj.Get()));
  // Recruiting takes one card and no elixir, whereas the step from level 1 to 2 takes 2 cards. The
  // stats below still show levels 1 and 2, so the player sees what the manager would bring.
  EXPECT_EQ(info->needCard, 1);
  EXPECT_EQ(info->needMaterial, BigInteger(0));
  EXPECT_EQ(TextOf(info->statCurText), "x1");
  EXPECT_EQ(TextOf(info->statNextText), "x2");
}

// Follows the detour between two popups: automation asks for a manager level, the shortcut opens
// the manager's details with that level as target, and reaching it brings the automation popup
// back, now offering the price.
TEST_F(SeasonalPagesPlay, TheAutomateShortcutLevelsTheManagerUpToItsTargetAndComesBackWithThePrice) {
  ASSERT_TRUE(Enter());
  World(101)->OnClickFacilityOpen();
  std::shared_ptr<ManagerData> manager = Seasonal().GetManagerData(1101);
  manager->level.SetValue(1);
  Root().UISystem().OpenUI<PopupSeasonalAutomate>([](PopupSeasonalAutomate* p) { p->Set(1101, 101); });
  PopupSeasonalAutomate* automate = driver.UntilShown<PopupSeasonalAutomate>();
  ASSERT_NE(automate, nullptr);
  EXPECT_EQ(automate->managerLevel, 3) << "auto_manager_lv of 101";
  EXPECT_TRUE(Shown(automate->shortCutBtn.Get()));
  EXPECT_FALSE(Shown(automate->automateBtn.Get()));
  EXPECT_EQ(TextOf(automate->conditionText), "Manager Lv.3 needed");

  ASSERT_TRUE(driver.Tap(automate->shortCutBtn.Get()));
  PopupSeasonalManagerInfo* info = driver.UntilShown<PopupSeasonalManagerInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->autoTargetLevel, 3);
  // Levels 1 -> 2 -> 3 cost 2 + 4 cards and 20 + 50 elixir.
  UserDataSystem& user = Root().UserData();
  // Both steps are granted together, 2 + 4 = 6 cards and 20 + 50 = 70 elixir, so the two upgrades
  // below must end with nothing left.
  user.SetReward(Config::TypeManager, 1101, BigInteger(6), true);
  user.SetReward(Config::TypeCurrency, Config::IdSeasonalMaterial, BigInteger(70), true);
  info->OnClickUpgrade();
  EXPECT_EQ(manager->level.Value(), 2);
  // Level 2 is short of the target 3, so the automation popup must not be back yet. It may be
  // missing or merely hidden; both count.
  EXPECT_EQ(driver.ui().GetUI<PopupSeasonalAutomate>() != nullptr && Shown(driver.ui().GetUI<PopupSeasonalAutomate>()),
            false);
  info->OnClickUpgrade();
  EXPECT_EQ(manager->level.Value(), 3);
  EXPECT_EQ(manager->count.Value(), 0);
  EXPECT_EQ(Stage().material.Value(), BigInteger(0));
  // Cleared so that the wait looks the popup up again instead of relying on the earlier pointer.
  automate = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] {
    automate = driver.ui().GetUI<PopupSeasonalAutomate>();
    return automate && automate->IsShowDone();
  }, 240));
  // The field held the level still needed, 3, on the first visit; -1 now means that the condition
  // is met, and so the two buttons have changed places.
  EXPECT_EQ(automate->managerLevel, -1);
  EXPECT_TRUE(Shown(automate->automateBtn.Get()));
  EXPECT_FALSE(Shown(automate->shortCutBtn.Get()));
  EXPECT_EQ(automate->price, BigInteger(5000));
  EXPECT_EQ(TextOf(automate->automateMoneyText), KrUtility::CalculateMoneyToShortString(BigInteger(5000)));

  // Paid in seasonal money: the facility runs by itself from now on.
  Stage().Money.SetValue(BigInteger(6000));
  UntilCelebrationsPass();
  ASSERT_TRUE(driver.Tap(automate->automateBtn.Get()));
  EXPECT_TRUE(Seasonal().GetFacilityData(101)->isAuto.Value());
  // The price is taken; the stall, now automated, may already have paid a run.
  EXPECT_GE(Stage().Money.Value(), BigInteger(1000));
  EXPECT_LT(Stage().Money.Value(), BigInteger(2000));
}

TEST_F(SeasonalPagesPlay, TheGoldOfferHoldsItsTimerWhileShownAndTheBackKeyDropsIt) {
  ASSERT_TRUE(Enter());
  SeasonalGoldSupplyData& gold = *Stage().goldSupplyData;
  // Sets up a waiting offer by hand instead of playing until one comes: 1500 to collect and 40 on
  // its timer.
  Seasonal().IsActiveGoldSupply.SetValue(true);
  Seasonal().goldSupplyReward.SetValue(BigInteger(1500));
  gold.isWait.SetValue(true);
  gold.RemainTime.SetValue(40);
  Seasonal().OnClickSupply(SeasonalSystem::SupplyType::Gold);
  PopupSeasonalAdsMoney* popup = driver.UntilShown<PopupSeasonalAdsMoney>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(popup->rewardText), "1.5k");
  // Opening the popup switches the active flag off, and the timer stays at 40 through the three
  // seconds that follow.
  EXPECT_FALSE(Seasonal().IsActiveGoldSupply.Value());
  driver.StepSeconds(3);
  EXPECT_EQ(gold.RemainTime.Value(), 40) << "the offer does not lapse while it shows";

  engine::Input::InjectBackKey();
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(popup); }, 240));
  EXPECT_TRUE(Seasonal().IsActiveGoldSupply.Value());
  EXPECT_FALSE(gold.isWait.Value()) << "closed without the advert: the offer is gone";
  // The timer has moved on from the remaining 40 to the full cool time, which then runs until the
  // next offer.
  EXPECT_EQ(gold.RemainTime.Value(), Seasonal().seasonal_gold_supply_cooltime);
}

// Starts one supply before two limits at once, the last free supply and the last point of
// experience, so a single tap crosses both. The second supply is then paid for at the new level.
TEST_F(SeasonalPagesLook, ANoAdsOwnerTakesTheFreeElixirSuppliesAndThenPaysGems) {
  ASSERT_TRUE(Enter());
  // The test records the purchase and also sets the live flag, then checks IsNoAds() to be sure
  // that the game sees an owner.
  Root().UserData().BuyInappIds.Add(ShopSystem::NoAds_productID);
  Root().ShopSystem().NoAds.SetValue(true);
  ASSERT_TRUE(Root().ShopSystem().IsNoAds());
  Seasonal().IsActiveElixirSupply.SetValue(true);
  Seasonal().isReadyElixirSupply.SetValue(true);
  SeasonalElixirSupplyData& supply = *Stage().elixirSupplyData;
  const int free = Seasonal().noads_free_elixir_count;
  ASSERT_GT(free, 0);
  // One free supply is left: handing it out brings the count to the free limit, and the tenth
  // point of experience raises the level from 1 to 2.
  supply.Count = free - 1;
  supply.Exp = 9;
  Seasonal().OnClickSupply(SeasonalSystem::SupplyType::Elixir);
  PopupSeasonalAdsElixir* popup = driver.UntilShown<PopupSeasonalAdsElixir>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->adsBtn.Get()));
  EXPECT_FALSE(Shown(popup->gemBtn.Get()));
  EXPECT_TRUE(popup->nextLevelObj->activeSelf()) << "exp 9 of 10: this supply raises the level";
  EXPECT_EQ(TextOf(popup->expText), "9/10");
  EXPECT_EQ(TextOf(popup->rewardText), "20");
  driver.Shoot("seasonal_elixir_supply.png");
  // The no-ads face hands the supply out at once.
  ASSERT_TRUE(driver.Tap(popup->adsBtn->noAdsBtn.Get()));
  EXPECT_EQ(supply.Count, free);
  EXPECT_EQ(supply.Level.Value(), 2);
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(popup); }, 240));
  // Gives the first supply's elixir time to arrive, so that the balance read below already
  // contains it and the final difference belongs to the second supply alone.
  driver.StepSeconds(2);

  // At the free count the gem button takes its place, priced by the new level.
  Seasonal().isReadyElixirSupply.SetValue(true);
  Root().UserData().Cash.SetValue(100);
  const BigInteger elixir = Stage().material.Value();
  Seasonal().OnClickSupply(SeasonalSystem::SupplyType::Elixir);
  // The popup object is used again for the second supply; waiting for IsShowDone() makes sure that
  // its opening has finished before the buttons are read.
  ASSERT_TRUE(driver.StepUntil([&] { return Shown(popup) && popup->IsShowDone(); }, 240));
  EXPECT_FALSE(Shown(popup->adsBtn.Get()));
  EXPECT_TRUE(Shown(popup->gemBtn.Get()));
  EXPECT_EQ(popup->gemPrice, 30);
  ASSERT_TRUE(driver.Tap(popup->gemBtn.Get()));
  EXPECT_EQ(Root().UserData().Cash.Value(), 70);
  EXPECT_EQ(supply.Count, free + 1);
  driver.StepSeconds(3);
  // Level 2 gives 40 where level 1 gave 20. The gems and the count change with the tap, while the
  // elixir is checked after a few seconds.
  EXPECT_EQ(Stage().material.Value(), elixir + BigInteger(40));
}

TEST_F(SeasonalPagesLook, TheRowButtonsShowTheRevenueAndTheLevelsAndABoxListsItsCards) {
  ASSERT_TRUE(Enter());
  World(101)->OnClickFacilityOpen();
  // Both levels are set before the page opens, so the page and the popups opened from it show
  // manager level 2 and facility level 4.
  Seasonal().GetManagerData(1101)->level.SetValue(2);
  Seasonal().GetFacilityData(101)->upgradeProp.SetValue(4);
  PageSeasonalFacility* page = OpenFacilityPage();
  ASSERT_NE(page, nullptr);
  ItemFacilityList* row = page->itemList[0].Get();

  // Revenue: only the facility's own manager is recruited, so only its section shows.
  ASSERT_TRUE(driver.Tap(row->detailBtn.Get()));
  PopupSeasonalFacilityRevenue* revenue = driver.UntilShown<PopupSeasonalFacilityRevenue>();
  ASSERT_NE(revenue, nullptr);
  EXPECT_EQ(revenue->fid, 101);
  EXPECT_EQ(TextOf(revenue->titleText), "Noodle Stall revenue");
  EXPECT_EQ(TextOf(revenue->facilityLevelText), "Lv.4");
  EXPECT_FALSE(revenue->rewardManagerRoot->activeSelf());
  EXPECT_FALSE(revenue->timeManagerRoot->activeSelf());
  EXPECT_TRUE(revenue->facilityManagerRoot->activeSelf());
  EXPECT_EQ(TextOf(revenue->facilityManagerLevelText), "Lv.2");
  EXPECT_EQ(TextOf(revenue->facilitySkillText), "Noodle Stall income");
  EXPECT_EQ(TextOf(revenue->facilityValueText), "x2");
  // The facility has not been automated, so the popup marks automation as off.
  EXPECT_TRUE(revenue->autoDisableObj->activeSelf());
  driver.Shoot("seasonal_revenue.png");
  revenue->Hide();
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(revenue); }, 240));

  // Levels: the six enforce levels of 101 on ten lines, the current one framed and scrolled to.
  ASSERT_TRUE(driver.Tap(row->previewBtn.Get()));
  PopupSeasonalPreview* preview = driver.UntilShown<PopupSeasonalPreview>();
  ASSERT_NE(preview, nullptr);
  // The list has a fixed ten lines; those beyond the facility's levels are hidden.
  ASSERT_EQ(preview->itemList.size(), 10u);
  int lines = 0;
  for (const auto& line : preview->itemList) lines += Shown(line.Get());
  EXPECT_EQ(lines, 6);
  // The position in the list equals the level: level 4 sits at index 4 and reads x4, so the six
  // lines run from 0 to 5.
  EXPECT_TRUE(preview->itemList[4]->curFrameObj->activeSelf());
  EXPECT_FALSE(preview->itemList[3]->curFrameObj->activeSelf());
  EXPECT_EQ(TextOf(preview->itemList[4]->multipleText), "x4");
  driver.StepSeconds(1);
  // 1 is the top of the list and 0 the bottom. Index 4 of ten lines lies 4/9 of the way down, so
  // the position is 1 - 0.444 = 0.556. The divisor comes from all ten lines, not from the six that
  // show.
  EXPECT_NEAR(preview->scroll->verticalNormalizedPosition(), 1.0f - 4.0f / 9.0f, 0.01f);
  driver.Shoot("seasonal_preview.png");
  preview->Hide();
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(preview); }, 240));

  // The first seasonal box: a random manager (up to 2) and a random facility (up to 1) card, and elixir.
  const auto* boxes = Tables::Instance()->GetTable<Seasonal_Box_Ratio>();
  const Seasonal_Box_RatioData* box = boxes->GetData(1);
  ASSERT_NE(box, nullptr);
  Root().UISystem().OpenUI<PopupSeasonalProbability>([box](PopupSeasonalProbability* p) { p->Init(box); });
  PopupSeasonalProbability* odds = driver.UntilShown<PopupSeasonalProbability>();
  ASSERT_NE(odds, nullptr);
  // The total adds the most of each card kind, 2 manager cards and 1 facility card; the elixir
  // does not count towards it.
  EXPECT_EQ(odds->cardTotal, 3);
  EXPECT_EQ(TextOf(odds->maxCardText), "Up to 3");
  EXPECT_TRUE(Shown(odds->itemList[0].Get()));
  EXPECT_TRUE(Shown(odds->itemList[1].Get()));
  EXPECT_FALSE(Shown(odds->itemList[2].Get())) << "elixir has its own line";
  EXPECT_FALSE(Shown(odds->itemList[3].Get()));
  EXPECT_TRUE(Shown(odds->potion.Get()));
  EXPECT_EQ(TextOf(odds->potion->descText), "Up to 50");
  EXPECT_FALSE(Shown(odds->money.Get()));
  EXPECT_EQ(TextOf(odds->itemList[0]->ratioText), "100%");
  driver.Shoot("seasonal_probability.png");
}

// The first half buys a priced shortage; the second opens the same popup for a grade without a
// price and checks that it cannot be used to buy.
TEST_F(SeasonalPagesPlay, AManagerShortOfCardsBuysThemByItsGradeAndAGradeWithoutAPriceIsNotSold) {
  ASSERT_TRUE(Enter());
  World(101)->OnClickFacilityOpen();
  std::shared_ptr<ManagerData> manager = Seasonal().GetManagerData(1101);
  manager->level.SetValue(1);
  UntilCelebrationsPass();
  UserDataSystem& user = Root().UserData();
  user.Cash.SetValue(200);
  Root().UISystem().OpenUI<PopupSeasonalManagerInfo>([](PopupSeasonalManagerInfo* p) { p->Set(1101, -1); });
  PopupSeasonalManagerInfo* info = driver.UntilShown<PopupSeasonalManagerInfo>();
  ASSERT_NE(info, nullptr);
  // Level 1 -> 2 takes 2 cards and 20 elixir; grade 1 cards cost 10 gems each, elixir 2.
  ASSERT_TRUE(driver.Tap(info->upBtn.Get()));
  PopupSeasonalLackCurrency* lack = driver.UntilShown<PopupSeasonalLackCurrency>();
  ASSERT_NE(lack, nullptr);
  // Nothing was granted, so the whole cost is missing: 20 gems for the cards and 40 for the
  // elixir, 60 in all, which takes the 200 gems down to 140.
  EXPECT_EQ(lack->gemPrice, 2 * 10 + 20 * 2);
  EXPECT_EQ(manager->level.Value(), 1);
  ASSERT_TRUE(driver.Tap(lack->buyBtn.Get()));
  EXPECT_EQ(user.Cash.Value(), 140);
  EXPECT_EQ(manager->level.Value(), 2) << "the purchase levels the manager up once";
  EXPECT_EQ(manager->count.Value(), 0);
  EXPECT_EQ(Stage().material.Value(), BigInteger(0));
  UntilCelebrationsPass();

  // Without a price for the grade the cards are refused: nothing is paid or granted.
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(lack); }, 240));
  std::vector<std::string> errors;
  // Listens while the popup opens, because the missing price is reported when Init() works the
  // price out. The list is captured by reference and must outlive the subscription.
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& m) {
    if (type == engine::LogType::Error) errors.push_back(m);
  });
  bool bought = false;
  Root().UISystem().OpenUI<PopupSeasonalLackCurrency>([&bought](PopupSeasonalLackCurrency* p) {
    // The price has to go before Init(), which reads the map to work out the cost.
    p->seasonal_manager_gem_cost_grade.erase(1);
    p->Init(Config::RewardTypeInt(Config::RewardType::SManager), 1101, 2, 4, 0,
            KrAnalyticsProp::LogCostCashType::SeasonalManagerUpgrade, [&bought] { bought = true; });
  });
  lack = driver.UntilShown<PopupSeasonalLackCurrency>();
  ASSERT_NE(lack, nullptr);
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(lack->unpriced);
  EXPECT_EQ(TextOf(lack->gemText), "-");
  // Calls the handler directly to show that it refuses by itself, whatever state the button is in:
  // the callback does not run and the gems stay at 140.
  lack->OnClickBuy();
  EXPECT_FALSE(bought);
  EXPECT_EQ(user.Cash.Value(), 140);
  EXPECT_TRUE(Shown(lack)) << "the popup stays for the player to close";
}

TEST_F(SeasonalPagesPlay, GemsBuyNoElixirSupplyWhileItCoolsDown) {
  ASSERT_TRUE(Enter());
  Root().UserData().BuyInappIds.Add(ShopSystem::NoAds_productID);
  Root().ShopSystem().NoAds.SetValue(true);
  SeasonalElixirSupplyData& supply = *Stage().elixirSupplyData;
  // With the free supplies used up, the popup offers its gem button, which is the path under test.
  supply.Count = Seasonal().noads_free_elixir_count;
  Seasonal().IsActiveElixirSupply.SetValue(true);
  Seasonal().isReadyElixirSupply.SetValue(false);
  // Gems are at hand, so the unchanged balance below comes from the cool-down and not from an
  // empty purse.
  Root().UserData().Cash.SetValue(100);
  Seasonal().OnClickSupply(SeasonalSystem::SupplyType::Elixir);
  PopupSeasonalAdsElixir* popup = driver.UntilShown<PopupSeasonalAdsElixir>();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(Shown(popup->gemBtn.Get()));
  // Goes straight to the handler, so the refusal must come from the purchase code itself. Both the
  // gems and the count have to stay as they were.
  popup->OnClickGem();
  EXPECT_EQ(Root().UserData().Cash.Value(), 100) << "the supply would hand nothing out, so nothing is paid";
  EXPECT_EQ(supply.Count, Seasonal().noads_free_elixir_count);
}

}  // namespace
}  // namespace Kestrune
