// The seasonal HUD and the main object as a player meets them: a milestone step reached while playing runs its
// ceremony (the popup, the camera on the dragon, its new pile, the HUD back, the milestone tutorial the first
// time) before anything else waiting for a quiet screen; the bottom menu switches and closes the seasonal pages;
// the back button returns to the academy; the super-jump offers group in their folder once there are two.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shop/PopupPackageSeasonalDouble.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "play/SeasonalStarterPage.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/PageSeasonalFacility.h"
#include "seasonal/PageSeasonalShop.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalMissionClear.h"
#include "seasonal/screens/SeasonalCriticMask.h"
#include "engine/Engine.h"
#include "player/ManagerData.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalMainObj.h"
#include "seasonal/world/InGameSeasonalBubbleBtn.h"
#include "seasonal/world/InGameSeasonalSupplyNPC.h"
#include "academy/world/InGameCooldownUI.h"
#include "core/util/KrUtility.h"
#include "game/ProjectUtility.h"
#include "seasonal/world/InGameSeasonalProgressUI.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialIdent.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HudBottomButton.h"
#include "ui/HudPackageListBtn.h"
#include "ui/IconGridList.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;

// Holds what the HUD tests share: a fixed clock, the play driver and short lookups into the
// running game. The fixture starts nothing itself; a test calls `driver.Start` with its own
// options and then `Enter`, and the stage and HUD lookups give something useful after that.
class SeasonalHudPlay : public ::testing::Test {
 protected:
  // Runs after the members are built but before the test body, so the clock is in place by the
  // time a test calls `driver.Start`. Local time is 10:00 at an offset of nine hours, which is
  // 01:00 UTC on the same day.
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  // The device clock is global to the process, so it is given up here; otherwise the next test in
  // the same binary would inherit this one's date.
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  GameRoot& Root() { return driver.root(); }
  SeasonalSystem& Seasonal() { return Root().SeasonalSystem(); }
  SeasonalStageData& Record() { return *Root().UserData().seasonalData->StageData; }
  // May be null while the scene is still changing, which is why `Enter` polls it and `Stage`
  // checks it before going on.
  InGameSeasonal* Mode() { return Root().InGameSystem().GetInGame<InGameSeasonal>(); }
  InGameAcademySeasonal* Stage() { return Mode() ? Mode()->Stage() : nullptr; }
  HUDSeasonalTotal* Hud() { return driver.ui().GetUI<HUDSeasonalTotal>(); }
  ::testing::AssertionResult Enter() {
    Root().ChangeScene(GameType::Seasonal, {});
    // The starter page is closed on each poll, not once beforehand, because it can turn up at any
    // step while the mode loads. Entry counts as done when the mode exists, its opening popups are
    // through and the system has set `InitEnter`; after 900 steps the wait gives up and the
    // failure prints the current mode.
    if (!driver.StepUntil(
            [&] {
              playtest::CloseSeasonalStarterPage(driver.ui());
              return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
            },
            900))
      return ::testing::AssertionFailure() << "not in the seasonal mode: " << Root().ModeSummary();
    driver.StepSeconds(1);
    return ::testing::AssertionSuccess();
  }
  // The shown piles of the dragon, by position.
  std::vector<bool> Piles() {
    std::vector<bool> shown;
    // A main object that is not a dragon gives an empty list, so comparing it with a five-entry
    // expectation fails the test cleanly instead of dereferencing null. A missing pile counts as
    // hidden. `Stage()` itself must not be null here.
    auto* dragon = dynamic_cast<InGameSeasonalDragon*>(Stage()->mainObj.Get());
    if (!dragon) return shown;
    for (const auto& pile : dragon->stepObjs) shown.push_back(pile && pile->activeSelf());
    return shown;
  }
  // Looks at the whole parent chain, so a widget under a hidden root counts as hidden even if its
  // own flag is on. Null is hidden too, which lets waits poll a popup that has not appeared yet.
  bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Taps through a tutorial whose number of pages the test need not know: up to 12 taps, each
  // after 1.2 s, stopping once `key` is cleared. Running out of taps is not reported here, so the
  // caller has to check `IsClearTuto` afterwards.
  void ReadThroughTutorial(int key) {
    const engine::Vector2 anywhere{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f};
    for (int i = 0; i < 12 && !Root().TutorialSystem().IsClearTuto(key); ++i) {
      driver.StepSeconds(1.2);
      // Press and release fall in separate steps, so the game sees the pointer held for one step
      // before it goes up.
      engine::Input::InjectPointerDown(anywhere);
      driver.Step();
      engine::Input::InjectPointerUp(anywhere);
      driver.Step();
    }
  }

