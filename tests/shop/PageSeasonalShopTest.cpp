// The seasonal shop page on a booted game with its shipped template and a seasonal stage record made by the test:
// the package tab's cells per package and per facility, the default tab, and a focus on a tab and block.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/PageSeasonalShop.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "shop/PageShopTab.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using Type = PageSeasonalShop::ShopContentsType;

class PageSeasonalShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    for (auto key : {ContentsOpenIndex::Shop, ContentsOpenIndex::Seasonal})
      root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(true);
  }
  GameRoot& root() { return *game->root(); }
  // A seasonal stage with the facilities `facilities`, in record order; a manager on the first only.
  SeasonalStageData& Stage(const std::vector<int>& facilities) {
    auto stage = std::make_shared<SeasonalStageData>();
    for (int idx : facilities) {
      auto facility = std::make_shared<SeasonalFacilityData>();
      facility->idx = idx;
      stage->facilityData.push_back(facility);
    }
    auto manager = std::make_shared<ManagerData>(1101);
    manager->level.SetValue(1);
    stage->managerList.push_back(manager);
    root().UserData().seasonalData->StageData = stage;
    return *stage;
  }
  PageSeasonalShop* Open(Type focus = Type::None, int block = -1) {
    PageSeasonalShop* shop = nullptr;
    root().UISystem().OpenUI<PageSeasonalShop>([&shop, focus, block](PageSeasonalShop* page) {
      shop = page;
      if (focus != Type::None) page->SetFocus(focus, block);
    });
    if (!game->host.StepUntil([&] { return shop && shop->IsShowDone(); }, 240)) return nullptr;
    return shop;
  }
  void Close(PageSeasonalShop* shop) {
    shop->Hide();
    game->host.StepSeconds(0.6);
  }

  boottest::TempFolder folder{"kr_page_seasonal_shop"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

TEST_F(PageSeasonalShopTest, ThePackageTabHasACellPerPackageAndPerFacilityForTheJumpsAndRapidSupport) {
  Stage({101, 102, 103, 104});
  PageSeasonalShop* shop = Open(Type::Package);
  ASSERT_NE(shop, nullptr);
  PageShopTabSeasonalPackage& tab = *shop->pagePackage.Get();
  const std::vector<int> list = SeasonalSystem::GetPackageIndexListTotal();
  ASSERT_EQ(list.size(), 14u);
  ASSERT_EQ(tab.items.size(), list.size() + 3 * 3) << "23, 24 and 29 once per facility record";

  // The bindings in list order: each per-facility package over the records in their order.
  std::vector<std::pair<int, int>> bound;
  for (auto& cell : tab.items) bound.emplace_back(cell->packageIdx(), cell->subIdx);
  std::vector<std::pair<int, int>> expected;
  for (int package : list) {
    if (package == 23 || package == 24 || package == 29)
      for (int facility : {101, 102, 103, 104}) expected.emplace_back(package, facility);
    else
      expected.emplace_back(package, -1);
  }
  // A rapid-support cell of a facility without a manager is hidden unbound.
  for (auto& [package, facility] : expected)
    if (package == 29 && facility != 101) package = -1;
  EXPECT_EQ(bound, expected);
  EXPECT_EQ(tab.items[static_cast<size_t>(std::find(list.begin(), list.end(), 29) - list.begin()) + 6]->mIdx, 1101)
      << "rapid support carries the facility's manager";

  // Fewer records later: the cells beyond are hidden, not destroyed.
  Close(shop);
  Stage({101});
  shop = Open(Type::Package);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(tab.items.size(), list.size() + 9);
  for (size_t i = list.size(); i < tab.items.size(); ++i) EXPECT_FALSE(tab.items[i]->gameObject()->activeSelf()) << i;
}

TEST_F(PageSeasonalShopTest, ThePageOpensOnItsCurrencyTabWhileNoPackageCanBeBought) {
  Stage({101, 102, 103, 104});
  PageSeasonalShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  PageShopTabSeasonalPackage& tab = *shop->pagePackage.Get();
  ASSERT_FALSE(tab.allPurchased) << "the starter package is on offer";
  EXPECT_EQ(shop->CurrentTab(), Type::Package);
  EXPECT_FALSE(tab.allPurchasedObj->activeSelf());
  Close(shop);

  // Nothing left once the seasonal content closes.
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Seasonal)->SetValue(false);
  shop = Open();
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(tab.allPurchased);
  EXPECT_TRUE(tab.allPurchasedObj->activeSelf());
  EXPECT_EQ(shop->CurrentTab(), Type::Currency);
  EXPECT_TRUE(shop->tabToggleList[PageSeasonalShop::typeCurrency]->isOn());
  // A focus outside the tabs keeps that default.
  Close(shop);
  shop = Open(static_cast<Type>(5), 0);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->CurrentTab(), Type::Currency);
}

TEST_F(PageSeasonalShopTest, AFocusShowsTheTabAndHalfASecondLaterScrollsToTheBlock) {
  Stage({101, 102});
  PageSeasonalShop* shop = Open(Type::Currency, 3);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->CurrentTab(), Type::Currency);
  PageShopTab& tab = *shop->pageList[PageSeasonalShop::typeCurrency].Get();
  ASSERT_EQ(tab.contentsList.size(), 4u);
  const float target = -static_cast<engine::RectTransform*>(tab.contentsList[3]->transform())->anchoredPosition().y;
  ASSERT_GT(target, 0.0f);
  game->host.StepSeconds(0.3);
  EXPECT_NEAR(tab.contents->anchoredPosition().y, 0.0f, 0.5f) << "not before half a second";
  game->host.StepSeconds(0.2 + PageShopTab::kFocusSeconds + 0.1);
  EXPECT_NEAR(tab.contents->anchoredPosition().y, target, 0.5f);

  // Once shown: a toggle change at once; a block beyond only shows the tab.
  shop->SetFocus(Type::Package, 9);
  game->host.StepSeconds(1.0);
  EXPECT_EQ(shop->CurrentTab(), Type::Package);
  EXPECT_TRUE(shop->tabToggleList[PageSeasonalShop::typePackage]->isOn());
  EXPECT_NEAR(shop->pagePackage->contents->anchoredPosition().y, 0.0f, 0.5f);

  // The material count is where seasonal material flies to; other currencies have no place here.
  EXPECT_EQ(shop->GetCurrencyPos(Config::IdSeasonalMaterial), shop->materialCountTrans->position());
  EXPECT_EQ(shop->GetCurrencyPos(Config::IdCash), engine::Vector3{});
}

}  // namespace
}  // namespace Kestrune
