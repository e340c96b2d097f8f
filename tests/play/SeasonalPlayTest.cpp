// The seasonal mode as a player meets it: a stage-2 player enters the event and finds its stage built (six
// facilities, a pool of twelve guests, one guest on its way to a wait point, the cover gone), its figures' speech
// in its own time, the absence paid on a resume, and the same stage record after leaving, coming back and a
// relaunch.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>

#include "core/config/Config.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/Engine.h"
#include "shop/ShopSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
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
#include "seasonal/screens/PopupSeasonalMissionClear.h"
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
#include "engine/ui/RectTransform.h"
#include "tutorial/TutorialIdent.h"
#include "tutorial/TutorialSystem.h"
#include "progression/PiggyBankSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;

class SeasonalPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  void Jump(TimeSpan span) {
    clock->Advance(span);
    TimeSystem::standardTime = TimeSystem::standardTime.Add(span);
  }
  GameRoot& Root() { return driver.root(); }
  SeasonalSystem& Seasonal() { return Root().SeasonalSystem(); }
  UserDataSeasonal& Data() { return *Root().UserData().seasonalData; }
  InGameSeasonal* Mode() { return Root().InGameSystem().GetInGame<InGameSeasonal>(); }
  InGameAcademySeasonal* Stage() {
    InGameSeasonal* mode = Mode();
    return mode ? mode->Stage() : nullptr;
  }
  int StageObjects() {
    int n = 0;
    for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects()) n += go->name() == "Seasonal_10001(Clone)";
    return n;
  }
  // In through the mode change (the entry popup's button does the same), until the entry queue has run out.
  ::testing::AssertionResult Enter() {
    Root().ChangeScene(GameType::Seasonal, {});
    if (!driver.StepUntil(
            [&] {
              playtest::CloseSeasonalStarterPage(driver.ui());
              return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
            },
            900))
      return ::testing::AssertionFailure() << "not in the seasonal mode: " << Root().ModeSummary();
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Leave() {
    Root().ChangeScene(GameType::Main, {});
    if (!driver.StepUntil([&] { return boottest::InMainModeAt(Root(), 2) && Root().InGameSystem().InitPopupDone; },
                          900))
      return ::testing::AssertionFailure() << "not back in the academy: " << Root().ModeSummary();
    return ::testing::AssertionSuccess();
  }
  std::vector<InGameSeasonalGuest*> Walking() { return Stage()->pool.GetActiveList(); }
  // A click on a button of a world-space widget, at its middle on the screen.
  void TapWidget(const engine::Component* button) {
    engine::Vector3 c[4];
    static_cast<const engine::RectTransform*>(button->transform())->GetWorldCorners(c);
    engine::Input::InjectClick(driver.ScreenOfWorld((c[0] + c[2]) * 0.5f));
    driver.Step(2);
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_play", true};
};

TEST_F(SeasonalPlay, EnteringBuildsTheStageAGuestWalksInAndTheRecordSurvivesLeavingAndARelaunch) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_NE(Seasonal().ThemeTd, nullptr);
  ASSERT_TRUE(Enter());
  InGameAcademySeasonal* stage = Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->IsSetDone());
  EXPECT_EQ(Seasonal().stage(), static_cast<ISeasonalStage*>(stage));
  EXPECT_EQ(stage->ThemeIdx, 10001);
  EXPECT_EQ(stage->facilityDict.size(), 6u);
  for (int idx = 101; idx <= 106; ++idx) EXPECT_NE(stage->GetFacility(idx), nullptr) << idx;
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
  EXPECT_EQ(walking.size() + stage->pool.IdleCount(), 12u);
  EXPECT_EQ(std::accumulate(Seasonal().slotWaitList.begin(), Seasonal().slotWaitList.end(), 0), 1);
  InGameSeasonalGuest* guest = walking[0];
  ASSERT_GE(guest->slotIdx, 0);
  EXPECT_EQ(Seasonal().slotWaitList[static_cast<size_t>(guest->slotIdx)], 1);
  const engine::Vector3 wait = stage->GetWaitPos(guest->slotIdx)->position();
  ASSERT_TRUE(driver.StepUntil([&] { return guest->isArrived; }, 900));
  EXPECT_LT(engine::Vector3::Distance(guest->transform()->position(), wait), 0.3f);
  driver.Step(2);
  driver.Shoot("seasonal_stage.png");

  // Out and in again: one stage, one HUD, the same record.
  const std::shared_ptr<SeasonalStageData> record = Data().StageData;
  ASSERT_NE(record, nullptr);
  record->facilityData[0]->levelProp.SetValue(7);
  const int count = record->countNum;
  ASSERT_TRUE(Leave());
  driver.Step(2);
  EXPECT_EQ(StageObjects(), 0) << "the stage goes with the mode";
  EXPECT_EQ(Seasonal().stage(), nullptr);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(StageObjects(), 1);
  EXPECT_EQ(Data().StageData, record);
  EXPECT_EQ(Walking().size(), 1u) << "no doubled spawns";
  ASSERT_TRUE(Leave());

  driver.Stage().StampLastLoginTime(TimeSystem::GetCurTime());
  Root().UserData().Save(true);
  ASSERT_TRUE(driver.Relaunch(2));
  ASSERT_NE(Data().StageData, nullptr);
  EXPECT_EQ(Data().StageData->countNum, count);
  EXPECT_EQ(Data().StageData->facilityData[0]->levelProp.Value(), 7);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(Data().StageData->countNum, count);
  EXPECT_EQ(Data().StageData->facilityData[0]->levelProp.Value(), 7) << "the entry kept the stage record";
}

