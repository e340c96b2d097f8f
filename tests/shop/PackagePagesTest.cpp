// The package offer screens on a booted game with the shipped rows: the purchase-done popup's line and cards,
// the price blocks, the starter pair, the offline page's income, the step, 1+6 and theme cells and their claims
// (only the next step can be claimed, once), the new-starter popup and the free-trial and subscription popups.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/NoPopupQueue.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/ItemPackageOnePlusSix.h"
#include "shop/ItemPackageStep.h"
#include "shop/ItemPackageTheme.h"
#include "shop/ItemPackageTier.h"
#include "shop/PackageComponent.h"
#include "shop/PagePackageBase.h"
#include "shop/PagePackageNoAds.h"
#include "shop/PagePackageNoAdsSale.h"
#include "shop/PagePackageOffline.h"
#include "shop/PagePackageOnePlusSix.h"
#include "shop/PagePackageStarter.h"
#include "shop/PagePackageStep.h"
#include "shop/PagePackageTheme.h"
#include "shop/PopupFreeTrial.h"
#include "shop/PopupPackageIAANewStarter.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/PopupSubscribeEnd.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using Ints = std::vector<int>;

std::string Text(const engine::Text* text) { return text ? text->text() : std::string("<none>"); }
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
// Searches everything recorded since SetUp cleared the record. It tells that an event was sent,
// not how often or with which values.
bool HasEvent(const std::string& name) {
  const auto& events = KrAnalyticsProp::Record();
  return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.eventName == name; });
}
// Expected lines go through the same localisation as the screens, so the checks compare keys and
// arguments and do not depend on the booted language's wording.
std::string Loc(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
template <class... A>
std::string LocFormat(const std::string& key, const A&... args) {
  return LocalizeExtension::GetFormat(Config::Localize(), key, args...);
}

// Boots a game per test under a fixed clock and with a local store, then opens the screens through
// the UI system with their own layouts. The tests call the click handlers directly and step frames
// by hand, which also lets them reach handlers whose buttons are locked or disabled. Row values
// are changed before a page's Init(), because the page reads them there.
class PackagePages : public ::testing::Test {
 protected:
  // The clock is fixed before the boot, so the game sees the same day from its first frame; the
  // theme test needs this date to find the December theme running. The store is put in after the
  // boot and before any test can buy.
  void SetUp() override {
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // The store takes its price labels from Shop_Data, so a row priced at 9900 is written as
    // "9900won" and a test can set a price through the table.
    store = std::make_shared<LocalStoreProvider>(&LocalStoreProvider::ShopDataPrice, settings.player);
    root().PluginSystem().SetStoreProvider(store);
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning || type == engine::LogType::Error) warnings.push_back(text);
    });
    // Drops the events sent while booting, so that HasEvent finds only what the test itself
    // caused.
    KrAnalyticsProp::ClearRecord();
  }
  // The game is released while the manual clock is still in place and the device clock is given
  // back afterwards, so the shutdown never runs under a different time.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    game.reset();
    engine::DeviceClock::Set(nullptr);
  }

  GameRoot& root() { return *game->root(); }
  UserDataSystem& user() { return root().UserData(); }
  ShopData& shop() { return *user().ShopData; }
  Tables& tables() { return *Tables::Instance(); }
  int Gems() { return user().Cash.Value(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  // Returns false when the frames run out and does not fail the test by itself, so a caller must
  // check the result or the state it waited for.
  bool StepUntil(const std::function<bool()>& done, int frames = 300) { return game->host.StepUntil(done, frames); }
  bool Warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }

  // Opens a screen and steps until it is shown; `onLoad` runs as the opener's on-load action.
  template <class T>
  T* Open(std::function<void(T*)> onLoad = {}) {
    // The result lives on the heap and is shared with the callback. If the wait runs out, Open
    // returns null, and a screen that loads later still writes to valid memory instead of a local
    // that is gone.
    auto shown = std::make_shared<T*>(nullptr);
    root().UISystem().OpenUI<T>([shown, onLoad](T* screen) {
      // The caller's action runs before the screen is published, so Open never returns a screen
      // whose Init() is still to come.
      if (onLoad) onLoad(screen);
      *shown = screen;
    });
    StepUntil([&] { return *shown != nullptr; });
    return *shown;
  }
  // The purchase-done popup once it shows after a purchase.
  PopupPurchaseDone* UntilDone() {
    // The UI system may hold a popup that is no longer visible, so a pointer alone is not enough.
    // A popup still open from an earlier purchase would be returned at once; a test that buys
    // twice has to hide the first one.
    PopupPurchaseDone* done = nullptr;
    StepUntil([&] {
      done = root().UISystem().GetUI<PopupPurchaseDone>();
      return done && done->gameObject()->activeInHierarchy();
    });
    return done && done->gameObject()->activeInHierarchy() ? done : nullptr;
  }
  static int ShownCards(const std::vector<engine::Ref<ItemCardTotal>>& cards) {
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [](const auto& c) { return Shown(c.Get()); }));
  }
  // Step counts the steps already claimed, so 0 makes step 1 the next one. The value is written
  // straight into the record and grants nothing. The result is null when the package has no step
  // record.
  std::shared_ptr<StepPackageData> StepRecord(int package, int step) {
    root().ShopSystem().ActivePackage(package);
    auto record = root().ShopSystem().GetStepPackageData(package);
    if (record) record->Step = step;
    return record;
  }
  int QueuedQuietActions() { return static_cast<int>(root().NoPopup().NoPopupActions.size()); }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  boottest::TempFolder folder{"kr_package_pages"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::shared_ptr<LocalStoreProvider> store;
  std::vector<std::string> warnings;
  int logId = 0;
};

