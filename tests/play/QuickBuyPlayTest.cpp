// The quick buy as a player meets it on the shipped data: money short of a price opens it over the academy with
// the gold offers and the exchange, and a tap on the exchange pays its gems for exactly the money missing.

#include <gtest/gtest.h>

#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "play/PlayDriver.h"
#include "player/UserDataSystem.h"
#include "shop/PopupQuickBuy.h"

namespace Kestrune {
namespace {

TEST(QuickBuyPlay, ATapOnTheExchangeBuysExactlyTheMissingMoney) {
  playtest::PlayDriver player{"kr_quick_buy_play", true};
  ASSERT_TRUE(player.Start({}));
  GameRoot& root = player.root();
  UserDataSystem& user = root.UserData();
  user.SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(200), true);
  const engine::BigInteger money = user.GetCurrency(Config::IdMoney);
  const engine::BigInteger missing = ProjectUtility::GetAcademyReward() * 7 + engine::BigInteger(3);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdMoney, money + missing, true));
  PopupQuickBuy* popup = player.UntilShown<PopupQuickBuy>();
  ASSERT_NE(popup, nullptr);
  ItemQuickBuy& exchange = *popup->moneyQuickBuy.Get();
  EXPECT_EQ(exchange.valueText->text(), KrUtility::CalculateMoneyToString(missing));
  EXPECT_EQ(exchange.gemText->text(), "35");
  player.Shoot("quick-buy-money.png");

  const int gems = user.Cash.Value();
  ASSERT_TRUE(player.Tap(exchange.buyBtn.Get()));
  EXPECT_EQ(user.Cash.Value(), gems - 35);
  EXPECT_EQ(user.GetCurrency(Config::IdMoney), money + missing);
  EXPECT_TRUE(player.StepUntil([&] { return !root.UISystem().isOpenUI<PopupQuickBuy>(); }, 120));
}

}  // namespace
}  // namespace Kestrune
