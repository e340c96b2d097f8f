// The package tab's own cells on a booted game with the shipped rows: a manager offer (its rows, title, cards,
// countdown, bad offers, the popup it opens), the no-ads sale ending, the offline cap, attendance, the step and
// theme banners; and the seasonal package cell on a seasonal stage made by the test (four facility records, the
// catalogue's answers set by the test): the rapid-support rule and the re-bind when an offer ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ItemPackageStepBanner.h"
#include "shop/ItemPackageThemeBanner.h"
#include "shop/ItemShopManagerPackage.h"
#include "shop/ItemShopNoAdsSalePackage.h"
#include "shop/ItemShopOfflinePackage.h"
#include "shop/ItemShopPackageAttendance.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "shop/PageShop.h"
#include "shop/PageShopTab.h"
#include "shop/PopupPackageManager.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardSeasonal.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

// Each test boots a whole game and builds by hand the cells it checks, so prices, titles and
// records come from the booted tables while a layout holds just the parts a test reads. The
// helpers put cells into `made`, warnings into `warnings`, and opened package screens into
// `screens` and `locations`. A test that loops over cases clears these lists itself. gtest makes a
// new fixture object per test, but static state, such as the seasonal catalogue or the offline
// cap, outlives it and has to be put back.
class PackageCells : public ::testing::Test {
 protected:
  // The player folder goes into the settings before GameBoot is built from them. An ASSERT that
  // fails here ends SetUp and makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    // The boot goes on over several frames after Boot() has returned, so the host is stepped until
    // the main mode is reached. The step limit turns a boot that hangs into a failed test.
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // Both contents are forced open, so no test depends on what the fresh player has unlocked.
    for (auto key : {ContentsOpenIndex::Shop, ContentsOpenIndex::Manager}) Open(key, true);
    // Subscribed after the boot, so warnings logged while booting never reach `warnings`. The
    // listener captures `this`, which is why TearDown has to unsubscribe it before the fixture
    // goes.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // The order counts. The log listener and the catalogue's answers capture the fixture, so both
  // are let go first. The cells are then destroyed while the game they are bound to still exists,
  // and the game goes last. The empty catalogue is set even for tests that never filled one.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    ItemShopSeasonalPackage::SetCatalogue({});
    for (engine::GameObject* go : made) engine::Destroy(go);
    game.reset();
  }

  // Dereferences the game and its root unchecked, so it and the accessors built on it may be used
  // only after a successful Boot() and before TearDown resets the game.
  GameRoot& root() { return *game->root(); }
  ShopSystem& shop() { return root().ShopSystem(); }
  ShopData& shopData() { return *root().UserData().ShopData; }
  Tables& tables() { return *Tables::Instance(); }
  // Writes the open state straight into the content's property, so no unlock condition has to be
  // played through. Passing false closes a content again, as the theme banner's cases need.
  void Open(ContentsOpenIndex key, bool open) { root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(open); }
  // Both parts must stand in the same warning, in either order; two warnings holding one part each
  // do not count. Warned("Shop_Data", "package 31") therefore asks for one line that names the
  // table and the package.
  bool Warned(const std::string& a, const std::string& b) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.find(a) != std::string::npos && w.find(b) != std::string::npos;
    });
  }
  engine::Text* AddText(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, parent->transform())->AddComponent<engine::Text>();
  }
  // The label is made and handed back only when the caller passes a place for it. Without one the
  // button has no text child.
  engine::Button* AddButton(engine::GameObject* parent, const char* name, engine::Text** label = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    if (label) *label = AddText(go, "Text");
    return go->AddComponent<engine::Button>();
  }
  // A package cell of kind T for Shop_Data row `row` with a title, the price parts and `cards` reward cards;
  // `extra` sets the kind's own fields before it wakes.
  template <class T>
  T* MakeCell(int row, int cards = 1, const std::function<void(T&, engine::GameObject*)>& extra = {}) {
    engine::GameObject* go = engine::GameObject::Create("Cell" + std::to_string(row));
    made.push_back(go);
    // The object stays inactive while its fields are filled, so the cell wakes at SetActive(true)
    // below and finds its texts, buttons and cards already there.
    go->SetActive(false);
    T* cell = go->AddComponent<T>();
    // Manager offers pass 0 here as a mere start value, because binding an offer moves the cell to
    // the Shop_Data row of the offer's package.
    cell->tableIdx = row;
    cell->titleText = AddText(go, "Title");
    engine::Text* label = nullptr;
    cell->iapBtn = AddButton(go, "Iap", &label);
    // `label` is reused for both buttons, so it must be stored here before the next AddButton
    // overwrites it.
    cell->iapBtnText = label;
    cell->gemBtn = AddButton(go, "Gem", &label);
    cell->gemBtnText = label;
    engine::GameObject* origin = engine::GameObject::Create("Origin", go->transform());
    cell->originPriceRoot = origin;
    cell->originPriceText = origin->AddComponent<engine::Text>();
    engine::GameObject* discount = engine::GameObject::Create("Discount", go->transform());
    cell->discountRoot = discount;
    cell->discountText = AddText(discount, "Text");
    // The cards get a parent of their own, apart from the title and buttons. A test may pass fewer
    // cards than the cell will need: the manager offer starts with 1 and ends with 2.
    engine::GameObject* list = engine::GameObject::Create("Cards", go->transform());
    for (int i = 0; i < cards; ++i)
      cell->itemList.emplace_back(engine::GameObject::Create("Card", list->transform())->AddComponent<ItemCardTotal>());
    // Runs after the common fields are set and before the cell wakes, so a test can add its kind's
    // fields or replace a common one.
    if (extra) extra(*cell, go);
    go->SetActive(true);
    return cell;
  }
  // Reads the object's own active flag, so a child under a hidden parent still counts as shown. A
  // null pointer counts as not shown, which means EXPECT_FALSE(Shown(x)) also passes when x is
  // missing.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
  // Every package screen opens here: the packages and sub indices asked for, closed at once.
  std::vector<std::pair<int, int>>& RecordScreens(std::initializer_list<int> packages) {
    // The recorder calls onClose inside the opener, so whatever a cell does when its screen closes
    // has happened by the time the opener returns. No frames need to be stepped between a press
    // and its checks.
    for (int package : packages)
      shop().RegisterPackageScreen(package, [this, package](int where, std::function<void()> onClose, int sub) {
        screens.emplace_back(package, sub);
        locations.push_back(where);
        if (onClose) onClose();
      });
    return screens;
  }

  // Declared before `game`: members are destroyed in reverse order, so the folder outlives the
  // game that keeps its player there.
  boottest::TempFolder folder{"kr_package_cells"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::vector<engine::GameObject*> made;
  std::vector<std::string> warnings;
  std::vector<std::pair<int, int>> screens;
  // Runs parallel to `screens`: entry i of both lists belongs to the same opening, so a test that
  // compares both has to clear both.
  std::vector<int> locations;
  int logId = 0;
};

