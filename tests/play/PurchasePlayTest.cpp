// Real-money purchases as a player meets them on the shipped data, through the local store: the gems of a gem
// product on the frame its answer comes and its order in "Master.dat", a cancelled purchase's toast, and a
// purchase paid but never answered (the game killed), granted once at the next launch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

constexpr const char* kGems80 = "kr.academy.product002";  // Shop_Data row 2: 80 gems for 1200 won

LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }

// The gem product bought as the shop's gem cell buys it.
void BuyGems(GameRoot& root, int& successes, int& failures, bool withFailed) {
  root.ShopSystem().InappPurchase(
      kGems80, 2, ShopSystem::LocationShop, [&successes] { ++successes; },
      withFailed ? std::function<void()>([&failures] { ++failures; }) : std::function<void()>(), "shop:2");
}

TEST(PurchasePlay, GemsArriveOnTheDeliveryFrameAndTheOrderIsSaved) {
  playtest::PlayDriver player("kr_play_purchase_gems");
  ASSERT_TRUE(player.Start({}));
  GameRoot& root = player.root();
  const int cash = root.UserData().Cash.Value();
  int successes = 0, failures = 0;
  BuyGems(root, successes, failures, true);
  EXPECT_EQ(root.ShopSystem().state, ShopState::Purchasing);
  EXPECT_EQ(root.UserData().Cash.Value(), cash) << "nothing before the store answers";
  player.Step();
  EXPECT_EQ(root.UserData().Cash.Value(), cash + 80);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(root.ShopSystem().state, ShopState::None);
  EXPECT_TRUE(Store(root).PendingTransactions().empty());

  std::vector<uint8_t> bytes;
  const auto save = player.ReadSave(bytes);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->root->cash(), cash + 80);
  const auto* granted = save->root->shopdata()->grantedorders();
  ASSERT_NE(granted, nullptr);
  ASSERT_EQ(granted->size(), 1u);
  EXPECT_EQ(granted->Get(0)->str(), "local-1");
}

TEST(PurchasePlay, ACancelledPurchaseTellsThePlayerAndGivesNothing) {
  playtest::PlayDriver player("kr_play_purchase_cancel", true);
  ASSERT_TRUE(player.Start({}));
  GameRoot& root = player.root();
  const int cash = root.UserData().Cash.Value();
  Store(root).SetNextResults({StoreResult::Cancelled});
  int successes = 0, failures = 0;
  BuyGems(root, successes, failures, false);
  PopupToastmessageSimple* toast = player.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_purchase_fail"));
  player.Shoot("purchase_cancelled");
  EXPECT_EQ(root.UserData().Cash.Value(), cash);
  EXPECT_EQ(successes, 0);
  EXPECT_TRUE(root.UserData().BuyInappIds.Empty());
  EXPECT_EQ(root.ShopSystem().state, ShopState::None);
}

TEST(PurchasePlay, APurchasePaidButNeverAnsweredIsGrantedOnceAtTheNextLaunch) {
  playtest::PlayDriver player("kr_play_purchase_held");
  ASSERT_TRUE(player.Start({}));
  const int cash = player.root().UserData().Cash.Value();
  Store(player.root()).HoldDelivery(true);
  int successes = 0, failures = 0;
  BuyGems(player.root(), successes, failures, true);
  player.Step(10);
  EXPECT_EQ(player.root().UserData().Cash.Value(), cash);

  ASSERT_TRUE(player.Relaunch(1));
  GameRoot& root = player.root();
  EXPECT_EQ(root.UserData().Cash.Value(), cash + 80);
  EXPECT_TRUE(Store(root).PendingTransactions().empty());
  // The goods are shown once the screen is quiet.
  PopupPurchaseDone* done = player.UntilShown<PopupPurchaseDone>(600);
  ASSERT_NE(done, nullptr);
  ASSERT_EQ(done->rewardList.size(), 1u);
  EXPECT_EQ(done->rewardList[0].value, engine::BigInteger(80));

  ASSERT_TRUE(player.Relaunch(1));
  EXPECT_EQ(player.root().UserData().Cash.Value(), cash + 80);
}

}  // namespace
}  // namespace Kestrune
