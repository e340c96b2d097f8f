// Real-money purchases through the local store on the shipped data, booted headless: the store's answer on a
// later frame, the grant once per order, refusals, cancels and the time-out, the package grants and the rules
// of the packages a purchase applies.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/InterstitialSystem.h"
#include "shop/ShopSystem.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

// Each test boots a game of its own on a temporary player folder, gives it a local store, and then
// drives purchases through Buy and frame steps. An order is paid and pending in the store first;
// on delivery it is granted, saved and only then finished. The tests tell these stages apart by
// the gem balance, the list of granted orders and the pending count. The callback counters and the
// captured warnings belong to the fixture, so a test that counts over several purchases resets
// them itself.
constexpr const char* kGems80 = "kr.academy.product002";  // Shop_Data row 2: 80 gems

class ShopPurchase : public ::testing::Test {
 protected:
  // The order counts: the player folder is set before the game is built from the settings, and the
  // log is subscribed last, so warnings and errors of the boot are not held against the test.
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    // The limit of 900 frames turns a boot that never reaches the main mode into a failure instead
    // of an endless loop.
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // The fixture keeps its own reference after handing the store over, so a test can hold, delay
    // or fail the very store the game buys from.
    store = std::make_shared<LocalStoreProvider>(&LocalStoreProvider::ShopDataPrice, settings.player);
    root().PluginSystem().SetStoreProvider(store);
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
      if (type == engine::LogType::Error) ++errors;
    });
  }
  // Unsubscribing comes first because the callback writes into this fixture. Members die in
  // reverse order, warnings before game, so a line logged while the game shuts down would
  // otherwise land in a dead vector. Any error logged since SetUp fails the test.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    EXPECT_EQ(errors, 0);
  }

  GameRoot& root() { return *game->root(); }
  ShopSystem& shopSystem() { return root().ShopSystem(); }
  ShopData& shop() { return *root().UserData().ShopData; }
  UserDataSystem& user() { return root().UserData(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  bool Warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }
  // A purchase whose callbacks count.
  void Buy(const std::string& product, const std::string& payload, bool withFailed = true) {
    // The payload names what is granted, as kind and number ("shop:2", "package:4"), apart from
    // the product that is paid for. Without withFailed the shop gets an empty function, which it
    // can tell from an action that does nothing.
    shopSystem().InappPurchase(
        product, 0, ShopSystem::LocationShop, [this] { ++successes; },
        withFailed ? std::function<void()>([this] { ++failures; }) : std::function<void()>(), payload);
  }
  // Orders paid but not yet finished. One that is still here after its grant will be delivered
  // again.
  size_t Pending() const { return store->PendingTransactions().size(); }

  // Declared first and so destroyed last, after the game and the store that were given its path.
  boottest::TempFolder folder{"kr_shop_purchase"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::shared_ptr<LocalStoreProvider> store;
  int logId = 0;
  int errors = 0;
  std::vector<std::string> warnings;
  int successes = 0;
  int failures = 0;
};

// No frame runs between Buy and the first checks, so they see the order paid but not delivered.
// The single Step then covers delivery, grant, save and finish together.
TEST_F(ShopPurchase, AGemProductIsGrantedOnTheDeliveryFrameSavedAndThenFinished) {
  const int cash = user().Cash.Value();
  Buy(kGems80, "shop:2");
  EXPECT_EQ(shopSystem().state, ShopState::Purchasing);
  EXPECT_EQ(shopSystem().curLocation, ShopSystem::LocationShop);
  EXPECT_EQ(user().Cash.Value(), cash);
  EXPECT_EQ(Pending(), 1u) << "paid";
  Step();
  EXPECT_EQ(user().Cash.Value(), cash + 80);
  EXPECT_EQ(shopSystem().state, ShopState::None);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(user().BuyInappIds.Contains(kGems80));
  // The store numbers its orders from local-1. This list is what later stops a second grant of the
  // same order.
  EXPECT_EQ(shop().GrantedOrders, std::vector<std::string>{"local-1"});
  EXPECT_EQ(user().GetRecordCount(Config::RecordCountKeys::BuyInAppCountTotal), 1);
  ASSERT_FALSE(KrAnalyticsProp::InAppPurchaseRecord().empty());
  const auto& sale = KrAnalyticsProp::InAppPurchaseRecord().back();
  EXPECT_EQ(sale.orderId, "local-1");
  EXPECT_EQ(sale.productId, kGems80);
  EXPECT_EQ(sale.currency, "KRW");
  EXPECT_DOUBLE_EQ(sale.revenue, 1200);
  EXPECT_EQ(Pending(), 0u) << "finished once the save held the order";
  EXPECT_EQ(root().InterstitialSystem().setRunCalls, 1);
}

// Buy is checked without a Step in between, so each refusal has to call the failure action before
// InappPurchase returns.
TEST_F(ShopPurchase, RefusedPurchasesFailAtOnceAndRecordNothing) {
  struct Case {
    const char* name;
    std::string product;
    std::string payload;
    const char* warning;
  };
  // The first two fail on the product, the other four on the payload although the product is sold.
  // "package:4:1" is refused while plain "package:4" is accepted, as the no-ads test shows.
  const std::vector<Case> cases = {
      {"empty id", "", "shop:2", "does not sell"},
      {"unknown id", "kr.academy.nothing", "shop:2", "does not sell"},
      {"unknown payload kind", kGems80, "mystery:2", "nothing grants"},
      {"package without a row", kGems80, "package:99", "nothing grants"},
      {"shop row without a grant", kGems80, "shop:7", "nothing grants"},
      {"pair form of a plain package", kGems80, "package:4:1", "nothing grants"},
  };
  const int cash = user().Cash.Value();
  for (const Case& c : cases) {
    failures = 0;
    warnings.clear();
    Buy(c.product, c.payload);
    EXPECT_EQ(failures, 1) << c.name;
    EXPECT_EQ(shopSystem().state, ShopState::None) << c.name;
    EXPECT_TRUE(Warned(c.warning)) << c.name;
  }
  // A click while a purchase runs buys nothing.
  store->HoldDelivery(true);
  // With delivery held this purchase keeps running, so the next click meets a busy shop.
  Buy(kGems80, "shop:2");
  // Reset after the first Buy, so the 1 expected below belongs to the second click alone.
  failures = 0;
  Buy(kGems80, "shop:2");
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Warned("another purchase"));
  Step(3);
  // Only the held purchase is pending; neither the refused cases nor the second click left an
  // order behind.
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(user().Cash.Value(), cash);
  EXPECT_TRUE(user().BuyInappIds.Empty());
}

