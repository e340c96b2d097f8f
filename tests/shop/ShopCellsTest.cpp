// The shop cells on a booted game with the shipped rows: the daily counter on the advert button, the free takes,
// the gem and real-money paths of the currency cells, the box cells (free take first, held boxes, the roll in the
// paying frame) and the package cells (visibility, discount, reward cards).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "player/DailyAdsData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/ClassData.h"
#include "player/ItemData.h"
#include "player/SaturatingInt.h"
#include "player/ShopData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/AdsButton.h"
#include "shop/ItemShopAdsGold.h"
#include "shop/ItemShopBox.h"
#include "shop/ItemShopCurrency.h"
#include "shop/ItemShopOfferwall.h"
#include "shop/ItemGachaGrid.h"
#include "shop/ItemShopPackage.h"
#include "shop/PageGacha.h"
#include "shop/PopupGachaOpen.h"
#include "shop/PopupGachaProbability.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

// What a test cell is made of: the buttons with their labels, made before the cell wakes.
struct Parts {
  // The cell's own object. MakeCell leaves it active, so a false activeSelf after Init means the
  // cell hid itself.
  engine::GameObject* root = nullptr;
  engine::Button* free = nullptr;
  engine::Text* freeText = nullptr;
  engine::Button* gem = nullptr;
  engine::Text* gemText = nullptr;
  engine::Button* iap = nullptr;
  engine::Text* iapText = nullptr;
  // The AdsButton sits on the child "Ads", while the button that is pressed or greyed out is its
  // adsBtn on the grandchild "Face". Tests therefore check ads for visibility and ads->adsBtn for
  // interactable.
  AdsButton* ads = nullptr;
  engine::Text* adsText = nullptr;
  engine::Text* title = nullptr;
};

