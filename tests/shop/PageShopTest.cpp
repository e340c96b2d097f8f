// The main shop page on a booted game with its shipped template: the box page out of the paging view while no
// box content is open (both index mappings), its return, the visits to the box tab, focus before and after the
// page is ready, the default tab, the package tab's manager-offer cells and a tab's scroll to a block.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopManagerPackage.h"
#include "shop/ItemShopPackage.h"
#include "shop/PageShop.h"
#include "shop/PageShopTab.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using Type = PageShop::ShopContentsType;

class PageShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    Contents(ContentsOpenIndex::Shop, true);
  }
  GameRoot& root() { return *game->root(); }
  void Contents(ContentsOpenIndex key, bool open) { root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(open); }
  int Visits() { return root().UserData().GetRecordCount(Config::RecordCountKeys::OpenManager); }
  PageShop* Open(Type focus = Type::None) {
    PageShop* shop = nullptr;
    root().UISystem().OpenUI<PageShop>([&shop, focus](PageShop* page) {
      shop = page;
      if (focus != Type::None) page->SetFocus(focus);
    });
    if (!game->host.StepUntil([&] { return shop && shop->IsShowDone(); }, 240)) return nullptr;
    return shop;
  }
  void Close(PageShop* shop) {
    shop->Hide();
    game->host.StepSeconds(0.6);
  }
  void Glide() { game->host.StepSeconds(0.5); }

  boottest::TempFolder folder{"kr_page_shop"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

TEST_F(PageShopTest, WithoutABoxContentTheGemTabIsTheSecondPageUntilABoxOpens) {
  PageShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  engine::ScrollSnap& snap = *shop->scrollSnap.Get();
  EXPECT_EQ(snap.PageCount(), 2);
  EXPECT_FALSE(shop->tabToggleList[PageShop::typeBox]->gameObject()->activeSelf());
  const int visits = Visits();

  // The gem toggle (tab 2) turns to scroll page 1; a swipe back and forth lights it again.
  shop->tabToggleList[PageShop::typeCurrency]->SetIsOn(true);
  Glide();
  EXPECT_EQ(snap.CurrentPage(), 1);
  EXPECT_EQ(shop->CurrentTab(), Type::Currency);
  snap.ChangePage(0);
  Glide();
  EXPECT_TRUE(shop->tabToggleList[PageShop::typePackage]->isOn());
  snap.ChangePage(1);
  Glide();
  EXPECT_TRUE(shop->tabToggleList[PageShop::typeCurrency]->isOn());
  EXPECT_EQ(Visits(), visits) << "no box tab was visited";
  Close(shop);

  // Focus on the gems while the box page is out, asked for before the page is ready.
  shop = Open(Type::Currency);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->CurrentTab(), Type::Currency);
  EXPECT_EQ(shop->FocusContents, Type::None) << "taken by the show";
  Close(shop);

  Contents(ContentsOpenIndex::Box_01, true);
  shop = Open(Type::Box);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(snap.PageCount(), 3);
  EXPECT_TRUE(shop->tabToggleList[PageShop::typeBox]->gameObject()->activeSelf());
  EXPECT_TRUE(shop->tabToggleList[PageShop::typeBox]->interactable());
  EXPECT_EQ(snap.CurrentPage(), 1);
  EXPECT_EQ(Visits(), visits + 1) << "an arrival on the box tab";
  // Focus once ready changes at once; each arrival on the box tab counts.
  shop->SetFocus(Type::Currency);
  Glide();
  EXPECT_EQ(snap.CurrentPage(), 2);
  shop->SetFocus(Type::Box);
  Glide();
  EXPECT_EQ(shop->CurrentTab(), Type::Box);
  EXPECT_EQ(Visits(), visits + 2);
}

