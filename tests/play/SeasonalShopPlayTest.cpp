// The seasonal shop as a player meets it in the seasonal mode on the shipped data: opened by the seasonal HUD on
// its currency tab at the elixir block, elixir bought for gems by a tap, and a tap on the package toggle showing
// the festival's packages, a package cell opening that package's screen.

#include <gtest/gtest.h>

#include "core/ui/UISystem.h"
#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/scene/GameObject.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "play/SeasonalStarterPage.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/PageSeasonalShop.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "shop/ItemShopSlot.h"
#include "shop/PageShopTab.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using Type = PageSeasonalShop::ShopContentsType;

// One driven game per test: SetUp leaves the player inside the seasonal mode with its entry popups
// finished, so a test body can go straight to the HUD. An ASSERT that fails in SetUp makes gtest
// skip the body.
class SeasonalShopPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed and installed before the driver starts the game, so start-up already sees
    // 18 December 2026, 10:00 local, which is 01:00 UTC.
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
    ASSERT_TRUE(driver.Start({.stage = 2, .tutorials = {TutorialSystem::Tuto_SeasonalEnter}}));
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
    root().ChangeScene(GameType::Seasonal, {});
    ASSERT_TRUE(driver.StepUntil(
        [&] {
          // Run on every poll because the starter page holds the entry queue: while it stays open,
          // the popups are never done and the wait runs out.
          playtest::CloseSeasonalStarterPage(driver.ui());
          auto* mode = root().InGameSystem().GetInGame<InGameSeasonal>();
          return mode && mode->IsInitPopupsDone() && root().SeasonalSystem().InitEnter;
        },
        900))
        << root().ModeSummary();
  }
  // The device clock is static state that outlives the fixture. gtest calls this even after a
  // fatal failure in SetUp.
  void TearDown() override { engine::DeviceClock::Set(nullptr); }
  GameRoot& root() { return driver.root(); }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  playtest::PlayDriver driver{"kr_seasonal_shop_play", true};
};

TEST_F(SeasonalShopPlay, TheHudOpensTheElixirBlockAndATapBuysElixirForGems) {
  // Gems are granted first so that the purchase below can be paid for.
  root().UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(300), true);
  HUDSeasonalBottom* bottom = root().UISystem().GetUI<HUDSeasonalTotal>()->GetHudBottom();
  ASSERT_NE(bottom, nullptr);
  // The 2 is the block to scroll to, the same index as contentsList[2] below; change both
  // together.
  bottom->OpenShop(Type::Currency, 2);
  PageSeasonalShop* shop = driver.UntilShown<PageSeasonalShop>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->CurrentTab(), Type::Currency);
  EXPECT_TRUE(shop->tabToggleList[PageSeasonalShop::typeCurrency]->isOn());

  // Half a second later the tab scrolls to the elixir block, whose count reads the stage's material.
  PageShopTab& tab = *shop->pageList[PageSeasonalShop::typeCurrency].Get();
  auto* elixir = dynamic_cast<ShopContentsSubCurrency*>(tab.contentsList[2].Get());
  ASSERT_NE(elixir, nullptr);
  // The delay before the scroll, the scroll itself, then 0.2 s of margin.
  driver.StepSeconds(0.5 + PageShopTab::kFocusSeconds + 0.2);
  // Contents move up by as much as the block lies below their top: a block at y -800 needs
  // contents at y 800.
  EXPECT_NEAR(tab.contents->anchoredPosition().y,
              -static_cast<engine::RectTransform*>(elixir->transform())->anchoredPosition().y, 0.5f);
  // A reference, so reads after the tap see the purchase, while material keeps the amount from
  // before it.
  SeasonalStageData& stage = *root().UserData().seasonalData->StageData;
  const engine::BigInteger material = stage.material.Value();
  EXPECT_EQ(elixir->countText->text(), KrUtility::CalculateMoneyToString(material));

  ItemShopSlot* cell = elixir->items.front().Get();
  ASSERT_TRUE(cell->gemBtn->gameObject()->activeInHierarchy());
  const int cash = root().UserData().Cash.Value();
  ASSERT_TRUE(driver.Tap(cell->gemBtn.Get()));
  driver.StepSeconds(1.5);
  // Price and reward come from the cell's own table row, so changed shop data keeps the test
  // valid: 300 gems less a price of 50 would leave 250.
  EXPECT_EQ(root().UserData().Cash.Value(), cash - ItemShopSlot::GemPrice(*cell->shopTd));
  EXPECT_EQ(stage.material.Value(), material + engine::BigInteger(cell->shopTd->reward_value()));
  EXPECT_EQ(elixir->countText->text(), KrUtility::CalculateMoneyToString(stage.material.Value()));
  driver.Shoot("seasonal-shop-currency.png");

  // The package toggle: the festival's starter package is on offer; its cell opens the package's screen.
  ASSERT_TRUE(driver.Tap(shop->tabToggleList[PageSeasonalShop::typePackage].Get()));
  driver.StepSeconds(0.6);
  EXPECT_EQ(shop->CurrentTab(), Type::Package);
  ItemShopSeasonalPackage* starter = nullptr;
  // Slots may be null or switched off, so both are ruled out; with several matches the last one
  // wins.
  for (auto& item : shop->pagePackage->items)
    if (item && item->packageIdx() == 17 && item->gameObject()->activeSelf()) starter = item.Get();
  ASSERT_NE(starter, nullptr);
  EXPECT_EQ(starter->iapBtnText->text(), "12000won");
  driver.Shoot("seasonal-shop-packages.png");
  // Stays -1 if no screen is asked for.
  int opened = -1;
  // Registered before the tap, under the index searched for above. It captures a local by
  // reference, so it must not be called after this body returns.
  root().ShopSystem().RegisterPackageScreen(17, [&](int location, std::function<void()>, int) { opened = location; });
  ASSERT_TRUE(driver.Tap(starter->iapBtn.Get()));
  // No frames are stepped after the tap, so the callback must have run by the time Tap returns.
  EXPECT_EQ(opened, ShopSystem::LocationShop);
}

}  // namespace
}  // namespace Kestrune