// ---------------------------------------------------------------- the purchase-done popup

TEST_F(PackagePages, PurchaseDoneCardsGrowByCopyingAndAShorterListHidesTheRest) {
  PopupPurchaseDone* done = Open<PopupPurchaseDone>();
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(Shown(done->effectRoot.Get())) << "nothing shows before an opening sets it";
  EXPECT_FALSE(Shown(done->rewardRoot.Get()));
  const size_t layoutCards = done->itemList.size();
  ASSERT_EQ(layoutCards, 3u);
  std::vector<Config::RewardInfo> five;
  // The values run from 10 to 14, so each card can be told apart and the fifth must carry 14.
  for (int i = 0; i < 5; ++i) five.emplace_back(Config::TypeCurrency, Config::IdCash, engine::BigInteger(10 + i));
  done->CloseAllObj();
  done->SetReward(five);
  EXPECT_TRUE(Shown(done->rewardRoot.Get()));
  ASSERT_EQ(done->itemList.size(), 5u);
  EXPECT_EQ(ShownCards(done->itemList), 5);
  // A copied card must hang under the same parent as the first, or the layout would not place it
  // in the row.
  EXPECT_EQ(done->itemList[4]->transform()->parent(), done->itemList[0]->transform()->parent());
  EXPECT_EQ(done->itemList[4]->rewardValue, engine::BigInteger(14));

  done->CloseAllObj();
  // The three lists are read side by side: entry i of each gives the type, index and value of
  // reward i. Here that makes two rewards, 300 of the first and 2 of the second.
  done->SetReward(Ints{1, 5}, Ints{2, 3}, Ints{300, 2}, false);
  EXPECT_EQ(done->itemList.size(), 5u) << "cards are never removed";
  EXPECT_EQ(ShownCards(done->itemList), 2);
  // A reward the cards cannot draw hides its card.
  done->CloseAllObj();
  done->SetReward(Ints{1, -1}, Ints{2, 3}, Ints{300, 2}, false);
  // Five cards exist by now. The first shows, the second is hidden because its type -1 cannot be
  // drawn, and the other three have no reward.
  EXPECT_EQ(ShownCards(done->itemList), 1);
}

TEST_F(PackagePages, PurchaseDoneShowsOnlyWhatItsOpeningSets) {
  // The setters add up: each shows its own block and leaves the other alone. That is why
  // CloseAllObj comes first in every opening; without it a block from the last use would stay
  // visible.
  PopupPurchaseDone* done = Open<PopupPurchaseDone>([](PopupPurchaseDone* p) {
    p->CloseAllObj();
    p->SetOffline(7200);
    p->SetReward(Ints{1, 5}, Ints{2, 2}, Ints{300, 2}, false);
  });
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(Shown(done->effectRoot.Get()));
  EXPECT_TRUE(Shown(done->rewardRoot.Get())) << "the starter pair shows both";
  // The no-ads purchase right after: its line only.
  done->CloseAllObj();
  done->SetNoAds();
  EXPECT_TRUE(Shown(done->effectRoot.Get()));
  EXPECT_FALSE(Shown(done->rewardRoot.Get()));
  EXPECT_EQ(Text(done->effectText.Get()), Loc("str_all_no_ads"));

  struct Case {
    int seconds;
    int hours;
  };
  // Seconds become whole hours by dropping the rest: 7200 gives 2, 5400 gives 1 and 3599 still
  // gives 0.
  for (const Case& c : {Case{7200, 2}, Case{3599, 0}, Case{5400, 1}}) {
    done->SetOffline(c.seconds);
    EXPECT_EQ(Text(done->effectText.Get()), LocFormat("str_starter_package_add_offline_time", c.hours)) << c.seconds;
  }
  done->SetDouble();
  EXPECT_EQ(Text(done->effectText.Get()), Loc("str_gold_double_package_add_popup"));
  const GameType mode = root().CurGameType;
  root().CurGameType = GameType::Seasonal;
  done->SetDouble();
  // The line is chosen when SetDouble is called, so the game mode can be put back before the text
  // is checked.
  root().CurGameType = mode;
  EXPECT_EQ(Text(done->effectText.Get()), Loc("str_seasonal_gold_package_add_popup"));
}

// ---------------------------------------------------------------- price blocks

