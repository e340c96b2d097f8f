// The seasonal mode as a player meets it: a stage-2 player enters the event and finds its stage built (six
// facilities, a pool of twelve guests, one guest on its way to a wait point, the cover gone), its figures' speech
// in its own time, the absence paid on a resume, and the same stage record after leaving, coming back and a
// relaunch; its first mission earned and claimed, the way in through the academy's button, and the theme's end
// with its time-over and end popups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "shop/PopupPackageSeasonalDouble.h"
#include "core/config/Config.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/Engine.h"
#include "shop/ShopSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "academy/world/InGameAcademy.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "play/SeasonalStarterPage.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/PopupSeasonalEnd.h"
#include "seasonal/PopupSeasonalEnter.h"
#include "seasonal/PopupSeasonalRank.h"
#include "seasonal/screens/ItemGachaPercentageSeasonal.h"
#include "seasonal/screens/ItemSeasonalPackageCard.h"
#include "seasonal/screens/ItemSeasonalRank.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "seasonal/screens/ItemSeasonalMission.h"
#include "seasonal/screens/PopupSeasonalMissionClear.h"
#include "seasonal/screens/PopupSeasonalTimeOver.h"
#include "ui/HUDTotal.h"
#include "ui/ItemCardTotal.h"
#include "progression/OneTimeEventSystem.h"
#include "player/StageData.h"
#include "seasonal/screens/PopupSeasonalOfflineReward.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameScriptBubbleSeasonalNpc.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "seasonal/world/InGameSeasonalGetMoneyUI.h"
#include "seasonal/world/InGameSeasonalGuest.h"
#include "seasonal/world/InGameSeasonalOpenFacilityUI.h"
#include "seasonal/world/InGameSeasonalWorker.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialIdent.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"
#include "progression/PiggyBankSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;

// Runs the seasonal mode in a booted game through a play driver, on a device clock that moves only
// when told. Each test starts a stage-2 player and changes mode through the root. It then acts by
// injected clicks or by setting values on the stage record, and reads the result back from that
// record, the widgets and the world. The shared helpers look their targets up at each call,
// because a mode change or a relaunch replaces what an older pointer referred to. The order
// matters: clock, driver start, entry, and only then the stage, its guests or its HUD. The derived
// fixture below adds gem, mission and popup helpers and a time jump that spares the academy's own
// event.
class SeasonalPlay : public ::testing::Test {
 protected:
  // A fixed local time at nine hours' offset makes every run start from the same moment, whatever
  // the machine's clock says. The driver member already exists here, but the game starts in the
  // test body, so the clock is in place before the boot.
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  // The device clock is set process-wide, so it is taken out again to keep one test's jumped time
  // from reaching the next. The driver is destroyed after this, together with the fixture.
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  // Moves the device clock and the game's own standard time by the same span; moving just one
  // would leave the two disagreeing about the time that passed. No frame is stepped here, so
  // per-frame logic sees the new time at the next step.
  void Jump(TimeSpan span) {
    clock->Advance(span);
    TimeSystem::standardTime = TimeSystem::standardTime.Add(span);
  }
  GameRoot& Root() { return driver.root(); }
  SeasonalSystem& Seasonal() { return Root().SeasonalSystem(); }
  UserDataSeasonal& Data() { return *Root().UserData().seasonalData; }
  InGameSeasonal* Mode() { return Root().InGameSystem().GetInGame<InGameSeasonal>(); }
  InGameAcademySeasonal* Stage() {
    // Outside the seasonal mode there is no mode object, so this gives null instead of reaching
    // through it. Callers that use the result directly must have entered first.
    InGameSeasonal* mode = Mode();
    return mode ? mode->Stage() : nullptr;
  }
  int StageObjects() {
    int n = 0;
    // Counts by instance name over all game objects rather than asking the mode, so a stage left
    // behind or built twice shows up too: 0 is expected after leaving, 1 after entering again.
    for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects()) n += go->name() == "Seasonal_10001(Clone)";
    return n;
  }
  // In through the mode change (the entry popup's button does the same), until the entry queue has run out.
  ::testing::AssertionResult Enter() {
    // This only asks for the change; the mode is built over the following frames, hence the wait
    // of up to 900 frames below.
    Root().ChangeScene(GameType::Seasonal, {});
    if (!driver.StepUntil(
            [&] {
              // The predicate also acts: it closes the starter page on whichever frame it appears,
              // since nobody else is there to dismiss it while the entry queue runs.
              playtest::CloseSeasonalStarterPage(driver.ui());
              // The mode is tested first because it can be null while the change is under way.
              // Finished popups and the system's own entry flag are both required, so callers
              // start from a settled stage.
              return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
            },
            900))
      return ::testing::AssertionFailure() << "not in the seasonal mode: " << Root().ModeSummary();
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Leave() {
    Root().ChangeScene(GameType::Main, {});
    // Being in the main mode is not enough: the academy shows its own popups on arrival, and a
    // test that tapped before they were done could hit one of them.
    if (!driver.StepUntil([&] { return boottest::InMainModeAt(Root(), 2) && Root().InGameSystem().InitPopupDone; },
                          900))
      return ::testing::AssertionFailure() << "not back in the academy: " << Root().ModeSummary();
    return ::testing::AssertionSuccess();
  }
  // Returns a snapshot of the guests now out of the pool; guests that appear or leave later do not
  // change it. The stage must exist.
  std::vector<InGameSeasonalGuest*> Walking() { return Stage()->pool.GetActiveList(); }
  // A click on a button of a world-space widget, at its middle on the screen.
  void TapWidget(const engine::Component* button) {
    engine::Vector3 c[4];
    // The corners come in order around the rectangle, so 0 and 2 are opposite and their average is
    // the middle: (0, 0) and (2, 1) give (1, 0.5). The cast relies on the button sitting on a rect
    // transform.
    static_cast<const engine::RectTransform*>(button->transform())->GetWorldCorners(c);
    engine::Input::InjectClick(driver.ScreenOfWorld((c[0] + c[2]) * 0.5f));
    // Two frames let the injected click be picked up and its handler take effect before the caller
    // checks.
    driver.Step(2);
  }

  // Declared before the driver, so it is destroyed after it and outlives the game that reads it.
  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_play", true};
};