// Each test gets a freshly booted game with its own temporary player folder. Cells are built in
// code by MakeCell rather than loaded with a page, so a test decides which buttons and extra parts
// a cell has.
class ShopCells : public ::testing::Test {
 protected:
  // The manual clock is installed before the boot, so the game starts at the chosen time. The
  // store, the mission listener and the log listener need a running root or should not see the
  // boot, so they come after it.
  void SetUp() override {
    // Mid-morning: the daily reset at 09:00 is almost a day away.
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown. The message
    // carries the root's start-up error, or says that there is no root at all.
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // The provider takes its prices from ShopDataPrice, which is why a price changed in a
    // Shop_Data row shows up as the "won" text of a real-money button.
    store = std::make_shared<LocalStoreProvider>(&LocalStoreProvider::ShopDataPrice, settings.player);
    root().PluginSystem().SetStoreProvider(store);
    // Adds up the reported values and not the number of reports, so a single report of value 3
    // would count as three boxes.
    reportId = root().MissionSystem().OnMissionReport.Connect([this](const MissionSystem::MissionReport& r) {
      if (r.missionType == MissionSystem::MissionType::BoxOpen) boxReports += static_cast<int>(r.value.ToInt64());
    });
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    // Drops the analytics events of the boot, so that Kettles counts only what the test itself
    // causes.
    KrAnalyticsProp::ClearRecord();
  }
  // The order matters: the log callback captures this fixture, so it goes first. The cells are
  // destroyed while the game they are bound to still exists, and the device clock is taken away
  // only after the game is gone.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    for (engine::GameObject* go : made) engine::Destroy(go);
    game.reset();
    engine::DeviceClock::Set(nullptr);
  }

  GameRoot& root() { return *game->root(); }
  UserDataSystem& user() { return root().UserData(); }
  Tables& tables() { return *Tables::Instance(); }
  int Gems() { return user().Cash.Value(); }
  // Sets a balance by granting the difference, which may be negative: with 250 gems, SetGems(100)
  // grants -150. The balance is read at the time of the call, so call it just before the purchase
  // under test.
  void SetGems(int gems) { user().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gems - Gems()), true); }
  void Step(int frames = 1) { game->host.Step(frames); }
  bool Warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }
  // Counts the recorded "m_kettle" events whose "type" parameter has the given number. The
  // parameter is compared as text, so type 3 matches the pair "type" and "3". In these tests a
  // free take records type 0 and a gem purchase type 3.
  int Kettles(int type) const {
    int n = 0;
    for (const auto& e : KrAnalyticsProp::Record()) {
      if (e.eventName != "m_kettle") continue;
      for (const auto& p : e.parameters)
        if (p.ConvertToKeyValuePair() == std::pair<std::string, std::optional<std::string>>{"type", std::to_string(type)}) ++n;
    }
    return n;
  }
  PageGacha* Gacha() { return root().UISystem().GetUI<PageGacha>(); }

  static engine::Button* MakeButton(engine::GameObject* parent, const char* name, engine::Text** label) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    auto* button = go->AddComponent<engine::Button>();
    // With a null label the button gets no Text child, as for the offerwall banner.
    if (label) *label = engine::GameObject::Create("Text", go->transform())->AddComponent<engine::Text>();
    return button;
  }
  // A cell of kind T over row `row` with every base part; `extra` sets the kind's own fields before it wakes.
  template <class T>
  T* MakeCell(int row, Parts& parts, const std::function<void(T&, engine::GameObject*)>& extra = {}) {
    engine::GameObject* go = engine::GameObject::Create("Cell" + std::to_string(row));
    // Registered at once, so TearDown destroys the cell even when the test stops early at a failed
    // ASSERT.
    made.push_back(go);
    // The object stays inactive while its parts are added and wired. Waking is put off until
    // SetActive(true) below, when every field is set; a cell built on an active object would wake
    // with its buttons still null.
    go->SetActive(false);
    parts.root = go;
    parts.title = engine::GameObject::Create("Title", go->transform())->AddComponent<engine::Text>();
    parts.free = MakeButton(go, "Free", &parts.freeText);
    parts.gem = MakeButton(go, "Gem", &parts.gemText);
    parts.iap = MakeButton(go, "Iap", &parts.iapText);
    engine::GameObject* adsGo = engine::GameObject::Create("Ads", go->transform());
    parts.ads = adsGo->AddComponent<AdsButton>();
    parts.ads->adsBtn = MakeButton(adsGo, "Face", &parts.adsText);
    parts.ads->adsText = parts.adsText;
    T* cell = go->AddComponent<T>();
    cell->tableIdx = row;
    cell->titleText = parts.title;
    cell->freeBtn = parts.free;
    cell->freeBtnText = parts.freeText;
    cell->gemBtn = parts.gem;
    cell->gemBtnText = parts.gemText;
    cell->iapBtn = parts.iap;
    cell->iapBtnText = parts.iapText;
    cell->adsBtn = parts.ads;
    // Runs after the shared fields are set and before the cell wakes, so it can add parts under
    // the cell's object or replace a shared field.
    if (extra) extra(*cell, go);
    go->SetActive(true);
    return cell;
  }
  // Looks at the component's own object only: a button counts as shown even if the cell above it
  // is hidden. A null component counts as not shown.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  std::string Countdown(int seconds) { return ProjectUtility::GetTimeStringFormattingShort(seconds, true, true); }
  // Whole seconds from the game's current time to the next 09:00. At exactly 10:00:00 that is 23
  // hours, or 82,800 seconds; the figure shrinks as the game is stepped, so it is computed anew at
  // each check.
  int SecondsToReset() {
    const engine::DateTime now = TimeSystem::GetCurTime();
    return WholeSeconds(ProjectUtility::GetNextResetTime(now, 9) - now);
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  // Declared before game, so the folder outlives it: members are destroyed in reverse order.
  boottest::TempFolder folder{"kr_shop_cells"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::shared_ptr<LocalStoreProvider> store;
  // The cells made by MakeCell, which stay alive until TearDown even when a loop in a test has
  // moved on to its next case.
  std::vector<engine::GameObject*> made;
  std::vector<std::string> warnings;
  int logId = 0;
  int boxReports = 0;
  int reportId = 0;
};

TEST_F(ShopCells, ACellShownPartWayThroughASecondOfTheWaitCountsDownToItsEnd) {
  // Shown half a second into a two-second wait: its ticks fall where under a second is left.
  auto counter = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopAdsGem);
  ASSERT_TRUE(counter);
  counter->Reset();
  counter->coolTime = 2;
  // One of the five takes is used before the cell exists, so the cell has to pick up a wait that
  // is already running instead of starting one itself.
  counter->UseCount(root().Tables(), root().MagicStoneSystem());
  game->host.StepSeconds(0.5);
  Parts parts;
  auto* cell = MakeCell<ItemShopCurrency>(1, parts);
  cell->Init();
  EXPECT_FALSE(parts.ads->adsBtn->interactable());
  game->host.StepSeconds(1.1);
  // 0.5 and 1.1 seconds of the two have passed, so 0.4 are left. Rounded down that reads as zero,
  // yet the button has to stay off until the wait is really over.
  EXPECT_EQ(parts.adsText->text(), Countdown(0)) << "a wait under a second is still a wait";
  EXPECT_FALSE(parts.ads->adsBtn->interactable());
  game->host.StepSeconds(1.0);
  // 2.6 seconds have passed, more than the two of the wait, so the label goes back to the takes
  // left: one of five is used.
  EXPECT_EQ(parts.adsText->text(), "4/5");
  EXPECT_TRUE(parts.ads->adsBtn->interactable());
}

