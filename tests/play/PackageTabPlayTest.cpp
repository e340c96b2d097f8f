// The shop's package tab as a player meets it on the shipped data: the package cells and two manager offers
// stacked in one column without overlap, each offer titled with its manager's name and priced, the no-ads sale
// counting down, and a tap on an offer opening its popup rather than buying.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/ItemShopManagerPackage.h"
#include "shop/ItemShopNoAdsSalePackage.h"
#include "shop/ItemShopPackage.h"
#include "shop/PageShop.h"
#include "shop/PageShopTab.h"
#include "shop/PopupPackageManager.h"
#include "shop/ShopSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

// A part's top and bottom on the screen.
std::pair<float, float> Span(const engine::Component* part) {
  engine::Vector3 c[4];
  static_cast<const engine::RectTransform*>(part->transform())->GetWorldCorners(c);
  return {c[1].y, c[0].y};
}

class PackageTabPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player.Start({}));
    for (auto key : {ContentsOpenIndex::Shop, ContentsOpenIndex::Manager, ContentsOpenIndex::NoAdsSalePackPopup})
      root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(true);
    player.Step(3);
  }
  GameRoot& root() { return player.root(); }
  PageShop* OpenFromHud() {
    HUDBottom* menu = root().UISystem().GetUI<HUDTotal>()->GetHudBottom();
    EXPECT_TRUE(player.Tap(menu->ShopBtn.Get()));
    return player.UntilShown<PageShop>();
  }
  playtest::PlayDriver player{"kr_play_package_tab", true};
};

TEST_F(PackageTabPlay, TheCellsStackInOneColumnAndAManagerOfferOpensItsPopup) {
  ShopSystem& shop = root().ShopSystem();
  shop.ActivePackage(5);
  for (int manager : {101, 102}) shop.AddManagerPackage(manager, 2);
  ASSERT_EQ(root().UserData().ShopData->ManagerPackages.Count(), 2);

  PageShop* page = OpenFromHud();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->CurrentTab(), PageShop::ShopContentsType::Package);
  PageShopTabPackage& tab = *page->pagePackage.Get();

  // Every shown cell, packages then offers, in order down the column and none over another.
  std::vector<const engine::Component*> shown;
  for (auto& cell : tab.items)
    if (cell && cell->gameObject()->activeInHierarchy()) shown.push_back(cell.Get());
  std::vector<ItemShopManagerPackage*> offers;
  for (auto& cell : tab.managerPackList)
    if (cell && cell->gameObject()->activeInHierarchy()) offers.push_back(cell.Get());
  ASSERT_EQ(offers.size(), 2u);
  shown.insert(shown.end(), offers.begin(), offers.end());
  ASSERT_GE(shown.size(), 4u);
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_LE(Span(shown[i]).first, Span(shown[i - 1]).second + 0.5f)
        << shown[i]->gameObject()->name() << " overlaps " << shown[i - 1]->gameObject()->name();

  // Each offer names its manager, shows its cards, price and time.
  const Localize* texts = Config::Localize();
  for (size_t i = 0; i < offers.size(); ++i) {
    ItemShopManagerPackage& offer = *offers[i];
    ASSERT_NE(offer.userData, nullptr);
    const auto* info = root().Tables().GetTable<Manager_Info>()->GetData(offer.userData->mIdx);
    ASSERT_NE(info, nullptr);
    const std::string name = LocalizeExtension::GetString(texts, info->name());
    EXPECT_NE(offer.titleText->text().find(name), std::string::npos) << offer.titleText->text();
    EXPECT_EQ(offer.iapBtnText->text(), std::to_string(offer.shopTd->price()) + "won");
    EXPECT_FALSE(offer.timeText->text().empty());
    EXPECT_TRUE(offer.itemList[0]->gameObject()->activeSelf());
    EXPECT_TRUE(offer.itemList[1]->gameObject()->activeSelf());
  }
  // The no-ads sale counts down with the offer.
  ItemShopNoAdsSalePackage* sale = nullptr;
  for (auto& cell : tab.items)
    if (auto* s = dynamic_cast<ItemShopNoAdsSalePackage*>(cell.Get())) sale = s;
  ASSERT_NE(sale, nullptr);
  EXPECT_TRUE(sale->gameObject()->activeInHierarchy());
  const std::string before = sale->timeText->text();
  EXPECT_FALSE(before.empty());
  player.StepSeconds(2.1);
  EXPECT_NE(sale->timeText->text(), before);
  player.Shoot("shop-package-tab-top.png");

  // Scrolled to the end: the offers, then a tap on one opens its popup and buys nothing.
  engine::RectTransform* content = tab.contents.Get();
  const float height = content->rect().height;
  content->SetAnchoredPosition({content->anchoredPosition().x, std::max(0.0f, height - 1500.0f)});
  player.Step(3);
  player.Shoot("shop-package-tab-offers.png");
  const int gems = root().UserData().Cash.Value();
  ASSERT_TRUE(player.Tap(offers.front()->iapBtn.Get()));
  PopupPackageManager* popup = player.UntilShown<PopupPackageManager>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(root().UserData().Cash.Value(), gems);
  EXPECT_EQ(root().UserData().ShopData->ManagerPackages.Count(), 2);
}

}  // namespace
}  // namespace Kestrune