TEST_F(PageShopTest, AFocusOutsideTheTabsShowsTheDefaultTab) {
  Contents(ContentsOpenIndex::Box_01, true);
  PageShop* shop = Open(Type::Currency);
  ASSERT_NE(shop, nullptr);
  // The first show lights the focused tab's toggle alone, also once the toggle group has started.
  game->host.Step(2);
  for (int tab : {PageShop::typePackage, PageShop::typeBox, PageShop::typeCurrency})
    EXPECT_EQ(shop->tabToggleList[static_cast<size_t>(tab)]->isOn(), tab == PageShop::typeCurrency) << tab;
  Close(shop);
  shop = Open(static_cast<Type>(7));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->CurrentTab(), shop->pagePackage->IsTabEmpty(false) ? Type::Box : Type::Package);
  Close(shop);
  // A hide clears a waiting focus.
  shop->SetFocus(Type::Currency);
  shop->Hide();
  EXPECT_EQ(shop->FocusContents, Type::None);
}

TEST_F(PageShopTest, TheManagerOffersOfTheStageGetCellsGrownFromTheTemplate) {
  Contents(ContentsOpenIndex::Manager, true);
  ShopData& data = *root().UserData().ShopData;
  // Two offers of stage 1 and one of stage 2.
  for (int manager : {101, 102, 201}) root().ShopSystem().AddManagerPackage(manager, 2);
  ASSERT_EQ(data.ManagerPackages.Count(), 3);
  PageShop* shop = Open(Type::Package);
  ASSERT_NE(shop, nullptr);
  PageShopTabPackage& tab = *shop->pagePackage.Get();
  ASSERT_EQ(tab.managerPackList.size(), 3u);
  int shown = 0;
  for (auto& cell : tab.managerPackList) shown += cell->gameObject()->activeSelf();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(tab.IsListItemEmpty());

  // An offer withdrawn: its cell goes.
  root().ShopSystem().RemoveManagerPack(101);
  shown = 0;
  for (auto& cell : tab.managerPackList) shown += cell->gameObject()->activeSelf();
  EXPECT_EQ(shown, 1);
}

TEST_F(PageShopTest, WithNothingLeftToBuyThePageOpensOnItsBoxTab) {
  Contents(ContentsOpenIndex::Box_01, true);
  PageShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  PageShopTabPackage& tab = *shop->pagePackage.Get();
  // Bought, or else out of reach behind a closed content.
  Contents(ContentsOpenIndex::Seasonal, false);
  for (auto& cell : tab.items) {
    if (cell->IsPackageBuyable()) root().ShopSystem().ApplyPackage(cell->packageIdx(), true, true);
    if (cell->IsPackageBuyable()) cell->contentsOpen = {ContentsOpenIndex::Seasonal};
  }
  Close(shop);
  shop = Open();
  ASSERT_NE(shop, nullptr);
  for (auto& cell : tab.items) EXPECT_FALSE(cell->IsPackageBuyable()) << cell->packageIdx();
  EXPECT_TRUE(tab.allPurchased);
  EXPECT_TRUE(tab.allPurchasedObj->activeSelf());
  EXPECT_TRUE(tab.IsListItemEmpty());
  EXPECT_EQ(shop->CurrentTab(), Type::Box);
}

TEST_F(PageShopTest, FocusScrollsATabToItsBlock) {
  PageShop* shop = Open(Type::Currency);
  ASSERT_NE(shop, nullptr);
  PageShopTab& tab = *shop->pageCurrency.Get();
  ASSERT_GE(tab.contentsList.size(), 3u);
  auto* block = static_cast<engine::RectTransform*>(tab.contentsList[2]->transform());
  tab.Focus(2);
  game->host.StepSeconds(PageShopTab::kFocusSeconds + 0.1);
  EXPECT_NEAR(tab.contents->anchoredPosition().y, -block->anchoredPosition().y, 0.5f);
  tab.Focus(99);
  game->host.StepSeconds(PageShopTab::kFocusSeconds + 0.1);
  EXPECT_NEAR(tab.contents->anchoredPosition().y, -block->anchoredPosition().y, 0.5f) << "an index beyond only shows";
}

}  // namespace
}  // namespace Kestrune