TEST_F(ShopCells, TheAdvertButtonShowsTheTakesLeftTheCoolDownAndTheWaitForTheReset) {
  // Row 1: five gems an advert, five adverts a day.
  for (int cool : {0, 2}) {
    SCOPED_TRACE(cool);
    auto counter = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopAdsGem);
    ASSERT_TRUE(counter);
    counter->Reset();
    counter->coolTime = cool;
    Parts parts;
    auto* cell = MakeCell<ItemShopCurrency>(1, parts);
    cell->Init();
    // The cell holds the shop's own counter and not a copy, so the changes to cell->adsData below
    // are changes to the shop's counter.
    ASSERT_EQ(cell->adsData, counter);
    EXPECT_EQ(parts.adsText->text(), "5/5");
    EXPECT_TRUE(Shown(parts.ads));
    EXPECT_FALSE(Shown(parts.gem));
    EXPECT_TRUE(parts.ads->adsBtn->interactable());

    const int gems = Gems();
    // Calls the handler directly, in place of the callback after an advert, so the grant is
    // immediate and no frames are needed.
    cell->OnClickAds();  // the advert was watched
    EXPECT_EQ(Gems(), gems + 5);
    if (cool > 0) {
      EXPECT_FALSE(parts.ads->adsBtn->interactable());
      EXPECT_EQ(parts.adsText->text(), Countdown(cool));
      // Steps 3.1 seconds for a wait of two, so that the one-second tick which ends the wait has
      // run whatever its phase.
      game->host.StepSeconds(cool + 1.1);
    }
    EXPECT_EQ(parts.adsText->text(), "4/5");
    EXPECT_TRUE(parts.ads->adsBtn->interactable());

    // After the last take the button waits for the daily reset.
    cell->adsData->coolTime = 0;
    // The cool-down was just set to zero, so these four takes follow each other without a wait.
    // With the first one they make five takes of five gems, the 25 checked next.
    for (int i = 0; i < 4; ++i) cell->OnClickAds();
    EXPECT_EQ(Gems(), gems + 25);
    EXPECT_FALSE(parts.ads->adsBtn->interactable());
    // A tolerance of one second, because the counter and SecondsToReset turn the remaining time
    // into whole seconds separately.
    EXPECT_NEAR(cell->adsData->GetRemainTime(), SecondsToReset(), 1);
    EXPECT_EQ(parts.adsText->text(), Countdown(cell->adsData->GetRemainTime()));
    game->host.StepSeconds(1.05);
    EXPECT_EQ(parts.adsText->text(), Countdown(cell->adsData->GetRemainTime())) << "counts down every second";
    // The cell lives on until TearDown, so it is unbound before the next pass resets the counter
    // that both cells share.
    cell->UnBinding();
  }
}

TEST_F(ShopCells, AFreeGemTakeGrantsOnceADayAndWaitsForTheReset) {
  // Row 30: three free gems, one free take a day.
  Parts parts;
  auto* cell = MakeCell<ItemShopCurrency>(30, parts);
  int bought = 0;
  // Counts only callbacks that name row 30, so a call with a wrong row shows up as a missing
  // purchase.
  cell->OnBuy = [&](int row) { bought += row == 30; };
  cell->Init();
  EXPECT_TRUE(Shown(parts.free));
  EXPECT_EQ(parts.freeText->text(), "Free");
  const int gems = Gems();
  parts.free->Press();
  EXPECT_EQ(Gems(), gems + 3);
  EXPECT_EQ(bought, 1);

  // Spent: off, with the time to 09:00; a press or a stray call grants nothing.
  EXPECT_FALSE(parts.free->interactable());
  EXPECT_EQ(parts.freeText->text(), Countdown(SecondsToReset()));
  parts.free->Press();
  // Goes around the disabled button: the handler itself has to refuse a spent take, not only the
  // button.
  cell->OnClickFree();
  EXPECT_EQ(Gems(), gems + 3);
  EXPECT_EQ(bought, 1);

  // The reset is called directly and the clock stays where it is. The cell is not initialised
  // again, so the label and the button must change through its binding to the counter.
  root().ShopSystem().DailyReset();
  EXPECT_TRUE(parts.free->interactable());
  EXPECT_EQ(parts.freeText->text(), "Free");
  parts.free->Press();
  EXPECT_EQ(Gems(), gems + 6);
}

TEST_F(ShopCells, AFreeRowWithoutACounterGrantsNothing) {
  // Row 24 (1,000 money for gems) made free and without a daily limit.
  auto* row = tables().GetTable<Shop_Data>()->GetData(24);
  // Changes the loaded row in place, before the cell is made, so the cell sees a free price with
  // no daily limit behind it.
  row->set_price_type(ShopSystem::PriceTypeFree);
  Parts parts;
  auto* cell = MakeCell<ItemShopCurrency>(24, parts);
  cell->Init();
  const auto money = user().mainData->StageData->Money.Value();
  parts.free->Press();
  // Tried through the button and directly through the handler, since either way would be an
  // endless source of money if a row without a counter could grant.
  cell->OnClickFree();
  EXPECT_EQ(user().mainData->StageData->Money.Value(), money);
  EXPECT_TRUE(Warned("free Shop_Data row 24 has no daily counter"));
}

