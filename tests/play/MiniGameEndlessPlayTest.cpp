// The minigame endless package as a stage-2 player meets it on the shipped data: the page opens by itself when
// its content opens and again from the ticket shop's banner; the first step is taken for free, the second for an
// advert, which reaches the ladder's first rung; a store step bought while the game dies before the store
// answers is granted at the next launch, once; and a page closed in the middle of a claim leaves the screen free.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PagePackageMinigameEndless.h"
#include "minigames/screens/PopupMinigameShop.h"
#include "minigames/screens/PopupPackageEndlessGetReward.h"
#include "play/PlayDriver.h"
#include "player/EndlessPackData.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/ItemPackageMiniGameEndless.h"
#include "core/tables/ShopTables.h"
#include "core/util/ProgressText.h"
#include "shop/ShopSystem.h"
#include "ui/ImageEffect.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

playtest::PlayerSetup Player() {
  return {.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .money = engine::BigInteger(100000)};
}

EndlessPackData& Endless(PlayDriver& play) { return *play.root().UserData().Minigamedata->Endlessdata; }
int Tickets(PlayDriver& play) { return play.root().UserData().Minigamedata->Ticket.Value(); }
int Gems(PlayDriver& play) { return play.root().UserData().Cash.Value(); }

// The steps the cells show, left to right.
std::vector<int> Steps(PagePackageMinigameEndless& page) {
  std::vector<int> steps;
  for (const auto& cell : page.itemList) steps.push_back(cell->td ? cell->td->step() : -1);
  return steps;
}

// Input is free: no claim plays, nothing holds the screen's lock, the back key may close the page.
::testing::AssertionResult ScreenFree(PlayDriver& play, PagePackageMinigameEndless& page) {
  engine::GameObject* lock = play.ui().LockScreen();
  if (page.Playing()) return ::testing::AssertionFailure() << "a claim still plays";
  if (lock && lock->activeSelf()) return ::testing::AssertionFailure() << "the screen's input lock is up";
  if (page.touchBlock->activeSelf()) return ::testing::AssertionFailure() << "the page's touch block is up";
  if (page.DontCloseInteraction) return ::testing::AssertionFailure() << "the back key is held";
  return ::testing::AssertionSuccess();
}

PagePackageMinigameEndless* OpenFromTicketShop(PlayDriver& play) {
  play.root().MiniGameSystem().OpenShopPopup(InAppPurchaseLocation::shop, {});
  PopupMinigameShop* shop = play.UntilShown<PopupMinigameShop>();
  if (!shop) return nullptr;
  play.StepSeconds(1.0);
  EXPECT_TRUE(shop->endlessBtn->gameObject()->activeInHierarchy()) << "the banner shows once the content is open";
  if (!play.Tap(shop->endlessBtn.Get())) return nullptr;
  PagePackageMinigameEndless* page = play.UntilShown<PagePackageMinigameEndless>();
  EXPECT_FALSE(play.ui().isOpenUI<PopupMinigameShop>()) << "the shop steps aside for the page";
  return page;
}

// Opens the endless content: the package shows by itself, as the content's subscription asks.
PagePackageMinigameEndless* OpenContent(PlayDriver& play) {
  play.root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::MiniGameEndlessPack)->SetValue(true);
  return play.UntilShown<PagePackageMinigameEndless>();
}

