// The lack-currency popup as a player meets it on the shipped data: a manager short of cards and potions, the
// rows of both, a tap on the gem button paying for them.

#include <gtest/gtest.h>

#include "core/ui/UISystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/UserDataSystem.h"
#include "shop/PopupLackCurrency.h"

namespace Kestrune {
namespace {

TEST(LackCurrencyPlay, AManagersMissingCardsAndPotionsArePaidWithOneTap) {
  playtest::PlayDriver player{"kr_lack_currency_play", true};
  ASSERT_TRUE(player.Start({}));
  GameRoot& root = player.root();
  root.UserData().Cash.SetValue(100);
  int retried = 0;
  root.UISystem().OpenUI<PopupLackCurrency>(
      [&](PopupLackCurrency* popup) { popup->InitManager(101, 1, 5, 8, [&] { ++retried; }); });
  PopupLackCurrency* popup = player.UntilShown<PopupLackCurrency>();
  ASSERT_NE(popup, nullptr);
  player.StepSeconds(1.2);
  EXPECT_EQ(popup->infoList[0].ValueText->text(), "5");
  EXPECT_EQ(popup->infoList[1].ValueText->text(), "8");
  EXPECT_EQ(popup->gemText->text(), "19") << "5 cards at 3 gems and 8 potions at half a gem";
  player.Shoot("lack-currency-manager.png");
  ASSERT_TRUE(player.Tap(popup->buyBtn.Get()));
  EXPECT_EQ(root.UserData().Cash.Value(), 81);
  EXPECT_EQ(retried, 1);
  EXPECT_TRUE(player.StepUntil([&] { return !root.UISystem().isOpenUI<PopupLackCurrency>(); }, 120));
}

}  // namespace
}  // namespace Kestrune
