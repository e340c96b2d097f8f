// The minigames as a stage-2 player meets them on the shipped data: the first minigame runs with its start
// tickets, its end shows the end popup and then the next minigame's open popup, and a relaunch keeps the running
// minigame's board, tickets and end time.

#include <gtest/gtest.h>

#include <vector>

#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PopupMinigameEnd.h"
#include "minigames/screens/ItemDailyMission.h"
#include "minigames/screens/PopupDailyMission.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "minigames/screens/PopupMinigameShop.h"
#include "shop/AdsButton.h"
#include "player/DailyAdsData.h"
#include "core/config/Config.h"
#include "play/PlayDriver.h"
#include "core/tables/MinigameTables.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

playtest::PlayerSetup MiniGamePlayer() {
  return {.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .money = engine::BigInteger(100000)};
}

// Closes the popup the way a player does, with its close button.
template <class T>
void Close(PlayDriver& play, T* popup) {
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  play.StepSeconds(0.6);
}

TEST(MiniGamePlay, TheFirstMinigameRunsItsTermThenTheNextStartsAndARelaunchKeepsTheRunningOne) {
  PlayDriver play("kr_minigame_play");
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  GameRoot& root = play.root();
  ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::MiniGameOpen)) << "content 31 opens on stage 2";
  MiniGameSystem& minigames = root.MiniGameSystem();
  MiniGameData& data = *root.UserData().Minigamedata;
  ASSERT_NE(minigames.curTd, nullptr);
  EXPECT_EQ(minigames.curTd->minigame_order(), 1);
  EXPECT_EQ(data.Ticket.Value(), 30) << "the start tickets";
  EXPECT_GT(minigames.remainTimeProp.Value(), 6 * 24 * 3600);
  // The open popup of the first boot was shown then; the saved minigame opens none.
  EXPECT_FALSE(root.UISystem().isOpenUI<PopupMinigameOpen>());

  // A board played a little and a ticket spent survive a relaunch, with the end time.
  minigames.SetChestData();
  const std::vector<int> board = data.Chestdata->Chestlist;
  ASSERT_FALSE(board.empty());
  minigames.UseMiniGameTicket();
  const engine::DateTime endTime = data.Endtime;
  ASSERT_TRUE(play.Relaunch(2));
  {
    MiniGameData& again = *play.root().UserData().Minigamedata;
    EXPECT_EQ(again.Curtype, 1);
    EXPECT_EQ(again.Ticket.Value(), 29);
    EXPECT_EQ(again.Chestdata->Chestlist, board);
    EXPECT_EQ(again.Endtime, endTime);
    EXPECT_FALSE(play.ui().isOpenUI<PopupMinigameOpen>());
  }

  // The clock past the end time by a second: the end popup, then the next minigame's open popup.
  GameRoot& after = play.root();
  MiniGameData& record = *after.UserData().Minigamedata;
  after.editorTime += static_cast<int>((record.Endtime - TimeSystem::GetCurTime()).TotalSeconds()) + 2;
  PopupMinigameEnd* end = play.UntilShown<PopupMinigameEnd>(600);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->endType, 1);
  EXPECT_EQ(record.Curtype, 2) << "order 2 is current";
  EXPECT_EQ(record.Ticket.Value(), 30);
  EXPECT_TRUE(record.Chestdata->Chestlist.empty());
  EXPECT_FALSE(after.UISystem().isOpenUI<PopupMinigameOpen>()) << "the open popup waits for the end popup";
  Close(play, end);
  PopupMinigameOpen* open = play.UntilShown<PopupMinigameOpen>(600);
  ASSERT_NE(open, nullptr);
  Close(play, open);
  EXPECT_EQ(after.MiniGameSystem().curTd->minigame_order(), 2);
}