TEST_F(ShopCells, GemPricesFollowTheAbTestOnlyForBoxes) {
  // Row 8: a box at 100 (80 for group 1); row 24: money at 50 (40 for group 1), always charged 50.
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Box_01)->SetValue(true);
  struct Case {
    int group;
    int row;
    bool box;
    int price;
  };
  for (const Case& c : {Case{0, 8, true, 100}, Case{1, 8, true, 80}, Case{0, 24, false, 50}, Case{1, 24, false, 50}}) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " row " << c.row);
    // Set before the cell is made, so both the label and the charge are worked out for this group.
    root().ABTestSystem().activeABTests[ABTestSystem::ABTest::abtest_gem01] = c.group;
    Parts parts;
    ItemShopSlot* cell = nullptr;
    if (c.box) {
      cell = MakeCell<ItemShopBox>(c.row, parts, [](ItemShopBox& box, engine::GameObject*) {
        // The lock was opened at the top of the test; a box cell with a closed lock hides itself,
        // and its gem button could not be tested.
        box.contentOpenLock = ContentsOpenIndex::Box_01;
      });
    } else {
      cell = MakeCell<ItemShopCurrency>(c.row, parts);
    }
    cell->Init();
    EXPECT_TRUE(Shown(parts.gem));
    EXPECT_EQ(parts.gemText->text(), std::to_string(c.price));
    SetGems(1000);
    parts.gem->Press();
    // The charge has to equal the price on the label: group 1 keeps 920 of 1,000 gems after the
    // box, but 950 after the money row, which has no test price.
    EXPECT_EQ(Gems(), 1000 - c.price);
    cell->UnBinding();
  }
}

TEST_F(ShopCells, AGemPurchaseThePlayerCannotPayChangesNothing) {
  Parts parts;
  auto* cell = MakeCell<ItemShopCurrency>(24, parts);
  cell->Init();
  SetGems(10);
  const auto money = user().mainData->StageData->Money.Value();
  // Ten gems against a price of 50: neither the gems nor the money may move, so the payment must
  // be refused before anything is granted.
  parts.gem->Press();
  EXPECT_EQ(Gems(), 10);
  EXPECT_EQ(user().mainData->StageData->Money.Value(), money);
}

TEST_F(ShopCells, ARealMoneyCellGrantsOnceThroughThePurchase) {
  // Row 2: 80 gems from the store; the purchase grants, the cell only shows it.
  Parts parts;
  auto* cell = MakeCell<ItemShopCurrency>(2, parts);
  int bought = 0;
  cell->OnBuy = [&](int row) { bought += row == 2; };
  cell->Init();
  EXPECT_TRUE(Shown(parts.iap));
  EXPECT_EQ(parts.iapText->text(), "1200won");
  const int gems = Gems();
  parts.iap->Press();
  // The press only starts the purchase. The store answers in a later frame, so gems at this point
  // would mean that the cell had granted them itself.
  EXPECT_EQ(Gems(), gems) << "granted when the store answers";
  Step(3);
  // Exactly 80 more: a second grant by the cell on top of the purchase would give 160.
  EXPECT_EQ(Gems(), gems + 80);
  EXPECT_EQ(bought, 1);
  // The order is kept among the granted ones, one entry for one purchase.
  EXPECT_TRUE(root().UserData().ShopData->GrantedOrders.size() == 1);
}

TEST_F(ShopCells, AnIncomeItemPaysTheIncomeAtItsNextShowing) {
  // Row 24 made an item of type 1 (Item_Data 1: 60 times the income).
  auto* row = tables().GetTable<Shop_Data>()->GetData(24);
  row->set_reward_type(static_cast<int>(Config::RewardType::Item));
  row->set_reward_index(1);
  // Two items of 60 times the income each, so the cell is worth 120 times the income.
  row->set_reward_value(2);
  Parts parts;
  auto* cell = MakeCell<ItemShopCurrency>(24, parts);
  cell->Init();
  const engine::BigInteger before = ProjectUtility::GetAcademyReward();
  // With an income of zero, every product below would be zero and the comparisons would pass
  // without proving anything.
  ASSERT_GT(before, engine::BigInteger(0));
  EXPECT_EQ(cell->ItemAmount(), before * engine::BigInteger(120));
  EXPECT_EQ(parts.title->text(), KrUtility::CalculateMoneyToShortString(before * engine::BigInteger(120)));

  // The income grows; the cell follows when it shows again, and pays that.
  for (const auto& room : user().mainData->StageData->ClassDataList)
    if (room->isOpen.Value()) room->levelProp[0]->SetValue(room->levelProp[0]->Value() + 5);
  const engine::BigInteger after = ProjectUtility::GetAcademyReward();
  ASSERT_GT(after, before);
  // The amount is worked out when the cell is shown, so hiding and showing it is enough to refresh
  // the title; Init is not called again.
  parts.root->SetActive(false);
  parts.root->SetActive(true);
  EXPECT_EQ(parts.title->text(), KrUtility::CalculateMoneyToShortString(after * engine::BigInteger(120)));
  SetGems(100);
  const auto money = user().mainData->StageData->Money.Value();
  parts.gem->Press();
  // The payment must match the amount now on the label, so the player gets 120 times the new
  // income, not the one from Init.
  EXPECT_EQ(user().mainData->StageData->Money.Value(), money + after * engine::BigInteger(120));
}