TEST_F(SeasonalPlay, EnteringBuildsTheStageAGuestWalksInAndTheRecordSurvivesLeavingAndARelaunch) {
  // Listing the entry tutorial here keeps it from starting. Otherwise it would run on the first
  // entry and hold the queue that Enter waits for, as the tutorial's own test below shows.
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_NE(Seasonal().ThemeTd, nullptr);
  ASSERT_TRUE(Enter());
  InGameAcademySeasonal* stage = Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->IsSetDone());
  // The system knows the stage only through its interface; the cast brings both sides to the same
  // pointer type, so this checks that mode and system share one object.
  EXPECT_EQ(Seasonal().stage(), static_cast<ISeasonalStage*>(stage));
  EXPECT_EQ(stage->ThemeIdx, 10001);
  EXPECT_EQ(stage->facilityDict.size(), 6u);
  for (int idx = 101; idx <= 106; ++idx) EXPECT_NE(stage->GetFacility(idx), nullptr) << idx;
  // Lookups just outside the range answer null: the facilities run from 101 to 106, so 107 is one
  // too far, and the position lookups are tried with -1 and with 6.
  EXPECT_EQ(stage->GetFacility(107), nullptr);
  EXPECT_EQ(stage->GetWaitPos(-1), nullptr);
  EXPECT_EQ(stage->GetServePos(6), nullptr);
  ASSERT_NE(stage->GetMainObjTrans(), nullptr);
  EXPECT_FALSE(Root().IsAnyLoadingActive());
  EXPECT_TRUE(Root().InGameSystem().InitPopupDone);
  HUDSeasonalTotal* hud = driver.ui().GetUI<HUDSeasonalTotal>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->gameObject()->activeInHierarchy());
  // The starter pack was offered once (on its page, which the entry closed).
  EXPECT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, InGameSeasonal::StarterPack), 1);

  // Twice the facilities pooled; no facility is open yet, so the first one's guest alone walks in.
  ASSERT_EQ(Seasonal().slotWaitList.size(), 6u);
  std::vector<InGameSeasonalGuest*> walking = Walking();
  ASSERT_EQ(walking.size(), 1u);
  // Active and idle guests together make up the whole pool: 1 walking and 11 waiting give 12.
  EXPECT_EQ(walking.size() + stage->pool.IdleCount(), 12u);
  // The wait list holds a count per slot, so a sum of 1 means exactly one place is taken; the
  // check after the next ones shows that it is this guest's.
  EXPECT_EQ(std::accumulate(Seasonal().slotWaitList.begin(), Seasonal().slotWaitList.end(), 0), 1);
  InGameSeasonalGuest* guest = walking[0];
  // Must stop the test on failure: a slot of -1 cast to size_t below would become a huge index.
  ASSERT_GE(guest->slotIdx, 0);
  EXPECT_EQ(Seasonal().slotWaitList[static_cast<size_t>(guest->slotIdx)], 1);
  const engine::Vector3 wait = stage->GetWaitPos(guest->slotIdx)->position();
  ASSERT_TRUE(driver.StepUntil([&] { return guest->isArrived; }, 900));
  // Arrival is accepted close to the point rather than exactly on it, so the distance has a small
  // tolerance.
  EXPECT_LT(engine::Vector3::Distance(guest->transform()->position(), wait), 0.3f);
  driver.Step(2);
  driver.Shoot("seasonal_stage.png");

  // Out and in again: one stage, one HUD, the same record.
  const std::shared_ptr<SeasonalStageData> record = Data().StageData;
  ASSERT_NE(record, nullptr);
  // Level 7 is a mark that a newly made record would not carry, so finding it later tells a kept
  // record from a rebuilt one.
  record->facilityData[0]->levelProp.SetValue(7);
  const int count = record->countNum;
  ASSERT_TRUE(Leave());
  // Gives the objects of the old mode a moment to be destroyed before they are counted.
  driver.Step(2);
  EXPECT_EQ(StageObjects(), 0) << "the stage goes with the mode";
  EXPECT_EQ(Seasonal().stage(), nullptr);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(StageObjects(), 1);
  // Compares the pointers, not the contents: leaving and re-entering must keep the very same
  // record object, not an equal copy.
  EXPECT_EQ(Data().StageData, record);
  EXPECT_EQ(Walking().size(), 1u) << "no doubled spawns";
  ASSERT_TRUE(Leave());

  // The last login is stamped with the game's current time before saving, so the next boot counts
  // the absence from now.
  driver.Stage().StampLastLoginTime(TimeSystem::GetCurTime());
  Root().UserData().Save(true);
  ASSERT_TRUE(driver.Relaunch(2));
  // The relaunch loads the record from the save, so from here the values are compared and not the
  // old pointer, which belongs to the earlier run.
  ASSERT_NE(Data().StageData, nullptr);
  EXPECT_EQ(Data().StageData->countNum, count);
  EXPECT_EQ(Data().StageData->facilityData[0]->levelProp.Value(), 7);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(Data().StageData->countNum, count);
  EXPECT_EQ(Data().StageData->facilityData[0]->levelProp.Value(), 7) << "the entry kept the stage record";
}

TEST_F(SeasonalPlay, TheStarterPackIsOfferedOnceAndNotWhenItWasBoughtBeforeItsTurn) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  // Both conditions matter for what follows: the pack could be offered now, and -1 shows that no
  // offer has been recorded yet. Without them the missing offer below would prove nothing.
  ASSERT_TRUE(Root().ShopSystem().IsPurchasablePackage(InGameSeasonal::StarterPack));
  ASSERT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, InGameSeasonal::StarterPack), -1);
  // Bought while a step before it shows: its own step looks again and lets it be.
  Root().AddSceneCustomAction(GameType::Seasonal, [this](std::function<void()> next) {
    // The purchase is made inside a queued entry action, after the entry has begun but before the
    // offer's turn. Calling next() passes control on; without it the queue would stop here.
    Root().UserData().ShopData->PurchasePackages.Add(InGameSeasonal::StarterPack);
    next();
  });
  ASSERT_TRUE(Enter());
  // Still -1, so the offer's step checked the purchase when its turn came and not when the queue
  // was put together.
  EXPECT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, InGameSeasonal::StarterPack), -1);
  EXPECT_TRUE(Root().SceneCustomActionList[GameType::Seasonal].empty()) << "the actions run once";

  // Not bought: offered on the next entry and recorded.
  Root().UserData().ShopData->PurchasePackages.Remove(InGameSeasonal::StarterPack);
  // The offer belongs to the entry, so the mode has to be left and entered again for it to be
  // considered a second time.
  ASSERT_TRUE(Leave());
  ASSERT_TRUE(Enter());
  EXPECT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, InGameSeasonal::StarterPack), 1);
}