  // Declared before the driver so that it is destroyed after it; the game inside the driver never
  // outlives this clock.
  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_hud_play", true};
};

TEST_F(SeasonalHudPlay, AReachedStepPlaysItsCeremonyFirstAndTheMilestoneTutorialOnlyTheFirstTime) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  HUDSeasonalTotal* hud = Hud();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->mileStoneText.Get(), nullptr);
  EXPECT_EQ(hud->mileStoneText->text(), "Milestone 1/10");
  EXPECT_FALSE(hud->mileStoneReddot->activeSelf()) << "no new step since the HUD opened";
  EXPECT_EQ(Piles(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_NE(Root().TutorialSystem().GetTarget(TutorialIdent::SeasonalMainObj, 0, 0), nullptr);

  // The handler is never disconnected, so it shares ownership of the list; a fill raised after the
  // test body has returned still writes to live memory.
  auto fills = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  Root().PiggyBankSystem().OnFill.Connect([fills](PiggyBankSystem::FillType type) { fills->push_back(type); });

  // Served value that completes the first step; something else waits for a quiet screen behind it.
  bool later = false;
  // 4000 completes the first step with nothing left over, which is why the slider below reads 0
  // and not a part of step two. The record, the text and the marker are checked before any driver
  // step, so they have to change inside this call.
  Seasonal().AddMileStone(BigInteger(4000));
  // A queued callback holds the queue until it calls `next`. This one only notes that its turn
  // came, so `later` staying false shows that the ceremony and the tutorial are still ahead of it.
  Root().WaitNoPopupCallback(
      [&later](std::function<void()> next) {
        later = true;
        next();
      },
      100);
  EXPECT_EQ(Record().mileStoneStep.Value(), 2);
  EXPECT_EQ(hud->mileStoneText->text(), "Milestone 2/10");
  EXPECT_TRUE(hud->mileStoneReddot->activeSelf());
  EXPECT_FLOAT_EQ(hud->mileStoneSlider->value(), 0.0f) << "the fill starts again from the step before";

  PopupSeasonalMissionClear* popup = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] {
    popup = driver.ui().GetUI<PopupSeasonalMissionClear>();
    return Shown(popup);
  }, 120));
  EXPECT_TRUE(hud->isTouchLock());
  EXPECT_FALSE(hud->LeftRoot.front()->activeSelf()) << "the HUD's edges hide during the ceremony";
  driver.StepSeconds(0.3);
  driver.Shoot("seasonal_milestone_popup.png");
  // The popup leaves without any tap from the test. The pointer found by the wait above is kept,
  // so this watches that same popup.
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(popup); }, 240)) << "the popup hides at its state's end";

  PanAndZoom* camera = Mode()->IngameCamera();
  ASSERT_NE(camera, nullptr);
  // The pile is the marker for the middle of the ceremony: the camera checks that follow are made
  // on the very step it appears, while the view is still on the dragon. Only the camera's x is
  // compared with the dragon's.
  ASSERT_TRUE(driver.StepUntil([&] { return Piles() == std::vector<bool>{true, true, false, false, false}; }, 240)) << "the step-up shows the new pile";
  EXPECT_NEAR(camera->ZoomSize(), Stage()->cameraBound.camMaxOrthographicSize, 0.05f) << "the widest view";
  const engine::Vector3 focus = Stage()->GetMainObjTrans()->position();
  EXPECT_NEAR(camera->TargetCamera()->transform()->position().x, focus.x, 0.6f);
  EXPECT_FALSE(Stage()->mainObj->progress->isStepUp) << "the bar follows the money again after the step-up";
  // The tutorial becoming active marks the end of the ceremony, so the lock must be off and the
  // HUD's edges back by then. `later` must still be false, since the tutorial holds the queue as
  // well.
  ASSERT_TRUE(driver.StepUntil(
      [&] { return Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalMilestone); }, 240));
  EXPECT_FALSE(hud->isTouchLock());
  EXPECT_TRUE(hud->LeftRoot.front()->activeSelf());
  ASSERT_FALSE(fills->empty());
  // Only the last fill is compared, as other kinds may have been reported earlier.
  EXPECT_EQ(fills->back(), PiggyBankSystem::FillType::SMilestone);
  EXPECT_FALSE(later) << "the queue waits for the ceremony and its tutorial";
  ReadThroughTutorial(TutorialSystem::Tuto_SeasonalMilestone);
  ASSERT_TRUE(Root().TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalMilestone));
  ASSERT_TRUE(driver.StepUntil([&] { return later; }, 240)) << "then the queue goes on";

  // The next step: the same ceremony, no tutorial.
  const size_t filled = fills->size();
  Seasonal().AddMileStone(BigInteger(12000));
  ASSERT_EQ(Record().mileStoneStep.Value(), 3);
  bool tutorial = false;
  ASSERT_TRUE(driver.StepUntil([&] {
    // Latched on each step of the wait, so a tutorial that opened and closed again in between
    // would still be caught.
    tutorial = tutorial || Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalMilestone);
    return fills->size() > filled;
  }, 600));
  EXPECT_FALSE(tutorial);
  EXPECT_TRUE(driver.StepUntil([&] { return Piles() == std::vector<bool>{true, true, true, false, false}; }, 120));
  EXPECT_FALSE(hud->isTouchLock());

  // The reward list button takes the marker off.
  ASSERT_TRUE(driver.Tap(hud->mileStoneRewardBtn.Get()));
  EXPECT_FALSE(hud->mileStoneReddot->activeSelf());
}