TEST_F(ShopCells, TheAdGoldCellPaysTheIncomeTimesItsFactor) {
  Parts parts;
  engine::Text* count = nullptr;
  engine::GameObject* timeRoot = nullptr;
  engine::GameObject* adsRoot = nullptr;
  // This kind shows its state through two roots of its own: adsRoot with the count while a take is
  // ready, and timeRoot for the wait. Both must be wired before the cell wakes.
  auto* cell = MakeCell<ItemShopAdsGold>(23, parts, [&](ItemShopAdsGold& gold, engine::GameObject* go) {
    timeRoot = engine::GameObject::Create("Time", go->transform());
    adsRoot = engine::GameObject::Create("AdsRoot", go->transform());
    count = engine::GameObject::Create("Count", adsRoot->transform())->AddComponent<engine::Text>();
    gold.timeRoot = timeRoot;
    gold.adsRoot = adsRoot;
    gold.countText = count;
    gold.timeText = engine::GameObject::Create("TimeText", timeRoot->transform())->AddComponent<engine::Text>();
  });
  cell->Init();
  EXPECT_EQ(cell->daily_ad_gold_shop, 30);
  EXPECT_EQ(count->text(), "5/5");
  EXPECT_TRUE(adsRoot->activeSelf());
  EXPECT_FALSE(timeRoot->activeSelf());
  const auto money = user().mainData->StageData->Money.Value();
  cell->OnClickAds();
  // The money is 30 times the academy income, not an amount of its own. The expected income is
  // read after the take, so this also relies on the take leaving the income unchanged.
  EXPECT_EQ(user().mainData->StageData->Money.Value(), money + ProjectUtility::GetAcademyReward() * engine::BigInteger(30));
  EXPECT_EQ(count->text(), "4/5");
}

TEST_F(ShopCells, TheOfferwallBannerTakesItsAdvertThroughTheAdButtonAndElseOpensTheOfferwall) {
  // Row 1 as an offerwall entry: the banner does not grant by itself.
  Parts parts;
  engine::Button* banner = nullptr;
  auto* cell = MakeCell<ItemShopOfferwall>(1, parts, [&](ItemShopOfferwall& wall, engine::GameObject* go) {
    banner = MakeButton(go, "Banner", nullptr);
    wall.bannerBtn = banner;
  });
  cell->Init();
  EXPECT_EQ(parts.adsText->text(), "Get 5");
  const int gems = Gems();
  // Counted from here, so openings before the press do not matter.
  const int openings = root().PluginSystem().TapjoyProp.openCount;
  banner->Press();
  EXPECT_EQ(Gems(), gems) << "only once the advert is watched";
  // The result of StepUntil is not checked here; if the advert does not pay within 600 frames, the
  // next line fails with the actual balance.
  game->host.StepUntil([&] { return Gems() == gems + 5; }, 600);
  EXPECT_EQ(Gems(), gems + 5);
  // The same press also leads to one opening of the offerwall, besides the five gems of the
  // advert.
  EXPECT_EQ(root().PluginSystem().TapjoyProp.openCount, openings + 1);

  // From here on the banner skips the advert: the second press opens the offerwall again, but the
  // gems stay where the first press left them.
  cell->isOnlyBanner = true;
  banner->Press();
  Step(5);
  EXPECT_EQ(Gems(), gems + 5);
  EXPECT_EQ(root().PluginSystem().TapjoyProp.openCount, openings + 2);
}

// ---------------------------------------------------------------- boxes

class ShopBoxCells : public ShopCells {
 protected:
  void SetUp() override {
    ShopCells::SetUp();
    // MakeBox locks its cells behind Box_01, so it has to be open or the cells would hide at Init.
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Box_01)->SetValue(true);
  }
  ItemShopBox* MakeBox(int row, Parts& parts) {
    // Also stores the inventory button and its label in the fixture, so inven and invenText belong
    // to the box made last.
    return MakeCell<ItemShopBox>(row, parts, [this](ItemShopBox& box, engine::GameObject* go) {
      box.contentOpenLock = ContentsOpenIndex::Box_01;
      box.invenBtn = MakeButton(go, "Inven", &invenText);
      box.invenBtnText = invenText;
      inven = box.invenBtn.Get();
    });
  }
  // Looks a box up by its Box_Ratio index, not by the box type it was granted under: type 2 is
  // held as 12 on stage 1. Returns null if there is no entry; an entry whose boxes are all opened
  // stays, with a count of zero.
  std::shared_ptr<ItemData> Held(int boxIdx) {
    for (const auto& item : user().BoxData)
      if (item->ItemIdx == boxIdx) return item;
    return nullptr;
  }
  int ManagerCards() {
    int n = 0;
    // Sums the rewards on the open result page, or gives zero while there is no page. The tests
    // compare it with the change in TotalCards to see that the page shows the granted roll.
    for (const auto& r : Gacha() ? Gacha()->rewardList : std::vector<Config::RewardInfo>{})
      n += static_cast<int>(r.value.ToInt64());
    return n;
  }
  // The cards of every manager the player has.
  int TotalCards() {
    int n = 0;
    for (const auto& row : tables().GetTable<Manager_Info>()->DataList())
      if (auto manager = root().ManagerSystem().GetManagerData(row->index())) n += manager->count.Value();
    return n;
  }
  engine::Text* invenText = nullptr;
  engine::Button* inven = nullptr;
};

