// The shop across a day as a player meets it on the shipped data: starter pack 1 bought, the ad gems of the
// shop spent down to 3 of 5, and the clock past 09:00. The daily reset fills the ad gems again and leaves the
// starter pack bought (its number is also the ad-gem counter's row, whose daily limit is not the pack's), in
// this run and after a relaunch.

#include <gtest/gtest.h>

#include <memory>

#include "core/config/Config.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/DailyAdsData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

TEST(ShopDayPlay, TheDailyResetRefillsTheAdGemsAndKeepsStarterPackOne) {
  auto clock = std::make_shared<engine::ManualDeviceClock>();
  clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
  // Twenty seconds before the daily reset; the game clock runs on from the device's time at each boot.
  clock->SetLocalNow(engine::DateTime(2026, 12, 18, 8, 59, 40));
  engine::DeviceClock::Set(clock);
  {
    playtest::PlayDriver player("kr_play_shop_day");
    ASSERT_TRUE(player.Start({}));
    GameRoot& root = player.root();
    ShopSystem& shop = root.ShopSystem();

    int successes = 0;
    shop.InappPurchase("kr.academy.product012", 12, ShopSystem::LocationShop, [&] { ++successes; }, {}, "shop:12");
    player.Step();
    ASSERT_EQ(successes, 1);
    ASSERT_TRUE(shop.IsBuyPackage(1));

    auto gems = shop.GetDailyAdsData(Config::DailyAdsKeys::MainShopAdsGem);
    ASSERT_NE(gems, nullptr);
    ASSERT_EQ(gems->maxCount, 5);
    gems->UseCount(root.Tables(), root.MagicStoneSystem());
    gems->UseCount(root.Tables(), root.MagicStoneSystem());
    ASSERT_EQ(gems->curCount.Value(), 3);

    ASSERT_TRUE(player.StepUntil([&] { return gems->curCount.Value() == 5; }, 60 * 40)) << "the daily reset";
    EXPECT_TRUE(shop.IsBuyPackage(1));
    root.UserData().Save(true);

    // Started again at once (the device clock is where it was, so no absence to pay): tomorrow's reset is the
    // next one, and nothing of today's is undone.
    ASSERT_TRUE(player.Relaunch(1));
    GameRoot& again = player.root();
    EXPECT_TRUE(again.ShopSystem().IsBuyPackage(1));
    auto after = again.ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopAdsGem);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->curCount.Value(), 5);
    EXPECT_EQ(again.UserData().ShopData->PurchasePackages.Items(), std::vector<int>{1});
  }
  engine::DeviceClock::Set(nullptr);
}

}  // namespace
}  // namespace Kestrune
