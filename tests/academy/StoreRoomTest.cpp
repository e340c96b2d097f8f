// The store of the shipped stage 1, driven through its record: students browse under a bar before the counter,
// the visits it allows, the takings kept up to the cap and collected from the bubble, restored browses and the
// bars lent in order. Students are placed by hand; recruiting is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomWorkTimeUI.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "RoomFixture.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;
using Save = InGameStudent::SaveState;

class StoreRoom : public roomtest::RoomFixture {
 protected:
  StoreRoom() : RoomFixture("kr_store_room") {}
  void SetUp() override {
    RoomFixture::SetUp();
    if (HasFatalFailure()) return;
    store = FirstRoom<InGameRoomStore>();
    ASSERT_NE(store, nullptr);
    data = root->UserData().mainData->StageData->GetStoreData(1);
    ASSERT_TRUE(data);
    // The store's map area opens with class 105, which its bubble also waits for.
    for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
      if (c && c->idx >= 101 && c->idx <= 105) c->isOpen.SetValue(true);
    stage->CheckMapArea();
    ASSERT_TRUE(store->gameObject()->activeInHierarchy());
    data->Open();
    store->Init();
    // The first pick is object 0, which the opening bought; the pauses last a second.
    InGameRoomStore::draw = [](float min, float) { return min; };
    ASSERT_TRUE(game->host.StepUntil(
        [&] { return store->bubbleBtn && (!store->uiPool.poolQueue.empty() || !withBars); }, 120));
  }
  void TearDown() override {
    RoomFixture::TearDown();
    TutorialSystem::tutorialStop = false;
    InGameRoomStore::draw = nullptr;
  }

  InGameSlot* Counter() const { return store->slotList[0].Get(); }
  // A student standing at the store's door, as its route brings it there.
  InGameStudent* AtDoor() {
    InGameStudent* s = Students(1).at(0);
    s->transform()->SetPosition(store->TransferTrans->position());
    s->targetRoom = store;
    return s;
  }

  InGameRoomStore* store = nullptr;
  std::shared_ptr<StoreData> data;
  bool withBars = true;
};

TEST_F(StoreRoom, TheOpenStoreTakesItsRowsValuesAndShowsItsBubbleExactlyWhileItHoldsMoney) {
  EXPECT_EQ(store->maxVisit, 4);
  EXPECT_EQ(store->maxReward, BigInteger(500000));
  EXPECT_EQ(store->activeSlotCount, 1);
  EXPECT_FLOAT_EQ(Counter()->GetWorkingTime(), root->StageSupportManager().GetStorePayTimeLevel(1, 1));
  data->payLevel.SetValue(5);
  EXPECT_FLOAT_EQ(Counter()->GetWorkingTime(), root->StageSupportManager().GetStorePayTimeLevel(1, 5));
  EXPECT_EQ(store->uiPool.poolQueue.size(), 1u) << "one bar made ahead";
  EXPECT_FALSE(store->uiPool.poolQueue.front()->gameObject()->activeSelf());
  engine::GameObject* bubble = store->bubbleBtn->gameObject();
  EXPECT_EQ(store->bubbleBtn->FollowTrans.Get(), store->csTrans.Get());
  struct Case {
    int money;
    bool shown;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{600000, true}, Case{-5, false}, Case{0, false}}) {
    data->money.SetValue(BigInteger(c.money));
    EXPECT_EQ(bubble->activeSelf(), c.shown) << c.money;
  }
}

TEST_F(StoreRoom, AStudentBrowsesUnderABarForTheViewTimeThenPaysAtTheCounterIntoTheStoreWithinItsCap) {
  store->maxVisit = 1;
  InGameStudent* first = AtDoor();
  InGameStudent* second = AtDoor();
  ASSERT_TRUE(store->CheckEnterWaitLine(first));
  EXPECT_EQ(first->saveState, Save::OnSearching);
  EXPECT_EQ(store->curVisit, 1);
  EXPECT_FALSE(store->CheckEnterWaitLine(second)) << "one visitor at a time";
  ASSERT_TRUE(game->host.StepUntil([&] { return first->progressTime > 0; }, 300)) << "browsing";
  ASSERT_TRUE(store->uiPool.poolQueue.empty()) << "the bar is lent";
  const double started = engine::Time::time();
  const float view = root->StageSupportManager().GetStoreViewTimeLevel(1, 1);

  // A view level changed mid-browse reaches only later browses.
  data->viewLevel.SetValue(15);
  data->money.SetValue(store->maxReward - BigInteger(1));
  const BigInteger player = Money();
  ASSERT_TRUE(game->host.StepUntil([&] { return In(Counter(), first); }, 1200));
  EXPECT_NEAR(engine::Time::time() - started, view, 0.1) << "the view time read when it started";
  EXPECT_EQ(first->progressTime, 0);
  EXPECT_EQ(store->curVisit, 0) << "at the counter the visit is over";
  EXPECT_EQ(store->uiPool.poolQueue.size(), 1u) << "the bar is back";
  ASSERT_TRUE(store->CheckEnterWaitLine(second)) << "the next visitor is let in";

  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Counter(), first); }, 1200));
  EXPECT_EQ(data->money.Value(), store->maxReward) << "capped";
  EXPECT_EQ(Money(), player) << "nothing reaches the player";
  EXPECT_EQ(first->state, InGameUnit::UnitState::Move);

  // A browser that leaves before its browse ends gives its visit and its bar back.
  ASSERT_TRUE(game->host.StepUntil([&] { return second->progressTime > 0.5f; }, 600));
  second->Destroy();
  game->host.Step(2);
  EXPECT_EQ(store->curVisit, 0);
  EXPECT_EQ(store->uiPool.poolQueue.size(), 1u);
}