TEST_F(ShopBoxCells, TheFreeBoxHidesEveryOtherButtonUntilItsTakeIsSpent) {
  // Row 7: the free box of type 1 (Box_Ratio 11 on stage 1), then an advert box; three boxes of it held.
  user().SetReward(static_cast<int>(Config::RewardType::Box), 1, engine::BigInteger(3), true);
  root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox)->Reset();
  Parts parts;
  auto* cell = MakeBox(7, parts);
  cell->Init();
  ASSERT_TRUE(cell->ratioTd);
  EXPECT_TRUE(Shown(parts.free));
  EXPECT_EQ(parts.freeText->text(), "Free");
  for (const engine::Component* other : {static_cast<engine::Component*>(parts.ads), static_cast<engine::Component*>(parts.gem),
                                         static_cast<engine::Component*>(parts.iap), static_cast<engine::Component*>(inven)})
    EXPECT_FALSE(Shown(other)) << other->gameObject()->name();

  const int cards = TotalCards();
  parts.free->Press();
  // Checked before any frame is stepped, so the cards cannot wait for the result page to load.
  EXPECT_GT(TotalCards(), cards) << "rolled and granted in the frame of the take";
  EXPECT_EQ(boxReports, 1);
  EXPECT_EQ(Kettles(0), 1);
  EXPECT_FALSE(Shown(parts.free));
  EXPECT_TRUE(Shown(inven));
  // Still three: the free take opens a box of its own and leaves the held ones alone.
  EXPECT_EQ(invenText->text(), "1/3");
  ASSERT_TRUE(game->host.StepUntil([&] { return Gacha() != nullptr; }, 60));
  EXPECT_EQ(Gacha()->ratioIndex, 11);
  // The page appears some frames after the grant. Equal sums mean that it shows the roll already
  // granted and does not roll or grant a second time.
  EXPECT_EQ(TotalCards() - cards, ManagerCards()) << "the page shows what was granted";
}

TEST_F(ShopBoxCells, HeldBoxesAskHowManyFromTwoOpenTheLastAtOnceAndAStaleButtonOpensNothing) {
  user().SetReward(static_cast<int>(Config::RewardType::Box), 2, engine::BigInteger(3), true);
  // Row 9: box type 2, Box_Ratio 12 on stage 1, for gems.
  Parts parts;
  auto* cell = MakeBox(9, parts);
  cell->Init();
  EXPECT_TRUE(Shown(inven));
  EXPECT_FALSE(Shown(parts.gem));
  EXPECT_EQ(invenText->text(), "1/3");
  inven->Press();
  EXPECT_EQ(Held(12)->ItemCount(), 3) << "the count popup asks first";
  PopupGachaOpen* popup = nullptr;
  // The popup may take several frames to appear, and one left from before may exist but be hidden,
  // so the wait needs both an instance and an active object.
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaOpen>()) && Shown(popup); }, 60));
  EXPECT_EQ(popup->allOpenCount, 3);
  popup->openOneBtn->Press();
  EXPECT_EQ(Held(12)->ItemCount(), 2);
  EXPECT_EQ(boxReports, 1);
  // Gives the screens of the last opening some frames to settle before the button is pressed
  // again.
  game->host.Step(30);
  inven->Press();
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaOpen>()) && Shown(popup); }, 60));
  popup->openOneBtn->Press();
  EXPECT_EQ(Held(12)->ItemCount(), 1);
  game->host.Step(30);
  EXPECT_EQ(invenText->text(), "1/1");
  // With a single box left there is nothing to ask, so the press opens it in the same call. The
  // count has gone from 3 to 2, 1 and 0, with one box reported each time.
  inven->Press();
  EXPECT_EQ(Held(12)->ItemCount(), 0);
  EXPECT_EQ(boxReports, 3);
  EXPECT_TRUE(Shown(parts.gem)) << "none held: the price again";
  EXPECT_FALSE(Shown(inven));
  // Stands for a press on a button that is out of date. With nothing held the handler must return
  // without an opening, so the reports stay at three.
  cell->OnClickInven();
  EXPECT_EQ(boxReports, 3);

  // A box of the kind added later is followed too.
  user().SetReward(static_cast<int>(Config::RewardType::Box), 2, engine::BigInteger(1), true);
  // The cell was not initialised again, so it has to notice the new box by itself.
  EXPECT_TRUE(Shown(inven));
}