TEST_F(SeasonalHudPlay, TheMenuSwitchesTheSeasonalPagesAndTheBackButtonReturnsToTheAcademy) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  HUDSeasonalTotal* hud = Hud();
  ASSERT_NE(hud, nullptr);
  HUDSeasonalBottom* menu = hud->GetHudBottom();
  ASSERT_NE(menu, nullptr);
  // Reward flights aim at the currency bar and the menu.
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdPotion), hud->transform()->Find("Top/SMaterial/Icon")->position());
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdMoney), hud->transform()->Find("Top/SMoney/Icon")->position());
  EXPECT_EQ(menu->GetRewardTrans(static_cast<int>(Config::RewardType::SFacility)), menu->facilityBtn->transform());
  driver.Shoot("seasonal_hud.png");

  ASSERT_TRUE(driver.Tap(menu->facilityBtn.Get()));
  PageSeasonalFacility* facilities = driver.UntilShown<PageSeasonalFacility>();
  ASSERT_NE(facilities, nullptr);
  // The facility page carries a menu of its own, a different object from the HUD's `menu`; the
  // next tap goes through that one.
  ASSERT_NE(facilities->hudBottom.Get(), nullptr);
  // The page's own menu, drawn over the overlay's, opens the shop, which hides the facility page.
  ASSERT_TRUE(driver.Tap(facilities->hudBottom->shopBtn.Get()));
  PageSeasonalShop* shop = driver.UntilShown<PageSeasonalShop>();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(facilities); }, 120));
  // The facility page was opened from the HUD's menu and the shop from the page's menu, yet both
  // stand in one list. That shared list is what lets `Close` on the HUD's menu hide a page it did
  // not open.
  EXPECT_EQ(HUDSeasonalBottom::cashedUIList()[0].Get(), shop);
  EXPECT_EQ(HUDSeasonalBottom::cashedUIList()[1].Get(), facilities);
  // The HUD's close hides every cached page.
  menu->Close();
  ASSERT_TRUE(driver.StepUntil([&] { return !Shown(shop); }, 120));

  // Drops the events logged while starting and entering, so the count below covers just the way
  // out.
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(driver.Tap(hud->backBtn.Get()));
  ASSERT_TRUE(driver.StepUntil([&] { return boottest::InMainModeAt(Root(), 2); }, 900));
  int exits = 0;
  // The comparison adds 1 for a match and 0 otherwise. Expecting exactly 1 catches a second exit
  // event as well as a missing one.
  for (const auto& e : KrAnalyticsProp::Record()) exits += e.eventName == "m_season_exit";
  EXPECT_EQ(exits, 1);
}

