// The quick buy: the exchange's price by units of the academy income (with no income and past 32 bits), and the
// popup on a booted game as a failed cost check opens it, for money and for gems.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "core/util/KrUtility.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopSlot.h"
#include "shop/PopupQuickBuy.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Traces of the formula: 12345 over an income of 1000 gives 12 whole units, times 5 is 60, with
// the remainder of 345 not charged. 999 over 1000 gives 0 units, which is raised to 1, so the
// price is 5. One billion units times 5 passes 2147483647 and is held there instead of wrapping.
TEST(ItemQuickBuyPrice, UnitsOfIncomeTimesTheRateAtLeastOneUnitAndNoMoreThanTheLargestGemCount) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    // Value and income are BigInteger because the quotient itself can exceed an int, as the last
    // case shows; only the result is an int.
    BigInteger value, income;
    int rate, gems;
  };
  const Case cases[] = {
      {"12 whole units", BigInteger(12345), BigInteger(1000), 5, 60},
      {"below one income: one unit", BigInteger(999), BigInteger(1000), 5, 5},
      {"no income: nothing to price", BigInteger(12345), BigInteger(0), 5, 0},
      {"a negative income prices nothing either", BigInteger(12345), BigInteger(-10), 5, 0},
      {"no rate", BigInteger(12345), BigInteger(1000), 0, 0},
      {"units times rate past 32 bits", BigInteger(1000000000), BigInteger(1), 5, kMax},
      {"units past 32 bits", *BigInteger::TryParse("100000000000000000000"), BigInteger(3), 5, kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemQuickBuy::Price(c.value, c.income, c.rate), c.gems) << c.what;
}