TEST_F(ShopBoxCells, TheInfoButtonOpensTheOddsOfTheCellsBox) {
  Parts parts;
  auto* cell = MakeBox(9, parts);
  cell->Init();
  // Called directly, because MakeBox gives the cell no info button.
  cell->OnClickInfo();
  PopupGachaProbability* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupGachaProbability>()) && Shown(popup); }, 60));
  // Box 12: the common managers' weights 20, 20, 18 and 15.
  EXPECT_EQ(popup->gradeList[0]->ratioText->text(), "73%");
}

TEST_F(ShopBoxCells, AGemBoxIsPaidRolledAndGrantedInOneFrame) {
  SetGems(300);
  Parts parts;
  auto* cell = MakeBox(8, parts);
  cell->Init();
  const int cards = TotalCards();
  parts.gem->Press();
  // Box row 8 costs 100 gems. Payment and cards are both checked before a frame is stepped, so
  // there is no frame in which the player has paid and has nothing.
  EXPECT_EQ(Gems(), 200);
  EXPECT_GT(TotalCards(), cards);
  EXPECT_EQ(Kettles(3), 1);
  EXPECT_EQ(boxReports, 1);
  ASSERT_TRUE(game->host.StepUntil([&] { return Gacha() != nullptr; }, 60));
  EXPECT_EQ(Gacha()->openCount, 1);
  EXPECT_EQ(TotalCards() - cards, ManagerCards());
}

TEST_F(ShopBoxCells, ABoxRowWithoutItsRatioRowSellsNothing) {
  // Points the row at a box type for which no Box_Ratio row is found. Without one there is nothing
  // to roll from, so the cell must warn and offer none of its buttons.
  tables().GetTable<Shop_Data>()->GetData(9)->set_reward_index(99);
  Parts parts;
  auto* cell = MakeBox(9, parts);
  cell->Init();
  EXPECT_TRUE(Warned("Shop_Data row 9 has no Box_Ratio row"));
  EXPECT_FALSE(Shown(parts.gem));
  EXPECT_FALSE(Shown(parts.free));
  EXPECT_FALSE(Shown(inven));
}

TEST_F(ShopBoxCells, AClosedContentHidesTheCellAndAMissingRowHidesItWithAWarning) {
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Box_02)->SetValue(false);
  Parts parts;
  // Uses MakeCell rather than MakeBox, which would tie the cell to the open Box_01.
  auto* cell = MakeCell<ItemShopBox>(9, parts, [](ItemShopBox& box, engine::GameObject*) {
    box.contentOpenLock = ContentsOpenIndex::Box_02;
  });
  cell->Init();
  EXPECT_FALSE(parts.root->activeSelf());

  Parts missing;
  auto* lost = MakeCell<ItemShopCurrency>(777, missing);
  lost->Init();
  EXPECT_FALSE(missing.root->activeSelf());
  // MakeCell names the object after its row, so the warning has to give both the cell's name and
  // the missing row.
  EXPECT_TRUE(Warned("\"Cell777\" names Shop_Data row 777"));
}

// ---------------------------------------------------------------- packages

TEST_F(ShopCells, APackageCellShowsItsPriceBeforeTheDiscount) {
  // Row 14 sells package 3 (offline); its price and discount set per case.
  struct Case {
    int price;
    int discount;
    const char* origin;  // null: hidden
  };
  auto* row = tables().GetTable<Shop_Data>()->GetData(14);
  auto* package = tables().GetTable<Package_Data>()->GetData(3);
  // The price before the discount is price * 100 / (100 - discount), rounded down: 8000 at 20%
  // gives 10000, and 4400 at 10% gives 4888.8, shown as 4888. Without a discount both the old
  // price and the badge stay hidden.
  for (const Case& c : {Case{8000, 20, "10000"}, Case{4400, 10, "4888"}, Case{9900, 0, nullptr}}) {
    SCOPED_TRACE(c.price);
    row->set_price(c.price);
    package->set_show_discount(c.discount);
    Parts parts;
    engine::Text* origin = nullptr;
    engine::GameObject* discountRoot = nullptr;
    auto* cell = MakeCell<ItemShopPackage>(14, parts, [&](ItemShopPackage& p, engine::GameObject* go) {
      engine::GameObject* originRoot = engine::GameObject::Create("Origin", go->transform());
      origin = originRoot->AddComponent<engine::Text>();
      discountRoot = engine::GameObject::Create("Discount", go->transform());
      p.originPriceRoot = originRoot;
      p.originPriceText = origin;
      p.discountRoot = discountRoot;
    });
    cell->Init();
    ASSERT_TRUE(parts.root->activeSelf());
    EXPECT_EQ(parts.iapText->text(), std::to_string(c.price) + "won");
    EXPECT_EQ(origin->gameObject()->activeSelf(), c.origin != nullptr);
    EXPECT_EQ(discountRoot->activeSelf(), c.origin != nullptr);
    if (c.origin) {
      EXPECT_EQ(origin->text(), c.origin);
    }
    cell->UnBinding();
  }
}

