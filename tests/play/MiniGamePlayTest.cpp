// The minigames as a stage-2 player meets them on the shipped data: the first minigame runs with its start
// tickets, its end shows the end popup and then the next minigame's open popup, and a relaunch keeps the running
// minigame's board, tickets and end time.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "academy/screens/PopupBottomClass.h"
#include "core/ui/UISystem.h"
#include "engine/base/Random.h"
#include "ui/ButtonPressed.h"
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
#include "ui/HUDTotal.h"
#include "ui/RewardIcon.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "player/ShopData.h"
#include "core/tables/LocalizeExtension.h"
#include "player/DailyAdsData.h"
#include "core/config/Config.h"
#include "play/PlayDriver.h"
#include "core/tables/MinigameTables.h"
#include "player/MiniGameData.h"
#include "progression/OneTimeEventSystem.h"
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
  const int jump = static_cast<int>((record.Endtime - TimeSystem::GetCurTime()).TotalSeconds()) + 2;
  // The academy's one-time event keeps its time left: its end popups are not this test's.
  if (OneTimeEventSystem& events = after.OneTimeEventSystem(); events.CurUserData) {
    events.CurUserData->EndDate = events.CurUserData->EndDate.AddSeconds(jump);
    events.endDate = events.CurUserData->EndDate;
  }
  after.editorTime += jump;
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
  // Its close sends the new minigame's icon flying to the HUD's minigame button.
  HUDTotal* hud = after.UISystem().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->GetMiniGameBtnTrans(), nullptr);
  ASSERT_TRUE(play.Tap(open->closeBtn.Get()));
  RewardIcon* icon = nullptr;
  ASSERT_TRUE(play.StepUntil([&] {
    const auto icons = after.UISystem().UIRootT()->gameObject()->GetComponentsInChildren<RewardIcon>();
    icon = icons.empty() ? nullptr : icons.front();
    return icon != nullptr;
  }, 60)) << "an icon flies";
  engine::Ref<RewardIcon> flying(icon);
  const engine::Vector3 target = hud->GetMiniGameBtnTrans()->position();
  ASSERT_TRUE(play.StepUntil([&] {
    RewardIcon* i = flying.Get();
    if (!i) return false;
    const engine::Vector3 at = i->transform()->position();
    return std::abs(at.x - target.x) < 2 && std::abs(at.y - target.y) < 2;
  }, 400)) << "it lands on the HUD's minigame button";
  play.StepSeconds(1.5);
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


LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }

// The ticket shop opened from its page button, past the close button's second.
PopupMinigameShop* OpenTicketShop(PlayDriver& play) {
  play.root().MiniGameSystem().OpenShopPopup(InAppPurchaseLocation::shop, {});
  PopupMinigameShop* shop = play.UntilShown<PopupMinigameShop>();
  play.StepSeconds(1.0);
  return shop;
}

TEST(MiniGamePlay, TheTicketPackageFromTheStoreGivesItsTicketsOnceEvenWhenDeliveredAtTheNextLaunch) {
  {
    PlayDriver play("kr_minigame_ticket_package");
    ASSERT_TRUE(play.Start(MiniGamePlayer()));
    GameRoot& root = play.root();
    MiniGameData& data = *root.UserData().Minigamedata;
    PopupMinigameShop* shop = OpenTicketShop(play);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->packageIdx, 36);
    EXPECT_EQ(shop->rightCountText->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_daily_limit", 1));
    ASSERT_TRUE(shop->rightBtn->interactable());
    const int tickets = data.Ticket.Value();
    ASSERT_TRUE(play.Tap(shop->rightBtn.Get()));
    PopupPurchaseDone* done = play.UntilShown<PopupPurchaseDone>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(data.Ticket.Value(), tickets + 10) << "the package's tickets, once";
    ASSERT_EQ(done->rewardList.size(), 1u);
    EXPECT_EQ(done->rewardList[0].value, engine::BigInteger(10));
    EXPECT_TRUE(Store(root).PendingTransactions().empty());
    // The day's one purchase is made: the button says so.
    EXPECT_FALSE(shop->rightBtn->interactable());
    EXPECT_EQ(shop->rightCountText->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_daily_limit", 0));
    ASSERT_TRUE(play.Relaunch(2));
    EXPECT_EQ(play.root().UserData().Minigamedata->Ticket.Value(), tickets + 10);
  }

  // Paid, then the game is gone before the store answers: the next launch delivers it, once.
  PlayDriver play("kr_minigame_ticket_package_held");
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  const int tickets = play.root().UserData().Minigamedata->Ticket.Value();
  Store(play.root()).HoldDelivery(true);
  PopupMinigameShop* shop = OpenTicketShop(play);
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(play.Tap(shop->rightBtn.Get()));
  play.Step(10);
  EXPECT_EQ(play.root().UserData().Minigamedata->Ticket.Value(), tickets);
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(play.root().UserData().Minigamedata->Ticket.Value(), tickets + 10);
  EXPECT_TRUE(Store(play.root()).PendingTransactions().empty());
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(play.root().UserData().Minigamedata->Ticket.Value(), tickets + 10);
}


TEST(MiniGamePlay, AnUpgradeBoughtInARoomPanelCountsForTheDrawnSetsUpgradeMission) {
  PlayDriver play("kr_minigame_upgrade_mission");
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  GameRoot& root = play.root();
  MiniGameData& data = *root.UserData().Minigamedata;
  // Set 3 is the one with an upgrade mission (goal 2): the day's list drawn again until it is that set.
  for (int seed = 1; data.Missiondatalist.front()->Set != 3 && seed < 64; ++seed) {
    engine::Random::SetDefaultSeed(static_cast<uint32_t>(seed));
    root.MiniGameSystem().ResetMission();
  }
  ASSERT_EQ(data.Missiondatalist.front()->Set, 3);
  MiniGameMissionData* upgrade = nullptr;
  for (const auto& mission : data.Missiondatalist)
    if (mission->Order == 3) upgrade = mission.get();
  ASSERT_NE(upgrade, nullptr);
  ASSERT_EQ(upgrade->Value.Value(), engine::BigInteger(0));

  root.UserData().SetReward(Config::TypeCurrency, Config::IdMoney, engine::BigInteger(1000000000) * engine::BigInteger(1000), true);
  root.UISystem().OpenUI<PopupBottomClass>([](PopupBottomClass* panel) { panel->Init(201); });
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(play.Tap(panel->timeUpBtn.Get()));
  EXPECT_EQ(upgrade->Value.Value(), engine::BigInteger(1));
  EXPECT_FALSE(upgrade->isComplete.Value());
  for (const auto& mission : data.Missiondatalist) {
    if (mission.get() == upgrade || mission->Order == 1) continue;
    EXPECT_EQ(mission->Value.Value(), engine::BigInteger(0)) << mission->Order;
  }
  ASSERT_TRUE(play.Tap(panel->timeUpBtn.Get()));
  EXPECT_EQ(upgrade->Value.Value(), engine::BigInteger(2));
  EXPECT_TRUE(upgrade->isComplete.Value()) << "its goal of two";
  ASSERT_TRUE(play.Tap(panel->timeUpBtn.Get()));
  EXPECT_EQ(upgrade->Value.Value(), engine::BigInteger(2)) << "held at the goal";
}

}  // namespace
}  // namespace Kestrune
