// The shop as a player meets it on the shipped data: opened from the HUD, swiped to its gem tab, an advert for
// gems, the day's free gems, a gem product through the local store; and with the first box content open the box
// tab between the package and gem tabs, its free box rolled in the frame it is taken.

#include <gtest/gtest.h>

#include <string>

#include "core/ui/UISystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "academy/economy/ManagerSystem.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "play/PlayDriver.h"
#include "player/DailyAdsData.h"
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopBox.h"
#include "shop/ItemShopCurrency.h"
#include "shop/PageGacha.h"
#include "shop/PageShop.h"
#include "shop/PageShopTab.h"
#include "shop/ShopSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HUDMaterial.h"
#include "ui/HudBottomButton.h"
#include "ui/HudGoodsInfo.h"

namespace Kestrune {
namespace {

// The cell of Shop_Data row `row` among the tab's blocks.
template <class T>
T* CellOf(PageShopTab& tab, int row) {
  for (auto& block : tab.contentsList)
    if (block)
      for (auto& item : block->items)
        if (item && item->tableIdx == row) return dynamic_cast<T*>(item.Get());
  return nullptr;
}

int Cards(GameRoot& root) {
  int n = 0;
  for (const auto& row : root.Tables().GetTable<Manager_Info>()->DataList())
    if (auto manager = root.ManagerSystem().GetManagerData(row->index())) n += manager->count.Value();
  return n;
}

class ShopPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player.Start({}));
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
    player.Step(3);
  }
  GameRoot& root() { return player.root(); }
  PageShop* OpenFromHud() {
    HUDBottom* menu = root().UISystem().GetUI<HUDTotal>()->GetHudBottom();
    EXPECT_TRUE(player.Tap(menu->ShopBtn.Get()));
    return player.UntilShown<PageShop>();
  }
  playtest::PlayDriver player{"kr_play_shop", true};
};

TEST_F(ShopPlay, TheGemTabSellsAdvertsFreeGemsAndStoreProducts) {
  PageShop* shop = OpenFromHud();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->scrollSnap->PageCount(), 2) << "no box content: the box page is out";

  // A swipe to the second page is the gem tab.
  shop->scrollSnap->ChangePage(1);
  player.StepSeconds(0.5);
  EXPECT_EQ(shop->CurrentTab(), PageShop::ShopContentsType::Currency);
  EXPECT_TRUE(shop->tabToggleList[PageShop::typeCurrency]->isOn());
  PageShopTab& gems = *shop->pageCurrency.Get();

  // The advert for five gems: granted on the ad's answer frame.
  auto* ad = CellOf<ItemShopCurrency>(gems, 1);
  ASSERT_NE(ad, nullptr);
  AdsButton* adsButton = ad->adsBtn.Get();
  EXPECT_EQ(adsButton->adsText->text(), "5/5");
  int cash = root().UserData().Cash.Value();
  ASSERT_TRUE(player.Tap(adsButton->adsBtn.Get()));
  ASSERT_TRUE(player.StepUntil([&] { return root().UserData().Cash.Value() == cash + 5; }, 600));
  player.Step(2);
  EXPECT_EQ(adsButton->adsText->text(), "4/5");

  // The day's free gems, once.
  auto* free = CellOf<ItemShopCurrency>(gems, 30);
  ASSERT_NE(free, nullptr);
  cash = root().UserData().Cash.Value();
  ASSERT_TRUE(player.Tap(free->freeBtn.Get()));
  EXPECT_EQ(root().UserData().Cash.Value(), cash + 3);
  player.Tap(free->freeBtn.Get());
  EXPECT_EQ(root().UserData().Cash.Value(), cash + 3) << "spent for today";
  EXPECT_FALSE(free->freeBtn->interactable());

  // The gems' flights reach the page's own gem count, and the taps' rings fade, before the picture.
  const std::string gemsNow = std::to_string(root().UserData().Cash.Value());
  EXPECT_TRUE(player.StepUntil([&] { return shop->hud->GoodsList.front()->Text->text() == gemsNow; }, 240))
      << shop->hud->GoodsList.front()->Text->text();
  player.Shoot("shop-gem-tab.png");
  // Gem product 2 through the local store.
  auto* product = CellOf<ItemShopCurrency>(gems, 2);
  ASSERT_NE(product, nullptr);
  cash = root().UserData().Cash.Value();
  ASSERT_TRUE(player.Tap(product->iapBtn.Get()));
  player.Step(10);
  EXPECT_EQ(root().UserData().Cash.Value(), cash + 80);
}

TEST_F(ShopPlay, WithTheFirstBoxOpenTheBoxTabSitsBetweenAndItsFreeBoxRolls) {
  PageShop* shop = OpenFromHud();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->scrollSnap->PageCount(), 2);
  shop->Hide();
  player.StepSeconds(0.6);

  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Box_01)->SetValue(true);
  root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox)->Reset();
  shop = OpenFromHud();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->scrollSnap->PageCount(), 3);
  EXPECT_TRUE(shop->tabToggleList[PageShop::typeBox]->gameObject()->activeSelf());
  EXPECT_EQ(shop->CurrentTab(), PageShop::ShopContentsType::Box) << "the HUD asks for the box tab while one is on offer";
  ASSERT_TRUE(player.Tap(shop->tabToggleList[PageShop::typeCurrency].Get()));
  player.StepSeconds(0.5);
  EXPECT_EQ(shop->scrollSnap->CurrentPage(), 2);
  ASSERT_TRUE(player.Tap(shop->tabToggleList[PageShop::typeBox].Get()));
  player.StepSeconds(0.5);
  EXPECT_EQ(shop->CurrentTab(), PageShop::ShopContentsType::Box);

  auto* box = CellOf<ItemShopBox>(*shop->pageList[PageShop::typeBox].Get(), 7);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->freeBtn->gameObject()->activeInHierarchy());
  player.Shoot("shop-box-tab.png");
  const int cards = Cards(root());
  ASSERT_TRUE(player.Tap(box->freeBtn.Get()));
  EXPECT_GT(Cards(root()), cards) << "rolled and granted with the take";
  ASSERT_NE(player.UntilShown<PageGacha>(), nullptr);
}

}  // namespace
}  // namespace Kestrune