TEST(MiniGamePlay, TheDaysMissionsPayTheirLoginOnceAndNineOClockDealsANewList) {
  PlayDriver play("kr_minigame_missions");
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  GameRoot& root = play.root();
  MiniGameData& data = *root.UserData().Minigamedata;
  // Set 0 is empty in the shipped table: the list is the drawn set's three missions, a login first.
  ASSERT_EQ(data.Missiondatalist.size(), 3u);
  const int set = data.Missiondatalist.front()->Set;
  for (const auto& mission : data.Missiondatalist) EXPECT_EQ(mission->Set, set);
  EXPECT_GE(set, 1);
  EXPECT_LE(set, 3);
  EXPECT_GT(data.Missionendtime, TimeSystem::GetCurTime());

  root.UISystem().OpenUI<PopupDailyMission>();
  PopupDailyMission* popup = play.UntilShown<PopupDailyMission>();
  ASSERT_NE(popup, nullptr);
  // The sort puts the complete login first.
  ItemDailyMission* login = popup->itemList.front().Get();
  ASSERT_NE(login, nullptr);
  ASSERT_NE(login->userData, nullptr);
  EXPECT_EQ(login->data->daily_mission_type(), static_cast<int>(MiniGameSystem::MiniGameMissionType::Login));
  EXPECT_TRUE(login->rewardBtn->gameObject()->activeInHierarchy());
  EXPECT_TRUE(login->rewardBtn->interactable());
  const int tickets = data.Ticket.Value();
  MiniGameMissionData* mission = login->userData;
  ASSERT_TRUE(play.Tap(login->rewardBtn.Get()));
  play.StepSeconds(1.5);
  EXPECT_EQ(data.Ticket.Value(), tickets + 1);
  EXPECT_TRUE(mission->Isrewarded.Value());
  EXPECT_NE(popup->itemList.front()->userData, mission) << "a paid mission sorts to the end";
  root.MiniGameSystem().GetMissionReward(mission->Order, mission->Set, {});
  EXPECT_EQ(data.Ticket.Value(), tickets + 1) << "a second claim grants nothing";
  EXPECT_EQ(popup->rewardCountText->text(), "1/3");

  // Past 09:00 the reset deals a new list and the open popup goes.
  root.editorTime += static_cast<int>((data.Missionendtime - TimeSystem::GetCurTime()).TotalSeconds()) + 3;
  ASSERT_TRUE(play.StepUntil([&] { return data.Missionendtime > TimeSystem::GetCurTime(); }, 600));
  play.StepSeconds(1);
  EXPECT_FALSE(data.Isdailyrewarded);
  for (const auto& mission : data.Missiondatalist) EXPECT_FALSE(mission->Isrewarded.Value());
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST(MiniGamePlay, TheTicketShopOpensWithItsKeyAndSellsTicketsForAnAdvertOrGems) {
  PlayDriver play("kr_minigame_ticket_shop");
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  GameRoot& root = play.root();
  MiniGameData& data = *root.UserData().Minigamedata;
  ASSERT_FALSE(root.MiniGameSystem().IsShopOpen());
  data.Playcount.SetValue(1);  // the chest shop's key opens at one play
  PopupMinigameShop* shop = play.UntilShown<PopupMinigameShop>();
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->adsData, nullptr);
  EXPECT_EQ(shop->leftBtn->adsText->text(), "3/3");
  EXPECT_EQ(shop->priceText->text(), "4900won");
  EXPECT_FALSE(shop->endlessRoot->activeSelf()) << "the endless pack's key is closed";

  const int tickets = data.Ticket.Value();
  ASSERT_TRUE(play.Tap(shop->leftBtn->adsBtn.Get()));
  EXPECT_EQ(data.Ticket.Value(), tickets) << "the advert answers on a later frame";
  ASSERT_TRUE(play.StepUntil([&] { return data.Ticket.Value() == tickets + 1; }, 60 * 25));
  EXPECT_EQ(shop->adsData->curCount.Value(), 2);
  if (!shop->adsData->IsCoolTime()) {
    EXPECT_EQ(shop->leftBtn->adsText->text(), "2/3");
  }

  // The day's adverts spent and cooling down: the gem button pays the Define's gems for the same ticket.
  shop->adsData->curCount.SetValue(0);
  shop->adsData->nextTime = TimeSystem::GetCurTime() + engine::TimeSpan::FromSeconds(3600);
  shop->RefreshLeft();
  play.Step(2);
  ASSERT_TRUE(shop->leftGemBtn->gameObject()->activeInHierarchy());
  root.UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(100), true);
  const int gems = root.UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(shop->leftGemBtn.Get()));
  EXPECT_EQ(root.UserData().Cash.Value(), gems - 30) << "minigame_currency_gem_value";
  EXPECT_EQ(data.Ticket.Value(), tickets + 2);
}

}  // namespace
}  // namespace Kestrune