TEST_F(ShopPurchase, ACancelOrAFailureEndsThePurchaseWithoutGoods) {
  const int cash = user().Cash.Value();
  // Results are used up in order: the first Buy is cancelled, the second fails.
  store->SetNextResults({StoreResult::Cancelled, StoreResult::Failed});
  Buy(kGems80, "shop:2");
  Step();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(shopSystem().state, ShopState::None);
  // Without a failure action the player is told by a toast.
  Buy(kGems80, "shop:2", false);
  Step();
  // Still 1 from the cancel, since the second purchase had no failure action to count.
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(game->host.StepUntil([&] { return root().UISystem().GetUI<PopupToastmessageSimple>() != nullptr; }, 120));
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(user().Cash.Value(), cash);
  EXPECT_TRUE(user().BuyInappIds.Empty());
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ShopPurchase, NoAnswerWithinAMinuteFailsAndALateSuccessIsStillGrantedOnce) {
  const int cash = user().Cash.Value();
  // 4200 frames are 70 seconds at 60 frames a second. The purchase gives up after a minute, so at
  // 61 seconds it has failed with the order still open, and at 71 seconds the store has answered.
  store->SetDelayFrames(60 * 70);
  Buy(kGems80, "shop:2");
  game->host.StepSeconds(61);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(shopSystem().state, ShopState::None);
  EXPECT_EQ(user().Cash.Value(), cash);
  game->host.StepSeconds(10);
  EXPECT_EQ(user().Cash.Value(), cash + 80);
  EXPECT_EQ(successes, 0) << "the purchase screen was told it failed already";
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ShopPurchase, AnOrderDeliveredTwiceOrAfterAFailedSaveIsGrantedOnce) {
  const int cash = user().Cash.Value();
  // The store's finish is lost: the order comes again at the next set-up, and only the finish is repeated.
  store->FailFinish();
  Buy(kGems80, "shop:2");
  Step();
  EXPECT_EQ(Pending(), 1u);
  // Init delivers pending orders again. local-1 is already in GrantedOrders, so the balance stays
  // at 80 more and just the finish is made up for.
  shopSystem().Init();
  EXPECT_EQ(user().Cash.Value(), cash + 80);
  EXPECT_EQ(Pending(), 0u);

  // The save is refused: granted, not finished; delivered again once saving works.
  user().isSafeData = false;
  Buy(kGems80, "shop:2");
  Step();
  EXPECT_EQ(user().Cash.Value(), cash + 160);
  // The goods are in memory, but the finish waits until a save holds the order. Were it finished
  // now and the game closed, the player would have paid for nothing.
  EXPECT_EQ(Pending(), 1u);
  EXPECT_TRUE(Warned("not saved"));
  user().isSafeData = true;
  // With saving possible again, this delivery saves and finishes local-2 without a grant: 160
  // more, not 240.
  shopSystem().Init();
  EXPECT_EQ(user().Cash.Value(), cash + 160);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(shop().GrantedOrders, (std::vector<std::string>{"local-1", "local-2"}));
}