TEST_F(ShopCells, APackageCellShowsWhileItsOfferCanBeBought) {
  auto* contents = &root().ContentsOpenSystem();
  // Closed here so that it can serve as the closed gate in the cases below.
  contents->GetOpenProperty(ContentsOpenIndex::Seasonal)->SetValue(false);
  struct Case {
    const char* name;
    int row;
    // The gates are alternatives: one that is open is enough, None counts as open, and an empty
    // list does not hide the cell.
    std::vector<ContentsOpenIndex> gates;
    std::function<void()> before;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"an untimed package", 14, {ContentsOpenIndex::None}, {}, true},
      {"no gate never hides", 14, {}, {}, true},
      {"only closed contents", 14, {ContentsOpenIndex::Seasonal}, {}, false},
      {"a closed and None", 14, {ContentsOpenIndex::Seasonal, ContentsOpenIndex::None}, {}, true},
      {"bought", 14, {ContentsOpenIndex::None}, [&] { root().ShopSystem().ApplyPackage(3, true, true); }, false},
      {"timed, no running offer", 16, {ContentsOpenIndex::None}, {}, false},
      {"timed, running", 16, {ContentsOpenIndex::None}, [&] { root().ShopSystem().ActivePackage(5); }, true},
  };
  // The cases run in order on one game and what they change stays. Package 3 is bought in the
  // fifth case, so cases that need it unbought must stand before that one, and row 16 must be
  // tried before its offer is started.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty std::function would throw when called, so cases without a preparation are skipped
    // here.
    if (c.before) c.before();
    Parts parts;
    auto* cell = MakeCell<ItemShopPackage>(c.row, parts, [&](ItemShopPackage& p, engine::GameObject*) { p.contentsOpen = c.gates; });
    cell->Init();
    EXPECT_EQ(parts.root->activeSelf(), c.shown);
    // Visibility and the buyable check must agree, so the cell cannot stay on screen for an offer
    // that is over or already bought.
    EXPECT_EQ(cell->IsPackageBuyable(), c.shown);
    cell->UnBinding();
  }
}

TEST_F(ShopCells, APackageCellGrowsItsCardsForItsRewards) {
  // Row 35 sells the attendance package 34: the rewards of its five days.
  size_t expected = 0;
  for (const auto& day : tables().GetTable<Attendance_5day_Package>()->DataList()) expected += day->reward_type().size();
  // The cell starts with one card; with a single reward this test would pass without any card
  // being added.
  ASSERT_GT(expected, 1u);
  Parts parts;
  auto* cell = MakeCell<ItemShopPackage>(35, parts, [&](ItemShopPackage& p, engine::GameObject* go) {
    engine::GameObject* list = engine::GameObject::Create("Cards", go->transform());
    // Only one card is wired. Init has to make the others, up to one for each reward.
    p.itemList.emplace_back(engine::GameObject::Create("Card", list->transform())->AddComponent<ItemCardTotal>());
  });
  cell->Init();
  const auto rewards = cell->GetRewardList();
  ASSERT_EQ(rewards.size(), expected);
  ASSERT_EQ(cell->itemList.size(), expected);
  for (size_t i = 0; i < expected; ++i) {
    // A manager of the current stage shows as that stage's manager card.
    if (rewards[i].type == static_cast<int>(Config::RewardType::Manager_CurStage)) {
      EXPECT_EQ(cell->itemList[i]->rewardType, Config::TypeManager);
      // The reward names a manager by its place in the current stage, so the card must show the
      // index that CurStageManager gives, not the one in the reward.
      EXPECT_EQ(cell->itemList[i]->rewardIdx, ItemCardTotal::CurStageManager(rewards[i].idx));
      continue;
    }
    EXPECT_EQ(cell->itemList[i]->rewardType, rewards[i].type);
    EXPECT_EQ(cell->itemList[i]->rewardIdx, rewards[i].idx);
  }
  // Shop row and package have different numbers: row 35 sells package 34.
  EXPECT_EQ(cell->packageIdx(), 34);
}

TEST_F(ShopCells, APackageCellOpensItsScreenAndSellsNothingItself) {
  Parts parts;
  auto* cell = MakeCell<ItemShopPackage>(14, parts);
  cell->fixLocation = ShopSystem::LocationOthProd;
  cell->Init();
  int opened = 0;
  int location = -2;
  // Takes the place of the real screen for package 3, the package of row 14. It notes the location
  // it was opened with and closes at once, as if the player had looked and left.
  root().ShopSystem().RegisterPackageScreen(3, [&](int where, std::function<void()> onClose, int) {
    ++opened;
    location = where;
    onClose();
  });
  const int gems = Gems();
  parts.iap->Press();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(location, ShopSystem::LocationOthProd);
  // The iap button of a package cell opens the screen and does not start a purchase, so no
  // transaction may be waiting in the store.
  EXPECT_EQ(store->PendingTransactions().size(), 0u);
  EXPECT_EQ(Gems(), gems);
}

}  // namespace
}  // namespace Kestrune