TEST_F(SeasonalPlay, TheFiguresSpeakOnlyAfterTenSecondsForFiveSeconds) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  InGameScriptBubbleSeasonalNpc* bubble = Stage()->npcBubble.Get();
  ASSERT_NE(bubble, nullptr);
  // Counted from the stage's set-up, which ended a second before the queue.
  driver.StepSeconds(8.5);
  // About one second since the set-up plus these 8.5 makes 9.5 s, just short of the ten-second
  // minimum.
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy()) << "never before 10 s";
  // The wait before speaking is drawn at random, so the test waits for the bubble to appear
  // instead of checking at a fixed moment. The five seconds below count from that appearance.
  ASSERT_TRUE(driver.StepUntil([&] { return bubble->gameObject()->activeInHierarchy(); }, 60 * 12));
  const std::string line = bubble->text->text();
  // The line is drawn as well, so any of the three texts is right; the key is checked separately
  // for belonging to this theme.
  EXPECT_TRUE(line == "Lanterns up! The dragon is hungry." || line == "More guests are coming tonight!" ||
              line == "Feed the dragon to light the festival.")
      << line;
  // rfind with position 0 can match only at the very start, which makes this a test for the
  // prefix; the last digit stays open because the line is random.
  EXPECT_TRUE(bubble->localKey.rfind("str_seasonal_10001_npc_bubble_0", 0) == 0) << bubble->localKey;
  // The two steps bracket the end of the five seconds: still visible at 4.5 s, gone at 6 s. The
  // margins absorb frame rounding.
  driver.StepSeconds(4.5);
  EXPECT_TRUE(bubble->gameObject()->activeInHierarchy());
  driver.StepSeconds(1.5);
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy()) << "shown for 5 s";
  // 9.5 s after the hide: the next waits 10 s at the least (checking at 10 s would race a draw of 10).
  driver.StepSeconds(8.5);
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy()) << "the next after 10 s or more";
}

TEST_F(SeasonalPlay, TenMinutesAwayWithAnAutomatedFacilityOpenTheOfflineIncome) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  auto& facility = *Data().StageData->facilityData[0];
  // Entry 0 of the list is facility 101, entry 1 is 102. It has to be both open and automated here
  // for the offline rate checked below to be above zero.
  facility.isOpen.SetValue(true);
  facility.isAuto.SetValue(true);
  ASSERT_GT(Seasonal().GetOfflineReward(), 0);
  // The order is the point: pause, move the clock, resume. The absence is the time between the two
  // calls, so a jump made before the pause would not count as time away.
  Root().OnApplicationPause(true);
  Jump(TimeSpan(0, 10, 0));
  Root().OnApplicationPause(false);
  PopupSeasonalOfflineReward* popup = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] {
    popup = driver.ui().GetUI<PopupSeasonalOfflineReward>();
    return popup && popup->gameObject()->activeInHierarchy();
  }, 120));
  // Ten minutes are 600 seconds, exact because the clock moves only by the jump between pause and
  // resume.
  EXPECT_EQ(popup->offlineTime, 600);
}

TEST_F(SeasonalPlay, ThePlayerOpensAFacilityCollectsItsRunAndAServedGuestFeedsTheMilestone) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  InGameAcademySeasonal* stage = Stage();
  auto* first = static_cast<InGameSeasonalFacility*>(stage->GetFacility(101));
  auto* second = static_cast<InGameSeasonalFacility*>(stage->GetFacility(102));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->openUI.Get(), nullptr);
  EXPECT_TRUE(first->openUI->gameObject()->activeInHierarchy()) << "the first facility's panel shows from the start";
  ASSERT_NE(second->openUI.Get(), nullptr);
  EXPECT_FALSE(second->openUI->gameObject()->activeInHierarchy());
  ASSERT_NE(second->worker.Get(), nullptr);
  EXPECT_NE(second->worker->charInst.Get(), nullptr) << "the worker wears its character";

  // The second facility: a tap on it shows its panel, whose button buys it with the seasonal money.
  Root().UserData().SetReward(Config::TypeCurrency, Config::IdSeasonalMoney, BigInteger(5000), true);
  // The list is shared with the handler because the handler stays connected until the game is torn
  // down, which is after this test body and its locals have ended.
  auto fills = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  Root().PiggyBankSystem().OnFill.Connect([fills](PiggyBankSystem::FillType type) { fills->push_back(type); });
  // Read after the 5000 were granted, so that only the purchase lies between this value and the
  // comparison below.
  const BigInteger before = Data().StageData->Money.Value();
  // That much money completes the first mission at once; its celebration hides by itself.
  driver.StepSeconds(0.3);
  // The celebration could take the tap meant for the facility. No popup object and an inactive one
  // both count as gone, which is why a short step comes first: without it this could pass before
  // the popup had appeared.
  ASSERT_TRUE(driver.StepUntil([&] {
    auto* popup = driver.ui().GetUI<PopupSeasonalMissionClear>();
    return !popup || !popup->gameObject()->activeInHierarchy();
  }, 240));
  // Aims 0.6 above the facility's origin, at its body and not at the ground point it stands on.
  driver.TapWorld(second->transform()->position() + engine::Vector3{0, 0.6f, 0});
  ASSERT_TRUE(second->openUI->gameObject()->activeInHierarchy()) << "the tap shows the open panel";
  // The panel lives in the world and not on the screen canvas, so its button is tapped through its
  // projected corners.
  TapWidget(second->openUI->openBtn.Get());
  ASSERT_TRUE(Data().StageData->facilityData[1]->isOpen.Value());
  EXPECT_EQ(Data().StageData->Money.Value(), before - BigInteger(2000));
  EXPECT_FALSE(second->openUI->gameObject()->activeInHierarchy());
  ASSERT_FALSE(fills->empty());
  // Only the last fill is compared, since other events may have filled the bank while the handler
  // was connected.
  EXPECT_EQ(fills->back(), PiggyBankSystem::FillType::SAddFacility);

  // Its opening offers the double revenue pack; the player closes it.
  if (auto* offer = driver.UntilShown<PopupPackageSeasonalDouble>(120)) offer->Hide();

  // Its first run (4 s) ends in the money bubble; the tap collects it.
  InGameSeasonalGetMoneyUI* bubble = second->moneyUI.Get();
  ASSERT_NE(bubble, nullptr);
  // The limit leaves two seconds beyond the four-second run, counted at 60 frames a second.
  ASSERT_TRUE(driver.StepUntil([&] { return bubble->gameObject()->activeInHierarchy(); }, 60 * 6));
  // The amount is copied before the tap, because collecting it may change what the facility holds.
  const BigInteger run = second->curReward;
  ASSERT_GT(run, 0);
  const BigInteger beforeTap = Data().StageData->Money.Value();
  TapWidget(bubble->rewardBtn.Get());
  // Exact equality works because the other facility is still closed, so nothing else pays seasonal
  // money between the two readings.
  EXPECT_EQ(Data().StageData->Money.Value(), beforeTap + run);
  EXPECT_EQ(Data().StageData->facilityData[1]->clickCount.Value(), 1);
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy());

  // Guests order; the second facility's worker carries what it made, and the served guest strikes the dragon.
  const BigInteger milestone = Data().StageData->mileStoneMoney.Value();
  InGameSeasonalWorker* worker = second->worker.Get();
  BigInteger carried{0};
  InGameSeasonalGuest* served = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] {
    // The order is read while the worker is carrying it. Both values follow the latest order, so
    // if a second delivery starts before the first guest strikes, the amount and the guest move on
    // together and still belong to each other.
    if (worker->isServing && worker->curOrder) {
      carried = worker->curOrder->reward;
      served = static_cast<InGameSeasonalGuest*>(worker->curOrder->guest);
    }
    // Keep collecting, as a player would, so the facility has something for the next order.
    if (bubble->gameObject()->activeInHierarchy()) second->OnClickReward();
    return served && served->strikes > 0;
  }, 60 * 60)) << "no guest of the second facility was served";
  EXPECT_GT(carried, 0);
  // At least, not exactly: guests served before the one noted here may have added their own
  // amounts to the gauge.
  EXPECT_GE(Data().StageData->mileStoneMoney.Value(), milestone + carried);
  engine::Ref<InGameSeasonalGuest> gone(served);
  // Guests are pooled, so one that has left is switched off and not destroyed; that is why it can
  // still be asked for its character afterwards.
  ASSERT_TRUE(driver.StepUntil([&] { return !gone->gameObject()->activeSelf(); }, 60 * 30)) << "it walks out";
  EXPECT_EQ(gone->charInst.Get(), nullptr) << "its character is let go in the pool";
}

