// The endless package's step cell on its own, on a fixture page (a plain canvas under the UI root) of a booted
// game with the shipped rows: what each price type and order shows, the theme art, the rewards a row really
// has, the claim that locks the screen, grants and tells the page, and the lock's animation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tables/ShopTables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "shop/AdsButton.h"
#include "shop/ItemPackageMiniGameEndless.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

// Builds package rows in memory and drives one step cell through its own calls and button clicks,
// so what it shows can be checked without the real page. The fixture boots a game, loads the cell
// under a bare canvas and collects warnings; a test then hands the cell a row and an order, where
// 0 is the claimable step and anything higher is locked. Tests also play the page's part: they
// write a new order, refresh, and release the screen lock. The cell receives the row's address, so
// each row is a local that outlives the calls using it.
Endless_PackageData Row(int step, int theme, int type, std::vector<int> rewardType, std::vector<int> rewardIdx,
                        std::vector<int> rewardValue, std::string product = {}) {
  Endless_PackageData row;
  row.set_step(step);
  row.set_theme(theme);
  row.set_step_type(type);
  row.set_product_id(std::move(product));
  row.set_earn_point(step * 10);
  row.set_reward_type(std::move(rewardType));
  row.set_reward_idx(std::move(rewardIdx));
  row.set_reward_value(std::move(rewardValue));
  return row;
}

// Tests the whole parent chain, so a button whose own flag is on still counts as hidden under an
// inactive parent. A null part also reads as hidden.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

