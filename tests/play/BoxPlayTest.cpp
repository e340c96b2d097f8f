// Opening boxes as a player meets it on the shipped data: a box bought for gems on the shop's box tab is paid and
// granted in the tap's frame, then the box page reveals it and rests on the result grid; opening another from the
// page and skipping its reveal grants once; a box paid and saved in one frame is in the save after a relaunch.

#include <gtest/gtest.h>

#include <string>

#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "shop/IShopContents.h"
#include "shop/ItemShopBox.h"
#include "shop/PageGacha.h"
#include "shop/PageShop.h"
#include "shop/PageShopTab.h"
#include "shop/PopupGachaOpen.h"
#include "shop/PopupGachaProbability.h"
#include "shop/ItemGachaGrid.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/ItemCardGacha.h"

namespace Kestrune {
namespace {

// Sums the held count over each manager row in the table, whatever its stage; a row without saved
// manager data adds nothing. The tests compare two readings, so cards held before the purchase
// cancel out.
int Cards(GameRoot& root) {
  int n = 0;
  for (const auto& row : root.Tables().GetTable<Manager_Info>()->DataList())
    if (auto manager = root.ManagerSystem().GetManagerData(row->index())) n += manager->count.Value();
  return n;
}

// Adds up reward amounts, not list entries, so one entry worth 3 counts as 3. Comparing the sum
// with a difference of Cards() holds only while the box's rewards are all manager cards.
int RolledCards(const PageGacha& page) {
  int n = 0;
  for (const auto& reward : page.rewardList) n += static_cast<int>(reward.value.ToInt64());
  return n;
}

// Reads the state on layer 0. A page without an active animator yields an empty name instead of a
// null dereference, so this can be polled inside StepUntil.
std::string State(const PageGacha& page) {
  const engine::Animator* animator = page.activeAnimator.Get();
  return animator ? animator->GetCurrentAnimatorStateInfo(0).name : std::string();
}

class BoxPlay : public ::testing::Test {
 protected:
  // A failed ASSERT in here is fatal, and gtest then skips the test body, so the tests can rely on
  // a started game with the shop open.
  void SetUp() override {
    // Class 103 open: the first box is on sale.
    ASSERT_TRUE(player.Start({.more = [](GameRoot& root) {
      for (int idx : {101, 102, 103}) root.UserData().mainData->StageData->GetClassData(idx)->isOpen.SetValue(true);
    }}));
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
    // Box_01 is only read, unlike Shop above: it has to follow from the state the game was started
    // with.
    ASSERT_TRUE(root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Box_01)->Value());
    UserDataSystem& user = root().UserData();
    // Grants the difference, so the balance is 300 whatever the start gave: from 50 it adds 250.
    // The later checks for 200 and 100 gems count down from this at 100 a box.
    user.SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(300 - user.Cash.Value()), true);
    player.Step(3);
  }
  GameRoot& root() { return player.root(); }
  int Gems() { return root().UserData().Cash.Value(); }
  // The gem box cell of the shop's box tab, opened from the HUD.
  ItemShopBox* GemBoxCell() {
    // The checks in this helper are EXPECT because gtest's ASSERT needs a void function; callers
    // assert that the returned cell is not null.
    HUDBottom* menu = root().UISystem().GetUI<HUDTotal>()->GetHudBottom();
    EXPECT_TRUE(player.Tap(menu->ShopBtn.Get()));
    PageShop* shop = player.UntilShown<PageShop>();
    if (!shop) return nullptr;
    EXPECT_TRUE(player.Tap(shop->tabToggleList[PageShop::typeBox].Get()));
    player.StepSeconds(0.5);
    // Blocks and items can be empty references, so both are tested before use. No match, or an
    // item of another type at index 8, gives null.
    for (auto& block : shop->pageList[PageShop::typeBox]->contentsList)
      if (block)
        for (auto& item : block->items)
          if (item && item->tableIdx == 8) return dynamic_cast<ItemShopBox*>(item.Get());
    return nullptr;
  }
  playtest::PlayDriver player{"kr_play_box", true};
};