TEST_F(SeasonalPlay, TheEntryTutorialPointsAtTheFirstFacilityOnceOnTheFirstEntry) {
  // No tutorial is listed as finished here, so the entry tutorial is still pending for this
  // player.
  ASSERT_TRUE(driver.Start({.stage = 2}));
  // Enter() cannot be used for this step: it waits for the entry flag, which stays down until the
  // tutorial has been read.
  Root().ChangeScene(GameType::Seasonal, {});
  ASSERT_TRUE(driver.StepUntil(
      [&] { return Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalEnter); }, 900));
  ASSERT_NE(Root().TutorialSystem().GetRegister(TutorialIdent::SeasonalFirstFacility), nullptr);
  EXPECT_FALSE(Seasonal().InitEnter) << "the entry queue waits for the tutorial";
  // The player reads through its lines.
  const engine::Vector2 anywhere{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f};
  // Each round waits 1.2 s for a line to be ready, then presses and releases in separate frames so
  // that the game sees both halves of the tap. Twelve rounds are a ceiling; the loop ends as soon
  // as the tutorial is cleared.
  for (int i = 0; i < 12 && !Root().TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalEnter); ++i) {
    driver.StepSeconds(1.2);
    engine::Input::InjectPointerDown(anywhere);
    driver.Step();
    engine::Input::InjectPointerUp(anywhere);
    driver.Step();
  }
  ASSERT_TRUE(Root().TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalEnter));
  // The same wait as in Enter, without another mode change: the queue held by the tutorial now
  // runs to its end.
  ASSERT_TRUE(driver.StepUntil(
      [&] {
        playtest::CloseSeasonalStarterPage(driver.ui());
        return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
      },
      600));

  ASSERT_TRUE(Leave());
  Root().ChangeScene(GameType::Seasonal, {});
  bool again = false;
  ASSERT_TRUE(driver.StepUntil([&] {
    playtest::CloseSeasonalStarterPage(driver.ui());
    // Latched on every frame, because a tutorial that started and ended during the wait would be
    // missed by a single look at the end.
    again = again || Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalEnter);
    return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
  }, 900));
  EXPECT_FALSE(again) << "once";
}

// ---- missions and the entry, time-over and end popups

class SeasonalEventPlay : public SeasonalPlay {
 protected:
  // The device clock and the game's clock move together; the academy's one-time event keeps its time left.
  void JumpAll(TimeSpan span) {
    Jump(span);
    OneTimeEventSystem& events = Root().OneTimeEventSystem();
    // There may be no running event, hence the guard. Its end moves by the same span as the
    // clocks, so an event with three hours left still has three after a jump of two weeks.
    if (events.CurUserData) {
      events.CurUserData->EndDate += span;
      // The system keeps its own copy of the end date, which has to follow the record's or the two
      // would disagree.
      events.endDate = events.CurUserData->EndDate;
    }
  }
  int Gems() { return Root().UserData().Cash.Value(); }
  template <class T>
  T* Shown() {
    // An open popup counts only once its show animation has finished; until then this gives null,
    // so callers do not tap a button that is still moving.
    T* ui = driver.ui().GetUI<T>();
    return ui && ui->gameObject()->activeInHierarchy() && ui->IsShowDone() ? ui : nullptr;
  }
  template <class T>
  T* WaitShown(int frames = 300) {
    T* ui = nullptr;
    // The predicate stores its finding as it looks, so on a timeout the last look leaves null and
    // the caller's null check reports it. The result of the wait itself is not needed.
    driver.StepUntil([&] { return (ui = Shown<T>()) != nullptr; }, frames);
    return ui;
  }
  std::vector<int> MissionIndices() {
    // Listed in slot order, so a comparison checks both which missions are held and where they
    // sit.
    std::vector<int> out;
    for (const auto& record : Data().StageData->missionData) out.push_back(record->index.Value());
    return out;
  }
  HUDTotal* AcademyHud() { return driver.ui().GetUI<HUDTotal>(); }
  // Whatever else the academy shows on the return after two weeks (its absence income, offers), closed.
  void CloseAcademyPopups() {
    // Popups may come with a delay or one after another, hence the wait first and a second after
    // each close.
    driver.StepSeconds(2);
    // The topmost popup is looked up anew each time, as every Hide changes it. Eight rounds stop
    // the loop if popups keep coming.
    for (int i = 0; i < 8 && driver.ui().GetOpenPopupLastUI(); ++i) {
      std::printf("closing %s\n", driver.ui().GetOpenPopupLastUI()->gameObject()->name().c_str());
      driver.ui().GetOpenPopupLastUI()->Hide();
      driver.StepSeconds(1);
    }
  }
  void WaitQuiet() {
    // Waits for the mission celebration to be gone, so that it does not cover the next tap. No
    // assertion here: if it stayed, the step after it would fail.
    driver.StepUntil([&] {
      auto* clear = driver.ui().GetUI<PopupSeasonalMissionClear>();
      return !clear || !clear->gameObject()->activeInHierarchy();
    }, 300);
  }
};