TEST_F(PackagePages, TheNoAdsPagesWriteTheirPriceBlocks) {
  // Shop_Data 15 sells package 4, 16 sells package 5; prices and discounts set per case.
  auto* noAdsRow = tables().GetTable<Shop_Data>()->GetData(15);
  auto* noAds = tables().GetTable<Package_Data>()->GetData(4);
  auto* sale = tables().GetTable<Package_Data>()->GetData(5);
  // Must be set before the page opens, because the page writes the advert figure from it.
  tables().GetTable<Sudden_Event>()->DataList().front()->set_ad_reward(150);
  struct Case {
    int price;
    int discount;
    const char* origin;  // null: no discount shown
  };
  PagePackageNoAds* page = Open<PagePackageNoAds>();
  ASSERT_NE(page, nullptr);
  // The original price is the price divided by what the discount leaves: 9900 / 0.5 = 19800 and
  // 3900 / 0.3 = 13000. The case without a discount stands in the middle, so it also proves that a
  // second Init() hides what the first one showed.
  for (const Case& c : {Case{9900, 50, "19800"}, Case{5900, 0, nullptr}, Case{3900, 70, "13000"}}) {
    SCOPED_TRACE(c.price);
    noAdsRow->set_price(c.price);
    noAds->set_show_discount(c.discount);
    page->Init(ShopSystem::LocationShop);
    EXPECT_EQ(Text(page->buyBtnText.Get()), std::to_string(c.price) + "won");
    EXPECT_EQ(Shown(page->originPriceText.Get()), c.origin != nullptr);
    EXPECT_EQ(Shown(page->discountText.Get()), c.origin != nullptr);
    if (c.origin) {
      EXPECT_EQ(Text(page->originPriceText.Get()), c.origin);
      EXPECT_EQ(Text(page->discountText.Get()), LocFormat("str_discount", c.discount));
    }
  }
  EXPECT_EQ(Text(page->adsRewardIconText.Get()), "1") << "150 / 100, truncated";
  EXPECT_EQ(Text(page->adsRewardText.Get()), LocFormat("str_no_ads_content_08", 1));

  // The sale without a discount of its own still shows the no-ads package's.
  noAds->set_show_discount(30);
  sale->set_show_discount(0);
  // The sale page has two separate cuts, its own and that of the plain package. With 0 and 30 only
  // the second is written, as "-30", and the sale's own returns after another Init().
  PagePackageNoAdsSale* salePage = Open<PagePackageNoAdsSale>([](PagePackageNoAdsSale* p) { p->Init(1); });
  ASSERT_NE(salePage, nullptr);
  EXPECT_EQ(salePage->packageIdx, 5);
  EXPECT_FALSE(Shown(salePage->discountText.Get()));
  EXPECT_EQ(Text(salePage->noAdsDiscountText.Get()), "-30");
  sale->set_show_discount(40);
  salePage->Init(1);
  EXPECT_EQ(Text(salePage->discountText.Get()), "-40");
}