TEST_F(ShopPurchase, NoAdsBoughtTwiceRecordsItsProductOnce) {
  for (int i = 0; i < 2; ++i) {
    Buy(ShopSystem::NoAds_productID, "package:4");
    Step();
  }
  EXPECT_EQ(successes, 2);
  EXPECT_EQ(std::count(user().BuyInappIds.begin(), user().BuyInappIds.end(), std::string(ShopSystem::NoAds_productID)), 1);
  // The second purchase succeeds like the first, but it adds neither a product id nor another call
  // here.
  EXPECT_EQ(root().InterstitialSystem().setRunCalls, 1);
  EXPECT_FALSE(root().InterstitialSystem().run);
  EXPECT_TRUE(shopSystem().NoAds.Value());
  EXPECT_TRUE(shopSystem().IsNoAds());
}

// The packs are reached by two routes, a shop row and the package itself. The gems go up by 300,
// then by 1100, of which 100 come only because the second pack completes the pair.
TEST_F(ShopPurchase, StarterPacksGrantTheirRewardsAndTheBonusOnceBothAreBought) {
  const int cash = user().Cash.Value();
  Buy("kr.academy.product012", "shop:12");  // the row selling package 1
  Step();
  EXPECT_TRUE(shopSystem().IsBuyPackage(1));
  EXPECT_EQ(user().Cash.Value(), cash + 300);
  Buy("kr.academy.product013", "package:2");
  Step();
  // 1000 gems of package 2 and the 100 of both starters.
  EXPECT_EQ(user().Cash.Value(), cash + 300 + 1000 + 100);
  EXPECT_TRUE(shopSystem().IsStarterAllBuy());
  EXPECT_EQ(successes, 2);
}

TEST_F(ShopPurchase, UnfinishedOrdersOfAKindNobodyGrantsStayUnfinished) {
  store->HoldDelivery(true);
  // Buy refuses a kind nobody grants, so "later" needs a working grant until the order is paid.
  shopSystem().RegisterPurchaseGrant("later", [](const std::string&) { return true; },
                                     [](const std::string&) { return std::vector<Config::RewardInfo>{}; });
  Buy(kGems80, "later:1");
  ASSERT_EQ(Pending(), 1u);
  // Empty functions under the same name take the grant away while the order is pending.
  shopSystem().RegisterPurchaseGrant("later", {}, {});
  shopSystem().Init();
  // The order is kept rather than finished, so the payment is not lost, and the warning names it.
  EXPECT_EQ(Pending(), 1u);
  EXPECT_TRUE(Warned("local-1"));
  EXPECT_TRUE(shop().GrantedOrders.empty());
}