TEST_F(SeasonalEventPlay, TheFirstMissionCompletesAsAFacilityPaysAndItsClaimPaysOnceAndShowsMissionFour) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  HUDSeasonalTotal* hud = driver.ui().GetUI<HUDSeasonalTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(hud->missionList.size(), 3u);
  ItemSeasonalMission* first = hud->missionList[0].Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MissionIndices(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(first->gameObject()->activeInHierarchy());
  EXPECT_EQ(first->titleText->text(), Seasonal().GetMissionTitle(0));
  EXPECT_FALSE(first->titleText->text().empty());
  EXPECT_FALSE(first->claimObj->activeSelf());
  // Only the goal's half of the text, after the slash, is compared, because the progress before it
  // can already have moved.
  EXPECT_NE(first->sliderText->GetText()->text().find("/" + KrUtility::CalculateMoneyToShortString(BigInteger(5000))),
            std::string::npos)
      << "a money goal in the short form: " << first->sliderText->GetText()->text();

  // The first facility, open and automated at a high level, banks its runs until the 5000 are earned.
  auto& facility = *Seasonal().GetFacilityData(101);
  facility.isOpen.SetValue(true);
  facility.levelProp.SetValue(100);
  facility.isAuto.SetValue(true);
  // The income comes from the running facility itself, so this waits on the mission's own flag; a
  // failure prints how far the progress got.
  ASSERT_TRUE(driver.StepUntil([&] { return Seasonal().GetMissionInfo(0)->isClear.Value(); }, 60 * 60))
      << "progress " << Data().StageData->missionData[0]->saveValue.Value().ToString();
  // A run rarely ends exactly on the goal, yet the saved progress does: it is held at 5000 and the
  // surplus is not counted.
  EXPECT_EQ(Data().StageData->missionData[0]->saveValue.Value(), BigInteger(5000));
  EXPECT_NE(driver.ui().GetUI<PopupSeasonalMissionClear>(), nullptr) << "the celebration showed";
  WaitQuiet();
  ASSERT_TRUE(first->claimObj->activeSelf());
  EXPECT_FALSE(first->sliderText->gameObject()->activeSelf());
  driver.Shoot("seasonal-mission-claim.png");

  const int gems = Gems();
  ASSERT_TRUE(driver.Tap(first->claimBtn.Get()));
  EXPECT_EQ(Gems(), gems + 10) << "mission 1 pays 10 gems";
  // The claimed mission is replaced in its own slot by the next in line, and the other two keep
  // their places: {1, 2, 3} becomes {4, 2, 3}.
  EXPECT_EQ(MissionIndices(), (std::vector<int>{4, 2, 3}));
  EXPECT_FALSE(first->claimObj->activeSelf()) << "mission 4 starts from nothing";
  EXPECT_EQ(first->titleText->text(), Seasonal().GetMissionTitle(0));
  EXPECT_TRUE(first->sliderText->gameObject()->activeSelf());
  // Calls the handler directly, because the claim button is hidden now and a tap could not reach
  // it. This checks the handler's own refusal, not only the hidden button.
  first->OnClickClaim();
  EXPECT_EQ(Gems(), gems + 10) << "an unfinished mission pays nothing";
  EXPECT_EQ(MissionIndices(), (std::vector<int>{4, 2, 3}));

  // Saved as it stands: the next boot shows mission 4 in the first slot.
  driver.Stage().StampLastLoginTime(TimeSystem::GetCurTime());
  Root().UserData().Save(true);
  // The widgets held above belong to the run that ends here, so only gems and record are read
  // afterwards, through fresh lookups.
  ASSERT_TRUE(driver.Relaunch(2));
  EXPECT_EQ(Gems(), gems + 10);
  EXPECT_EQ(MissionIndices(), (std::vector<int>{4, 2, 3}));
}

TEST_F(SeasonalEventPlay, TheAcademysSeasonalButtonWithoutAStageOpensTheEntryWhoseButtonEnters) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  // Having no stage yet is what makes the button open the entry popup instead of going straight
  // in.
  ASSERT_FALSE(Root().UserData().HasSeasonalStage());
  HUDTotal* hud = AcademyHud();
  ASSERT_NE(hud, nullptr);
  driver.StepSeconds(1);
  ASSERT_TRUE(driver.Tap(hud->seasonalBtn.Get()));
  PopupSeasonalEnter* enter = WaitShown<PopupSeasonalEnter>();
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(enter->titleText->text(), "Lantern Festival");
  EXPECT_NE(enter->timeText->text().find("Time left: "), std::string::npos) << enter->timeText->text();
  // Ten steps of two rewards: twenty cards, the special one the last reward of step 10 (100 gems).
  int shown = 0;
  // Only active cards are counted, since the list may hold more than are in use: ten steps of two
  // rewards give 20.
  for (const auto& card : enter->rewardList) shown += card->gameObject()->activeSelf();
  EXPECT_EQ(shown, 20);
  ItemCardTotal* special = enter->specialRewardList.front().Get();
  EXPECT_EQ(special->rewardType, Config::TypeCurrency);
  EXPECT_EQ(special->rewardIdx, Config::IdCash);
  EXPECT_EQ(special->rewardValue, BigInteger(100));
  // Changing the value alone has to update the text: no frame is stepped before the comparison, so
  // the popup must be listening to the value itself.
  Seasonal().remainTimeProp.SetValue(599);
  EXPECT_EQ(enter->timeText->text(), "Time left: " + ProjectUtility::GetTimeStringFormattingShort(599))
      << "it follows the time left";
  driver.Shoot("seasonal-enter.png");

  ASSERT_TRUE(driver.Tap(enter->enterBtn.Get()));
  // The tap takes the place of the mode change that Enter makes; the rest of the wait is the same.
  ASSERT_TRUE(driver.StepUntil(
      [&] {
        playtest::CloseSeasonalStarterPage(driver.ui());
        return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
      },
      900));
  EXPECT_TRUE(Root().UserData().HasSeasonalStage());
}

