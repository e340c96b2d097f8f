// A returning player on stage 1 with classes up to 105 and the store open: students browse, pay at the counter
// into the store up to its cap while the player's money gets nothing from it, the collect bubble shows and its
// tap hands over exactly the takings; a save and a second boot keep the takings and a browsing student's progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/GameObject.h"
#include "game/GameBootSupport.h"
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

InGameRoomStore* StoreOf(const GameRoot& root) {
  const InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  for (const auto& ref : stage->roomList)
    if (auto* room = dynamic_cast<InGameRoomStore*>(ref.Get())) return room;
  return nullptr;
}

// `n` new students from the gate, dressed, sent the way their route takes them to the store (order 13).
std::vector<InGameStudent*> SendToStore(GameBoot& game, InGameAcademyStage* stage, int n) {
  const auto before = stage->studentPool.GetActiveList();
  stage->CreateStudent(n);
  std::vector<InGameStudent*> fresh;
  game.host.StepUntil(
      [&] {
        fresh.clear();
        for (InGameStudent* s : stage->studentPool.GetActiveList())
          if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone) fresh.push_back(s);
        return static_cast<int>(fresh.size()) == n;
      },
      300);
  for (InGameStudent* s : fresh) s->SetTargetRoom(13, 0);
  return fresh;
}

TEST(StoreTakingsPlay, StudentsPayIntoTheStoreUpToItsCapTheBubbleHandsItOverAndABrowseSurvivesAReboot) {
  boottest::TempFolder folder{"kr_store_takings_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  BigInteger cap, income;
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.UserData().Tutorial.Add(1);
    root.UserData().Tutorial.Add(2);
    root.UserData().Tutorial.Add(4);
    // Past the exam tutorial: the exams run on without stopping the academy while a popup waits.
    root.UserData().Tutorial.Add(10);
    const auto& stage = root.UserData().mainData->StageData;
    for (const auto& c : stage->ClassDataList)
      if (c && c->idx >= 101 && c->idx <= 105) c->isOpen.SetValue(true);
    std::shared_ptr<StoreData> store = stage->GetStoreData(1);
    ASSERT_TRUE(store);
    store->Open();
    root.UserData().Save(true);
  }

  float savedProgress = 0;
  BigInteger savedTakings;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 900));
    TutorialSystem::tutorialSpawnStop = true;
    InGameRoomStore* store = StoreOf(root);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->IsOpenRoom());
    ASSERT_TRUE(store->gameObject()->activeInHierarchy());
    ASSERT_TRUE(game.host.StepUntil([&] { return store->bubbleBtn.Get() != nullptr; }, 120));
    EXPECT_FALSE(store->bubbleBtn->gameObject()->activeSelf()) << "nothing to collect yet";
    std::shared_ptr<StoreData> data = store->userData;
    cap = store->maxReward;
    income = root.StageSupportManager().GetStoreTotalReward(1);
    ASSERT_GT(income, 0);
    // Close to the cap: the second payment reaches it.
    data->money.SetValue(cap - income - income / 2);
    InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();

    // The player's money, and the store's, watched payment by payment.
    std::vector<BigInteger> takings;
    engine::SubscriptionGroup subs;
    BigInteger lastTakings = data->money.Value();
    data->money
        .Subscribe([&](const BigInteger& now) {
          if (now != lastTakings) takings.push_back(now - lastTakings);
          lastTakings = now;
        })
        .AddTo(subs);
    const BigInteger player = root.UserData().GetCurrency(Config::IdMoney);

    const auto students = SendToStore(game, stage, 3);
    ASSERT_EQ(students.size(), 3u);
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          return std::any_of(students.begin(), students.end(),
                             [](const InGameStudent* s) { return s->saveState == Save::OnSearching; });
        },
        60 * 60))
        << "they walk in and browse";
    // Served one after another at the single counter.
    const InGameSlot* counter = store->slotList[0].Get();
    int served = 0;
    const InGameStudent* atCounter = nullptr;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameStudent* now = counter->WorkingStudent.empty() ? nullptr : counter->WorkingStudent[0].Get();
          if (atCounter && now != atCounter) ++served;
          atCounter = now;
          return served == 3;
        },
        3 * 60 * 60))
        << "all three pay";
    ASSERT_EQ(takings.size(), 2u) << "the third finds the store full";
    EXPECT_EQ(takings[0], income);
    EXPECT_EQ(takings[1], income / 2) << "the rest up to the cap";
    EXPECT_EQ(data->money.Value(), cap);
    EXPECT_EQ(root.UserData().GetCurrency(Config::IdMoney), player) << "the player gets nothing from the counter";
    EXPECT_TRUE(store->bubbleBtn->gameObject()->activeSelf());

    // The bubble's tap: exactly the takings, once the text is ready; the bubble goes.
    store->bubbleBtn->clickAction();
    ASSERT_TRUE(game.host.StepUntil([&] { return data->money.Value() == 0; }, 120));
    EXPECT_EQ(root.UserData().GetCurrency(Config::IdMoney), player + cap);
    EXPECT_FALSE(store->bubbleBtn->gameObject()->activeSelf());

    // A fourth pays, and a fifth is saved mid-browse.
    data->money.SetValue(income);
    InGameStudent* browser = SendToStore(game, stage, 1).at(0);
    ASSERT_TRUE(game.host.StepUntil(
        [&] { return browser->saveState == Save::OnSearching && browser->progressTime > 2; }, 60 * 60));
    savedProgress = browser->progressTime;
    savedTakings = data->money.Value();
    root.UserData().Save(true);
    TutorialSystem::tutorialSpawnStop = false;
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
          return academy && academy->stage && academy->stage->isStudentLoadDone;
        },
        900));
    InGameRoomStore* store = StoreOf(root);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->userData->money.Value(), savedTakings) << "the takings are kept";
    const InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    InGameStudent* back = nullptr;
    for (InGameStudent* s : stage->studentPool.GetActiveList())
      if (s->saveState == Save::OnSearching) back = s;
    ASSERT_NE(back, nullptr) << "the browser is back";
    EXPECT_EQ(store->curVisit, 1);
    game.host.Step(2);
    EXPECT_GE(back->progressTime, savedProgress) << "browsing on from its progress";
    EXPECT_LT(back->progressTime, savedProgress + 0.5f);
    ASSERT_TRUE(game.host.StepUntil([&] { return store->userData->money.Value() > savedTakings; }, 60 * 60))
        << "and pays at the counter";
  }
}

}  // namespace
}  // namespace Kestrune
