// The seasonal facilities as a player meets them on the shipped stage: a run waits for its tap, a level-up in the
// middle of a run pays the new income without changing the run, the worker stands still while there is nothing
// to carry, an automated facility banks every run until one order takes the whole sum, the open panels and
// their outside-tap watch, and the manager figures, the global ones and the thief.

#include <gtest/gtest.h>

#include <memory>

#include "core/config/Config.h"
#include "engine/animation/Animator.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "play/SeasonalStarterPage.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalAutomate.h"
#include "seasonal/screens/PopupSeasonalManagerInfo.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "seasonal/world/InGameSeasonalGetMoneyUI.h"
#include "seasonal/world/InGameSeasonalManager.h"
#include "seasonal/world/InGameSeasonalOpenFacilityUI.h"
#include "seasonal/world/InGameSeasonalOrderUI.h"
#include "seasonal/world/InGameSeasonalAutomateUI.h"
#include "seasonal/world/InGameSeasonalThief.h"
#include "seasonal/world/InGameSeasonalWorker.h"
#include "academy/world/InGameFingerUI.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;
using Order = SeasonalSystem::OrderInfo;

bool Shown(const engine::Component* widget) { return widget && widget->gameObject()->activeInHierarchy(); }

class SeasonalFacilityPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(TimeSpan(9, 0, 0));
    clock->SetLocalNow(DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  GameRoot& Root() { return driver.root(); }
  SeasonalSystem& Seasonal() { return Root().SeasonalSystem(); }
  SeasonalStageData& Data() { return *Root().UserData().seasonalData->StageData; }
  InGameAcademySeasonal* Stage() {
    InGameSeasonal* mode = Root().InGameSystem().GetInGame<InGameSeasonal>();
    return mode ? mode->Stage() : nullptr;
  }
  InGameSeasonalFacility* Facility(int idx) { return Stage()->GetFacilityObj(idx); }
  // Started at stage 2 with the entry tutorial behind the player; `more` runs on the first boot.
  ::testing::AssertionResult StartAndEnter(std::function<void(GameRoot&)> more = {}) {
    if (auto started = driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}, .more = more});
        !started)
      return started;
    Root().ChangeScene(GameType::Seasonal, {});
    InGameSeasonal* mode = nullptr;
    if (!driver.StepUntil([&] {
          playtest::CloseSeasonalStarterPage(driver.ui());
          mode = Root().InGameSystem().GetInGame<InGameSeasonal>();
          return mode && mode->IsInitPopupsDone() && Seasonal().InitEnter;
        }, 900))
      return ::testing::AssertionFailure() << "not in the seasonal mode: " << Root().ModeSummary();
    return ::testing::AssertionSuccess();
  }
  // An order at `facility` by no guest, from wait position 0.
  std::shared_ptr<Order> PlaceOrder(int facility) {
    auto order = std::make_shared<Order>();
    order->order = facility;
    order->slotIdx = 0;
    Seasonal().orderDict.at(facility)->Add(order);
    return order;
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_facility_play", false};
};