TEST(MiniGameEndlessPlay, FreeAndAdvertStepsAreClaimedInTheirFrameAndTheCellsMoveOnWithTheChain) {
  PlayDriver play("kr_minigame_endless", true);
  ASSERT_TRUE(play.Start(Player()));
  GameRoot& root = play.root();
  ASSERT_NE(root.MiniGameSystem().curTd, nullptr);
  const int theme = root.MiniGameSystem().curTd->minigame_type();

  PagePackageMinigameEndless* page = OpenContent(play);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->location, static_cast<int>(InAppPurchaseLocation::popup));
  ASSERT_EQ(page->itemList.size(), 4u);
  EXPECT_EQ(Steps(*page), (std::vector<int>{1, 2, 3, 4}));
  for (size_t i = 0; i < page->itemList.size(); ++i)
    EXPECT_EQ(page->itemList[i]->isLock, i > 0) << "only the first cell claims; cell " << i;
  EXPECT_TRUE(page->itemList[0]->freeBtn->gameObject()->activeInHierarchy());
  EXPECT_TRUE(page->itemList[0]->reddot->activeSelf());
  EXPECT_FALSE(page->itemList[1]->adsBtn->gameObject()->activeSelf()) << "a locked advert step shows the free root";
  EXPECT_FALSE(page->itemList[2]->reddot->activeSelf()) << "a store step never shows the red dot";
  EXPECT_EQ(page->itemList[2]->iapBtnText->text(), "12000won");
  EXPECT_NE(page->titleText->text().find("Endless"), std::string::npos) << page->titleText->text();
  EXPECT_FALSE(page->timeText->text().empty());
  play.Shoot("endless_package.png");
  ASSERT_TRUE(play.Tap(page->closeBtn.Get()));
  play.StepSeconds(1.0);
  ASSERT_FALSE(play.ui().isOpenUI<PagePackageMinigameEndless>());

  // From the ticket shop's banner; the free first step, taken with a tap.
  page = OpenFromTicketShop(play);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->location, static_cast<int>(InAppPurchaseLocation::shop));
  const int tickets = Tickets(play);
  ASSERT_TRUE(play.Tap(page->itemList[0]->freeBtn.Get()));
  // Booked with its grant: a stop from here on loses nothing and pays nothing twice.
  EXPECT_EQ(Endless(play).Step, 2);
  EXPECT_EQ(Endless(play).Point, 10);
  EXPECT_EQ(Tickets(play), tickets + 2);
  engine::GameObject* lock = play.ui().LockScreen();
  EXPECT_TRUE(lock && lock->activeSelf()) << "the screen is held while the reward plays";
  ASSERT_TRUE(play.StepUntil([&] { return ScreenFree(play, *page); }, 900)) << ScreenFree(play, *page).message();
  EXPECT_EQ(Steps(*page), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(page->itemList[3]->gameObject()->name(), "Item0") << "the claimed cell came in at the end";
  for (size_t i = 0; i < page->itemList.size(); ++i) {
    EXPECT_EQ(page->itemList[i]->order, static_cast<int>(i));
    EXPECT_EQ(page->itemList[i]->isLock, i > 0);
    EXPECT_EQ(page->itemList[i]->transform()->localPosition(), page->posList[i]) << "cell " << i << " at rest";
  }
  EXPECT_NE(page->pointText->text->text().find("10"), std::string::npos) << page->pointText->text->text();

  // The advert step (20 points) reaches the first rung (20): its gems are paid with the claim, the popup shows
  // them and the bar goes on with the rest toward the second rung.
  const int gems = Gems(play);
  AdsButton* ads = page->itemList[0]->adsBtn.Get();
  ASSERT_TRUE(ads->gameObject()->activeInHierarchy());
  ASSERT_TRUE(play.Tap(ads->adsBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return Endless(play).Step == 3; }, 120));
  EXPECT_EQ(Endless(play).Pointstep, 2);
  EXPECT_EQ(Endless(play).Point, 10);
  EXPECT_EQ(Gems(play), gems + 10) << "the rung's 10 gems, with the claim";
  EXPECT_EQ(Tickets(play), tickets + 2 + 4);
  PopupPackageEndlessGetReward* rung = play.UntilShown<PopupPackageEndlessGetReward>(600);
  ASSERT_NE(rung, nullptr);
  ASSERT_EQ(rung->rewardList.size(), 1u);
  EXPECT_EQ(rung->rewardList[0].value, engine::BigInteger(10));
  EXPECT_TRUE(page->Playing()) << "the sequence waits for the popup";
  ASSERT_TRUE(play.Tap(rung->closeBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return ScreenFree(play, *page); }, 900)) << ScreenFree(play, *page).message();
  EXPECT_EQ(Gems(play), gems + 10) << "closing the popup pays nothing more";
  EXPECT_EQ(Steps(*page), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_NE(page->pointText->text->text().find("10"), std::string::npos) << page->pointText->text->text();
  EXPECT_NE(page->pointText->text->text().find("40"), std::string::npos) << "the second rung's 40";

  // Reopened: the cells are back in their names' order and show the saved step.
  ASSERT_TRUE(play.Tap(page->closeBtn.Get()));
  play.StepSeconds(1.0);
  root.ShopSystem().OpenPackagePopup(43, static_cast<int>(InAppPurchaseLocation::shop), {}, -1);
  page = play.UntilShown<PagePackageMinigameEndless>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->itemList[0]->gameObject()->name(), "Item0");
  EXPECT_EQ(Steps(*page), (std::vector<int>{3, 4, 5, 6}));

  // Saved with the step.
  root.UserData().Save(true);
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(Endless(play).Step, 3);
  EXPECT_EQ(Endless(play).Point, 10);
  EXPECT_EQ(play.root().MiniGameSystem().curTd->minigame_type(), theme);
}

LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }

TEST(MiniGameEndlessPlay, AStoreStepPaidBeforeTheGameDiesIsGrantedOnceAtTheNextLaunch) {
  PlayDriver play("kr_minigame_endless_store");
  ASSERT_TRUE(play.Start({.stage = 2,
                          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
                          .money = engine::BigInteger(100000),
                          .more = [](GameRoot& root) { root.UserData().Minigamedata->Endlessdata->Step = 3; }}));
  ASSERT_EQ(Endless(play).Step, 3);
  PagePackageMinigameEndless* page = OpenContent(play);
  ASSERT_NE(page, nullptr);
  ItemPackageMiniGameEndless& cell = *page->itemList[0];
  ASSERT_EQ(cell.priceType, ItemPackageMiniGameEndless::PriceTypeIAP);
  const int gems = Gems(play);
  Store(play.root()).HoldDelivery(true);
  ASSERT_TRUE(play.Tap(cell.iapBtn.Get()));
  play.Step(10);
  EXPECT_EQ(Endless(play).Step, 3) << "nothing before the store answers";
  EXPECT_EQ(Gems(play), gems);

  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(Endless(play).Step, 4) << "delivered at the launch: the step is past";
  EXPECT_EQ(Endless(play).Pointstep, 2) << "its 30 points passed the first rung";
  EXPECT_EQ(Endless(play).Point, 10);
  EXPECT_EQ(Gems(play), gems + 200 + 10) << "its 200 gems and the first rung's 10, once";
  EXPECT_TRUE(Store(play.root()).PendingTransactions().empty());
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(Endless(play).Step, 4);
  EXPECT_EQ(Gems(play), gems + 210);

  // Bought while the page shows: granted by its delivery, played by the page (the second rung's popup on the
  // way), paid once.
  Endless(play).Step = 6;
  play.root().ShopSystem().OpenPackagePopup(43, static_cast<int>(InAppPurchaseLocation::shop), {}, -1);
  page = play.UntilShown<PagePackageMinigameEndless>();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->itemList[0]->td->step(), 6);
  const int before = Gems(play);
  ASSERT_TRUE(play.Tap(page->itemList[0]->iapBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return Endless(play).Step != 6; }, 120));
  EXPECT_EQ(Endless(play).Step, 4) << "past the last row the chain wraps to the first repeating step";
  EXPECT_EQ(Gems(play), before + 200 + 20) << "the step's 200 and the second rung's 20";
  PopupPackageEndlessGetReward* rung = play.UntilShown<PopupPackageEndlessGetReward>(600);
  ASSERT_NE(rung, nullptr);
  ASSERT_TRUE(play.Tap(rung->closeBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return ScreenFree(play, *page); }, 900)) << ScreenFree(play, *page).message();
  EXPECT_EQ(Steps(*page), (std::vector<int>{4, 5, 6, 4}));
  EXPECT_EQ(Gems(play), before + 220);
}

TEST(MiniGameEndlessPlay, APageClosedInTheMiddleOfAClaimLeavesTheScreenFreeAndTheClaimBooked) {
  PlayDriver play("kr_minigame_endless_closed");
  ASSERT_TRUE(play.Start(Player()));
  PagePackageMinigameEndless* page = OpenContent(play);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(play.Tap(page->itemList[0]->freeBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return page->Playing(); }, 600));
  // The minigame's end closes its screens.
  play.root().MiniGameSystem().CloseAllMiniGamePage();
  play.StepSeconds(1.0);
  EXPECT_FALSE(play.ui().isOpenUI<PagePackageMinigameEndless>());
  engine::GameObject* lock = play.ui().LockScreen();
  EXPECT_FALSE(lock && lock->activeSelf()) << "the input lock went with the page";
  EXPECT_FALSE(page->DontCloseInteraction);
  EXPECT_EQ(Endless(play).Step, 2);
  EXPECT_EQ(Endless(play).Point, 10);
}


// A shipped row's earned points changed for one test and put back after it.
class EarnPointOverride {
 public:
  EarnPointOverride(int theme, int step, int points) {
    Endless_Package* table = Tables::Instance()->GetTable<Endless_Package>();
    for (auto& row : table->DataList())
      if (row->theme() == theme && row->step() == step) {
        row_ = row.get();
        old_ = row_->earn_point();
        row_->set_earn_point(points);
        break;
      }
  }
  ~EarnPointOverride() {
    if (row_) row_->set_earn_point(old_);
  }
  bool Found() const { return row_ != nullptr; }

