// The package offer pages as a player meets them on the shipped data: the no-ads offer that opens by itself when
// class 105 opens, bought through the local store (the adverts end, the purchase-done line, the HUD icon flying
// in once the page closes, an advert button elsewhere showing its no-ads face), and a 1+6 step bought with the
// game killed before the store's answer, granted once at the next launch.

#include <gtest/gtest.h>

#include <vector>

#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/ItemPackageOnePlusSix.h"
#include "shop/PagePackageNoAds.h"
#include "shop/PagePackageOnePlusSix.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupMessage.h"
#include "ui/RewardIcon.h"

namespace Kestrune {
namespace {

LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }

void OpenClass(GameRoot& root, int idx) {
  for (const auto& record : root.UserData().mainData->StageData->ClassDataList)
    if (record && record->idx == idx) record->isOpen = true;
}

TEST(PackagePagePlay, TheNoAdsOfferOpensByItselfAndItsPurchaseEndsTheAdverts) {
  playtest::PlayDriver player("kr_play_package_noads", true);
  ASSERT_TRUE(player.Start({}));
  GameRoot& root = player.root();
  root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
  ASSERT_FALSE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::NoAdsPackPopup));
  OpenClass(root, 105);
  ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::NoAdsPackPopup));
  PagePackageNoAds* page = player.UntilShown<PagePackageNoAds>(900);
  ASSERT_NE(page, nullptr) << "the offer opens once the screen is quiet";
  EXPECT_EQ(page->location, ShopSystem::LocationPopup);
  EXPECT_EQ(page->buyBtnText->text(), "5900won");
  player.Shoot("package_noads_page");

  ASSERT_TRUE(player.Tap(page->buyBtn.Get()));
  PopupPurchaseDone* done = player.UntilShown<PopupPurchaseDone>(120);
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(root.ShopSystem().NoAds.Value());
  EXPECT_TRUE(root.ShopSystem().IsNoAds());
  EXPECT_TRUE(done->effectRoot->activeSelf());
  EXPECT_EQ(done->effectText->text(), LocalizeExtension::GetString(Config::Localize(), "str_all_no_ads"));
  EXPECT_FALSE(done->rewardRoot->activeSelf());
  EXPECT_FALSE(page->gameObject()->activeSelf()) << "the page closes after the purchase";
  player.Shoot("package_noads_done");

  // The reminder to sign in so the purchase is kept comes over it: put off. Once the popup is closed the
  // no-ads icon flies to its HUD button.
  ASSERT_TRUE(player.StepUntil([&] { return root.UISystem().isOpenUI<PopupMessage>(); }, 60));
  root.UISystem().CloseUI<PopupMessage>();
  player.StepSeconds(0.6);
  HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(player.Tap(done->closeBtn.Get()));
  RewardIcon* icon = nullptr;
  ASSERT_TRUE(player.StepUntil([&] {
    const auto icons = root.UISystem().UIRootT()->gameObject()->GetComponentsInChildren<RewardIcon>();
    icon = icons.empty() ? nullptr : icons.front();
    return icon != nullptr;
  }, 120)) << "an icon flies";
  player.StepSeconds(3);

  // An advert button elsewhere now shows its no-ads face.
  root.ShopSystem().ActivePackage(32);
  root.ShopSystem().GetStepPackageData(32)->Step = 1;
  root.UISystem().OpenUI<PagePackageOnePlusSix>([](PagePackageOnePlusSix* p) { p->Init(ShopSystem::LocationShop); });
  PagePackageOnePlusSix* steps = player.UntilShown<PagePackageOnePlusSix>();
  ASSERT_NE(steps, nullptr);
  AdsButton* ads = steps->itemList[1]->adsBtn.Get();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->noAdsBtn->gameObject()->activeSelf());
  EXPECT_FALSE(ads->adsBtn->gameObject()->activeSelf());
  player.Shoot("package_oneplussix_noads");
}

TEST(PackagePagePlay, AStepBoughtWhileTheGameIsKilledIsGrantedOnceAtTheNextLaunch) {
  playtest::PlayDriver player("kr_play_package_step_held", true);
  ASSERT_TRUE(player.Start({}));
  {
    GameRoot& root = player.root();
    root.ShopSystem().ActivePackage(32);
    root.UserData().Save(true);
    root.UISystem().OpenUI<PagePackageOnePlusSix>([](PagePackageOnePlusSix* p) { p->Init(ShopSystem::LocationShop); });
    PagePackageOnePlusSix* page = player.UntilShown<PagePackageOnePlusSix>();
    ASSERT_NE(page, nullptr);
    ItemPackageOnePlusSix& first = *page->itemList[0];
    EXPECT_EQ(first.iapBtnText->text(), "1200won");
    player.Shoot("package_oneplussix");
    Store(root).HoldDelivery(true);
    ASSERT_TRUE(player.Tap(first.iapBtn.Get()));
    player.Step(10);
    EXPECT_EQ(root.ShopSystem().GetStepPackageData(32)->Step, 0) << "nothing before the store answers";
  }
  const int cash = player.root().UserData().Cash.Value();

  ASSERT_TRUE(player.Relaunch(1));
  GameRoot& root = player.root();
  ASSERT_NE(root.ShopSystem().GetStepPackageData(32), nullptr);
  EXPECT_EQ(root.ShopSystem().GetStepPackageData(32)->Step, 1);
  EXPECT_EQ(root.UserData().Cash.Value(), cash + 300);
  EXPECT_TRUE(Store(root).PendingTransactions().empty());
  PopupPurchaseDone* done = player.UntilShown<PopupPurchaseDone>(600);
  ASSERT_NE(done, nullptr) << "the goods are shown once the screen is quiet";
  done->Hide();
  player.StepSeconds(1);

  ASSERT_TRUE(player.Relaunch(1));
  GameRoot& again = player.root();
  EXPECT_EQ(again.ShopSystem().GetStepPackageData(32)->Step, 1);
  EXPECT_EQ(again.UserData().Cash.Value(), cash + 300) << "granted once";
  // Step 2 is now the one to claim, by an advert.
  again.UISystem().OpenUI<PagePackageOnePlusSix>([](PagePackageOnePlusSix* p) { p->Init(ShopSystem::LocationShop); });
  PagePackageOnePlusSix* page = player.UntilShown<PagePackageOnePlusSix>();
  ASSERT_NE(page, nullptr);
  ItemPackageOnePlusSix& second = *page->itemList[1];
  EXPECT_TRUE(second.adsBtnRoot->activeSelf());
  EXPECT_FALSE(second.lockRoot->activeSelf());
  EXPECT_FALSE(page->itemList[0]->iapBtnRoot->activeSelf()) << "the bought step shows no button";
}

}  // namespace
}  // namespace Kestrune
