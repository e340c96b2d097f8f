// The seasonal package pages on a booted game with their shipped templates and the first theme's stage record:
// the price block, the countdown (and its absence), the jumping page with and without the facility's manager,
// the automate page of a manager already at the automating level.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/ItemSeasonalPackageCard.h"
#include "seasonal/screens/PageSeasonalPackage.h"
#include "seasonal/screens/PageSeasonalPackageAutomate.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {
namespace {

// Boots a whole game for each test, enters the seasonal mode and opens package pages through the
// shop as a player would. Open steps the host until the page has finished showing; the tests then
// change offer, manager or facility records and read the page's texts and object visibility. Some
// changes reach the open page by themselves, while others are followed by a direct Init call that
// fills it again. The price block is the exception: it is tested on hand-made text objects without
// a page.
class SeasonalPackagePages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player folder is set before GameBoot is built from the settings, which keeps the save
    // data in this test's temporary folder.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    // A failed assertion in SetUp skips the test body, though TearDown still runs. The message
    // checks root first because a failed boot may leave none.
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    for (auto key : {ContentsOpenIndex::Shop, ContentsOpenIndex::Seasonal})
      root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(true);
    game->host.Step(2);
    // The first theme's stage record, as an entry builds it.
    root().SeasonalSystem().EnterSeasonal();
    ASSERT_NE(Stage(), nullptr);
  }
  // The boot's network time would stay for the tests after these, which run on a manual clock.
  void TearDown() override {
    game.reset();
    TimeSystem::standardTime = engine::DateTime();
  }
  GameRoot& root() { return *game->root(); }
  // A borrowed pointer into the user data, checked for null in SetUp once the mode has been
  // entered.
  SeasonalStageData* Stage() { return root().UserData().seasonalData->StageData.get(); }
  template <class Page>
  Page* Open(int package, int sub = -1) {
    root().ShopSystem().OpenPackagePopup(package, ShopSystem::LocationShop, {}, sub);
    Page* page = nullptr;
    // The page is fetched again on every step because it may not exist yet when the popup is
    // requested. If it has not finished showing within the limit, the caller gets null and must
    // check for it.
    if (!game->host.StepUntil([&] { return (page = root().UISystem().GetUI<Page>()) && page->IsShowDone(); }, 240))
      return nullptr;
    return page;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
  // Takes hidden parents into account, unlike activeSelf. Null counts as not shown, so a false
  // result alone does not tell a hidden object from an absent one.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

  boottest::TempFolder folder{"kr_seasonal_package_pages"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

TEST_F(SeasonalPackagePages, ThePriceBlockShowsTheTablePriceAndThePriceBeforeTheDiscount) {
  engine::GameObject* holder = engine::GameObject::Create("Texts");
  auto* price = holder->AddComponent<engine::Text>();
  engine::GameObject* second = engine::GameObject::Create("Origin");
  auto* origin = second->AddComponent<engine::Text>();
  engine::GameObject* badge = engine::GameObject::Create("Badge");
  engine::GameObject* third = engine::GameObject::Create("Discount");
  // The discount text needs a parent of its own because the price block switches that parent, the
  // badge, on and off, while the price before the discount is switched on its own object.
  third->transform()->SetParent(badge->transform(), false);
  auto* discount = third->AddComponent<engine::Text>();
  struct Case {
    int price;
    int off;
    std::string origin;
    std::string discount;
  } cases[] = {
      {7000, 30, "10000", "30"},
      // In whole numbers: single precision would show 1999.
      {1200, 40, "2000", "40"},
      {5000, 0, "-", "-"},
      // No price before a discount of everything.
      {5000, 100, "-", "100"},
  };
  for (const auto& c : cases) {
    Package_DataData pack;
    pack.set_show_discount(c.off);
    Shop_DataData shop;
    shop.set_price(c.price);
    // The dash marks a text that SetPrice did not write. Visibility is not reset between cases, so
    // the last case also checks that a badge hidden by the case before comes back.
    origin->SetText("-");
    discount->SetText("-");
    PageSeasonalPackageBase::SetPrice(&pack, &shop, price, origin, discount);
    EXPECT_EQ(price->text(), std::to_string(c.price) + "won") << c.price;
    EXPECT_EQ(origin->text(), c.origin) << c.price << " at " << c.off;
    EXPECT_EQ(discount->text(), c.discount) << c.price << " at " << c.off;
    // Without a discount neither the badge nor the price before it shows.
    EXPECT_EQ(badge->activeSelf(), c.off > 0) << c.price << " at " << c.off;
    EXPECT_EQ(second->activeSelf(), c.origin != "-") << c.price << " at " << c.off;
  }
  engine::Destroy(holder);
  engine::Destroy(second);
  engine::Destroy(badge);
}

TEST_F(SeasonalPackagePages, TheJumpingPageShowsTheFacilitysCardsAndFollowsItsPairOffer) {
  const int facility = Stage()->facilityData[0]->idx;
  // Starts the offer for this facility before the page opens; the next test skips this and gets no
  // countdown.
  root().ShopSystem().ActivePackage(23, facility);
  auto* page = Open<PageSeasonalPackageJumping>(23, facility);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->facilityIdx, facility);
  EXPECT_EQ(TextOf(page->priceText), "12000won");
  std::shared_ptr<PairPackageData> pair;
  ASSERT_TRUE(root().UserData().ShopData->TryGetPairPackage(23, facility, pair));
  // A day's offer: no hurry mark before its last 720 seconds.
  EXPECT_GT(pair->RemainTimeProperty.Value(), 86000);
  // Formats the live remaining time with the game's own formatter, so the check does not depend on
  // how long opening took.
  EXPECT_EQ(TextOf(page->timeText), ProjectUtility::GetTimeStringFormattingLong(pair->RemainTimeProperty.Value(), false));
  EXPECT_FALSE(Shown(page->hurryObj));
  ASSERT_EQ(page->rewardList.size(), 3u);
  EXPECT_EQ(page->rewardList[0].type, static_cast<int>(Config::RewardType::SManager));
  EXPECT_EQ(page->rewardList[1].idx, facility);
  for (const auto& slot : page->itemList) EXPECT_TRUE(Shown(slot.Get()));
  EXPECT_EQ(TextOf(page->itemText), "200 Elixir");

  // No step follows the change: the page watches the offer's remaining time and shows the hurry
  // mark at once, as 700 is under the 720 limit.
  pair->RemainTimeProperty.SetValue(700);
  EXPECT_TRUE(Shown(page->hurryObj));
  page->Hide();
  game->host.StepSeconds(0.6);
}

TEST_F(SeasonalPackagePages, WithoutAManagerOrAnOfferTheJumpingPageKeepsWhatItCannotFill) {
  const int facility = Stage()->facilityData[1]->idx;
  // The facility's manager record is gone.
  const int manager = root().SeasonalSystem().GetFacilityManagerIdx(facility);
  auto& managers = Stage()->managerList;
  managers.erase(std::remove_if(managers.begin(), managers.end(), [&](const auto& m) { return m && m->idx == manager; }),
                 managers.end());
  // Manager lookups are cached, so the cache is emptied after the erase; the assertion below makes
  // sure the manager is really gone before the page is opened.
  root().SeasonalSystem().ClearCachingData();
  ASSERT_EQ(root().SeasonalSystem().GetManagerDataFacility(facility), nullptr);

  auto* page = Open<PageSeasonalPackageJumping>(23, facility);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(TextOf(page->priceText), "12000won") << "the price still shows";
  EXPECT_TRUE(page->rewardList.empty()) << "no cards without the manager";
  EXPECT_EQ(TextOf(page->timeText), "") << "no offer, no countdown";

  // Opened again with text already there: the countdown keeps it.
  page->timeText->SetText("12:00");
  // The second argument differs by page: this one takes the facility, while the automate page
  // takes the package.
  page->Init(ShopSystem::LocationShop, facility);
  EXPECT_EQ(TextOf(page->timeText), "12:00");
  page->Hide();
  game->host.StepSeconds(0.6);
}

TEST_F(SeasonalPackagePages, AnAutomatePageForAManagerAtTheAutomatingLevelShowsNoGain) {
  SeasonalSystem& seasonal = root().SeasonalSystem();
  auto facility = seasonal.GetFacilityDataByPackage(18);
  ASSERT_NE(facility, nullptr);
  auto manager = seasonal.GetManagerDataFacility(facility->idx);
  ASSERT_NE(manager, nullptr);

  auto* page = Open<PageSeasonalPackageAutomate>(18);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Shown(page->revenueRoot)) << "a manager not yet recruited gains";
  EXPECT_TRUE(Shown(page->benefitRoot));
  ASSERT_EQ(page->rewardList.size(), 2u);
  // Counts the visible cards instead of the list's length, since the page may have more card
  // objects than the two rewards.
  EXPECT_EQ(std::count_if(page->itemList.begin(), page->itemList.end(), [](const auto& c) { return Shown(c.Get()); }),
            2);
  // Closes the page and lets time pass, so that the next Open waits for a newly shown page and not
  // the one still closing.
  page->Hide();
  game->host.StepSeconds(0.6);

  // The level comes from the facility's own table row, so the test sits exactly on the threshold
  // whatever the shipped data says.
  manager->level.SetValue(seasonal.GetFacilityTd(facility->idx)->auto_manager_lv());
  page = Open<PageSeasonalPackageAutomate>(18);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Shown(page->revenueRoot));
  EXPECT_FALSE(Shown(page->benefitRoot));
  // These objects follow the facility's automatic flag, not the manager's level: they still show
  // with the level reached and disappear once the flag is set and Init has run again.
  for (const auto& obj : page->autoObjs) EXPECT_TRUE(Shown(obj)) << "not automatic yet";
  facility->isAuto.SetValue(true);
  page->Init(ShopSystem::LocationShop, 18);
  for (const auto& obj : page->autoObjs) EXPECT_FALSE(Shown(obj));
  page->Hide();
  game->host.StepSeconds(0.6);
}

}  // namespace
}  // namespace Kestrune