TEST_F(SeasonalPlay, TheStarterPackIsOfferedOnceAndNotWhenItWasBoughtBeforeItsTurn) {
  ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
  ASSERT_TRUE(Root().ShopSystem().IsPurchasablePackage(InGameSeasonal::StarterPack));
  ASSERT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, InGameSeasonal::StarterPack), -1);
  // Bought while a step before it shows: its own step looks again and lets it be.
  Root().AddSceneCustomAction(GameType::Seasonal, [this](std::function<void()> next) {
    Root().UserData().ShopData->PurchasePackages.Add(InGameSeasonal::StarterPack);
    next();
  });
  ASSERT_TRUE(Enter());
  EXPECT_EQ(Root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, InGameSeasonal::StarterPack), -1);
  EXPECT_TRUE(Root().SceneCustomActionList[GameType::Seasonal].empty()) << "the actions run once";

  // Not bought: offered on the next entry and recorded.
  Root().UserData().ShopData->PurchasePackages.Remove(InGameSeasonal::StarterPack);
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
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy()) << "never before 10 s";
  ASSERT_TRUE(driver.StepUntil([&] { return bubble->gameObject()->activeInHierarchy(); }, 60 * 12));
  const std::string line = bubble->text->text();
  EXPECT_TRUE(line == "Lanterns up! The dragon is hungry." || line == "More guests are coming tonight!" ||
              line == "Feed the dragon to light the festival.")
      << line;
  EXPECT_TRUE(bubble->localKey.rfind("str_seasonal_10001_npc_bubble_0", 0) == 0) << bubble->localKey;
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
  facility.isOpen.SetValue(true);
  facility.isAuto.SetValue(true);
  ASSERT_GT(Seasonal().GetOfflineReward(), 0);
  Root().OnApplicationPause(true);
  Jump(TimeSpan(0, 10, 0));
  Root().OnApplicationPause(false);
  PopupSeasonalOfflineReward* popup = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] {
    popup = driver.ui().GetUI<PopupSeasonalOfflineReward>();
    return popup && popup->gameObject()->activeInHierarchy();
  }, 120));
  EXPECT_EQ(popup->offlineSeconds, 600);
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
  auto fills = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  Root().PiggyBankSystem().OnFill.Connect([fills](PiggyBankSystem::FillType type) { fills->push_back(type); });
  const BigInteger before = Data().StageData->Money.Value();
  // That much money completes the first mission at once; its celebration hides by itself.
  driver.StepSeconds(0.3);
  ASSERT_TRUE(driver.StepUntil([&] {
    auto* popup = driver.ui().GetUI<PopupSeasonalMissionClear>();
    return !popup || !popup->gameObject()->activeInHierarchy();
  }, 240));
  driver.TapWorld(second->transform()->position() + engine::Vector3{0, 0.6f, 0});
  ASSERT_TRUE(second->openUI->gameObject()->activeInHierarchy()) << "the tap shows the open panel";
  TapWidget(second->openUI->openBtn.Get());
  ASSERT_TRUE(Data().StageData->facilityData[1]->isOpen.Value());
  EXPECT_EQ(Data().StageData->Money.Value(), before - BigInteger(2000));
  EXPECT_FALSE(second->openUI->gameObject()->activeInHierarchy());
  ASSERT_FALSE(fills->empty());
  EXPECT_EQ(fills->back(), PiggyBankSystem::FillType::SAddFacility);

  // Its first run (4 s) ends in the money bubble; the tap collects it.
  InGameSeasonalGetMoneyUI* bubble = second->moneyUI.Get();
  ASSERT_NE(bubble, nullptr);
  ASSERT_TRUE(driver.StepUntil([&] { return bubble->gameObject()->activeInHierarchy(); }, 60 * 6));
  const BigInteger run = second->curReward;
  ASSERT_GT(run, 0);
  const BigInteger beforeTap = Data().StageData->Money.Value();
  TapWidget(bubble->rewardBtn.Get());
  EXPECT_EQ(Data().StageData->Money.Value(), beforeTap + run);
  EXPECT_EQ(Data().StageData->facilityData[1]->clickCount.Value(), 1);
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy());

  // Guests order; the second facility's worker carries what it made, and the served guest strikes the dragon.
  const BigInteger milestone = Data().StageData->mileStoneMoney.Value();
  InGameSeasonalWorker* worker = second->worker.Get();
  BigInteger carried{0};
  InGameSeasonalGuest* served = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] {
    if (worker->isServing && worker->curOrder) {
      carried = worker->curOrder->reward;
      served = static_cast<InGameSeasonalGuest*>(worker->curOrder->guest);
    }
    // Keep collecting, as a player would, so the facility has something for the next order.
    if (bubble->gameObject()->activeInHierarchy()) second->OnClickReward();
    return served && served->strikes > 0;
  }, 60 * 60)) << "no guest of the second facility was served";
  EXPECT_GT(carried, 0);
  EXPECT_GE(Data().StageData->mileStoneMoney.Value(), milestone + carried);
  engine::Ref<InGameSeasonalGuest> gone(served);
  ASSERT_TRUE(driver.StepUntil([&] { return !gone->gameObject()->activeSelf(); }, 60 * 30)) << "it walks out";
  EXPECT_EQ(gone->charInst.Get(), nullptr) << "its character is let go in the pool";
}