class EndlessStepCell : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    // The UI root and the shop rows are used from here on, so the fixture waits up to 900 frames
    // for main mode before building the page.
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    page = engine::GameObject::CreateWith<engine::RectTransform>("FixturePage");
    page->transform()->SetParent(root().UISystem().UIRootT(), false);
    auto op = engine::AssetStore::InstantiateAsync("UI/Component/ItemPackageMiniGameEndless", page->transform());
    ASSERT_TRUE(game->host.StepUntil([&] { return op.IsDone(); }, 60));
    ASSERT_TRUE(op.Succeeded()) << op.error();
    cell = op.Result()->GetComponent<ItemPackageMiniGameEndless>();
    ASSERT_NE(cell, nullptr);
    // Subscribed last, so warnings from the boot and from loading the cell stay out of the list.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // The log callback captures this fixture, so it is removed first. The page hangs under the
  // game's UI root and is destroyed while that game still exists.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    if (page) engine::Destroy(page);
    game.reset();
  }
  GameRoot& root() { return *game->root(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  bool ScreenLocked() {
    engine::GameObject* lock = root().UISystem().LockScreen();
    return lock && lock->activeSelf();
  }
  // Reads each card's own flag rather than the parent chain, so the count reflects which cards the
  // cell switched on.
  int ShownCards(const std::vector<engine::Ref<ItemCardTotal>>& cards) {
    int n = 0;
    for (const auto& card : cards) n += card && card->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }

  boottest::TempFolder folder{"kr_endless_step_cell"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::GameObject* page = nullptr;
  ItemPackageMiniGameEndless* cell = nullptr;
  int logId = 0;
  std::vector<std::string> warnings;
};

TEST_F(EndlessStepCell, EachPriceTypeAndOrderShowsItsButtonLockAndRedDot) {
  struct Case {
    int type;
    int order;
    bool free, ads, iap, lock, dot;
  };
  // The order changes the button only for type 2: at order 0 it shows the ads button, at order 1
  // the free button under the lock. Type 3 keeps its store button when locked and has no red dot
  // even at order 0.
  const Case cases[] = {
      {1, 0, true, false, false, false, true},  {1, 2, true, false, false, true, false},
      {2, 0, false, true, false, false, true},  {2, 1, true, false, false, true, false},
      {3, 0, false, false, true, false, false}, {3, 1, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    const Endless_PackageData row = Row(2, 1, c.type, {1}, {9}, {4}, c.type == 3 ? "kr.academy.product043" : "");
    cell->Set(c.order, &row, {}, 0);
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", order " << c.order);
    EXPECT_EQ(Shown(cell->freeBtn.Get()), c.free);
    EXPECT_EQ(Shown(cell->adsBtn.Get()), c.ads);
    EXPECT_EQ(Shown(cell->iapBtn.Get()), c.iap);
    EXPECT_EQ(Shown(cell->lockObj.Get()), c.lock);
    EXPECT_EQ(Shown(cell->reddot.Get()), c.dot);
    EXPECT_EQ(cell->isLock, c.order > 0);
    if (c.type == 3) {
      // The price comes from the shipped shop row found by product id, and a locked step shows it
      // too.
      EXPECT_EQ(cell->iapBtnText->text(), "12000won");
    }
  }
  // The page writes a new order and refreshes: the lock follows it.
  const Endless_PackageData row = Row(2, 1, 2, {1}, {9}, {4});
  cell->Set(1, &row, {}, 0);
  // Only the order is written, without another Set, so Refresh alone must swap the free button for
  // the ads button and drop the lock.
  cell->order = 0;
  cell->Refresh();
  EXPECT_FALSE(cell->isLock);
  EXPECT_TRUE(Shown(cell->adsBtn.Get()));
  EXPECT_FALSE(Shown(cell->lockObj.Get()));
}

TEST_F(EndlessStepCell, TheThemeArtFollowsTheStepsParityAndOnlyRealRewardsGetCards) {
  const Endless_PackageData odd = Row(3, 2, 1, {1}, {9}, {2});
  cell->Set(0, &odd, {}, 0);
  ASSERT_NE(cell->themeBg->sprite(), nullptr);
  EXPECT_EQ(cell->themeBg->sprite()->name(), "UI_Endless_Odd_Theme_2");
  EXPECT_EQ(cell->pointIcon->sprite()->name(), "UI_Endless_Icon_Point_Theme_2");
  // Row gives step * 10 points, so step 3 reads 30.
  EXPECT_EQ(cell->pointText->text(), "30");
  const Endless_PackageData even = Row(4, 2, 1, {1}, {9}, {2});
  cell->Set(0, &even, {}, 0);
  EXPECT_EQ(cell->themeBg->sprite()->name(), "UI_Endless_Even_Theme_2");

  // Four positions, one without a type and one without an index: two cards, the template's two kept.
  const Endless_PackageData gaps = Row(1, 1, 1, {1, -1, 1, 1}, {9, 2, -1, 2}, {2, 5, 5, 7});
  // Position 1 has type -1 and position 2 has index -1, which leaves positions 0 and 3. The second
  // kept reward is therefore index 2, the cash id, and not the -1 beside it.
  cell->Set(0, &gaps, {}, 0);
  ASSERT_EQ(cell->rewardList.size(), 2u);
  EXPECT_EQ(cell->rewardList[1].idx, Config::IdCash);
  EXPECT_EQ(ShownCards(cell->itemList), 2);
  // More rewards than cards: the first card is copied for the rest.
  const Endless_PackageData many = Row(1, 1, 1, {1, 1, 1, 1}, {9, 2, 6, 1}, {2, 5, 5, 7});
  cell->Set(0, &many, {}, 0);
  ASSERT_EQ(cell->itemList.size(), 4u);
  EXPECT_EQ(ShownCards(cell->itemList), 4);
  EXPECT_EQ(cell->itemList[3]->rewardIdx, Config::IdMoney);
  cell->Set(0, &odd, {}, 0);
  EXPECT_EQ(ShownCards(cell->itemList), 1) << "the copies hide again for a shorter row";
}

TEST_F(EndlessStepCell, AClaimLocksTheScreenGrantsAndTellsThePageOnceTheRewardHasPlayed) {
  const Endless_PackageData row = Row(1, 1, 1, {1}, {2}, {15});
  int rewarded = 0;
  int claimed = 0;
  cell->Set(0, &row, [&] { ++rewarded; }, 0);
  // Adds the step rather than 1, so with step 1 a total of 1 proves both a single claim and the
  // right row.
  cell->onClaim = [&](const Endless_PackageData& r) { claimed += r.step(); };
  const int gems = root().UserData().Cash.Value();
  cell->freeBtn->onClick().Invoke();
  EXPECT_EQ(claimed, 1);
  EXPECT_TRUE(ScreenLocked());
  EXPECT_FALSE(cell->freeBtn->interactable()) << "no second claim while it plays";
  // Invoked while the button is not interactable: the total must stay at 1.
  cell->freeBtn->onClick().Invoke();
  EXPECT_EQ(claimed, 1);
  // The claim is reported within the click, but the reward callback comes only after some frames,
  // hence the wait of up to 600.
  ASSERT_TRUE(game->host.StepUntil([&] { return rewarded > 0; }, 600));
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(root().UserData().Cash.Value(), gems + 15);
  EXPECT_TRUE(ScreenLocked()) << "the page releases the lock at the end of its sequence";
  // Stands in for the page. Without it the screen would still be locked at the last check below,
  // which expects the refused clicks to take no lock.
  root().UISystem().SetLock(false);
  cell->Refresh();
  EXPECT_TRUE(cell->freeBtn->interactable());

  // A locked cell, or a button of another price type, claims nothing.
  cell->order = 1;
  cell->Refresh();
  // The handlers are called directly, so the refusal has to come from the cell itself and not from
  // a disabled button.
  cell->OnClickFree();
  cell->OnClickAds();
  EXPECT_EQ(claimed, 1);
  EXPECT_FALSE(ScreenLocked());
}

TEST_F(EndlessStepCell, AStoreStepWithoutItsProductRowShowsNoPriceAndBuysNothing) {
  const Endless_PackageData row = Row(3, 1, 3, {1}, {2}, {200}, "kr.academy.unknown");
  cell->Set(0, &row, {}, 0);
  EXPECT_EQ(cell->shopTd, nullptr);
  EXPECT_EQ(cell->iapBtnText->text(), "");
  EXPECT_FALSE(Shown(cell->reddot.Get()));
  bool named = false;
  // The warning has to contain the product id, so that the faulty row can be found from the log.
  for (const std::string& w : warnings) named = named || w.find("kr.academy.unknown") != std::string::npos;
  EXPECT_TRUE(named);
  cell->iapBtn->onClick().Invoke();
  // A state of None after the click shows that no purchase was started.
  EXPECT_EQ(root().ShopSystem().state, ShopState::None);
  EXPECT_FALSE(ScreenLocked());
}

TEST_F(EndlessStepCell, TheLockHoldsOnIdleAndLiftsOnUnlockUntilTheNextRefresh) {
  const Endless_PackageData row = Row(2, 1, 1, {1}, {9}, {4});
  cell->Set(1, &row, {}, 0);
  ASSERT_NE(cell->lockAnim.Get(), nullptr);
  engine::GameObject* cover = cell->lockObj->transform()->Find("Cover")->gameObject();
  cell->SetLock(true);
  Step(3);
  EXPECT_TRUE(cell->lockAnim->GetCurrentAnimatorStateInfo().IsName("Idle"));
  EXPECT_TRUE(cover->activeSelf());
  // The order drops to 0 without a refresh, so the lock object stays active and its Unlock
  // animation can play; hiding it at once would cut the animation off.
  cell->order = 0;
  cell->SetLock(false);
  EXPECT_TRUE(cell->lockAnim->GetCurrentAnimatorStateInfo().IsName("Unlock"));
  game->host.StepSeconds(1.0);
  EXPECT_FALSE(cover->activeSelf()) << "the cover lifted";
  EXPECT_TRUE(Shown(cell->lockObj.Get())) << "the lock object waits for the refresh";
  cell->Refresh();
  EXPECT_FALSE(Shown(cell->lockObj.Get()));
  // Locked again at the end of the list: closed at once.
  cell->order = 3;
  cell->Refresh();
  // The earlier unlock left the cover inactive. Refresh brings back the lock object, and this call
  // must bring back the cover within two frames.
  cell->SetLock(true);
  Step(2);
  EXPECT_TRUE(cover->activeSelf());
}

}  // namespace
}  // namespace Kestrune