TEST_F(SeasonalFacilityPlay, AManualRunWaitsForItsTapAndALevelUpInTheRunPaysTheNewIncome) {
  ASSERT_TRUE(StartAndEnter());
  InGameSeasonalFacility* first = Facility(101);
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->IsOpen());
  ASSERT_TRUE(Shown(first->openUI.Get()));
  first->OnClickCloseFacility();
  EXPECT_TRUE(Shown(first->openUI.Get())) << "the first facility's panel stays open";

  // Free to open: the closed look goes, the run starts at once.
  first->OnClickFacilityOpen();
  ASSERT_TRUE(first->IsOpen());
  EXPECT_TRUE(first->openObject->activeSelf());
  EXPECT_FALSE(first->closeObject->activeSelf());
  EXPECT_FALSE(Shown(first->openUI.Get()));
  EXPECT_TRUE(Shown(first->orderUI.Get()));
  EXPECT_EQ(first->fxPlayed, 0) << "opening plays no level-up effect";
  EXPECT_FLOAT_EQ(first->makeDuration, 3.0f) << "base_time of 101, no speed manager";
  InGameSeasonalWorker* worker = first->worker.Get();
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(worker->IsIdle());
  // An order waits, but nothing has been made: the worker stays.
  const std::shared_ptr<Order> order = PlaceOrder(101);
  driver.StepSeconds(1.5);
  EXPECT_TRUE(worker->IsIdle());

  // A level-up half way: one effect, the run's length kept, the new income paid.
  ASSERT_EQ(Seasonal().LevelUpFacility(101), 2);
  EXPECT_EQ(first->fxPlayed, 1);
  EXPECT_EQ(first->curReward, Seasonal().GetFacilityReward(101, 2));
  EXPECT_NE(first->curReward, Seasonal().GetFacilityReward(101, 1));
  EXPECT_FLOAT_EQ(first->makeDuration, 3.0f);
  driver.StepSeconds(1.2);
  EXPECT_FALSE(Shown(first->moneyUI.Get())) << "2.7 s into a 3 s run";
  ASSERT_TRUE(driver.StepUntil([&] { return Shown(first->moneyUI.Get()); }, 30));
  ASSERT_TRUE(first->IsWaitingForCollection());
  EXPECT_FALSE(Shown(first->guideFingerUI.Get()));
  const BigInteger money = Data().Money.Value();
  driver.StepSeconds(3.2);
  EXPECT_TRUE(Shown(first->guideFingerUI.Get())) << "the finger after 3 s";
  EXPECT_TRUE(first->IsWaitingForCollection()) << "no second run before the tap";
  EXPECT_EQ(Data().Money.Value(), money);
  EXPECT_TRUE(worker->IsIdle());

  // The tap pays the run once and the worker takes it to the waiting order.
  first->OnClickReward();
  EXPECT_EQ(Data().Money.Value(), money + first->curReward);
  EXPECT_EQ(Data().facilityData[0]->clickCount.Value(), 1);
  EXPECT_FALSE(Shown(first->guideFingerUI.Get()));
  EXPECT_FALSE(Shown(first->moneyUI.Get()));
  first->OnClickReward();
  EXPECT_EQ(Data().Money.Value(), money + first->curReward) << "a second tap pays nothing";
  ASSERT_TRUE(driver.StepUntil([&] { return worker->isServing; }, 60));
  EXPECT_EQ(worker->curOrder, order);
  EXPECT_EQ(order->reward, first->curReward);
  EXPECT_EQ(first->saveReward, 0);
  ASSERT_TRUE(driver.StepUntil([&] { return worker->IsIdle(); }, 60 * 20)) << "it hands the order over";
  EXPECT_EQ(Seasonal().orderDict.at(101)->IndexOf(order), -1);
}

TEST_F(SeasonalFacilityPlay, AnAutomatedFacilityBanksEveryRunUntilOneOrderTakesTheWholeSum) {
  ASSERT_TRUE(StartAndEnter());
  // Facility 102 automated, then opened.
  Data().facilityData[1]->isAuto.SetValue(true);
  Seasonal().OpenFacility(102);
  InGameSeasonalFacility* second = Facility(102);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->IsOpen() && second->IsAuto());
  InGameSeasonalWorker* worker = second->worker.Get();
  ASSERT_NE(worker, nullptr);
  // The worker is away with another order.
  worker->curOrder = std::make_shared<Order>();
  ASSERT_FALSE(worker->IsIdle());
  const BigInteger run = second->curReward;
  ASSERT_GT(run, 0);
  second->saveReward = BigInteger(0);
  const BigInteger money = Data().Money.Value();
  ASSERT_TRUE(driver.StepUntil([&] { return second->saveReward >= run * 3; }, 60 * 14));
  EXPECT_EQ(second->saveReward, run * 3);
  EXPECT_EQ(Data().Money.Value(), money + run * 3) << "each run paid at once";
  EXPECT_FALSE(Shown(second->moneyUI.Get()));

  // Back, it carries the three runs to the first order.
  worker->curOrder.reset();
  const std::shared_ptr<Order> order = PlaceOrder(102);
  ASSERT_TRUE(driver.StepUntil([&] { return worker->isServing; }, 60));
  ASSERT_NE(worker->curOrder, nullptr);
  EXPECT_EQ(worker->curOrder->reward, run * 3);
  EXPECT_EQ(second->saveReward, 0);
}