TEST_F(SeasonalEventPlay, TheThemesEndInTheEventShowsTimeOverAndTheAcademysEndPopupPaysTheReachedStepsOnce) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  // Steps 1 and 2 done: the stage stands at step 3.
  Data().StageData->mileStoneStep.SetValue(3);
  // Time left plus one second puts the clock just past the end: with three hours left, the jump is
  // 3:00:01. Landing exactly on the end would leave it open whether the theme counts as over.
  JumpAll(Seasonal().endTime - TimeSystem::GetCurTime() + TimeSpan(0, 0, 1));
  PopupSeasonalTimeOver* over = WaitShown<PopupSeasonalTimeOver>(600);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->themeIdx, 10001);
  EXPECT_TRUE(over->mainImg->gameObject()->activeSelf()) << "the theme has its picture";
  driver.StepSeconds(0.6);
  driver.Shoot("seasonal-time-over.png");
  ASSERT_TRUE(driver.Tap(over->okBtn.Get()));
  // The popup's button makes the mode change here, so the test only waits for the academy to be
  // ready. Its popups are closed before the stricter check below.
  ASSERT_TRUE(driver.StepUntil([&] { return Root().InGameSystem().GetInGame<InGameAcademy>() && Root().InGameSystem().ReadyInGame(); }, 900))
      << Root().ModeSummary();
  CloseAcademyPopups();
  ASSERT_TRUE(driver.StepUntil([&] { return boottest::InMainModeAt(Root(), 2); }, 300)) << Root().ModeSummary();
  ASSERT_TRUE(Seasonal().HasLastReward());

  HUDTotal* hud = AcademyHud();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(driver.Tap(hud->seasonalBtn.Get()));
  PopupSeasonalEnd* end = WaitShown<PopupSeasonalEnd>();
  ASSERT_NE(end, nullptr);
  // The final step is the one the stage stood at, not the last one done: 3 means steps 1 and 2 are
  // passed, which gives 2 x 2 = 4 rewards and the text "milestone 2".
  EXPECT_EQ(end->finalStep, 3);
  ASSERT_EQ(end->rewardInfoList.size(), 4u) << "two rewards each of steps 1 and 2";
  EXPECT_NE(end->milestoneText->text().find("milestone 2"), std::string::npos) << end->milestoneText->text();
  driver.Shoot("seasonal-end.png");

  // The rewards are paid as it closes, before their flight, and the stop right after keeps them.
  const int gems = Gems();
  ASSERT_TRUE(driver.Tap(end->getBtn.Get()));
  EXPECT_EQ(Gems(), gems + 30) << "10 and 20 gems of steps 1 and 2";
  EXPECT_FALSE(Seasonal().HasLastReward());
  ASSERT_TRUE(driver.Relaunch(2));
  EXPECT_EQ(Gems(), gems + 30);
  EXPECT_FALSE(Seasonal().HasLastReward());
  EXPECT_FALSE(Root().UserData().HasSeasonalStage()) << "the finished theme's stage is gone";
  ASSERT_FALSE(Root().UserData().seasonalData->lastRewardList.empty());
  // The y of the entry holds the step the theme ended on. The entry remains after the claim, so
  // the check for open rewards cannot depend on the list being empty.
  EXPECT_EQ(Root().UserData().seasonalData->lastRewardList.back().y, 3);
  driver.StepSeconds(5);
  EXPECT_EQ(Gems(), gems + 30) << "nothing is paid twice";
}

TEST_F(SeasonalEventPlay, TheEndPopupsFlightOnlyShowsTheRewardsAndTheOpeningTutorialFollows) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  Data().StageData->mileStoneStep.SetValue(2);
  // Leaves before the end, so that the theme runs out while the player is in the academy; the
  // previous test lets it end inside the event.
  ASSERT_TRUE(Leave());
  JumpAll(Seasonal().endTime - TimeSystem::GetCurTime() + TimeSpan(0, 0, 1));
  PopupSeasonalTimeOver* over = WaitShown<PopupSeasonalTimeOver>(600);
  ASSERT_NE(over, nullptr);
  ASSERT_TRUE(driver.Tap(over->okBtn.Get()));
  CloseAcademyPopups();
  ASSERT_TRUE(Seasonal().HasLastReward());
  ASSERT_TRUE(driver.Tap(AcademyHud()->seasonalBtn.Get()));
  PopupSeasonalEnd* end = WaitShown<PopupSeasonalEnd>();
  ASSERT_NE(end, nullptr);
  // Standing at step 2 means only step 1 is passed, so the claim below is worth its 10 gems alone.
  EXPECT_EQ(end->finalStep, 2);
  const int gems = Gems();
  ASSERT_TRUE(driver.Tap(end->getBtn.Get()));
  EXPECT_EQ(Gems(), gems + 10);
  // The next opening comes after the rewards' flight, so waiting for it also lets the flight
  // finish before the gems are compared again.
  ASSERT_TRUE(driver.StepUntil([&] { return Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalOpen); },
                               60 * 30))
      << "the opening of the next theme";
  EXPECT_EQ(Gems(), gems + 10) << "the flight granted nothing more";
}

TEST_F(SeasonalEventPlay, TheOpeningTutorialNamesTheThemeAndItsTapOnTheSeasonalButtonOpensTheEntry) {
  ASSERT_TRUE(driver.Start({.stage = 2, .seasonalOpening = true}));
  TutorialSystem& tutorials = Root().TutorialSystem();
  ASSERT_TRUE(driver.StepUntil([&] { return tutorials.IsActive(TutorialSystem::Tuto_SeasonalOpen); }, 60 * 20));
  // Looks the active entity up from the head of the list at every call, since the tutorial
  // replaces it as it moves on. Each link may be missing between two steps, and null then means
  // nothing is current.
  auto current = [&]() -> TutorialEntity* {
    if (tutorials.Active_ScenarioMap.empty()) return nullptr;
    engine::GameObject* head = tutorials.Active_ScenarioMap.front().object.Get();
    auto* map = head ? head->GetComponent<TutorialMap>() : nullptr;
    return map ? map->curEntity.Get() : nullptr;
  };
  // The theme's lines: its name in the first, its description in the second.
  ASSERT_TRUE(driver.StepUntil([&] { return current() && current()->gameObject()->name() == "TellTheme"; }, 600));
  // The checked cast also confirms the kind of entity; a plain one would go on with a wrong type.
  auto* tell = dynamic_cast<TutorialEntityConversationTarget*>(current());
  ASSERT_NE(tell, nullptr);
  ASSERT_EQ(tell->Conversations.size(), 2u);
  EXPECT_EQ(tell->Conversations[0].GetScript(), "Lantern Festival has come to town!");
  EXPECT_EQ(tell->Conversations[1].GetScript(), "Open stalls, serve the guests and fill the lantern gauge!");
  const engine::Vector2 anywhere{8, 8};
  // The loop stops when another entity takes over, so no tap is spent on the next step, which
  // wants the button. The taps land near a corner, away from that button.
  for (int i = 0; i < 8 && current() && current()->gameObject()->name() == "TellTheme"; ++i) {
    driver.StepSeconds(1.2);
    engine::Input::InjectClick(anywhere);
    driver.Step(2);
  }
  ASSERT_TRUE(driver.StepUntil([&] { return current() && current()->gameObject()->name() == "TouchSeasonal"; }, 120));
  auto* touch = dynamic_cast<TutorialEntityConversationClick*>(current());
  ASSERT_NE(touch, nullptr);
  HUDTotal* hud = AcademyHud();
  ASSERT_NE(tutorials.GetRegister(TutorialIdent::SeasonalHudBtn), nullptr) << "the seasonal button is registered";
  // The tutorial must point at the live button of the HUD, found through its registration, and not
  // merely at one of the same name.
  EXPECT_EQ(touch->GetTargetObject(), hud->seasonalBtn->gameObject());
  driver.StepSeconds(1.2);
  driver.Shoot("seasonal-opening-tutorial.png");
  const engine::Rect area = touch->GetClickAble();
  // An empty area would mean that no target was found, and its middle would be a meaningless
  // point. With x = 100 and a width of 60, the tap lands at 130.
  ASSERT_GT(area.width, 0);
  engine::Input::InjectClick({area.x + area.width / 2, area.y + area.height / 2});
  driver.Step(2);
  PopupSeasonalEnter* enter = WaitShown<PopupSeasonalEnter>();
  ASSERT_NE(enter, nullptr) << "the tap reached the seasonal button";
  ASSERT_TRUE(driver.StepUntil([&] { return tutorials.IsClearTuto(TutorialSystem::Tuto_SeasonalOpen); }, 300));
  EXPECT_FALSE(tutorials.IsActive(TutorialSystem::Tuto_SeasonalOpen));
}