TEST_F(BoxPlay, ABoxBoughtWithGemsIsGrantedInTheTapsFrameThenRevealedUntilTheResult) {
  ItemShopBox* cell = GemBoxCell();
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->gemBtn->gameObject()->activeInHierarchy());
  EXPECT_EQ(cell->gemBtnText->text(), "100");
  const int cards = Cards(root());
  ASSERT_TRUE(player.Tap(cell->gemBtn.Get()));
  EXPECT_EQ(Gems(), 200);
  // Counted before waiting for the page, so cards granted only by the reveal would not be
  // included.
  const int granted = Cards(root()) - cards;
  EXPECT_GT(granted, 0) << "granted with the payment";

  PageGacha* page = player.UntilShown<PageGacha>();
  ASSERT_NE(page, nullptr);
  // The page has to show the roll that was granted, not make one of its own.
  EXPECT_EQ(RolledCards(*page), granted);
  player.Step(12);
  EXPECT_EQ(State(*page), PageGacha::kOpenState);
  EXPECT_TRUE(page->singleCard->gameObject()->activeInHierarchy());
  player.Shoot("box-reveal.png");
  ASSERT_TRUE(player.StepUntil([&] { return State(*page) == PageGacha::kResultState; }, 240));
  // Reaching the state once is not enough; another second shows that the page does not leave it.
  player.StepSeconds(1.0);
  EXPECT_EQ(State(*page), PageGacha::kResultState) << "rests on the result";
  EXPECT_TRUE(page->resultCardList[0]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->singleCard->gameObject()->activeInHierarchy());
  EXPECT_TRUE(page->againGemBtn->gameObject()->activeInHierarchy());
  EXPECT_EQ(page->againGemText->text(), "100");
  player.Shoot("box-result.png");
  EXPECT_EQ(Cards(root()) - cards, granted) << "the reveal grants nothing more";

  // Another from the page, its reveal skipped: paid and granted once.
  const int before = Cards(root());
  ASSERT_TRUE(player.Tap(page->againGemBtn.Get()));
  EXPECT_EQ(Gems(), 100);
  const int again = Cards(root()) - before;
  // The same page object is reused, so this also proves its reward list was replaced: had the
  // first roll stayed in it, the sum would be too high by the first box's cards.
  EXPECT_EQ(again, RolledCards(*page));
  // The reveal must be running again here, or the skip below would have nothing to cut short.
  EXPECT_EQ(State(*page), PageGacha::kOpenState);
  ASSERT_TRUE(player.Tap(page->skipBtn.Get()));
  EXPECT_EQ(State(*page), PageGacha::kResultState);
  // Leaves time for a skipped reveal to resume or to grant late; the state and the card count must
  // both stay as they were.
  player.StepSeconds(2.0);
  EXPECT_EQ(State(*page), PageGacha::kResultState);
  EXPECT_EQ(Cards(root()) - before, again);

  // Closed, the shop is there again.
  ASSERT_TRUE(player.Tap(page->closeBtn.Get()));
  EXPECT_TRUE(player.StepUntil([&] { return !page->gameObject()->activeSelf(); }, 120));
}

TEST_F(BoxPlay, ABoxPaidAndSavedInOneFrameIsInTheSaveAfterARelaunch) {
  ItemShopBox* cell = GemBoxCell();
  ASSERT_NE(cell, nullptr);
  const int cards = Cards(root());
  // Pressed directly instead of through the driver's Tap, with no step between the purchase and
  // the save, so nothing deferred to a later frame can help.
  cell->gemBtn->Press();
  root().UserData().Save(true);
  const int granted = Cards(root()) - cards;
  // Fatal, since with nothing granted the card check after the relaunch would pass without proving
  // anything.
  ASSERT_GT(granted, 0);
  ASSERT_TRUE(player.Relaunch(1));
  // SetUp does not run again for the relaunch, so its top-up to 300 cannot hide a lost payment.
  // The calls go through root() afresh, and the cell found earlier is not touched again.
  EXPECT_EQ(Gems(), 200);
  EXPECT_EQ(Cards(root()), cards + granted);
}

TEST_F(BoxPlay, HeldBoxesOpenFromThePageThroughTheCountPopupAndTheCellShowsTheOdds) {
  // Three wooden boxes held: the page offers them in place of the gems.
  root().UserData().SetReward(Config::RewardTypeInt(Config::RewardType::Box), 1, engine::BigInteger(3), true);
  ItemShopBox* cell = GemBoxCell();
  ASSERT_NE(cell, nullptr);
  cell->OnClickInfo();
  PopupGachaProbability* odds = player.UntilShown<PopupGachaProbability>();
  ASSERT_NE(odds, nullptr);
  player.StepSeconds(0.5);
  // This text comes from the shipped odds, so changing that data means changing the expectation.
  EXPECT_EQ(odds->gradeList[0]->ratioText->text(), "87%");
  player.Shoot("box-odds.png");
  ASSERT_TRUE(player.Tap(odds->closeBtn.Get()));
  player.StepSeconds(0.5);

  ASSERT_TRUE(PageGacha::Open(11, 1, false));
  PageGacha* page = player.UntilShown<PageGacha>();
  ASSERT_NE(page, nullptr);
  player.StepSeconds(0.5);
  ASSERT_TRUE(page->againItemBtn->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->againGemBtn->gameObject()->activeInHierarchy());
  // Still 3 after the page was opened above: that opening used none of the held boxes.
  EXPECT_EQ(page->againItemText->text(), "3");
  ASSERT_TRUE(player.Tap(page->againItemBtn.Get()));
  PopupGachaOpen* popup = player.UntilShown<PopupGachaOpen>();
  ASSERT_NE(popup, nullptr);
  player.StepSeconds(0.5);
  EXPECT_EQ(popup->openAllText->text(), "Open 3");
  player.Shoot("box-count.png");
  // The baseline is taken after the first opening, so its cards are left out and only the three
  // held boxes count.
  const int cards = Cards(root());
  ASSERT_TRUE(player.Tap(popup->openAllBtn.Get()));
  // Three boxes opened at once give three cards, one from each.
  EXPECT_EQ(Cards(root()) - cards, 3);
  EXPECT_EQ(page->openCount, 3);
  EXPECT_TRUE(player.StepUntil([&] { return !popup->gameObject()->activeInHierarchy(); }, 120));
  ASSERT_TRUE(player.StepUntil([&] { return State(*page) == PageGacha::kResultState; }, 600));
  // All 3 held boxes are used up, so the page goes back from the item button to the gem button.
  EXPECT_TRUE(page->againGemBtn->gameObject()->activeInHierarchy()) << "none held now";
}

}  // namespace
}  // namespace Kestrune