TEST_F(SeasonalFacilityPlay, AutomatingWhileTheBubbleWaitsCollectsFirstThenPlaysTheBadgeOnAQuietScreen) {
  ASSERT_TRUE(StartAndEnter());
  InGameSeasonalFacility* first = Facility(101);
  first->OnClickFacilityOpen();
  ASSERT_TRUE(first->IsOpen());
  ASSERT_NE(first->automateUI.Get(), nullptr);
  EXPECT_FALSE(Shown(first->automateUI.Get())) << "no badge before the manager is recruited";
  Seasonal().GetManagerData(1101)->level.SetValue(3);
  EXPECT_TRUE(Shown(first->automateUI.Get()));
  ASSERT_TRUE(driver.StepUntil([&] { return Shown(first->moneyUI.Get()); }, 60 * 4));
  const BigInteger money = Data().Money.Value();
  Seasonal().ApplyAutomate(101);
  EXPECT_EQ(Data().Money.Value(), money + first->curReward) << "the waiting money is collected at once";
  EXPECT_FALSE(Shown(first->moneyUI.Get()));
  ASSERT_TRUE(driver.StepUntil([&] { return first->playingAutoAni; }, 120)) << "the badge's turn in the queue";
  ASSERT_TRUE(driver.StepUntil([&] { return !first->playingAutoAni; }, 120));
  EXPECT_FALSE(Shown(first->automateUI.Get()));
  engine::Animator* figure = first->manager->anim.Get();
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(figure->IsCurrentState(0, "Action"));
  // From now on every run pays by itself.
  const BigInteger automated = Data().Money.Value();
  driver.StepSeconds(3.2);
  EXPECT_EQ(Data().Money.Value(), automated + first->curReward);
  EXPECT_FALSE(Shown(first->moneyUI.Get()));
}

TEST_F(SeasonalFacilityPlay, AClosedFacilitysPanelHidesOnAPressOutsideIt) {
  ASSERT_TRUE(StartAndEnter());
  InGameSeasonalFacility* third = Facility(103);
  ASSERT_NE(third, nullptr);
  InGameSeasonalOpenFacilityUI* panel = third->openUI.Get();
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(Shown(panel));
  third->OnClickCloseFacility();
  ASSERT_TRUE(Shown(panel));
  driver.Step(3);
  EXPECT_TRUE(Shown(panel)) << "no press yet";
  // A press far from the panel.
  const engine::Vector2 corner{engine::Screen::width() * 0.05f, engine::Screen::height() * 0.5f};
  engine::Input::InjectClick(corner);
  driver.Step(2);
  EXPECT_FALSE(Shown(panel));
  // A tap on the facility toggles it back; a second tap hides it again.
  third->OnClickCloseFacility();
  EXPECT_TRUE(Shown(panel));
  third->OnClickCloseFacility();
  EXPECT_FALSE(Shown(panel));
}