TEST_F(PackagePages, APackageWithoutAStoreRowShowsNoPriceAndCannotBeBought) {
  // Row 15 is the seller of package 4. Pointed at package 99 instead, it leaves package 4 without
  // a shop row.
  tables().GetTable<Shop_Data>()->GetData(15)->set_reward_index(99);
  PagePackageNoAds* page = Open<PagePackageNoAds>([](PagePackageNoAds* p) { p->Init(0); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->shopTd, nullptr);
  EXPECT_EQ(Text(page->buyBtnText.Get()), "");
  EXPECT_FALSE(page->buyBtn->interactable());
  EXPECT_TRUE(Warned("package 4 has no Shop_Data row"));
  // Calling the handler directly goes past the disabled button, so the handler has to refuse by
  // itself. A purchase that had begun would show in the shop's state.
  page->OnClickBuy();
  EXPECT_EQ(root().ShopSystem().state, ShopState::None);
}

// ---------------------------------------------------------------- no-ads and offline purchases

TEST_F(PackagePages, BuyingNoAdsShowsItsLineAndClosesThePage) {
  PagePackageNoAds* page = Open<PagePackageNoAds>([](PagePackageNoAds* p) { p->Init(ShopSystem::LocationShop); });
  ASSERT_NE(page, nullptr);
  page->OnClickBuy();
  PopupPurchaseDone* done = UntilDone();
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(root().ShopSystem().NoAds.Value());
  EXPECT_EQ(std::count(shop().PurchasePackages.begin(), shop().PurchasePackages.end(), 4), 1) << "recorded once";
  EXPECT_EQ(Text(done->effectText.Get()), Loc("str_all_no_ads"));
  EXPECT_FALSE(Shown(done->rewardRoot.Get()));
  // The page closes as part of the purchase; nothing in the test hides it.
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_TRUE(HasEvent("m_noads_buy"));
}

TEST_F(PackagePages, TheOfflinePageCountsTheIncomeAsTheOfflinePopupDoes) {
  PagePackageOffline* page = Open<PagePackageOffline>([](PagePackageOffline* p) { p->Init(0); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->offline_package_time, 14400);
  EXPECT_EQ(page->offline_reward_gold, 500);
  const engine::BigInteger income = ProjectUtility::GetAcademyReward();
  for (int seconds : {0, 59, 3600, 7260}) {
    // The order of the operations is part of the rule, since each integer division drops its rest.
    // An income of 101 over 59 seconds gives 5959 / 60 = 99, then 99 * 500 / 1000 = 49. The 59
    // second case shows that less than a full minute counts too.
    const engine::BigInteger expected = income * engine::BigInteger(seconds) / engine::BigInteger(60) *
                                        engine::BigInteger(500) / engine::BigInteger(1000);
    EXPECT_EQ(page->GetOfflineValue(seconds), expected) << seconds;
  }
  // Read before the purchase, because buying raises the cap; the last check compares the new cap
  // with this value plus 14400.
  const int max = ProjectUtility::GetOfflineMaxTime();
  EXPECT_EQ(Text(page->nowText.Get()),
            LocFormat("str_now_time", ProjectUtility::GetTimeStringFormattingShort(max, false, true)));
  EXPECT_EQ(Text(page->addText.Get()), ProjectUtility::GetTimeStringFormattingShort(max + 14400, false, true));
  EXPECT_EQ(Text(page->afterValuetext.Get()), KrUtility::CalculateMoneyToShortString(page->GetOfflineValue(max + 14400)));

  page->OnClickBuy();
  PopupPurchaseDone* done = UntilDone();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(Text(done->effectText.Get()), LocFormat("str_starter_package_add_offline_time", 4));
  EXPECT_TRUE(root().ShopSystem().IsOfflinePackage());
  EXPECT_EQ(ProjectUtility::GetOfflineMaxTime(), max + 14400);
}

// ---------------------------------------------------------------- the starter pair

TEST_F(PackagePages, TheStarterPageStaysOpenAfterOneAndClosesAfterBothWithTheExtras) {
  // 5400 seconds are one and a half hours and are shown as 1. Set before the page opens, since the
  // page writes its benefit line from it.
  tables().GetTable<Define>()->GetData("starter_package_add_offline_time")->set_value(5400);
  PagePackageStarter* page = Open<PagePackageStarter>([](PagePackageStarter* p) { p->Init(0); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page->benefitOfflineText.Get()), LocFormat("str_starter_package_add_offline_time", 1));
  EXPECT_EQ(Text(page->benefitGemText.Get()), LocFormat("str_starter_package_add_gem", 100));
  StartPackComponet& first = *page->starterList[0];
  StartPackComponet& second = *page->starterList[1];
  EXPECT_EQ(Text(first.buyBtnText.Get()), "12000won");
  EXPECT_EQ(Text(first.originPriceText.Get()), "24000");
  EXPECT_EQ(Text(first.titleText.Get()), Loc("str_package_name_01"));
  EXPECT_EQ(ShownCards(first.rewardList), 2);

  const int gems = Gems();
  page->OnClickBuy(1);
  PopupPurchaseDone* done = UntilDone();
  ASSERT_NE(done, nullptr);
  // The popup lists the rewards again, but the balance must rise by 300 only once: the purchase
  // grants and the popup merely shows.
  EXPECT_EQ(Gems(), gems + 300) << "granted once, by the purchase";
  EXPECT_TRUE(page->gameObject()->activeSelf()) << "the other starter can still be bought";
  EXPECT_TRUE(Shown(first.completedObj.Get()));
  EXPECT_FALSE(Shown(first.buyBtn.Get()));
  EXPECT_TRUE(Shown(second.buyBtn.Get()));
  EXPECT_FALSE(Shown(done->effectRoot.Get()));
  EXPECT_EQ(ShownCards(done->itemList), 2);
  // Hidden before the second purchase, so that the wait below cannot take this popup for the next
  // one.
  done->Hide();
  Step(5);

  page->OnClickBuy(2);
  done = nullptr;
  StepUntil([&] {
    done = root().UISystem().GetUI<PopupPurchaseDone>();
    // The number of rewards tells the second opening from the first: the first starter lists 2,
    // the second adds the pair's extra gems and lists 3.
    return done && done->gameObject()->activeInHierarchy() && done->rewardList.size() == 3;
  });
  ASSERT_NE(done, nullptr);
  // Starter 1 gave 300, starter 2 gives 1000 and owning both adds 100, so the balance ends 1400
  // above the start.
  EXPECT_EQ(Gems(), gems + 300 + 1000 + 100) << "the pair's extra gems once";
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(done->effectRoot.Get()));
  EXPECT_EQ(Text(done->effectText.Get()), LocFormat("str_starter_package_add_offline_time", 1));
  ASSERT_EQ(done->rewardList.size(), 3u);
  EXPECT_EQ(done->rewardList[2].value, engine::BigInteger(100));
}

TEST_F(PackagePages, ClosingTheStarterPageTwiceQueuesOneReveal) {
  PagePackageStarter* page = Open<PagePackageStarter>([](PagePackageStarter* p) { p->Init(0); });
  ASSERT_NE(page, nullptr);
  // A popup keeps the queue waiting, so the reveal stays queued between the closings.
  Open<PopupFreeTrial>();
  // Other quiet actions may already be waiting, so the checks compare with this count and not with
  // zero.
  const int before = QueuedQuietActions();
  page->Hide();
  Step(2);
  EXPECT_EQ(QueuedQuietActions(), before + 1);
  EXPECT_TRUE(PagePackageStarter::IsRevealPending());
  Open<PagePackageStarter>([](PagePackageStarter* p) { p->Init(0); });
  page->Hide();
  Step(2);
  // The page was opened and closed again while the first reveal still waited. The pending mark has
  // to keep the second closing from queueing another.
  EXPECT_EQ(QueuedQuietActions(), before + 1);
  root().UISystem().CloseUI<PopupFreeTrial>();
  // With the popup gone the queue can run. The reveal raises the record count to 1, and that count
  // is what later stops a new reveal.
  StepUntil([&] { return user().GetRecordCount(Config::RecordCountKeys::OpenStarterPackageIcon) == 1; }, 600);
  EXPECT_EQ(user().GetRecordCount(Config::RecordCountKeys::OpenStarterPackageIcon), 1);
  Open<PagePackageStarter>([](PagePackageStarter* p) { p->Init(0); })->Hide();
  Step(2);
  EXPECT_FALSE(PagePackageStarter::IsRevealPending()) << "once it has run, no other";
}

// ---------------------------------------------------------------- step, 1+6 and theme pages

TEST_F(PackagePages, TheStepPageShowsTheStepsNotClaimedAndSlidesAfterAClaim) {
  StepRecord(30, 0);
  PagePackageStep* page = Open<PagePackageStep>([](PagePackageStep* p) { p->Init(0); });
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->itemList.size(), 4u);
  // Reads the step numbers from the visible cells in their order on the page, so one comparison
  // checks both which steps show and how they are placed.
  auto steps = [&] {
    std::vector<int> shown;
    for (const auto& cell : page->itemList)
      if (Shown(cell.Get()) && cell->td) shown.push_back(cell->td->step());
    return shown;
  };
  EXPECT_EQ(steps(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(Shown(page->itemList[0]->lockRoot.Get()));
  // Only the step right after the claimed ones is open, so with nothing claimed cells 1 to 3 are
  // locked.
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(Shown(page->itemList[i]->lockRoot.Get())) << i;
  // Step 2 is an advert step: under its lock it shows the free button's root.
  EXPECT_TRUE(Shown(page->itemList[1]->freeBtnRoot.Get()));
  EXPECT_FALSE(Shown(page->itemList[1]->adsBtnRoot.Get()));

  // A press reaching a locked cell grants nothing.
  const int gems = Gems();
  page->itemList[2]->OnClickIap();
  page->itemList[1]->OnClickFree();
  Step(3);
  // The handlers were called past their locks. Neither the record nor the shop's state may have
  // moved, even after a few frames.
  EXPECT_EQ(root().ShopSystem().GetStepPackageData(30)->Step, 0);
  EXPECT_EQ(root().ShopSystem().state, ShopState::None);

  page->itemList[0]->OnClickFree();
  EXPECT_EQ(root().ShopSystem().GetStepPackageData(30)->Step, 1) << "advanced with the grant";
  EXPECT_EQ(Gems(), gems + 20);
  // From the claim to the end of the slide the page blocks closing and touches, so that a press
  // cannot land on a cell that is about to change its step.
  EXPECT_TRUE(page->DontCloseInteraction);
  EXPECT_TRUE(Shown(page->touchBlock.Get()));
  // This cell still shows step 1 because the slide has not begun. The record already stands at 1,
  // so the press has to be refused on the record and not on what the cell shows.
  page->itemList[0]->OnClickFree();
  EXPECT_EQ(Gems(), gems + 20) << "a second press on the claimed step grants nothing";
  // The test reports the end of the reward effect itself; this starts the slide.
  page->OnRewardEnd();
  // The new next step unlocks while the cells slide.
  StepUntil([&] { return page->itemList[1]->lockAnim->IsCurrentState(0, "Unlock"); }, 60);
  EXPECT_TRUE(page->itemList[1]->lockAnim->IsCurrentState(0, "Unlock"));
  StepUntil([&] { return !page->DontCloseInteraction; }, 120);
  EXPECT_EQ(steps(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_FALSE(Shown(page->touchBlock.Get()));
  // The cells are laid out anew after every second claim: the count is 0 after the first and 1
  // after the second.
  EXPECT_EQ(page->relayCount, 0) << "not after an odd claim";
  EXPECT_TRUE(HasEvent("m_step_pac"));

  // Step 2 by its advert (granted at once with no-ads): the second claim lays the cells out again.
  page->itemList[0]->OnClickAds();
  EXPECT_EQ(root().ShopSystem().GetStepPackageData(30)->Step, 2);
  page->OnRewardEnd();
  StepUntil([&] { return !page->DontCloseInteraction; }, 120);
  Step(3);
  EXPECT_EQ(page->relayCount, 1);
}

TEST_F(PackagePages, OnlyTheNextRealMoneyStepCanBeBoughtAndItsGrantAdvancesOnce) {
  StepRecord(30, 0);
  StepRecord(32, 0);
  ShopSystem& s = root().ShopSystem();
  struct Case {
    const char* payload;
    bool canGrant;
  };
  // A payload names the package and the step, and can be granted only when that step is both the
  // next one and sold for real money. "step:30:3" is not next yet, and "step:30:1" is next but
  // free. Package 31 has no step record, and a missing or malformed step number is refused.
  for (const Case& c : {Case{"step:30:3", false}, Case{"step:30:1", false}, Case{"step:32:1", true},
                        Case{"step:32:2", false}, Case{"step:31:1", false}, Case{"step:32", false},
                        Case{"step:32:1x", false}, Case{"theme:3:3", false}, Case{"theme:3:1", false}})
    EXPECT_EQ(s.CanGrantPayload(c.payload), c.canGrant) << c.payload;
  // With two steps claimed step 3 becomes the next one, so the payload refused above is now
  // accepted.
  s.GetStepPackageData(30)->Step = 2;
  EXPECT_TRUE(s.CanGrantPayload("step:30:3"));

  const int gems = Gems();
  int successes = 0;
  // Shop row 33 sells the first step of package 32. The payload travels with the order and tells
  // the grant which step to advance.
  s.InappPurchase("kr.academy.product033", 33, 0, [&] { ++successes; }, {}, "step:32:1");
  StepUntil([&] { return successes == 1; });
  EXPECT_EQ(s.GetStepPackageData(32)->Step, 1);
  EXPECT_EQ(Gems(), gems + 300);
  // The same order delivered again (a lost finish) grants nothing more.
  EXPECT_FALSE(s.CanGrantPayload("step:32:1"));
}

TEST_F(PackagePages, TheOnePlusSixCellsMarkClaimedNextAndLockedSteps) {
  StepRecord(32, 1);
  PagePackageOnePlusSix* page = Open<PagePackageOnePlusSix>([](PagePackageOnePlusSix* p) { p->Init(1); });
  ASSERT_NE(page, nullptr);
  // This page has one fixed cell for each of its seven steps and does not slide, so cell i always
  // stands for step i + 1.
  ASSERT_EQ(page->itemList.size(), 7u);
  // A claimed cell shows neither a lock nor any of the three buttons. This sets it apart from a
  // locked cell, which shows its lock and a button root together.
  ItemPackageOnePlusSix& claimed = *page->itemList[0];
  EXPECT_FALSE(Shown(claimed.lockRoot.Get()));
  EXPECT_FALSE(Shown(claimed.iapBtnRoot.Get()));
  EXPECT_FALSE(Shown(claimed.freeBtnRoot.Get()));
  EXPECT_FALSE(Shown(claimed.adsBtnRoot.Get()));
  ItemPackageOnePlusSix& next = *page->itemList[1];  // step 2, an advert
  EXPECT_TRUE(Shown(next.adsBtnRoot.Get()));
  EXPECT_FALSE(Shown(next.lockRoot.Get()));
  ItemPackageOnePlusSix& locked = *page->itemList[2];  // step 3, free
  EXPECT_TRUE(Shown(locked.lockRoot.Get()));
  EXPECT_TRUE(Shown(locked.freeBtnRoot.Get()));

  next.OnClickAds();
  EXPECT_EQ(root().ShopSystem().GetStepPackageData(32)->Step, 2);
  // The claimed cell and the one after it change within the same call; no frame is stepped before
  // these checks.
  EXPECT_FALSE(Shown(next.adsBtnRoot.Get()));
  EXPECT_FALSE(Shown(locked.lockRoot.Get())) << "the next step unlocks";
  EXPECT_TRUE(Shown(locked.unlockFx.Get()));
}

TEST_F(PackagePages, TheLastClaimShowsTheToastAndClosingItClosesThePage) {
  // Six claimed steps leave the seventh as the next and last one.
  StepRecord(32, 6);
  PagePackageOnePlusSix* page = Open<PagePackageOnePlusSix>([](PagePackageOnePlusSix* p) { p->Init(1); });
  ASSERT_NE(page, nullptr);
  page->itemList[6]->OnClickFree();
  EXPECT_EQ(root().ShopSystem().GetStepPackageData(32)->Step, 7);
  PopupToastmessageSimple* toast = nullptr;
  // The toast loads later, so the predicate stores the pointer while it waits for it.
  StepUntil([&] { return (toast = page->completeToast.Get()) != nullptr; });
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), Loc("str_got_reward"));
  toast->Hide();
  // The test hides only the toast. The page must close by itself in answer to that.
  StepUntil([&] { return !page->gameObject()->activeSelf(); }, 60);
  EXPECT_FALSE(page->gameObject()->activeSelf());
}

TEST_F(PackagePages, TheThemePageShowsTheRunningThemeWithALockedPaidStepWithoutPrice) {
  auto record = root().ShopSystem().GetThemePackageData();
  ASSERT_NE(record, nullptr);
  // Follows from the fixed clock: on 18 December theme 3 is the running one.
  ASSERT_EQ(record->Index, 3) << "the December window";
  record->Step = 0;
  PagePackageTheme* page = Open<PagePackageTheme>([](PagePackageTheme* p) { p->Init(0); });
  ASSERT_NE(page, nullptr);
  ItemPackageTheme& paid = *page->itemList[2];
  ASSERT_NE(paid.td, nullptr);
  EXPECT_EQ(paid.td->theme(), 3);
  EXPECT_TRUE(Shown(paid.lockRoot.Get()));
  EXPECT_TRUE(Shown(paid.iapBtnRoot.Get()));
  // The paid step is locked while steps 1 and 2 are open, so its button root shows but its price
  // stays empty.
  EXPECT_EQ(Text(paid.iapBtnText.Get()), "");
  EXPECT_FALSE(Shown(page->halloweenBgRoot.Get()));
  root().ShopSystem().themePackageRemainTime.SetValue(3725);
  EXPECT_EQ(Text(page->timeText.Get()), ProjectUtility::GetTimeStringFormattingShort(3725, true, true));

  page->itemList[0]->OnClickFree();
  page->itemList[1]->OnClickFree();
  // Both cells were pressed with the free handler. Step 1 is free and advances the record; step 2
  // needs its advert, so the record stays at 1.
  EXPECT_EQ(record->Step, 1) << "the advert step is not claimed by the free button";
  EXPECT_EQ(Text(page->itemList[1]->iapBtnText.Get()), "");
  record->Step = 2;
  // The step was written straight into the record, which does not repaint the cells, so the page
  // is initialised again to show step 3 as the next one.
  page->Init(0);
  EXPECT_EQ(Text(paid.iapBtnText.Get()), "12000won") << "the next paid step shows its price";
}

// ---------------------------------------------------------------- the new-starter popup

TEST_F(PackagePages, TheNewStarterPopupSplitsItsRewardsAndHurriesInTheSecondHalf) {
  auto* row = tables().GetTable<Package_Data>()->GetData(33);
  // The row gets a known mix with the same reward type and index first and last, as 500 and as 50.
  // Only the 500 may count as special, so type and index alone must not decide the split.
  row->set_reward_type({1, 5, 5, 1});
  row->set_reward_idx({2, 2, 3, 2});
  row->set_reward_value({500, 1, 1, 50});
  // The hurry mark below is checked against 2160, half of this time, so the test stops here if the
  // row ever changes.
  ASSERT_EQ(row->time(), 4320);
  root().ShopSystem().ActivePackage(33);
  std::shared_ptr<PackageData> offer;
  ASSERT_TRUE(shop().TryGetPackage(33, offer));
  PopupPackageIAANewStarter* popup = Open<PopupPackageIAANewStarter>([](PopupPackageIAANewStarter* p) { p->Init(1); });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ShownCards(popup->specialRewardList), 1);
  EXPECT_EQ(popup->specialRewardList[0]->rewardValue, engine::BigInteger(500));
  EXPECT_EQ(ShownCards(popup->normalRewardList), 3);
  // Shop_Data 34 sells it for 3900 at 70 % off.
  EXPECT_EQ(Text(popup->priceText.Get()), "3900won");
  EXPECT_EQ(Text(popup->discountText.Get()), "70");
  // 3900 is what 70 % off leaves, so the original price is 3900 / 0.3 = 13000.
  EXPECT_EQ(Text(popup->originPriceText.Get()), "13000");
  // The limit belongs to the second half: at 2161 the hurry mark is still hidden, at 2160 it
  // shows. Each value is set on the offer, and the popup has to follow without another Init().
  for (int seconds : {2161, 2160, 10}) {
    offer->RemainTimeProperty.SetValue(seconds);
    EXPECT_EQ(Shown(popup->hurryObj.Get()), seconds <= 2160) << seconds;
    EXPECT_EQ(Text(popup->timeText.Get()), ProjectUtility::GetTimeStringFormattingLong(seconds, false));
  }
  // Closed unbought: the HUD reveal is counted once.
  popup->Hide();
  Step(2);
  EXPECT_EQ(user().GetRecordCount(Config::RecordCountKeys::OpenPackageIcon, 33), 1);
}

TEST_F(PackagePages, BuyingTheNewStarterGrantsOnceAndOnlyShowsTheEffect) {
  root().ShopSystem().ActivePackage(33);
  PopupPackageIAANewStarter* popup = Open<PopupPackageIAANewStarter>([](PopupPackageIAANewStarter* p) { p->Init(1); });
  ASSERT_NE(popup, nullptr);
  const int gems = Gems();
  popup->OnClickBuy();
  // The popup closes itself once the purchase is through, so its hiding marks the moment at which
  // the grant can be checked.
  StepUntil([&] { return !popup->gameObject()->activeSelf(); });
  EXPECT_EQ(Gems(), gems + 500);
  EXPECT_TRUE(root().ShopSystem().IsBuyPackage(33));
  EXPECT_EQ(root().UISystem().GetUI<PopupPurchaseDone>(), nullptr) << "no purchase-done popup for this package";
  // Further frames pass before the balance is read again, so a second grant arriving late would be
  // caught.
  Step(10);
  EXPECT_EQ(Gems(), gems + 500);
}

// ---------------------------------------------------------------- free trial and subscription end

TEST_F(PackagePages, AFreeTrialOpensItsPopupAndItsCloseActionRunsWhenItCloses) {
  int closed = 0;
  root().ShopSystem().StartTrial(12, [&] { ++closed; });
  PopupFreeTrial* popup = nullptr;
  StepUntil([&] { return (popup = root().UISystem().GetUI<PopupFreeTrial>()) && popup->gameObject()->activeSelf(); });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Text(popup->titleText.Get()), LocFormat("str_package_free_play", 1));
  // The chance is used up as soon as the trial starts, while the popup is still open. The close
  // action has not run yet and must wait for Hide().
  EXPECT_FALSE(root().ShopSystem().HasTrialChance(12));
  EXPECT_EQ(closed, 0);
  popup->Hide();
  Step(2);
  EXPECT_EQ(closed, 1);
}