TEST_F(ShopPurchase, PackageRulesOfApplyAndTheOfferScreens) {
  ShopSystem& s = shopSystem();
  // No-ads applied without the store (a mail post) survives the next set-up.
  s.ApplyPackage(4, true, true);
  s.Init();
  EXPECT_TRUE(s.NoAds.Value());

  // The step of 30 never goes down.
  s.ActivePackage(30);
  ASSERT_NE(s.GetStepPackageData(30), nullptr);
  // From 5 the apply of step 3 changes nothing, and from 1 it raises the step to 3: the greater of
  // the two wins.
  s.GetStepPackageData(30)->Step = 5;
  s.ApplyPackage(30, true, true);  // its product is the step-3 row
  EXPECT_EQ(s.GetStepPackageData(30)->Step, 5);
  s.GetStepPackageData(30)->Step = 1;
  s.ApplyPackage(30, true, true);
  EXPECT_EQ(s.GetStepPackageData(30)->Step, 3);

  // The pair form of 29 records the pair and appends 29.
  s.ActivePackage(29, 2);
  s.ApplyPackage(29, 2);
  std::shared_ptr<PairPackageData> pair;
  // ASSERT, because the pair is dereferenced in the next line.
  ASSERT_TRUE(shop().TryGetPairPackage(29, 2, pair));
  EXPECT_TRUE(pair->IsPurchase.Value());
  EXPECT_TRUE(shop().PurchasePackages.Contains(29));
  EXPECT_FALSE(s.IsPurchasablePackage(29, 2));

  // A screen registered for an index opens; an index without one runs its close action once, at once.
  int opened = 0, closed = 0;
  s.RegisterPackageScreen(1, [&](int location, std::function<void()> close, int) {
    ++opened;
    EXPECT_EQ(location, ShopSystem::LocationShop);
    close();
  });
  // The record is static and not part of this game, so earlier events would spoil the count below.
  KrAnalyticsProp::ClearRecord();
  s.OpenPackagePopup(1, ShopSystem::LocationShop, [&] { ++closed; }, -1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  // The close action has to run even though nothing opens, or a caller that continues from it
  // would wait forever.
  s.OpenPackagePopup(13, ShopSystem::LocationPopup, [&] { ++closed; }, -1);
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(Warned("no offer screen for package 13"));
  // Only the one opened from the shop is logged.
  ASSERT_EQ(KrAnalyticsProp::Record().size(), 1u);
  const KrAnalyticsEvent& enter = KrAnalyticsProp::Record()[0];
  EXPECT_EQ(enter.eventName, "m_purchase_enter");
  ASSERT_EQ(enter.parameters.size(), 5u);
  EXPECT_EQ(enter.parameters[2]._value, 1);
  EXPECT_EQ(enter.parameters[3]._strvalue, "shop");
  EXPECT_EQ(enter.parameters[4]._strvalue, "kr.academy.product012");
}

TEST_F(ShopPurchase, SetUpIsRepeatableAndAnOfferOpensOnceWhenItsContentOpens) {
  ShopSystem& s = shopSystem();
  int opened = 0;
  s.RegisterPackageScreen(1, [&](int, std::function<void()> close, int) {
    ++opened;
    close();
  });
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  // The offer waits for its content to open, so the test means something only if that content
  // starts closed.
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::StarterPackPopup));
  s.Init();
  // A second Init must not add a second subscription, which would open the offer twice.
  s.Init();
  EXPECT_EQ(s.packageOpenDispose.count(static_cast<int>(ContentsOpenIndex::StarterPackPopup)), 1u);
  contents.GetOpenProperty(ContentsOpenIndex::StarterPackPopup)->SetValue(true);
  ASSERT_TRUE(game->host.StepUntil([&] { return opened > 0; }, 300));
  // Thirty more frames give a repeated opening time to show up.
  Step(30);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(s.packageOpenDispose.count(static_cast<int>(ContentsOpenIndex::StarterPackPopup)), 0u);
}

TEST_F(ShopPurchase, GemPurchasesOfShopItemsAreLoggedByWhatTheyBuy) {
  const auto* items = root().Tables().GetTable<Shop_Data>();
  ASSERT_NE(items, nullptr);
  struct Case {
    int row;
    int64_t usetype;  // -1: nothing logged
  };
  // Row 8 a box for 100 gems; 24 money for gems; 90 the seasonal material for gems; 2 a real-money product.
  for (const Case& c : std::vector<Case>{{8, 2}, {24, -1}, {90, 19}, {2, -1}}) {
    // Cleared for each row, so the size checked below counts this row's event alone.
    KrAnalyticsProp::ClearRecord();
    shopSystem().SendShopItemCashLog(items->GetData(c.row), nullptr);
    const auto& sent = KrAnalyticsProp::Record();
    if (c.usetype < 0) {
      EXPECT_TRUE(sent.empty()) << c.row;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.row;
    EXPECT_EQ(sent[0].eventName, "m_use_gem");
    EXPECT_EQ(sent[0].parameters[2]._value, c.usetype) << c.row;
    EXPECT_EQ(sent[0].parameters[3]._value, items->GetData(c.row)->price()) << c.row;
  }
}

// The expected values are price * 100 / (100 - discount): 3900 at 70 gives 390000 / 30 = 13000,
// and 999 at 40 gives 99900 / 60 = 1665. From 100 on the divisor would be zero or negative, and
// the answer is -1.
TEST(ShopOriginPrice, IsThePriceBeforeTheDiscountInWholeNumbers) {
  const std::vector<std::tuple<int64_t, int, int64_t>> cases = {
      {3900, 70, 13000}, {12000, 50, 24000}, {5900, 0, 5900}, {1200, 60, 3000}, {1000, 99, 100000},
      {1000, 100, -1},   {1000, 120, -1},    {999, 40, 1665}};
  for (const auto& [price, discount, origin] : cases)
    EXPECT_EQ(ShopSystem::GetOriginPrice(price, discount), origin) << price << " at " << discount;
}

}  // namespace
}  // namespace Kestrune