TEST_F(SeasonalPlay, TheEntryTutorialPointsAtTheFirstFacilityOnceOnTheFirstEntry) {
  ASSERT_TRUE(driver.Start({.stage = 2}));
  Root().ChangeScene(GameType::Seasonal, {});
  ASSERT_TRUE(driver.StepUntil(
      [&] { return Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalEnter); }, 900));
  ASSERT_NE(Root().TutorialSystem().GetRegister(TutorialIdent::SeasonalFirstFacility), nullptr);
  EXPECT_FALSE(Seasonal().InitEnter) << "the entry queue waits for the tutorial";
  // The player reads through its lines.
  const engine::Vector2 anywhere{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f};
  for (int i = 0; i < 12 && !Root().TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalEnter); ++i) {
    driver.StepSeconds(1.2);
    engine::Input::InjectPointerDown(anywhere);
    driver.Step();
    engine::Input::InjectPointerUp(anywhere);
    driver.Step();
  }
  ASSERT_TRUE(Root().TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalEnter));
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
    again = again || Root().TutorialSystem().IsActive(TutorialSystem::Tuto_SeasonalEnter);
    return Mode() && Mode()->IsInitPopupsDone() && Seasonal().InitEnter;
  }, 900));
  EXPECT_FALSE(again) << "once";
}

}  // namespace
}  // namespace Kestrune