class QuickBuyTest : public ::testing::Test {
 protected:
  // The save folder has to be set before GameBoot takes the settings. A failed ASSERT here is
  // fatal, so gtest skips the test body and root() is not used on a game that did not boot.
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    KrAnalyticsProp::ClearRecord();
  }
  GameRoot& root() { return *game->root(); }
  UserDataSystem& user() { return root().UserData(); }
  // Looks the popup up again at each step, since it need not exist yet when the cost check
  // returns. Gives null if the last look found none.
  PopupQuickBuy* Shown() {
    PopupQuickBuy* popup = nullptr;
    game->host.StepUntil(
        [&] {
          popup = root().UISystem().GetUI<PopupQuickBuy>();
          return popup && popup->IsShowDone();
        },
        240);
    return popup;
  }
  // Waits for the object to be deactivated and gives false if that takes more than 120 steps.
  bool Hidden(PopupQuickBuy* popup) {
    return game->host.StepUntil([&] { return !popup->gameObject()->activeSelf(); }, 120);
  }

  // Declared before the game so that it is destroyed after it: members go in reverse order, and
  // the game's player path lies in this folder.
  boottest::TempFolder folder{"kr_quick_buy"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

TEST_F(QuickBuyTest, MoneyShortOffersTheGoldBlockAndGemsForExactlyWhatIsMissing) {
  const BigInteger income = ProjectUtility::GetAcademyReward();
  ASSERT_GT(income, BigInteger(0)) << "a booted academy earns";
  const BigInteger money = user().GetCurrency(Config::IdMoney);
  // Three incomes plus one: for an income above 1 the division yields 3 whole units with 1 left
  // over, which tells the priced units from the exact amount missing.
  const BigInteger missing = income * 3 + BigInteger(1);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdMoney, money + missing, true));
  PopupQuickBuy* popup = Shown();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->currencyList.size(), 2u);
  for (const auto& entry : popup->currencyList) {
    EXPECT_EQ(entry.ContentCurrency->gameObject()->activeSelf(), entry.ID == Config::IdMoney) << entry.ID;
    EXPECT_EQ(entry.BG->activeSelf(), entry.ID == Config::IdMoney) << entry.ID;
  }
  EXPECT_EQ(popup->target.Get(), popup->currencyList[0].ContentCurrency.Get());
  for (auto& cell : popup->target->items) EXPECT_EQ(cell->location, InAppPurchaseLocation::nomoney);

  ItemQuickBuy& exchange = *popup->moneyQuickBuy.Get();
  ASSERT_TRUE(exchange.gameObject()->activeSelf());
  EXPECT_EQ(exchange.valueText->text(), KrUtility::CalculateMoneyToString(missing));
  EXPECT_EQ(exchange.gemPrice, 3 * 5) << "three whole units at the shipped rate";
  EXPECT_EQ(exchange.gemText->text(), "15");

  // Short of gems too: nothing taken, the gem quick buy takes over.
  user().Cash.SetValue(10);
  exchange.buyBtn->onClick().Invoke();
  EXPECT_EQ(user().GetCurrency(Config::IdMoney), money);
  EXPECT_EQ(user().Cash.Value(), 10);
  game->host.Step(10);
  EXPECT_EQ(popup->currencyId, Config::IdCash) << "the same popup, now for the gems";
  EXPECT_FALSE(exchange.gameObject()->activeSelf());
  popup->Hide();
  // Lets the hide finish, so that the next Shown() waits for the new opening and does not pick up
  // this one.
  game->host.StepSeconds(0.6);

  // With the gems: paid, exactly the money shown, logged as a money quick buy, and the popup goes.
  user().Cash.SetValue(100);
  // Drops what the earlier attempt may have logged; exactly one event is expected below.
  KrAnalyticsProp::ClearRecord();
  // The refused exchange left the balance at `money`, so the shortage and the price of 15 are the
  // same as before.
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdMoney, money + missing, true));
  popup = Shown();
  ASSERT_NE(popup, nullptr);
  popup->moneyQuickBuy->buyBtn->onClick().Invoke();
  // 100 - 15 = 85.
  EXPECT_EQ(user().Cash.Value(), 85);
  // The odd 1 beyond the three priced units is delivered too.
  EXPECT_EQ(user().GetCurrency(Config::IdMoney), money + missing);
  const auto events = boottest::EventsNamed("m_use_gem");
  // Fatal on a wrong count, because events[0] is read next.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].parameters[2]._value, 13);
  EXPECT_EQ(events[0].parameters[3]._value, 15);
  EXPECT_TRUE(Hidden(popup));
  // The popup has been opened twice by now, so an action added at each opening would show as 2.
  EXPECT_EQ(popup->moneyQuickBuy->onBuyDone.size(), 1u) << "one hiding action however often it opened";
}

TEST_F(QuickBuyTest, GemsShortOffersTheGemBlockAndAnyGrantOfItClosesThePopup) {
  user().Cash.SetValue(5);
  EXPECT_FALSE(ProjectUtility::CheckCost(1, Config::IdCash, BigInteger(12), true));
  PopupQuickBuy* popup = Shown();
  ASSERT_NE(popup, nullptr);
  // The list order matters here: entry 0 is the money block and entry 1 the gem block.
  EXPECT_EQ(popup->target.Get(), popup->currencyList[1].ContentCurrency.Get());
  EXPECT_FALSE(popup->currencyList[0].ContentCurrency->gameObject()->activeSelf());
  EXPECT_FALSE(popup->moneyQuickBuy->gameObject()->activeSelf()) << "no exchange for gems";

  // The day's free gems from the block: granted, and the popup is done.
  ItemShopSlot* free = nullptr;
  // Found by table index, so the cell's place in the block may change.
  for (auto& cell : popup->target->items)
    if (cell->tableIdx == 30) free = cell.Get();
  ASSERT_NE(free, nullptr);
  // Checks the parents as well: the button must be active along with everything above it.
  ASSERT_TRUE(free->freeBtn->gameObject()->activeInHierarchy());
  free->freeBtn->onClick().Invoke();
  // 5 + 3 = 8, still short of the 12 asked for, yet the popup closes: the grant ends it, not
  // reaching the cost.
  EXPECT_EQ(user().Cash.Value(), 8);
  EXPECT_TRUE(Hidden(popup));
}

}  // namespace
}  // namespace Kestrune
