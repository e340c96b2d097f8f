// The chest minigame as a stage-2 player meets it: the HUD's minigame button opens the board (and its help the
// first time), each tap pays one ticket, a level's bags clear it and its step rewards are in the wallet on the
// clearing frame, a tap without tickets only shows the toast, and a relaunch keeps the opened chests and the hint.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemChestBox.h"
#include "minigames/screens/ItemChestMap.h"
#include "minigames/screens/PageMiniGameChest.h"
#include "minigames/screens/PopupHelpinfoMinigameChest.h"
#include "minigames/screens/PopupMinigameShop.h"
#include "play/PlayDriver.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;
using State = MiniGameSystem::ChestState;

// Stage 2 with the chest game current and five tickets; `level` of step 1 with no board yet.
playtest::PlayerSetup ChestPlayer(int level) {
  return {.stage = 2,
          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
          .money = engine::BigInteger(100000),
          .more = [level](GameRoot& root) {
            MiniGameData& data = *root.UserData().Minigamedata;
            data.Ticket.SetValue(5);
            data.Chestdata = std::make_shared<MiniGameChestData>();
            data.Chestdata->Level = level;
          }};
}

// The page opened from the HUD's minigame button, past its help.
PageMiniGameChest* OpenFromTheHud(PlayDriver& play, bool expectHelp) {
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  EXPECT_NE(hud, nullptr);
  if (!hud) return nullptr;
  hud->CheckMiniGameBtn();
  play.Step(2);
  EXPECT_TRUE(play.Tap(hud->miniGameBtn.Get()));
  PageMiniGameChest* page = play.UntilShown<PageMiniGameChest>();
  EXPECT_NE(page, nullptr);
  if (expectHelp) {
    PopupHelpinfoMinigameChest* help = play.UntilShown<PopupHelpinfoMinigameChest>();
    EXPECT_NE(help, nullptr);
    if (help) {
      EXPECT_NE(help->currencyText->text().find("Chest Key"), std::string::npos) << help->currencyText->text();
      EXPECT_TRUE(play.Tap(help->closeBtn.Get()));
      play.StepSeconds(0.6);
    }
  } else {
    play.StepSeconds(0.6);
    EXPECT_FALSE(play.ui().isOpenUI<PopupHelpinfoMinigameChest>()) << "the help shows on the first play only";
  }
  return page;
}

// The first play opens the chest shop's key, and with it the ticket shop once: closed as a player would.
void CloseTheTicketShop(PlayDriver& play) {
  PopupMinigameShop* shop = play.UntilShown<PopupMinigameShop>(180);
  ASSERT_NE(shop, nullptr) << "the ticket shop opens by itself when its key opens";
  play.StepSeconds(1.0);  // its close button comes back after a second
  ASSERT_TRUE(play.Tap(shop->closeBtn.Get()));
  play.StepSeconds(0.6);
}