TEST_F(PackagePages, TheSubscriptionEndPopupGrowsItsLinesAndHidesTheRest) {
  PopupSubscribeEnd* popup = Open<PopupSubscribeEnd>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemList.size(), 1u);
  popup->SetName("Premium");
  // The layout has a single line, so two more are copied from it and placed under the same parent.
  // They are kept afterwards: the shorter text below hides them and does not remove them.
  popup->SetDesc(std::vector<std::string>{"a", "b", "c"});
  EXPECT_EQ(Text(popup->nameText.Get()), "Premium");
  ASSERT_EQ(popup->itemList.size(), 3u);
  EXPECT_EQ(Text(popup->itemList[2].text), "c");
  EXPECT_EQ(popup->itemList[2].transform()->parent(), popup->itemList[0].transform()->parent());
  popup->SetDesc("only");
  EXPECT_TRUE(Shown(popup->itemList[0].gameObject));
  EXPECT_FALSE(Shown(popup->itemList[1].gameObject));
  EXPECT_FALSE(Shown(popup->itemList[2].gameObject));
  EXPECT_EQ(Text(popup->itemList[0].text), "only");
}

// ---------------------------------------------------------------- the generic page and the tier cell

TEST_F(PackagePages, TheGenericPageLoadsItsPackagesLayoutAndBuysThroughIt) {
  // The package index is known as soon as the page is initialised, but its layout is loaded
  // afterwards. Code that needs `instance` has to wait for it, as the next check does.
  PagePackageBase* page = Open<PagePackageBase>([](PagePackageBase* p) { p->InitPackageId(3, 0); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->packageIdx, 3) << "set at once, before the layout is there";
  ASSERT_TRUE(StepUntil([&] { return page->instance.Get() != nullptr; }));
  PackageComponent& layout = *page->instance;
  EXPECT_EQ(layout.PackageIdx, 3);
  EXPECT_EQ(layout.sData, page->shopData);
  EXPECT_EQ(layout.transform()->parent(), page->packageRoot.Get());
  ASSERT_TRUE(layout.onBuy);
  // Stands for a press in the layout. The layout only reports the package through onBuy; the page
  // behind it runs the purchase and closes.
  layout.onBuy(3);
  StepUntil([&] { return !page->gameObject()->activeSelf(); });
  EXPECT_TRUE(root().ShopSystem().IsOfflinePackage());
  EXPECT_FALSE(page->gameObject()->activeSelf());

  // Without its rows the page closes.
  page = Open<PagePackageBase>([](PagePackageBase* p) { p->InitPackageId(99, 0); });
  Step(2);
  EXPECT_TRUE(Warned("package 99 has no Package_Data row"));
  // The page may be gone or just hidden, so a null pointer is accepted too.
  EXPECT_FALSE(page && page->gameObject()->activeSelf());
}

TEST_F(PackagePages, TheTierCellShowsItsOneRewardAndItsTierPrice) {
  engine::GameObject* go = nullptr;
  // No page is opened to hold this cell, so its prefab is loaded directly. The object belongs to
  // the test, which destroys it at the end while the game is still running.
  engine::AssetStore::InstantiateAsync("UI/Component/ItemPackageTier")
      .Completed([&](const engine::InstantiateOperation& op) { go = op.Result(); });
  ASSERT_TRUE(StepUntil([&] { return go != nullptr; }));
  ItemPackageTier* cell = go->GetComponent<ItemPackageTier>();
  ASSERT_NE(cell, nullptr);
  const auto* table = tables().GetTable<InApp_Tier_Package>();
  // The second argument is the number of tiers already claimed: with 1 claimed, tier 2 is next and
  // open, while tier 3 below is locked.
  cell->Set(table->GetData(2), 1, true);
  EXPECT_EQ(ShownCards(cell->itemList), 1);
  EXPECT_EQ(cell->itemList[0]->rewardValue, engine::BigInteger(150));
  EXPECT_EQ(Text(cell->iapBtnText.Get()), "1200won");
  EXPECT_FALSE(Shown(cell->lockRoot.Get()));
  cell->Set(table->GetData(3), 1, true);
  EXPECT_TRUE(Shown(cell->lockRoot.Get()));
  EXPECT_TRUE(Shown(cell->freeBtnRoot.Get())) << "a locked advert step shows the free root";
  const int gems = Gems();
  // The same cell is set again, to tier 1 with nothing claimed, so the lock left by tier 3 must
  // not stop the free claim of 10 gems.
  cell->Set(table->GetData(1), 0, true);
  cell->OnClickFree();
  EXPECT_EQ(Gems(), gems + 10);
  engine::Destroy(go);
}

}  // namespace
}  // namespace Kestrune