TEST_F(SeasonalEventPlay, TheMilestoneListShowsEveryStepLockedUntilPassedAndTheLastUntilItsMoney) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  // A reference into the live record: the value changes below are seen by the open list directly,
  // with no refresh call.
  auto& stage = *Data().StageData;
  HUDSeasonalTotal* hud = driver.ui().GetUI<HUDSeasonalTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(driver.Tap(hud->mileStoneRewardBtn.Get()));
  PopupSeasonalRank* list = WaitShown<PopupSeasonalRank>();
  ASSERT_NE(list, nullptr);
  // Ten steps: nine rows grown from the first, the last on its own row at the end.
  ASSERT_EQ(list->itemListTier1.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    ASSERT_TRUE(list->itemListTier1[i]->gameObject()->activeSelf()) << i;
    EXPECT_EQ(list->itemListTier1[i]->step, static_cast<int>(i) + 1);
  }
  ItemSeasonalRank* last = list->itemLastTier1.Get();
  EXPECT_EQ(last->step, 10);
  // Rows are added to the same parent as the list grows, so the last step has to be moved behind
  // them; the highest index is the number of children less one.
  EXPECT_EQ(last->transform()->GetSiblingIndex(), last->transform()->parent()->childCount() - 1);
  // The two goals checked here fit 1000 x 4^step: 16000 for step 2 and 1048576000 for step 10.
  EXPECT_EQ(last->maxStepGoal, BigInteger(1048576000));
  ItemSeasonalRank* second = list->itemListTier1[1].Get();
  EXPECT_EQ(second->stepText->text(), "2");
  EXPECT_EQ(second->valueText->text(), KrUtility::CalculateMoneyToShortString(BigInteger(16000)));
  EXPECT_EQ(second->itemList.size(), 2u) << "the second reward's card was copied";
  EXPECT_EQ(second->itemList[1]->rewardValue, BigInteger(100));
  EXPECT_EQ(list->valueText->text(), KrUtility::CalculateMoneyToString(stage.mileStoneMoney.Value()));
  driver.Shoot("seasonal-milestones.png");

  // At step 2, step 2 is still ahead; it is passed at step 3.
  stage.mileStoneStep.SetValue(2);
  // A row unlocks when the current step is greater than its own: at 2, row 1 is unlocked and row 2
  // is not; at 3, row 2 follows. The rows change at once, without a frame in between.
  EXPECT_TRUE(list->itemListTier1[0]->unlockObj->activeSelf());
  EXPECT_TRUE(second->lockObj->activeSelf());
  EXPECT_FALSE(second->unlockObj->activeSelf());
  stage.mileStoneStep.SetValue(3);
  EXPECT_TRUE(second->unlockObj->activeSelf());
  EXPECT_FALSE(second->lockObj->activeSelf());
  // The last step: only its money counts.
  stage.mileStoneStep.SetValue(10);
  // No step follows the last, so reaching it cannot unlock its row; it stays locked until the
  // milestone money meets the goal.
  EXPECT_TRUE(last->lockObj->activeSelf());
  stage.mileStoneMoney.SetValue(BigInteger(1048576000));
  EXPECT_TRUE(last->unlockObj->activeSelf());
  EXPECT_EQ(list->valueText->text(), KrUtility::CalculateMoneyToString(BigInteger(1048576000)));

  list->Hide();
  // The list is given time to finish closing, so the next change meets a closed one.
  driver.StepSeconds(0.6);
  stage.mileStoneMoney.SetValue(BigInteger(0));
  EXPECT_TRUE(last->unlockObj->activeSelf()) << "a closed list watches nothing";
}