TEST(MiniGameChestPlay, TapsPayATicketEachAndClearingTheStepsLastLevelPaysItsRewardsAtOnce) {
  PlayDriver play("kr_minigame_chest", true);
  ASSERT_TRUE(play.Start(ChestPlayer(5)));
  engine::Random::SetDefaultSeed(3);
  MiniGameData& data = *play.root().UserData().Minigamedata;
  ASSERT_EQ(play.root().MiniGameSystem().GetMiniGameType(), 1);
  PageMiniGameChest* page = OpenFromTheHud(play, true);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->curMap, nullptr);
  EXPECT_EQ(page->curMap->mapSize, 2) << "4 chests on a 2 x 2 grid";
  ASSERT_EQ(data.Chestdata->Chestlist.size(), 4u);
  play.Shoot("chest_board.png");

  // No tickets and the shop still locked: the toast, nothing spent, nothing opened.
  data.Ticket.SetValue(0);
  ItemChestBox* first = page->curMap->GetItem(0);
  ASSERT_TRUE(play.Tap(first->chestBtn.Get()));
  EXPECT_NE(play.UntilShown<PopupToastmessageSimple>(), nullptr);
  EXPECT_EQ(data.Chestdata->Chestlist[0] == static_cast<int>(State::OpenEmpty) ||
                data.Chestdata->Chestlist[0] == static_cast<int>(State::OpenReward),
            false);
  EXPECT_EQ(data.Ticket.Value(), 0);
  data.Ticket.SetValue(5);

  // Bags first, so that the clearing tap is the third.
  const int gems = play.root().UserData().Cash.Value();
  std::vector<int> bags;
  for (int i = 0; i < 4; ++i)
    if (data.Chestdata->Chestlist[i] == static_cast<int>(State::CloseReward)) bags.push_back(i);
  ASSERT_EQ(bags.size(), 3u) << "level 5 hides three bags";
  for (size_t k = 0; k < bags.size(); ++k) {
    const int tickets = data.Ticket.Value();
    ASSERT_TRUE(play.Tap(page->curMap->GetItem(bags[k])->chestBtn.Get()));
    EXPECT_EQ(data.Ticket.Value(), tickets - 1);
    if (k + 1 < bags.size()) {
      play.StepSeconds(1.8);
      if (k == 0) CloseTheTicketShop(play);
      continue;
    }
    // The clearing frame: the step's rewards (20 gems) are in the wallet, the record on step 2.
    EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20);
    EXPECT_EQ(data.Chestdata->Step, 2);
    EXPECT_EQ(data.Chestdata->Level, 1);
  }
  play.StepSeconds(2.5);
  EXPECT_EQ(page->curMap->mapSize, 3) << "step 2 has 9 chests";
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20) << "the reward popup only shows";
}

TEST(MiniGameChestPlay, ARelaunchKeepsTheOpenedChestsAndTheHintedChest) {
  PlayDriver play("kr_minigame_chest_relaunch");
  ASSERT_TRUE(play.Start(ChestPlayer(2)));
  engine::Random::SetDefaultSeed(5);
  PageMiniGameChest* page = OpenFromTheHud(play, true);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->curMap, nullptr);
  MiniGameData& data = *play.root().UserData().Minigamedata;
  int empty = -1;
  for (int i = 0; i < 4; ++i)
    if (data.Chestdata->Chestlist[i] == static_cast<int>(State::CloseEmpty)) empty = i;
  ASSERT_GE(empty, 0);
  ASSERT_TRUE(play.Tap(page->curMap->GetItem(empty)->chestBtn.Get()));
  play.StepSeconds(1.0);
  CloseTheTicketShop(play);
  // The hint timer: enough tickets spent since the last hint and enough chests open, then the idle wait; a
  // claimable daily mission (the day's login) holds hints back, so it is claimed first.
  for (const auto& mission : data.Missiondatalist)
    if (mission->isComplete.Value()) mission->Isrewarded.SetValue(true);
  data.Hintcount = page->minigame_hint_try;
  page->minigame_chest_hint_open = 1;
  page->CheckHint();
  play.StepSeconds(page->minigame_hint_open_wait - 0.5f);
  EXPECT_EQ(data.Chestdata->Hint, -1) << "not before the wait";
  play.StepSeconds(1.0);
  const int hint = data.Chestdata->Hint;
  ASSERT_GE(hint, 0);
  EXPECT_EQ(data.Chestdata->Chestlist[hint], static_cast<int>(State::CloseReward));
  EXPECT_EQ(data.Hintcount, 0);
  play.root().UserData().Save(true);
  const std::vector<int> board = data.Chestdata->Chestlist;

  ASSERT_TRUE(play.Relaunch(2));
  MiniGameData& again = *play.root().UserData().Minigamedata;
  EXPECT_EQ(again.Chestdata->Chestlist, board);
  EXPECT_EQ(again.Chestdata->Chestlist[empty], static_cast<int>(State::OpenEmpty));
  EXPECT_EQ(again.Chestdata->Hint, hint);
  PageMiniGameChest* reopened = OpenFromTheHud(play, false);
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->curMap, nullptr);
  EXPECT_EQ(reopened->curMap->GetItem(empty)->state, State::OpenEmpty);
}

}  // namespace
}  // namespace Kestrune