TEST_F(SeasonalHudPlay, SuperJumpOffersStayLooseAloneAndGroupHigherFacilityFirstWhenTwo) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  HUDSeasonalTotal* hud = Hud();
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(hud->packBtnRightList[HUDSeasonalTotal::arrIdxSuperJump].size(), Record().facilityData.size());
  IconGridList* folder = hud->packageFolders[HUDSeasonalTotal::arrIdxSuperJump].Get();
  ASSERT_NE(folder, nullptr);
  // Finds a button by the facility it stands for, so the test does not lean on the order of the
  // list. Gives null when no button has that facility.
  auto button = [&](int facility) -> HudPackageListBtn* {
    for (const auto& b : hud->packBtnRightList[HUDSeasonalTotal::arrIdxSuperJump])
      if (b && b->subIdx == facility) return b.Get();
    return nullptr;
  };

  // The offer is package 24 with the facility as its sub-index, so 101 and 102 can hold the same
  // package side by side. `CheckPackageBtn` is then called directly to lay the buttons out without
  // waiting for a step.
  Root().ShopSystem().ActivePackage(24, 101);
  hud->CheckPackageBtn();
  ASSERT_EQ(button(101)->curPack.Value(), 24);
  EXPECT_EQ(button(101)->transform()->parent(), hud->packagesRightRoot.Get()) << "one offer stays loose";
  EXPECT_FALSE(folder->gameObject()->activeSelf());

  Root().ShopSystem().ActivePackage(24, 102);
  hud->CheckPackageBtn();
  engine::Transform* content = folder->GetContent();
  // 101 was offered first but ends up second: the folder sorts by facility, 102 before 101, not by
  // the time of the offer. The button that had been loose moves in as well.
  ASSERT_EQ(button(102)->transform()->parent(), content);
  EXPECT_EQ(button(101)->transform()->parent(), content);
  EXPECT_EQ(content->GetChild(0), button(102)->transform()) << "the higher facility first";
  EXPECT_TRUE(folder->gameObject()->activeSelf());
  EXPECT_EQ(hud->GetPackageBtnTrans(24, 101), button(101)->transform());
  // No button stands for facility 7, so the lookup answers null instead of falling back to another
  // button of package 24.
  EXPECT_EQ(hud->GetPackageBtnTrans(24, 7), nullptr);
  // Pointing at the second button unfolds the closed folder.
  folder->Set(false);
  hud->CheckPackageBtnFold(24, 101);
  EXPECT_TRUE(folder->isOpen);
}

TEST_F(SeasonalHudPlay, TheElixirFigureComesWithTheSecondFacilityAndTheGoldFigureWaitsForItsOffer) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  ASSERT_EQ(Stage()->supplyNpcList.size(), 2u);
  InGameSeasonalSupplyNPC* elixir = Stage()->supplyNpcList[0].Get();
  InGameSeasonalSupplyNPC* gold = Stage()->supplyNpcList[1].Get();
  ASSERT_EQ(elixir->supplyType, InGameSeasonalSupplyNPC::Elixir);
  ASSERT_NE(elixir->bubbleBtn.Get(), nullptr);
  ASSERT_NE(elixir->timeUI.Get(), nullptr);
  EXPECT_FALSE(elixir->gameObject()->activeSelf()) << "no elixir before the second facility opens";
  EXPECT_FALSE(Shown(elixir->bubbleBtn.Get()));
  EXPECT_FALSE(gold->gameObject()->activeSelf());

  // The second facility opens: the elixir is ready at once, its bubble shows the level's amount.
  Seasonal().OpenFacility(102);
  driver.Step(2);
  EXPECT_TRUE(elixir->gameObject()->activeSelf());
  ASSERT_TRUE(Seasonal().isReadyElixirSupply.Value());
  EXPECT_TRUE(Shown(elixir->bubbleBtn.Get()));
  EXPECT_FALSE(Shown(elixir->timeUI.Get()));
  // Searches for the amount inside the text, since the bubble may show more than the number; the
  // full text is printed on failure.
  EXPECT_NE(elixir->bubbleBtn->text->text().find("20"), std::string::npos) << elixir->bubbleBtn->text->text();
  EXPECT_TRUE(Hud()->elixirSupplyRoot->activeSelf());
  driver.Shoot("seasonal_supply.png");

  // Taken: the cool-down counts where the bubble was.
  Seasonal().isReadyElixirSupply.SetValue(false);
  Seasonal().elixirSupplyCooltime.SetValue(65);
  EXPECT_FALSE(Shown(elixir->bubbleBtn.Get()));
  EXPECT_TRUE(Shown(elixir->timeUI.Get()));
  EXPECT_EQ(elixir->timeUI->text->text(), ProjectUtility::GetTimeStringFormattingShort(65, true, true));
  EXPECT_FALSE(Hud()->elixirSupplyRoot->activeSelf());

  // The gold figure stands only while its offer waits, with the lump on its bubble.
  Seasonal().IsActiveGoldSupply.SetValue(true);
  EXPECT_FALSE(gold->gameObject()->activeSelf()) << "active, but no offer waits";
  // The amount is set before the offer starts waiting, so the bubble has its number when the
  // figure appears.
  Seasonal().goldSupplyReward.SetValue(BigInteger(12500));
  Record().goldSupplyData->isWait.SetValue(true);
  EXPECT_TRUE(gold->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(gold->bubbleBtn.Get()));
  EXPECT_NE(gold->bubbleBtn->text->text().find(KrUtility::CalculateMoneyToShortString(BigInteger(12500))),
            std::string::npos);
  EXPECT_TRUE(Hud()->goldSupplyRoot->activeSelf());
  // `IsActiveGoldSupply` stays true here; ending the wait is enough to take the figure and its
  // bubble away.
  Record().goldSupplyData->isWait.SetValue(false);
  EXPECT_FALSE(gold->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(gold->bubbleBtn.Get()));
}