TEST_F(SeasonalEventPlay, TheOfflineIncomeIsPaidOnCloseOrBoughtLargerForGemsOnce) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  auto& facility = *Seasonal().GetFacilityData(101);
  facility.isOpen.SetValue(true);
  facility.isAuto.SetValue(true);
  // Taken before the absences, as the base for the expected amounts; the rate is per minute while
  // the popup counts in seconds, hence the division by 60 below.
  const BigInteger perMinute = Seasonal().GetOfflineReward();
  ASSERT_GT(perMinute, 0);
  // Plays one absence as the game meets it, pause, jump and resume, and returns the popup once it
  // can be tapped, or null if none came.
  auto away = [&](TimeSpan span) -> PopupSeasonalOfflineReward* {
    Root().OnApplicationPause(true);
    Jump(span);
    Root().OnApplicationPause(false);
    return WaitShown<PopupSeasonalOfflineReward>(240);
  };
  // Three hours away against a two-hour cap: paid for two hours, at half the income; the gem option doubles it
  // for 10 gems per whole five minutes.
  PopupSeasonalOfflineReward* popup = away(TimeSpan(3, 0, 0));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->offlineTime, 3 * 3600);
  EXPECT_EQ(popup->applyTime, 7200);
  // 7200 s hold 24 whole five-minute parts, at 10 gems each 240. The price follows the capped
  // time, not the three hours.
  EXPECT_EQ(popup->gemPrice, 240);
  // Multiplied before dividing, because integer division drops the remainder: a rate of 7 gives
  // 50400, then 840, then 420.
  EXPECT_EQ(popup->normalReward, perMinute * BigInteger(7200) / BigInteger(60) / BigInteger(2));
  EXPECT_EQ(popup->gemReward, popup->normalReward * BigInteger(2));
  // The text names both times, the real absence first and then the part that is paid for.
  EXPECT_EQ(popup->descText->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_offline_desc",
                                                                  ProjectUtility::GetTimeStringFormattingShort(3 * 3600, false, true),
                                                                  ProjectUtility::GetTimeStringFormattingShort(7200, false, true)));
  EXPECT_EQ(popup->bonusValueText->text(), "200%");
  driver.StepSeconds(0.6);
  driver.Shoot("seasonal-offline.png");
  // Too few gems: the quick-buy popup, and the offline popup stays.
  Root().UserData().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(100 - Gems()), true);
  // Read before the refused tap, so a payment made wrongly by that tap would also show in the
  // difference below.
  const BigInteger money = Data().StageData->Money.Value();
  ASSERT_TRUE(driver.Tap(popup->gemButton.Get()));
  EXPECT_EQ(Gems(), 100);
  EXPECT_TRUE(popup->gameObject()->activeInHierarchy());
  // Closes from the top down: first the quick-buy popup, then the offline popup under it, whose
  // closing pays the normal amount.
  CloseAcademyPopups();
  // Closed: the normal amount, once.
  ASSERT_FALSE(popup->gameObject()->activeInHierarchy());
  driver.StepSeconds(3);
  // The facility's own runs in these seconds add a little beside the payment.
  const BigInteger normal = perMinute * BigInteger(7200) / BigInteger(60) / BigInteger(2);
  const BigInteger paid = Data().StageData->Money.Value() - money;
  // A lower and an upper bound instead of equality, because the facility goes on earning. The room
  // of 100 is meant for those runs alone.
  EXPECT_GE(paid, normal);
  EXPECT_LT(paid, normal + BigInteger(100)) << "the normal amount only";

  // Ten minutes away with enough gems: 20 gems buy the doubled amount and nothing else is paid.
  Root().UserData().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(500 - Gems()), true);
  popup = away(TimeSpan(0, 10, 0));
  ASSERT_NE(popup, nullptr);
  // 600 s are two whole five-minute parts, so 2 x 10 = 20 gems, and 500 become 480.
  EXPECT_EQ(popup->gemPrice, 20);
  // Read after the popup is up and before the tap, so the difference holds the bought amount and a
  // few seconds of runs.
  const BigInteger before = Data().StageData->Money.Value();
  const BigInteger doubled = popup->gemReward;
  ASSERT_TRUE(driver.Tap(popup->gemButton.Get()));
  driver.StepSeconds(3);
  EXPECT_EQ(Gems(), 480);
  const BigInteger bought = Data().StageData->Money.Value() - before;
  EXPECT_GE(bought, doubled);
  EXPECT_LT(bought, doubled + BigInteger(100)) << "the doubled amount only";
  EXPECT_FALSE(popup->gameObject()->activeInHierarchy());
}

TEST_F(SeasonalEventPlay, ThePackageCardAndTheProbabilityLineShowTheLevelsAndAmountsTheirRewardsBring) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Enter());
  HUDSeasonalTotal* hud = driver.ui().GetUI<HUDSeasonalTotal>();
  ASSERT_NE(hud, nullptr);
  auto make = [&](const std::string& key) -> engine::GameObject* {
    engine::GameObject* made = nullptr;
    // The prefab arrives in a callback, so frames are stepped until it has set the pointer. If it
    // does not arrive within 30 frames, null is returned and the caller stops.
    engine::AssetStore::InstantiateAsync(key, hud->transform()).Completed([&](const engine::InstantiateOperation& op) {
      made = op.Result();
    });
    driver.StepUntil([&] { return made != nullptr; }, 30);
    return made;
  };
  engine::GameObject* cardObj = make("UI/Component/ItemSeasonalPackageCard");
  ASSERT_NE(cardObj, nullptr);
  auto* card = cardObj->GetComponent<ItemSeasonalPackageCard>();
  ASSERT_NE(card, nullptr);
  // 30 cards of the first facility at upgrade level 2.
  auto facility = Seasonal().GetFacilityData(101);
  facility->upgradeProp.SetValue(2);
  // The reached level is asked of the system instead of written as a number, so the test checks
  // the card's display and does not repeat the upgrade table.
  const int next = Seasonal().GetFacilityNextLevel(101, 30);
  card->Set(static_cast<int>(Config::RewardType::SFacility), 101, BigInteger(30));
  EXPECT_EQ(card->valueText->text(), "30");
  EXPECT_EQ(card->prevLvText->text(), "Lv.2");
  EXPECT_EQ(card->nextLvText->text(), std::to_string(next));
  EXPECT_EQ(card->prevValueText->text(),
            "x" + KrUtility::CalculateMoneyToShortString(Seasonal().GetFacilityEnforceValue(101, 2)));
  EXPECT_EQ(card->nextValueText->text(),
            "x" + KrUtility::CalculateMoneyToShortString(Seasonal().GetFacilityEnforceValue(101, next)));
  // The marks for a next level appear only when the cards really lift the level above the present
  // 2.
  EXPECT_EQ(card->nextLvObjs.front()->activeSelf(), next > 2);
  // No cards: no level up, the next-level marks hide.
  card->Set(static_cast<int>(Config::RewardType::SFacility), 101, BigInteger(0));
  EXPECT_EQ(card->nextLvText->text(), "2");
  EXPECT_FALSE(card->nextLvObjs.front()->activeSelf());

  engine::GameObject* lineObj = make("UI/Component/ItemGachaPercentageSeasonal");
  ASSERT_NE(lineObj, nullptr);
  auto* line = lineObj->GetComponent<ItemGachaPercentageSeasonal>();
  ASSERT_NE(line, nullptr);
  line->Set(Config::TypeCurrency, Config::IdCash, 250, 30);
  EXPECT_EQ(line->descText->text(), "Up to 2");
  EXPECT_EQ(line->ratioText->text(), "30%");
  // The money line is worked out from the offline rate, so the facility has to be open and
  // automated first.
  facility->isOpen.SetValue(true);
  facility->isAuto.SetValue(true);
  // The amount is multiplied by the per-minute rate here, so 60 stands for an hour of offline
  // income. This call sets only the description.
  line->SetCurrency(Config::IdSeasonalMoney, 60);
  EXPECT_EQ(line->descText->text(),
            "Up to " + KrUtility::CalculateMoneyToShortString(Seasonal().GetOfflineReward() * BigInteger(60)));
  EXPECT_EQ(line->ratioText->text(), "30%") << "the chance is left as it was";
  line->SetCurrency(Config::IdSeasonalMaterial, 250);
  EXPECT_EQ(line->descText->text(), "Up to 2");
}

}  // namespace
}  // namespace Kestrune