TEST_F(SeasonalFacilityPlay, ManagerFiguresFollowReachAndRecruitmentAndTheThiefKeepsItsRound) {
  ASSERT_TRUE(StartAndEnter());
  InGameSeasonalManager* figure101 = Facility(101)->manager.Get();
  InGameSeasonalManager* figure102 = Facility(102)->manager.Get();
  InGameSeasonalManager* figure103 = Facility(103)->manager.Get();
  ASSERT_TRUE(figure101 && figure102 && figure103);
  EXPECT_EQ(figure102->Index, 1102);
  auto look = [](InGameSeasonalManager* m) { return m->transform()->Find("Look")->gameObject()->activeSelf(); };
  struct State {
    bool close, look, click;
  };
  auto state = [&](InGameSeasonalManager* m) { return State{m->closeObj->activeSelf(), look(m), m->clickAble}; };
  // Nothing open: every figure locked and out of reach.
  for (InGameSeasonalManager* m : {figure101, figure102, figure103}) {
    const State s = state(m);
    EXPECT_FALSE(s.close || s.look || s.click) << m->Index;
  }
  figure102->OnClick();
  driver.Step(30);
  EXPECT_EQ(driver.ui().GetUI<PopupSeasonalAutomate>(), nullptr) << "an unreachable figure ignores taps";

  // Opening 101 makes 101's and the next one's figures reachable, not 103's.
  Facility(101)->OnClickFacilityOpen();
  for (InGameSeasonalManager* m : {figure101, figure102}) {
    const State s = state(m);
    EXPECT_TRUE(s.close && !s.look && s.click) << m->Index;
  }
  EXPECT_FALSE(state(figure103).click);
  figure102->OnClick();
  PopupSeasonalAutomate* automate = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] { return (automate = driver.ui().GetUI<PopupSeasonalAutomate>()) != nullptr; }, 120));
  EXPECT_EQ(automate->managerIdx, 1102);
  EXPECT_EQ(automate->facilityIdx, 102);
  driver.ui().ClosePopupAll();
  driver.Step(30);

  // Recruited: its own look; automated, its tap opens the manager's popup.
  Seasonal().GetManagerData(1102)->level.SetValue(1);
  EXPECT_TRUE(look(figure102));
  EXPECT_FALSE(figure102->closeObj->activeSelf());
  Data().facilityData[1]->isAuto.SetValue(true);
  figure102->OnClick();
  PopupSeasonalManagerInfo* info = nullptr;
  ASSERT_TRUE(driver.StepUntil([&] { return (info = driver.ui().GetUI<PopupSeasonalManagerInfo>()) != nullptr; }, 120));
  EXPECT_EQ(info->Index, 1102);
  EXPECT_EQ(info->autoTargetLevel, -1);
  driver.ui().ClosePopupAll();

  // The global income figure stands for manager 1106: locked, then recruited.
  InGameSeasonalGlobalManager* income = Stage()->transform()->Find("GlobalManagers/Income")
                                            ->gameObject()->GetComponent<InGameSeasonalGlobalManager>();
  ASSERT_NE(income, nullptr);
  EXPECT_EQ(income->index, 1106);
  EXPECT_TRUE(income->closeObj->activeSelf());
  EXPECT_FALSE(income->transform()->Find("Look")->gameObject()->activeSelf());
  Seasonal().GetManagerData(1106)->level.SetValue(1);
  EXPECT_FALSE(income->closeObj->activeSelf());
  EXPECT_TRUE(income->transform()->Find("Look")->gameObject()->activeSelf());

  // The thief: walks up, acts for its aniTime, walks back.
  auto* thief = Stage()->transform()->Find("Thief")->gameObject()->GetComponent<InGameSeasonalThief>();
  ASSERT_NE(thief, nullptr);
  ASSERT_TRUE(thief->gameObject()->activeInHierarchy());
  using S = InGameUnit::UnitState;
  // From the start of an act (it may be in one already).
  ASSERT_TRUE(driver.StepUntil([&] { return thief->state != S::Working; }, 240));
  ASSERT_TRUE(driver.StepUntil([&] { return thief->state == S::Working; }, 60 * 40)) << "it reaches its destination";
  EXPECT_LT(engine::Vector3::Distance(thief->transform()->position(), thief->destTrans->position()), 0.3f);
  const double from = engine::Time::time();
  ASSERT_TRUE(driver.StepUntil([&] { return thief->state != S::Working; }, 240));
  EXPECT_NEAR(engine::Time::time() - from, thief->aniTime, 0.1);
  EXPECT_EQ(thief->state, S::Move);
}

}  // namespace
}  // namespace Kestrune