TEST_F(StoreRoom, CollectingGrantsTheTakingsOnceWhenTheTextIsReadyAndHidesTheBubble) {
  data->money.SetValue(store->maxReward);
  const BigInteger before = Money();
  root->EffectSystem().Clear();
  store->OnClickReward();
  store->OnClickReward();
  EXPECT_EQ(Money(), before) << "paid when the text is ready";
  ASSERT_TRUE(game->host.StepUntil([&] { return Money() != before; }, 60));
  game->host.Step(5);
  EXPECT_EQ(Money(), before + store->maxReward) << "two taps, one payment";
  EXPECT_EQ(data->money.Value(), 0);
  EXPECT_FALSE(store->bubbleBtn->gameObject()->activeSelf());
}

TEST_F(StoreRoom, ARestoredBrowseResumesAtItsProgressAFreshOneStartsAtZeroAndTheTutorialStopFreezesIt) {
  InGameStudent* restored = AtDoor();
  restored->progressTime = 3;
  store->isLoadDone = false;
  ASSERT_TRUE(store->SetLoadStore(restored));
  EXPECT_EQ(store->curVisit, 1);
  game->host.Step(2);
  EXPECT_GE(restored->progressTime, 3.0f);
  store->StudentLoadDone();
  EXPECT_TRUE(store->isLoadDone);
  InGameStudent* fresh = AtDoor();
  fresh->progressTime = 3;
  ASSERT_TRUE(store->CheckEnterWaitLine(fresh));
  EXPECT_FLOAT_EQ(fresh->progressTime, 0) << "a save on the way in carries no time of the last room";
  ASSERT_TRUE(game->host.StepUntil([&] { return fresh->progressTime > 0 && fresh->progressTime < 1; }, 300))
      << "a browse after the restore starts at 0";

  TutorialSystem::tutorialStop = true;
  game->host.Step(2);
  const float held = restored->progressTime;
  game->host.StepSeconds(2);
  EXPECT_FLOAT_EQ(restored->progressTime, held) << "frozen";
  TutorialSystem::tutorialStop = false;
  game->host.Step(3);
  EXPECT_NEAR(restored->progressTime, held + 2 / 60.0f, 0.02f) << "no jump";
}

TEST_F(StoreRoom, BarsAskedForWhileAllAreOutAreHandedOverInTheirOrder) {
  std::vector<int> order;
  std::vector<InGameRoomWorkTimeUI*> bars;
  for (int i = 0; i < 3; ++i)
    store->uiPool.Get([&, i](InGameRoomWorkTimeUI* bar) {
      order.push_back(i);
      bars.push_back(bar);
    });
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order[0], 0) << "the free bar at once";
  ASSERT_TRUE(game->host.StepUntil([&] { return order.size() == 3; }, 60));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(bars[0] != bars[1] && bars[1] != bars[2] && bars[0] != bars[2]) << "a bar each";
  for (InGameRoomWorkTimeUI* bar : bars) {
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
  }
  for (InGameRoomWorkTimeUI* bar : bars) store->uiPool.Return(bar);
  EXPECT_EQ(store->uiPool.poolQueue.size(), 3u);
  EXPECT_FALSE(bars[0]->gameObject()->activeSelf());
  EXPECT_FALSE(bars[0]->TrackingPos);
}

// The same store on data without the work-time bar.
class StoreRoomWithoutBars : public StoreRoom {
 protected:
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "UI" / "InGame" / "InGameRoomWorkTimeUI.json");
    settings.data = copy;
    withBars = false;
  }
};

TEST_F(StoreRoomWithoutBars, ABrowseWhoseBarCannotBeMadeStillRunsItsViewTimeToTheCounter) {
  InGameStudent* student = AtDoor();
  ASSERT_TRUE(store->CheckEnterWaitLine(student));
  ASSERT_TRUE(game->host.StepUntil([&] { return student->progressTime > 1; }, 600)) << "browsing, with no bar";
  ASSERT_TRUE(game->host.StepUntil([&] { return In(Counter(), student); }, 900));
  EXPECT_EQ(store->curVisit, 0);
}

}  // namespace
}  // namespace Kestrune