// ---------------------------------------------------------------- manager offers

TEST_F(PackageCells, AManagerOfferShowsItsManagerCardsPriceAndTimeWhileItRuns) {
  shop().AddManagerPackage(101, 2);
  ASSERT_EQ(shopData().ManagerPackages.Count(), 1);
  std::shared_ptr<ManagerPackageData> offer = shopData().ManagerPackages[0];
  // The test does not choose the package, so every row below is looked up through the offer's pIdx
  // instead of a fixed number.
  ASSERT_GE(offer->pIdx, 0);
  auto* cell = MakeCell<ItemShopManagerPackage>(0, 1, [&](ItemShopManagerPackage& c, engine::GameObject* go) {
    c.timeText = AddText(go, "Time");
  });
  cell->SetUserData(offer);
  ASSERT_TRUE(Shown(cell));
  EXPECT_TRUE(cell->IsPackageBuyable());

  // The cell was made for row 0. Binding the offer has to move tableIdx to the row that sells the
  // offer's package, and td to that package's own row.
  const Shop_DataData* row = shop().GetShopDataByPackageIdx(offer->pIdx);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(cell->tableIdx, row->index());
  EXPECT_EQ(cell->td, tables().GetTable<Package_Data>()->GetData(offer->pIdx));
  const Localize* texts = Config::Localize();
  // The expected title is built in two steps: the manager's name key is localised, then given as
  // the argument to the package's name format. The find() below is needed as well, because the
  // equality alone would also hold if the format had no place for the name.
  const std::string name =
      LocalizeExtension::GetString(texts, tables().GetTable<Manager_Info>()->GetData(101)->name());
  EXPECT_EQ(cell->titleText->text(), LocalizeExtension::GetFormat(texts, cell->td->name(), name));
  EXPECT_NE(cell->titleText->text().find(name), std::string::npos) << "the shipped title names the manager";
  EXPECT_EQ(cell->iapBtnText->text(), std::to_string(row->price()) + "won");
  // Card 0 the manager's cards, card 1 the potions, grown from the one card.
  ASSERT_EQ(cell->itemList.size(), 2u);
  EXPECT_NE(cell->itemList[0]->rewardType, Config::TypeCurrency) << "the manager's card, not a reward item";
  EXPECT_EQ(cell->itemList[1]->rewardType, Config::TypeCurrency);
  EXPECT_EQ(cell->itemList[1]->rewardIdx, Config::IdPotion);

  // The countdown follows the offer's seconds, as the shop's tick moves them.
  offer->remainTime.SetValue(3725);
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The expected text comes from the same
  // formatter, so this pins the flags the cell passes and the fact that it follows the property
  // without a Refresh.
  EXPECT_EQ(cell->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(3725, true, true));
  offer->remainTime.SetValue(59);
  EXPECT_EQ(cell->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(59, true, true));

  // Withdrawn: no longer buyable, and the next refresh hides the cell.
  shop().RemoveManagerPack(101);
  // The shop has dropped the offer, but the test's shared_ptr keeps the record alive. Buyability
  // changes at once, while the cell hides only at Refresh. The record can then still be moved to
  // 10 seconds to show that the hidden cell no longer listens: its text stays at 59.
  EXPECT_FALSE(cell->IsPackageBuyable());
  cell->Refresh();
  EXPECT_FALSE(Shown(cell));
  offer->remainTime.SetValue(10);
  EXPECT_EQ(cell->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(59, true, true))
      << "the countdown let go of the offer";
}