 private:
  Endless_PackageData* row_ = nullptr;
  int old_ = 0;
};

TEST(MiniGameEndlessPlay, AStepWithoutPointsAndAClaimPastTwoRungsPayOneRungAndANewThemeGetsItsBackground) {
  PlayDriver play("kr_minigame_endless_points");
  ASSERT_TRUE(play.Start(Player()));
  GameRoot& root = play.root();
  const int theme = root.MiniGameSystem().curTd->minigame_type();
  EarnPointOverride none(theme, 1, 0);
  EarnPointOverride many(theme, 2, 70);
  ASSERT_TRUE(none.Found() && many.Found());
  PagePackageMinigameEndless* page = OpenContent(play);
  ASSERT_NE(page, nullptr);
  EffectSystem& effects = root.EffectSystem();

  // No points: no icon flies, nothing lands, the sequence goes on and the bar stays.
  const size_t icons = effects.FreeCount<ImageEffect>();
  const size_t clicks = effects.FreeCount<ClickEffect>();
  ASSERT_TRUE(play.Tap(page->itemList[0]->freeBtn.Get()));
  EXPECT_EQ(Endless(play).Step, 2);
  EXPECT_EQ(Endless(play).Point, 0);
  ASSERT_TRUE(play.StepUntil([&] { return ScreenFree(play, *page); }, 900)) << ScreenFree(play, *page).message();
  play.StepSeconds(2.0);
  EXPECT_EQ(effects.FreeCount<ImageEffect>(), icons) << "no point icon flew";
  EXPECT_LE(effects.FreeCount<ClickEffect>(), clicks + 1) << "only the tap's own effect";
  EXPECT_EQ(Endless(play).Point, 0);
  EXPECT_EQ(Steps(*page), (std::vector<int>{2, 3, 4, 5}));

  // 70 points against rungs of 20 and 40: the first rung is paid, the 50 left wait for the next claim.
  const int gems = Gems(play);
  ASSERT_TRUE(play.Tap(page->itemList[0]->adsBtn->adsBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return Endless(play).Step == 3; }, 120));
  EXPECT_EQ(Endless(play).Pointstep, 2);
  EXPECT_EQ(Endless(play).Point, 50);
  EXPECT_EQ(Gems(play), gems + 10) << "one rung's gems";
  PopupPackageEndlessGetReward* rung = play.UntilShown<PopupPackageEndlessGetReward>(600);
  ASSERT_NE(rung, nullptr);
  EXPECT_GE(effects.FreeCount<ImageEffect>(), icons + 10) << "the point icons flew together";
  play.StepSeconds(2.0);
  EXPECT_GE(effects.FreeCount<ClickEffect>(), clicks + 10) << "each landing tapped the bar's icon";
  ASSERT_TRUE(play.Tap(rung->closeBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return ScreenFree(play, *page); }, 900)) << ScreenFree(play, *page).message();
  EXPECT_FALSE(play.ui().isOpenUI<PopupPackageEndlessGetReward>()) << "a single rung popup";
  EXPECT_EQ(Endless(play).Pointstep, 2);
  EXPECT_EQ(Gems(play), gems + 10);

  // The running minigame changes theme: the page shows the new theme's background in place of the old one.
  ASSERT_TRUE(play.Tap(page->closeBtn.Get()));
  play.StepSeconds(1.0);
  const Minigame_InfoData* other = nullptr;
  for (const auto& row : root.Tables().GetTable<Minigame_Info>()->DataList())
    if (row->minigame_type() != theme) {
      other = row.get();
      break;
    }
  ASSERT_NE(other, nullptr);
  root.MiniGameSystem().curTd = other;
  root.ShopSystem().OpenPackagePopup(43, static_cast<int>(InAppPurchaseLocation::shop), {}, -1);
  page = play.UntilShown<PagePackageMinigameEndless>();
  ASSERT_NE(page, nullptr);
  const std::string wanted = "Package_Bg_Endless_" + std::to_string(other->minigame_type());
  ASSERT_TRUE(play.StepUntil([&] { return page->bgInst && page->bgInst->name().rfind(wanted, 0) == 0; }, 120));
  EXPECT_EQ(page->bgRoot->childCount(), 1u) << "the old theme's background went";
  EXPECT_EQ(page->itemList[0]->themeBg->sprite()->name(),
            ItemPackageMiniGameEndless::ThemeSpriteKey(page->itemList[0]->td->step(), other->minigame_type()));
}

}  // namespace
}  // namespace Kestrune
