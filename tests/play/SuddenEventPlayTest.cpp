// Sudden events as a returning stage-2 player meets them, on the shipped data: the three kinds are open; after
// the cool-down the first event is a support standing twice its time with rewards rolled from the academy's
// income; a save during the offer and a reboot show it again; a running tutorial holds its countdown;
// unanswered it ends, and the next one after another cool-down is a rally or a shuttle.

#include <gtest/gtest.h>

#include <filesystem>

#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/PopupEventSupport.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/scene/GameObject.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

SuddenEventData& Record(GameRoot& root) { return *root.UserData().mainData->StageData->SuddenEventData; }

// Whether `amount` is the academy's income times some r of [min, max) over 100.
bool RolledFrom(const BigInteger& academy, const BigInteger& amount, int min, int max) {
  for (int r = min; r < max; ++r)
    if (academy * BigInteger(r) / BigInteger(100) == amount) return true;
  return false;
}

TEST(SuddenEventPlay, TheFirstSupportStandsTwiceItsTimeSurvivesARebootAndTheNextIsARallyOrAShuttle) {
  boottest::TempFolder folder{"kr_sudden_event_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    // The seasonal event opens on stage 2; its opening tutorial is not this test's.
    root.TutorialSystem().TutoClear(TutorialSystem::Tuto_SeasonalOpen);
    root.InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    root.UserData().Save(true);
  }

  int savedRemain = 0;
  std::vector<Config::RewardInfo> rewards;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    SuddenEventSystem& events = root.SuddenEventSystem();
    EXPECT_EQ(events.unlockEvent, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(events.startSuddenEvent);
    EXPECT_EQ(events.sudden_event_cooltime, 600);
    EXPECT_EQ(root.UserData().GetRecordCount(Config::RecordCountKeys::FirstSuddenEvent), 0);
    const Sudden_EventData* support = Tables::Instance()->GetTable<Sudden_Event>()->GetData(2);
    ASSERT_NE(support, nullptr);

    // Quarter-second frames: four to a game second.
    game.host.SetFixedDelta(0.25);
    ASSERT_TRUE(game.host.StepUntil([&] { return events.coolTimer == 599; }, 4 * 600));
    EXPECT_FALSE(events.IsActive.Value());
    ASSERT_TRUE(game.host.StepUntil([&] { return events.IsActive.Value(); }, 8));
    EXPECT_EQ(events.coolTimer, 0) << "made on the 600th idle second";
    EXPECT_TRUE(events.IsSupportEvent());
    EXPECT_EQ(events.RemainTime.Value(), 2 * support->accept_time());
    EXPECT_FLOAT_EQ(events.curMaxTime, static_cast<float>(2 * support->accept_time()));
    EXPECT_EQ(root.UserData().GetRecordCount(Config::RecordCountKeys::FirstSuddenEvent), 1);
    const BigInteger academy = ProjectUtility::GetAcademyReward();
    EXPECT_GT(academy, BigInteger(0)) << "the academy earns";
    rewards = Record(root).rewardList;
    ASSERT_EQ(rewards.size(), support->currency_index().size());
    for (size_t k = 0; k < rewards.size(); ++k) {
      EXPECT_EQ(rewards[k].type, Config::TypeCurrency);
      EXPECT_EQ(rewards[k].idx, support->currency_index()[k]);
      const int min = support->reward_value_min()[k], max = support->reward_value_max()[k];
      if (rewards[k].idx == Config::IdMoney)
        EXPECT_TRUE(RolledFrom(academy, rewards[k].value, min, max)) << rewards[k].value.ToString();
      else
        EXPECT_TRUE(rewards[k].value >= BigInteger(min) && rewards[k].value < BigInteger(max));
    }
    // The HUD's button opens the support's popup.
    events.OpenPopup();
    ASSERT_TRUE(game.host.StepUntil([&] { return root.UISystem().isOpenUI<PopupEventSupport>(); }, 60));
    root.UISystem().ClosePopupAll();

    game.host.StepSeconds(10.0);
    savedRemain = events.RemainTime.Value();
    EXPECT_LT(savedRemain, 2 * support->accept_time() - 8);
    EXPECT_EQ(Record(root).remainTime, savedRemain);
    root.UserData().Save(true);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.StartUntil("SeasonalSystem.Init"));
  GameRoot& root = *game.root();
  SuddenEventSystem& events = root.SuddenEventSystem();
  // Restored with one second more, then the start's own tick: the bar measures against the time left.
  EXPECT_TRUE(events.IsActive.Value());
  EXPECT_TRUE(events.IsSupportEvent());
  EXPECT_FLOAT_EQ(events.curMaxTime, static_cast<float>(savedRemain + 1));
  EXPECT_EQ(events.RemainTime.Value(), savedRemain);
  ASSERT_EQ(Record(root).rewardList.size(), rewards.size());
  for (size_t k = 0; k < rewards.size(); ++k) EXPECT_EQ(Record(root).rewardList[k].value, rewards[k].value);
  ASSERT_TRUE(game.StepUntilStarted(600)) << root.StartUpError();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
  game.host.SetFixedDelta(0.25);

  // A tutorial running during the offer holds its countdown.
  const int beforeTutorial = events.RemainTime.Value();
  engine::GameObject* map = engine::GameObject::Create("Tutorial_Sleep(Clone)");
  root.TutorialSystem().Active_ScenarioMap.push_back({map, "Tutorial_Sleep"});
  game.host.StepSeconds(8.0);
  EXPECT_EQ(events.RemainTime.Value(), beforeTutorial);
  root.TutorialSystem().Active_ScenarioMap.clear();
  engine::Destroy(map);
  game.host.StepSeconds(3.0);
  EXPECT_LT(events.RemainTime.Value(), beforeTutorial);

  // Unanswered, it ends; the next after another cool-down is not a support.
  ASSERT_TRUE(game.host.StepUntil([&] { return !events.IsActive.Value(); }, 4 * 130));
  EXPECT_EQ(Record(root).index, 2);
  EXPECT_EQ(Record(root).lastIndex, 2);
  EXPECT_EQ(events.coolTimer, 0);
  ASSERT_TRUE(game.host.StepUntil([&] { return events.IsActive.Value(); }, 4 * 602));
  EXPECT_TRUE(events.IsRallyEvent() || events.IsShuttleEvent()) << Record(root).index;
  const Sudden_EventData* next = Tables::Instance()->GetTable<Sudden_Event>()->GetData(Record(root).index);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(events.RemainTime.Value(), next->accept_time()) << "only the first stands twice its time";
  EXPECT_TRUE(Record(root).rewardList.empty());
}

}  // namespace
}  // namespace Kestrune