TEST_F(PackageCells, AManagerOfferThatCannotBeShownHidesItsCell) {
  struct Case {
    const char* name;
    int manager;
    int package;
    const char* warning;  // null: hidden without a word
  };
  // Showing an offer needs a chain of rows: the manager, the package, then the shop row that sells
  // it. The last three cases each break one link and expect a warning that names the table. A
  // manager of another stage is not a data error, so that case expects silence.
  const std::vector<Case> cases = {
      {"a manager of another stage", 201, 13, nullptr},
      {"a manager without its row", 9999, 13, "Manager_Info"},
      {"a package without its row", 101, 999, "Package_Data"},
      {"a package without a shop row", 101, 31, "Shop_Data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    // The offer is built by hand and never given to the shop, so indices that the tables do not
    // hold can be tried.
    auto offer = std::make_shared<ManagerPackageData>();
    offer->mIdx = c.manager;
    offer->pIdx = c.package;
    offer->remainTime.SetValue(100);
    // Shop_Data row 32 is the one that sells package 31; pointing its reward at 0 leaves the
    // package without a seller. The row is not put back, so this case stays last in the list.
    if (c.package == 31) tables().GetTable<Shop_Data>()->GetData(32)->set_reward_index(0);
    auto* cell = MakeCell<ItemShopManagerPackage>(0);
    cell->SetUserData(offer);
    EXPECT_FALSE(Shown(cell));
    EXPECT_FALSE(cell->IsPackageBuyable());
    if (c.warning) {
      EXPECT_TRUE(Warned(c.warning, "manager " + std::to_string(c.manager))) << c.warning;
      EXPECT_TRUE(Warned(c.warning, "package " + std::to_string(c.package)));
    } else {
      // gtest evaluates the streamed message only when the check has failed, so front() is never
      // called on an empty list.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
  // No offer at all.
  auto* cell = MakeCell<ItemShopManagerPackage>(0);
  // A null offer is a valid argument and must end like a broken one, with the cell hidden.
  cell->SetUserData(nullptr);
  EXPECT_FALSE(Shown(cell));
}

TEST_F(PackageCells, AManagerOfferOpensItsPopupAndTellsTheHostWhenItLoadsAndCloses) {
  shop().AddManagerPackage(101, 2);
  auto* cell = MakeCell<ItemShopManagerPackage>(0);
  cell->SetUserData(shopData().ManagerPackages[0]);
  int opened = 0;
  int hidden = 0;
  cell->onPopupOpen = [&] { ++opened; };
  cell->onPopupHide = [&] { ++hidden; };
  // The gem balance is kept to show that neither the press nor the closing of the popup spends
  // anything; buying is left to the popup.
  const int gems = root().UserData().Cash.Value();
  cell->iapBtn->Press();
  // The popup loads over several frames, so the press alone proves nothing. The wait ends when the
  // cell reports the popup open.
  ASSERT_TRUE(game->host.StepUntil([&] { return opened == 1; }, 240));
  PopupPackageManager* popup = root().UISystem().GetUI<PopupPackageManager>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(hidden, 0);
  popup->Hide();
  // Time passes before the count is read, so the closing can finish and a second report of it
  // would be seen.
  game->host.StepSeconds(0.6);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(root().UserData().Cash.Value(), gems);
  EXPECT_EQ(shopData().ManagerPackages.Count(), 1) << "the cell sells nothing itself";
}

// ---------------------------------------------------------------- no-ads sale, offline, attendance

TEST_F(PackageCells, TheNoAdsSaleCountsDownAndItsEndRefreshesTheCellAndTheOpenShop) {
  Open(ContentsOpenIndex::NoAdsSalePackPopup, true);
  // Two packages take part: 5 is the sale and 4, sold by Shop_Data row 15, is the plain package it
  // holds back. Both contents are open, so the plain one is missing only because the sale runs.
  Open(ContentsOpenIndex::NoAdsPackPopup, true);
  shop().ActivePackage(5);
  std::shared_ptr<PackageData> record;
  ASSERT_TRUE(shopData().TryGetPackage(5, record));
  PageShop* page = nullptr;
  root().UISystem().OpenUI<PageShop>([&](PageShop* p) { page = p; });
  ASSERT_TRUE(game->host.StepUntil([&] { return page && page->IsShowDone(); }, 240));
  PageShopTabPackage& tab = *page->pagePackage.Get();
  ItemShopNoAdsSalePackage* sale = nullptr;
  ItemShopPackage* noAds = nullptr;
  // The cells come from the page's own layout. The sale is found by its type and the plain package
  // by its shop row, so the order of the cells does not matter.
  for (auto& item : tab.items) {
    if (auto* s = dynamic_cast<ItemShopNoAdsSalePackage*>(item.Get())) sale = s;
    if (item && item->tableIdx == 15) noAds = item.Get();
  }
  ASSERT_NE(sale, nullptr);
  ASSERT_NE(noAds, nullptr);
  ASSERT_TRUE(Shown(sale));
  EXPECT_FALSE(Shown(noAds)) << "the plain package waits while its sale runs";
  // Its own cut as "-N", the plain package's beside it.
  EXPECT_EQ(sale->discountText->text(), "-" + std::to_string(tables().GetTable<Package_Data>()->GetData(5)->show_discount()));
  EXPECT_TRUE(Shown(sale->noAdsDiscountRoot.Get()));
  EXPECT_EQ(sale->noAdsDiscountText->text(), "-" + std::to_string(tables().GetTable<Package_Data>()->GetData(4)->show_discount()));
  record->RemainTimeProperty.SetValue(61);
  EXPECT_EQ(sale->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(61, true, true));

  // The sale ends: the cell goes at once and the page shows the plain package again.
  shopData().ActivePackages.Remove(record);
  // No frame is stepped after the record is removed, so the cell's hiding and the page's refresh
  // must both happen inside Remove(). The 30 seconds set below must no longer reach the text,
  // which stays at 61.
  EXPECT_FALSE(Shown(sale));
  EXPECT_TRUE(Shown(noAds));
  record->RemainTimeProperty.SetValue(30);
  EXPECT_EQ(sale->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(61, true, true));
}

TEST_F(PackageCells, TheOfflineCellShowsTheCapBeforeAndAfterThePackage) {
  ASSERT_EQ(ProjectUtility::offline_package_time, 14400) << "the shipped extra time";
  // OfflineTimeMax is static and shared by the whole process. It is replaced just for the Init()
  // call and put back before the next ASSERT, which could leave the test early.
  const int cap = ProjectUtility::OfflineTimeMax;
  ProjectUtility::OfflineTimeMax = 7200;
  auto* cell = MakeCell<ItemShopOfflinePackage>(14, 1, [&](ItemShopOfflinePackage& c, engine::GameObject* go) {
    c.curTimeText = AddText(go, "Cur");
    c.afterTimeText = AddText(go, "After");
  });
  cell->Init();
  ProjectUtility::OfflineTimeMax = cap;
  ASSERT_TRUE(Shown(cell));
  // With the cap at 7200 seconds the cell shows 2 hours now, and 7200 + 14400 = 21600 seconds, or
  // 6 hours, after the package.
  EXPECT_EQ(cell->curTimeText->text(), "02:00:00");
  EXPECT_EQ(cell->afterTimeText->text(), "06:00:00");
  EXPECT_FALSE(cell->titleText->text().empty());
}

TEST_F(PackageCells, TheAttendanceCellSellsUntilBoughtThenMovesToItsScreenUntilTheFifthDay) {
  Open(ContentsOpenIndex::AttendancePackage, true);
  RecordScreens({34});
  struct Case {
    bool bought;
    int claimed;
    bool shown;
  };
  // Before the purchase the cell sells. Once bought it stays as a way to the attendance screen
  // while fewer than five days are claimed, so 4 still shows it and 5 hides it.
  for (const Case& c : {Case{false, 0, true}, Case{true, 0, true}, Case{true, 4, true}, Case{true, 5, false}}) {
    SCOPED_TRACE(std::to_string(c.bought) + " claimed " + std::to_string(c.claimed));
    shopData().PurchasePackages.Clear();
    if (c.bought) shopData().PurchasePackages.Add(ShopSystem::AttendanceFive);
    shopData().attPackData->rewardedStep = c.claimed;
    engine::Button* move = nullptr;
    engine::GameObject* doubled = nullptr;
    auto* cell = MakeCell<ItemShopPackageAttendance>(35, 1, [&](ItemShopPackageAttendance& a, engine::GameObject* go) {
      move = AddButton(go, "Move");
      a.moveBtn = move;
      doubled = engine::GameObject::Create("Double", go->transform());
      a.doubleSaleRoot = doubled;
      a.saleText1 = AddText(doubled, "Sale1");
      a.saleText2 = AddText(doubled, "Sale2");
    });
    cell->Init();
    EXPECT_EQ(Shown(cell), c.shown);
    // A hidden cell is not asked about its buttons; their state has no meaning then.
    if (!c.shown) continue;
    EXPECT_EQ(Shown(cell->iapBtn.Get()), !c.bought);
    EXPECT_EQ(Shown(move), c.bought);
    const Package_DataData* td = tables().GetTable<Package_Data>()->GetData(34);
    EXPECT_EQ(cell->saleText1->text(), std::to_string(td->show_discount()));
    EXPECT_EQ(cell->saleText2->text(), std::to_string(td->double_discount()));
    EXPECT_EQ(Shown(cell->discountRoot.Get()), td->show_discount() > 0);
    EXPECT_FALSE(Shown(doubled)) << "no sale segment doubles it";
    screens.clear();
    (c.bought ? move : cell->iapBtn.Get())->Press();
    // The buy button and the move button lead to the same screen, package 34. The -1 is the sub
    // index of a package that has none.
    EXPECT_EQ(screens, (std::vector<std::pair<int, int>>{{34, -1}}));
  }
}

// ---------------------------------------------------------------- banners

TEST_F(PackageCells, TheStepBannerListsThePaidSegmentOnOffer) {
  // Without the step record the banner is hidden.
  auto* none = MakeCell<ItemPackageStepBanner>(31, 4);
  none->Init();
  EXPECT_FALSE(Shown(none));

  Open(ContentsOpenIndex::IAAStepPack, true);
  shop().ActivePackage(ItemPackageStepBanner::StepPackage);
  // ActivePackage must have made the step record. Without it the banner would hide, as `none` did
  // above, and the cases below would test nothing.
  ASSERT_NE(shop().GetStepPackageData(30), nullptr);
  // The shipped steps: real money at steps 3 and 5.
  const auto& rows = tables().GetTable<Step_Package>()->DataList();
  // Collects the expected rewards in table order, one pair of type and index per reward. The order
  // of `steps` makes no difference, since the rows are walked and not the argument.
  auto rewardsOf = [&](std::vector<int> steps) {
    std::vector<std::pair<int, int>> list;
    for (const auto& row : rows)
      if (std::find(steps.begin(), steps.end(), row->step()) != steps.end())
        for (size_t i = 0; i < row->reward_type().size(); ++i) list.emplace_back(row->reward_type()[i], row->reward_idx()[i]);
    return list;
  };
  struct Case {
    bool bought;
    std::vector<int> steps;
  };
  RecordScreens({30});
  // A segment starts at a paid step and runs up to the next one. With paid steps 3 and 5, an
  // unbought package offers 3 together with the 4 behind it, and after the purchase only 5 is
  // left.
  for (const Case& c : {Case{false, {3, 4}}, Case{true, {5}}}) {
    SCOPED_TRACE(c.bought);
    shopData().PurchasePackages.Clear();
    if (c.bought) shopData().PurchasePackages.Add(30);
    auto* cell = MakeCell<ItemPackageStepBanner>(31, 4);
    // The location set on the banner must be handed on to the screen it opens, which is checked
    // below through `locations`.
    cell->fixLocation = ShopSystem::LocationOthProd;
    cell->Init();
    ASSERT_TRUE(Shown(cell));
    std::vector<std::pair<int, int>> got;
    for (const auto& r : cell->GetRewardList()) got.emplace_back(r.type, r.idx);
    EXPECT_EQ(got, rewardsOf(c.steps));
    ASSERT_EQ(cell->itemList.size(), 4u) << "the banner's cards are not grown";
    // The banner keeps its four cards and hides those beyond the rewards, so card i shows exactly
    // when i is below the number of rewards.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Shown(cell->itemList[i].Get()), i < got.size()) << i;
    EXPECT_TRUE(cell->titleText->text().empty());
    screens.clear();
    locations.clear();
    cell->iapBtn->Press();
    EXPECT_EQ(screens, (std::vector<std::pair<int, int>>{{30, -1}}));
    EXPECT_EQ(locations, std::vector<int>{ShopSystem::LocationOthProd});
  }
  // The last step taken: nothing left to buy.
  shop().GetStepPackageData(30)->Step = ShopSystem::StepPackageMaxStep;
  // A new banner is built after the record has reached the last step, so hiding is decided in
  // Init() from the record alone.
  auto* done = MakeCell<ItemPackageStepBanner>(31, 4);
  done->Init();
  EXPECT_FALSE(Shown(done));
}

TEST_F(PackageCells, TheThemeBannerShowsWhileAThemeRunsWithStepsLeft) {
  struct Case {
    const char* name;
    bool themeContent;
    int index;
    int step;
    bool shown;
  };
  // The first case meets every condition and each later one breaks a single condition, so a
  // failure points at the condition that is not looked at. Step 99 lies beyond any step of the
  // theme.
  const std::vector<Case> cases = {
      {"running", true, 1, 0, true},
      {"content closed", false, 1, 0, false},
      {"no theme", true, -1, 0, false},
      {"every step claimed", true, 1, 99, false},
  };
  RecordScreens({35});
  // The remaining time is positive in all cases, so a hidden banner can never be put down to a
  // theme that has run out.
  shop().themePackageRemainTime.SetValue(3600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(ContentsOpenIndex::ThemePackage, c.themeContent);
    // Each case gets a fresh record, so no step or index is left over from the case before.
    shopData().themePackData = std::make_shared<StepPackageData>();
    shopData().themePackData->Index = c.index;
    shopData().themePackData->Step = c.step;
    auto* cell = MakeCell<ItemPackageThemeBanner>(46);
    cell->Init();
    EXPECT_EQ(Shown(cell), c.shown);
    EXPECT_EQ(cell->IsPackageBuyable(), c.shown);
    if (!c.shown) continue;
    screens.clear();
    cell->iapBtn->Press();
    EXPECT_EQ(screens, (std::vector<std::pair<int, int>>{{35, -1}}));
  }
}

// ---------------------------------------------------------------- seasonal packages

class SeasonalPackageCells : public PackageCells {
 protected:
  void SetUp() override {
    PackageCells::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function. Without this check the lines
    // below would go on and dereference a root that may not exist.
    if (HasFatalFailure()) return;
    Open(ContentsOpenIndex::Seasonal, true);
    // Four facilities, each with its manager at level 1.
    stage = std::make_shared<SeasonalStageData>();
    // Facility 101 + i belongs to manager 1101 + i, so a manager's number is its facility's plus
    // 1000. The catalogue's answer below relies on the same distance.
    for (int i = 0; i < 4; ++i) {
      auto facility = std::make_shared<SeasonalFacilityData>();
      facility->idx = 101 + i;
      stage->facilityData.push_back(facility);
      auto manager = std::make_shared<ManagerData>(1101 + i);
      manager->level.SetValue(1);
      stage->managerList.push_back(manager);
    }
    root().UserData().seasonalData->StageData = stage;
    // The stage was swapped beneath the seasonal system, so what it has cached about facilities
    // and managers must be dropped. The same is needed whenever a test changes the lists later.
    root().SeasonalSystem().ClearCachingData();
    // The catalogue: the automation pack of `automateHolds` offers that manager's card while it runs, and rapid
    // support stands in for every manager otherwise.
    ItemShopSeasonalPackage::Catalogue answers;
    // Answers which package holds a reward and writes its sub index. `automate` is read at the
    // time of the call, so tests can change it after SetUp. Manager 1101 with pack 19 running
    // gives 19 and sub -1; once the pack has ended it gives rapid support and sub 1101 - 1000 =
    // 101.
    answers.containsReward = [this](int type, int idx, int& sub) {
      std::shared_ptr<PackageData> running;
      // count() comes before the index operator, which would otherwise add an entry of 0 for every
      // manager asked about.
      if (type == static_cast<int>(Config::RewardType::SManager) && automate.count(idx) &&
          shopData().TryGetPackage(automate[idx], running)) {
        sub = -1;
        return automate[idx];
      }
      sub = type == static_cast<int>(Config::RewardType::SManager) ? idx - 1000 : idx;
      return ItemShopSeasonalPackage::RapidSupport;
    };
    // Looks through `automate` the other way round, from pack to managers. A package that holds no
    // manager gets a cash reward that carries its sub index, so sub 101 gives 111 and sub -1 gives
    // 10.
    answers.rewards = [this](int package, int sub) {
      std::vector<Config::RewardInfo> list;
      for (const auto& [manager, pack] : automate)
        if (pack == package) list.emplace_back(static_cast<int>(Config::RewardType::SManager), manager, engine::BigInteger(1));
      if (list.empty()) list.emplace_back(Config::TypeCurrency, Config::IdCash, engine::BigInteger(10 + (sub > 0 ? sub : 0)));
      return list;
    };
    ItemShopSeasonalPackage::SetCatalogue(answers);
  }
  // Like MakeCell, but without a shop row or discount parts: the Init call a test makes afterwards
  // decides what the cell sells. It is filled while inactive for the same reason.
  ItemShopSeasonalPackage* MakeSeasonal() {
    engine::GameObject* go = engine::GameObject::Create("Seasonal");
    made.push_back(go);
    go->SetActive(false);
    auto* cell = go->AddComponent<ItemShopSeasonalPackage>();
    engine::Text* label = nullptr;
    cell->titleText = AddText(go, "Title");
    cell->iapBtn = AddButton(go, "Iap", &label);
    cell->iapBtnText = label;
    cell->gemBtn = AddButton(go, "Gem", &label);
    cell->gemBtnText = label;
    engine::GameObject* list = engine::GameObject::Create("Cards", go->transform());
    cell->itemList.emplace_back(engine::GameObject::Create("Card", list->transform())->AddComponent<ItemCardSeasonal>());
    go->SetActive(true);
    return cell;
  }
  UserDataSystem& user() { return root().UserData(); }
  // Marks a package as having been offered once. A negative facility writes the record for the
  // package alone, as for pack 19; the jump, package 23, is recorded per facility.
  void Offered(int package, int facility = -1) {
    if (facility < 0)
      user().SetRecordValue(Config::RecordKeys::SPackageOpen, 1, package);
    else
      user().SetRecordValue(Config::RecordKeys::SPackageOpen, 1, package, facility);
  }

  // The same object the user data holds, so a change made through it is seen by the cells at once.
  std::shared_ptr<SeasonalStageData> stage;
  // Manager → the automation pack holding its card.
  std::map<int, int> automate;
};

TEST_F(SeasonalPackageCells, RapidSupportShowsOnlyAfterTheOtherOffersAreGoneAndWhileMaterialIsShort) {
  // Manager 1101 of facility 101 at level 1: its next level needs 20 material.
  struct Case {
    const char* name;
    std::function<void()> set;
    bool shown;
  };
  auto runningPack = [this](int package) { shopData().ActivePackages.Add(std::make_shared<PackageData>(package, 0, tables())); };
  auto jumping = [this](bool bought) {
    shopData().PairPackages.Add(std::make_shared<PairPackageData>(23, 101, bought, 0, tables()));
  };
  // Each case starts from a state in which rapid support shows, then changes one thing. Three
  // conditions must hold: A, the manager's own automation pack was offered and is over; B, the
  // facility's jump was offered and is bought or gone; C, material is short and today's support is
  // unbought. The cases about another manager or facility prove that the lookups use the right
  // key.
  const std::vector<Case> cases = {
      {"all three hold", [] {}, true},
      {"A: its automation pack not offered yet", [&] { automate[1101] = 19; }, false},
      {"A: its automation pack still running", [&] { automate[1101] = 19; Offered(19); runningPack(19); }, false},
      {"A: its automation pack offered and gone", [&] { automate[1101] = 19; Offered(19); }, true},
      {"A: another manager's pack is no matter", [&] { automate[1102] = 19; }, true},
      {"B: the jump never offered", [&] { user().SetRecordValue(Config::RecordKeys::SPackageOpen, -1, 23, 101); }, false},
      {"B: the jump offered and still on sale", [&] { jumping(false); }, false},
      {"B: the jump offered and bought", [&] { jumping(true); }, true},
      {"B: another facility's jump is no matter", [&] { user().SetRecordValue(Config::RecordKeys::SPackageOpen, -1, 23, 102); }, true},
      {"C: material enough", [&] { stage->material.SetValue(engine::BigInteger(20)); }, false},
      {"C: material one short", [&] { stage->material.SetValue(engine::BigInteger(19)); }, true},
      {"C: today's rapid support bought", [&] { shopData().PurchasePackages.Add(29); }, false},
      {"the manager at its top level", [&] { stage->managerList[0]->level.SetValue(5); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the player's data, so the starting state is rebuilt each time. The offer
    // record of pack 19 is not reset, which is why the case that needs it unoffered comes before
    // those that set it.
    automate.clear();
    shopData().ActivePackages.Clear();
    shopData().PairPackages.Clear();
    shopData().PurchasePackages.Clear();
    stage->material.SetValue(engine::BigInteger(0));
    stage->managerList[0]->level.SetValue(1);
    // Comes before c.set(), so that a case can overwrite the jump's record with -1.
    Offered(23, 101);
    c.set();
    auto* cell = MakeSeasonal();
    cell->InitRapidSupport(101);
    // The binding is checked in every case, shown or not: a hidden cell still knows its package,
    // manager and facility.
    EXPECT_EQ(cell->packageIdx(), ItemShopSeasonalPackage::RapidSupport);
    EXPECT_EQ(cell->mIdx, 1101);
    EXPECT_EQ(cell->subIdx, 101);
    EXPECT_EQ(Shown(cell), c.shown);
  }
  // Bound by its facility: the need is the facility's next upgrade (20 at upgrade 1).
  stage->facilityData[0]->upgradeProp.SetValue(1);
  // The last case left manager 1101 at level 5, where a cell bound by manager stays hidden.
  // Showing at 19 therefore proves that the facility's upgrade cost is used here; at 20 the
  // material is enough.
  for (int material : {19, 20}) {
    stage->material.SetValue(engine::BigInteger(material));
    auto* byFacility = MakeSeasonal();
    byFacility->InitFacility(101);
    EXPECT_EQ(byFacility->packageIdx(), ItemShopSeasonalPackage::RapidSupport);
    EXPECT_EQ(Shown(byFacility), material < 20) << material;
  }
  // A manager or facility the stage does not hold: hidden and let go.
  auto* stranger = MakeSeasonal();
  stranger->InitManager(1199);
  EXPECT_FALSE(Shown(stranger));
  EXPECT_EQ(stranger->packageIdx(), -1);
  EXPECT_EQ(stranger->shopTd, nullptr);
  // The same cell is bound again, to a facility that is missing too, so a failed binding must
  // leave it ready for another attempt.
  stranger->InitFacility(199);
  EXPECT_FALSE(Shown(stranger));
  EXPECT_EQ(stranger->packageIdx(), -1);
  // A facility without a manager has no rapid support.
  stage->managerList.pop_back();
  // The list lost manager 1104 but still has facility 104. Without clearing the cache the system
  // could still answer with the removed manager.
  root().SeasonalSystem().ClearCachingData();
  auto* lonely = MakeSeasonal();
  lonely->InitRapidSupport(104);
  EXPECT_FALSE(Shown(lonely));
  EXPECT_EQ(lonely->packageIdx(), -1);
}

TEST_F(SeasonalPackageCells, AManagerCellReBindsWhenItsAutomationPackEndsFallingBackToRapidSupport) {
  // Pack 19 holds manager 1101's card and runs for a day.
  tables().GetTable<Package_Data>()->GetData(19)->set_time(1440);
  automate[1101] = 19;
  // Both records prepare the fall-back. When pack 19 ends, rapid support may show only if that
  // pack and the facility's jump were offered before.
  Offered(19);
  Offered(23, 101);
  auto record = std::make_shared<PackageData>(19, 0, tables());
  shopData().ActivePackages.Add(record);
  auto* cell = MakeSeasonal();
  cell->InitManager(1101);
  ASSERT_EQ(cell->packageIdx(), 19);
  EXPECT_EQ(cell->mIdx, 1101);
  EXPECT_EQ(cell->subIdx, -1);
  ASSERT_TRUE(Shown(cell));
  ASSERT_EQ(cell->itemList.size(), 1u);
  EXPECT_EQ(cell->itemList[0]->rewardIdx, 1101) << "the rewards come from the catalogue";

  // The pack ends: the cell asks again for the manager and gets rapid support for its facility.
  shopData().ActivePackages.Remove(record);
  // Removing the record is enough to re-bind the cell, with no frame in between. The catalogue no
  // longer finds pack 19 running for manager 1101 and answers with rapid support and facility 101.
  EXPECT_EQ(cell->packageIdx(), ItemShopSeasonalPackage::RapidSupport);
  EXPECT_EQ(cell->mIdx, 1101);
  EXPECT_EQ(cell->subIdx, 101);
  EXPECT_TRUE(Shown(cell)) << "the automation pack and the jump are gone and the material short";

  // Its screen closing re-binds it too: with the material now enough, rapid support goes.
  RecordScreens({29});
  stage->material.SetValue(engine::BigInteger(1000));
  cell->iapBtn->Press();
  // The recorder closes the screen at once, so the press both opens it with sub index 101 and
  // triggers the second binding. With 1000 material the cell stays bound to rapid support but
  // hides.
  EXPECT_EQ(screens, (std::vector<std::pair<int, int>>{{29, 101}}));
  EXPECT_EQ(cell->packageIdx(), ItemShopSeasonalPackage::RapidSupport);
  EXPECT_FALSE(Shown(cell));
}

}  // namespace
}  // namespace Kestrune