TEST_F(SeasonalHudPlay, AGlobalIncomeLevelUpSpotlightsEveryOpenFacilityWhileTheQuietScreenQueueWaits) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  Seasonal().OpenFacility(101);
  Seasonal().OpenFacility(102);
  driver.Step(2);
  // The second facility's opening offers the double revenue pack; the player closes it.
  if (auto* offer = driver.UntilShown<PopupPackageSeasonalDouble>(180)) {
    offer->Hide();
    driver.StepSeconds(0.6);
  }
  const int manager = Seasonal().GetGlobalRewardManagerIdx();
  ASSERT_GT(manager, 0);
  auto record = Seasonal().GetManagerData(manager);
  ASSERT_NE(record, nullptr);
  // Level 1 is written straight into the record, and `before` is read after it, so the rise
  // checked below comes from the step from 1 to 2 alone.
  record->level.SetValue(1);
  const BigInteger before = Seasonal().GetFacilityReward(101);

  Seasonal().LevelUp(manager);
  EXPECT_EQ(record->level.Value(), 2);
  // Read before any driver step: the stops are queued inside `LevelUp`, one each for 101 and 102,
  // and the list is empty again once the show ends.
  ASSERT_EQ(Seasonal().UpAniDatas.size(), 2u) << "one stop per open facility";
  EXPECT_GT(Seasonal().GetFacilityReward(101), before);
  EXPECT_TRUE(Hud()->isTouchLock());
  bool later = false;
  Root().WaitNoPopupCallback(
      [&later](std::function<void()> next) {
        later = true;
        next();
      },
      5);
  // Searches all game objects for the mask and gives null when there is none. The cast is needed
  // because both returns of the lambda must have the same type, and a bare `nullptr` would not
  // match.
  auto findMask = [] {
    for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects())
      if (auto* mask = go->GetComponent<SeasonalCriticMask>()) return mask;
    return static_cast<SeasonalCriticMask*>(nullptr);
  };
  SeasonalCriticMask* mask = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] { return (mask = findMask()) != nullptr; }, 240));
  EXPECT_TRUE(Seasonal().IsPlayingLevelUpAni);
  ASSERT_TRUE(driver.StepUntil([&] { return mask->itemUpgrade->gameObject()->activeSelf(); }, 240));
  driver.StepSeconds(0.7);
  driver.Shoot("seasonal_levelup_mask.png");
  EXPECT_FALSE(later) << "the queue waits for the show";
  ASSERT_TRUE(driver.StepUntil([&] { return !Seasonal().IsPlayingLevelUpAni; }, 60 * 8));
  // Searches afresh instead of using `mask`, which may point to an object that went away with the
  // show.
  EXPECT_EQ(findMask(), nullptr);
  EXPECT_FALSE(Hud()->isTouchLock());
  EXPECT_TRUE(Seasonal().UpAniDatas.empty());
  EXPECT_TRUE(driver.StepUntil([&] { return later; }, 240)) << "then it moves on";
}

}  // namespace
}  // namespace Kestrune
