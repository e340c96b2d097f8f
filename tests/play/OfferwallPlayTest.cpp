// The offer wall as a player meets it in the running game: the wall opens from the shop's place, closing it asks
// the offer SDK for the balance earned there, and that balance becomes gems once, shown on the HUD when the gems
// land and kept in "Master.dat".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Config.h"
#include "game/GameRoot.h"
#include "game/GameBootSupport.h"
#include "play/PlayDriver.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrTapjoyProp.h"
#include "services/PluginSystem.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

int64_t IntegerOf(const KrAnalyticsEvent& event, const std::string& key) {
  for (const KrParameter& p : event.parameters)
    if (p._key == key) return p._value;
  ADD_FAILURE() << event.eventName << " has no " << key;
  return -1;
}

TEST(OfferwallPlay, ABalanceOfSevenEarnedOnTheWallBecomesSevenGemsOnce) {
  PlayDriver play("kr_offerwall_balance");
  ASSERT_TRUE(play.Start({.stage = 1, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  KrTapjoyProp& wall = play.root().PluginSystem().TapjoyProp;
  auto* sdk = dynamic_cast<LocalOfferwallSdk*>(&wall.Sdk());
  ASSERT_NE(sdk, nullptr);
  EXPECT_TRUE(wall.isConnected) << "connected at start-up";
  UserDataSystem& user = play.root().UserData();
  const int gems = user.Cash.Value();
  KrAnalyticsProp::ClearRecord();

  // Seven earned on the wall: it opens, the player closes it, the balance is asked and spent, and paid.
  sdk->balance = 7;
  wall.ShowOfferwall(InAppPurchaseLocation::shop, nullptr);
  ASSERT_TRUE(play.StepUntil([&] { return user.Cash.Value() != gems; }, 30));
  EXPECT_EQ(user.Cash.Value(), gems + 7);
  EXPECT_EQ(sdk->shows, 1);
  EXPECT_EQ(sdk->balance, 0) << "spent back at the SDK";
  EXPECT_NE(user.HUDCurrency.at(Config::CurrencyID::Cash)->Value(), engine::BigInteger(gems + 7))
      << "the counter waits for the gems to land";
  play.StepSeconds(3.0);
  EXPECT_EQ(user.HUDCurrency.at(Config::CurrencyID::Cash)->Value(), engine::BigInteger(gems + 7));
  const auto pages = boottest::EventsNamed("m_offer_page");
  ASSERT_EQ(pages.size(), 1u);
  const auto paid = boottest::EventsNamed("m_offer_gem");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(IntegerOf(paid[0], "gem"), 7);

  // A second visit that earned nothing pays nothing and says nothing.
  wall.ShowOfferwall(InAppPurchaseLocation::shop, nullptr);
  play.StepSeconds(2.0);
  EXPECT_EQ(sdk->shows, 2);
  EXPECT_EQ(user.Cash.Value(), gems + 7);
  EXPECT_EQ(boottest::EventsNamed("m_offer_gem").size(), 1u);

  // A spend the SDK refuses pays nothing; the balance stays there for a later visit.
  sdk->balance = 4;
  sdk->spendSucceeds = false;
  wall.ShowOfferwall(InAppPurchaseLocation::shop, nullptr);
  play.StepSeconds(2.0);
  EXPECT_EQ(user.Cash.Value(), gems + 7);
  EXPECT_EQ(sdk->balance, 4);
  sdk->spendSucceeds = true;
  wall.ShowOfferwall(InAppPurchaseLocation::shop, nullptr);
  play.StepSeconds(2.0);
  EXPECT_EQ(user.Cash.Value(), gems + 11);

  user.Save(true);
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->root->cash(), gems + 11);
}

}  // namespace
}  // namespace Kestrune
