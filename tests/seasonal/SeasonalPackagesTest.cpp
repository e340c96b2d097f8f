// The seasonal packages over small tables and the real shop on the player's shop record: what each package
// grants, which offer holds a lacking card, and the watches that offer packages at moments of play, with their
// records and resets.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/ShopTables.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "seasonal/SeasonalFixture.h"
#include "shop/ShopSystem.h"

namespace Kestrune::seasonaltest {
namespace {

using Reward = Config::RewardInfo;
constexpr int kManager = static_cast<int>(Config::RewardType::SManager);
constexpr int kFacility = static_cast<int>(Config::RewardType::SFacility);
constexpr int kRandom = static_cast<int>(Config::RewardType::SFacility_Random);
constexpr int kCurrency = Config::TypeCurrency;
constexpr int kMaterial = Config::IdSeasonalMaterial;

class SeasonalPackages : public SeasonalFixture {
 protected:
  void PackageRow(int idx, std::vector<int> values, int minutes = 0) {
    auto& r = AddRow(Table<Package_Data>(), idx);
    r.set_index(idx), r.set_reward_value(std::move(values)), r.set_time(minutes);
  }
  // Theme 10001: facilities 101 to 106 in list order (positions 0 to 5), manager 1100 + n on facility 100 + n,
  // 1108 raising every income and 1109 the speed. Facility 102 (package 18) automates at manager level 3.
  void Build(int facilities = 6) {
    Theme(10001);
    Step(10001, 1, 100);
    for (int n = 1; n <= facilities; ++n) {
      auto& f = AddRow(Table<Seasonal_Facility_Info>(), 100 + n, 10001);
      f.set_index(100 + n), f.set_theme_index(10001), f.set_auto_manager_lv(3);
      Manager(1100 + n, 10001, 100 + n, 1);
    }
    Manager(1108, 10001, -1, 2);
    Manager(1109, 10001, -1, 3);
    // Manager 1102: levels 0, 1 and 2 need 1, 4 and 6 cards and 10, 20 and 40 elixir; level 3 is the top.
    const int cards[] = {1, 4, 6, -1}, elixir[] = {10, 20, 40, 0};
    for (int level = 0; level <= 3; ++level) {
      auto& r = AddRow(Table<Seasonal_Manager_Upgrade>(), level, 1102);
      r.set_level(level), r.set_manager_index(1102), r.set_need_card(cards[level]), r.set_need_elixir(elixir[level]);
      r.set_value(BigInteger(level + 1));
    }
    PackageRow(16, {});
    PackageRow(17, {11, 12, 13, 300});
    for (int p = 18; p <= 22; ++p) PackageRow(p, {100});
    PackageRow(23, {21, 22, 200}, 1440);
    PackageRow(24, {31, 32, 500}, 1440);
    PackageRow(25, {5, 500});
    PackageRow(26, {61, 62, 1000}, 60);
    PackageRow(27, {71, 72, 2000}, 10);
    PackageRow(28, {81, 82, 5000}, 5);
    PackageRow(29, {91, 92, 50});
    auto& rapid = AddRow(Table<Shop_Data>(), 29);
    rapid.set_index(29), rapid.set_reward_type(3), rapid.set_reward_index(29), rapid.set_daily_limit(1);
    Define("seasonal_event_term", 7);
    LoadTables();
    seasonal.hooks = {};
    SeasonalSystem::Neighbours n;
    n.isContentOpen = [] { return true; };
    n.gameType = [this] { return mode; };
    n.waitNoPopup = [this](std::function<void(std::function<void()>)> action, int order) {
      queued.push_back({std::move(action), order});
    };
    n.shop = [this] { return &shop; };
    n.focusPackageBtn = [this](int package, std::function<void()> onEnd, int sub) {
      focused.emplace_back(package, sub);
      if (onEnd) onEnd();
    };
    n.openPackagePopup = [this](int package, int location, std::function<void()> onClose) {
      popups.emplace_back(package, location);
      if (onClose) onClose();
    };
    n.randomFacilityList = [this] { return candidates; };
    n.range = [this](int min, int) { return min + (draws++ % 2); };
    seasonal.SetNeighbours(std::move(n));
    mode = GameType::Seasonal;
    seasonal.Init();
    seasonal.EnterSeasonal();
  }
  SeasonalFacilityData& At(size_t pos) { return *StageData()->facilityData[pos]; }
  ShopData& Shop() { return *user.ShopData; }
  int Record(int p) const { return user.GetRecordValue(Config::RecordKeys::SPackageOpen, p); }
  int Record(int p, int f) const { return user.GetRecordValue(Config::RecordKeys::SPackageOpen, p, f); }
  void SetRecord(int p, int value) { user.SetRecordValue(Config::RecordKeys::SPackageOpen, value, p); }
  void SetRecord(int p, int f, int value) { user.SetRecordValue(Config::RecordKeys::SPackageOpen, value, p, f); }
  bool Running(int p) {
    std::shared_ptr<PackageData> offer;
    return Shop().TryGetPackage(p, offer);
  }
  bool HasPair(int p, int f) {
    std::shared_ptr<PairPackageData> pair;
    return Shop().TryGetPairPackage(p, f, pair);
  }
  // The facilities pointed at for one package (the automate offers of the same facilities come too).
  std::vector<int> FocusedOn(int package) const {
    std::vector<int> subs;
    for (const auto& [p, sub] : focused)
      if (p == package) subs.push_back(sub);
    return subs;
  }
  static std::vector<std::string> Text(const std::vector<Reward>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(std::to_string(r.type) + ":" + std::to_string(r.idx) + ":" + r.value.ToString());
    return out;
  }

  ShopSystem shop{tables, {[this] { return user.ShopData.get(); }, [this] { return &user.DailyAdsDict; }}};
  std::vector<std::pair<int, int>> focused;
  std::vector<std::pair<int, int>> popups;
  std::vector<int> candidates;
  int draws = 0;
};

TEST_F(SeasonalPackages, TheListsHoldEverySeasonalPackageOnceAndOnlyTheJumpsComeInPairs) {
  const auto total = SeasonalSystem::GetPackageIndexListTotal();
  EXPECT_EQ(total, (std::vector<int>{16, 17, 23, 24, 28, 29, 18, 19, 20, 21, 22, 25, 26, 27}));
  EXPECT_EQ(std::set<int>(total.begin(), total.end()).size(), 14u);
  EXPECT_EQ(*std::min_element(total.begin(), total.end()), 16);
  EXPECT_EQ(*std::max_element(total.begin(), total.end()), 29);
  for (int p = 15; p <= 30; ++p) EXPECT_EQ(SeasonalSystem::IsPairPackage(p), p == 23 || p == 24) << p;
}

TEST_F(SeasonalPackages, EachPackageGrantsItsRowsValuesForTheStage) {
  Build();
  struct Case {
    int package;
    int facility;
    std::vector<std::string> rewards;
  } cases[] = {
      {17, -1, {"7:1108:11", "7:1109:12", "10:101:13", "1:8:300"}},
      // 1 + 4 + 6 cards and 10 + 20 + 40 elixir below level 3, plus the recruiting card of a manager not owned.
      {18, -1, {"1:8:70", "7:1102:12"}},
      {23, -1, {}},
      {23, 104, {"7:1104:21", "10:104:22", "1:8:200"}},
      {29, 102, {"7:1102:91", "10:102:92", "1:8:50"}},
      {29, 999, {}},
      {25, -1, {"11:0:5", "1:8:500"}},
      {26, -1, {"7:1104:61", "7:1105:62", "1:8:1000"}},
      {27, -1, {"7:1108:71", "7:1109:72", "1:8:2000"}},
      {28, -1, {"7:1108:81", "7:1109:82", "1:8:5000"}},
      {16, -1, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(seasonal.GetPackageRewardList(c.package, c.facility)), c.rewards) << c.package << "/" << c.facility;

  // Owned: the sum alone, whatever level the manager has reached.
  auto manager = seasonal.GetManagerData(1102);
  ASSERT_TRUE(manager);
  manager->level.SetValue(2);
  EXPECT_EQ(Text(seasonal.GetPackageRewardList(18)), (std::vector<std::string>{"1:8:70", "7:1102:11"}));
}

TEST_F(SeasonalPackages, AShortRowGivesOnlyTheEntriesItHolds) {
  Build(2);
  // Rows are read as they stand: 27 with a single value gives only the global income manager's cards.
  const_cast<Package_DataData*>(Table<Package_Data>().GetData(27))->set_reward_value({71});
  EXPECT_EQ(Text(seasonal.GetPackageRewardList(27)), (std::vector<std::string>{"7:1108:71"}));
  // Two facilities: nothing at positions 3 and 4, so 26 holds its material only, and 19 has no facility.
  EXPECT_EQ(Text(seasonal.GetPackageRewardList(26)), (std::vector<std::string>{"1:8:1000"}));
  EXPECT_TRUE(seasonal.GetPackageRewardList(19).empty());
}

TEST_F(SeasonalPackages, TheOfferHoldingALackingCardIsThePairOfferThenTheFirstToEndThenRapidSupport) {
  Build();
  int sub = 0;
  // 27 ends in 10 minutes, 28 in 5: both hold the global income manager's cards.
  shop.ActivePackage(27);
  shop.ActivePackage(28);
  EXPECT_EQ(seasonal.GetContainsRewardPackages(kManager, 1108, sub), 28);
  EXPECT_EQ(sub, -1);

  // A pair offer of the facility at position 3 wins over 26 whatever the times.
  shop.ActivePackage(26);
  shop.ActivePackage(23, 104);
  EXPECT_EQ(seasonal.GetContainsRewardPackages(kManager, 1104, sub), 23);
  EXPECT_EQ(sub, 104);
  // Bought, it no longer counts: 26 does.
  Shop().PairPackages[0]->IsPurchase.SetValue(true);
  EXPECT_EQ(seasonal.GetContainsRewardPackages(kManager, 1104, sub), 26);
  EXPECT_EQ(sub, -1);

  // Nothing holds them: rapid support for the facility concerned.
  EXPECT_EQ(seasonal.GetContainsRewardPackages(kManager, 1103, sub), 29);
  EXPECT_EQ(sub, 103);
  EXPECT_EQ(seasonal.GetContainsRewardPackages(kFacility, 105, sub), 29);
  EXPECT_EQ(sub, 105);
  EXPECT_EQ(seasonal.GetContainsRewardPackages(kCurrency, Config::IdSeasonalMoney, sub), 29);
  EXPECT_EQ(sub, -1);
}

TEST_F(SeasonalPackages, BestPackOnesRandomCardsAreDrawnSummedPerFacilityAndGranted) {
  Build();
  candidates = {103, 105};
  auto drawn = seasonal.DrawBestPackRewards();
  // The draws alternate: 103, 105, 103, 105, 103.
  EXPECT_EQ(Text(drawn), (std::vector<std::string>{"10:103:3", "10:105:2", "1:8:500"}));
  EXPECT_EQ(Text(seasonal.lastBestPackRewards), Text(drawn));
  EXPECT_EQ(seasonal.GetFacilityData(103)->cardProp.Value(), 3);
  EXPECT_EQ(seasonal.GetFacilityData(105)->cardProp.Value(), 2);
  EXPECT_EQ(StageData()->material.Value(), BigInteger(500));

  // No facility to draw: only the material.
  candidates.clear();
  EXPECT_EQ(Text(seasonal.DrawBestPackRewards()), (std::vector<std::string>{"1:8:500"}));
  EXPECT_EQ(StageData()->material.Value(), BigInteger(1000));
}

TEST_F(SeasonalPackages, TheSecondFacilityOpeningOffersDoubleRevenueWhichDoublesTheIncome) {
  Build();
  EXPECT_EQ(seasonal.MultiRevenue.Value(), 1);
  EXPECT_TRUE(queued.empty());
  At(1).isOpen.SetValue(true);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].second, 1);
  RunQueue();
  EXPECT_EQ(popups, (std::vector<std::pair<int, int>>{{16, ShopSystem::LocationPopup}}));
  EXPECT_EQ(Record(16), 1);

  shop.ApplyPackage(16, true, true);
  EXPECT_TRUE(StageData()->isDouble.Value());
  EXPECT_EQ(seasonal.MultiRevenue.Value(), 2);
  // Bought: a rebuild offers nothing more and keeps the doubled income.
  seasonal.SubscribePackage();
  EXPECT_EQ(seasonal.MultiRevenue.Value(), 2);
  EXPECT_TRUE(queued.empty());
}

TEST_F(SeasonalPackages, BoughtInTheAcademyDoubleRevenueDoublesTheIncomeFromTheNextEntry) {
  Build();
  seasonal.DisposePackages();
  mode = GameType::Main;
  shop.ApplyPackage(16, true, true);
  EXPECT_EQ(seasonal.MultiRevenue.Value(), 1);
  mode = GameType::Seasonal;
  seasonal.EnterSeasonal();
  EXPECT_EQ(seasonal.MultiRevenue.Value(), 2);
}

TEST_F(SeasonalPackages, TheJumpingOfferComesAtLevelOneHundredAndOneExactlyOrAfterFiveLevels) {
  Build();
  // Record -1: a jump from 100 to 102 passes the rule by.
  At(0).levelProp.SetValue(100);
  At(0).levelProp.SetValue(102);
  EXPECT_TRUE(queued.empty());
  At(1).levelProp.SetValue(101);
  RunQueue();
  EXPECT_EQ(FocusedOn(23), std::vector<int>{102});
  EXPECT_TRUE(HasPair(23, 102));
  EXPECT_EQ(Record(23, 102), 1);

  // At 101 when the watches are built: offered at once.
  focused.clear();
  seasonal.DisposePackages();
  At(2).levelProp.SetValue(101);
  seasonal.SubscribePackage();
  RunQueue();
  EXPECT_EQ(FocusedOn(23), std::vector<int>{103});

  // Record 0 (offered on an earlier day): five levels since the watches were built.
  focused.clear();
  SetRecord(23, 101, 0);
  seasonal.SubscribePackage();
  At(0).levelProp.SetValue(106);
  EXPECT_TRUE(queued.empty());
  At(0).levelProp.SetValue(107);
  RunQueue();
  EXPECT_EQ(FocusedOn(23), std::vector<int>{101});
  EXPECT_EQ(Record(23, 101), 1);
}

TEST_F(SeasonalPackages, TheSuperJumpingOfferFollowsTheFacilitysBoughtJumpingOffer) {
  Build();
  At(0).levelProp.SetValue(500);
  EXPECT_TRUE(queued.empty());
  // A jumping offer appears, then is bought: the watch is rebuilt each time and, bought, the level counts.
  shop.ActivePackage(23, 101);
  EXPECT_TRUE(queued.empty());
  shop.ApplyPackage(23, 101);
  ASSERT_EQ(queued.size(), 1u);
  RunQueue();
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{24, 101}}));
  EXPECT_TRUE(HasPair(24, 101));
  EXPECT_EQ(Record(24, 101), 1);
}

TEST_F(SeasonalPackages, AnUnlockedAutomateOfferComesBackAfterTenCollectionsByHand) {
  Build();
  At(1).levelProp.SetValue(26);
  // Not unlocked when the watches were built: level 26 offers it.
  ASSERT_EQ(queued.size(), 1u);
  RunQueue();
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{18, -1}}));
  EXPECT_EQ(Record(18), 1);

  // Unlocked now, with the record back at 0 after a day: nine collections do not bring it back, ten do.
  focused.clear();
  seasonal.DailyResetPackage();
  EXPECT_EQ(Record(18), 0);
  RunQueue();
  EXPECT_TRUE(focused.empty());
  At(1).clickCount.SetValue(At(1).clickCount.Value() + 9);
  EXPECT_TRUE(queued.empty());
  At(1).clickCount.SetValue(At(1).clickCount.Value() + 1);
  RunQueue();
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{18, -1}}));

  // An automatic facility gets its offer started but no spotlight.
  focused.clear();
  SetRecord(18, 0);
  At(1).isAuto.SetValue(false);
  seasonal.SubscribePackage();
  At(1).isAuto.SetValue(true);
  At(1).clickCount.SetValue(At(1).clickCount.Value() + 10);
  RunQueue();
  EXPECT_TRUE(focused.empty());
  EXPECT_EQ(Record(18), 1);
}

TEST_F(SeasonalPackages, TheFourthFacilityOpeningOffersAllThreeBestPacksWithOneHighlight) {
  Build();
  At(3).isOpen.SetValue(true);
  ASSERT_EQ(queued.size(), 3u);
  RunQueue();
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{25, -1}}));
  for (int p : {25, 26, 27}) EXPECT_EQ(Record(p), 1) << p;
  // 26 and 27 are timed offers of the shop.
  EXPECT_TRUE(Running(26));
  EXPECT_TRUE(Running(27));

  // 27's offer ends unbought: its record goes back to -1 and the fifth facility's opening offers it again.
  std::shared_ptr<PackageData> offer;
  ASSERT_TRUE(Shop().TryGetPackage(27, offer));
  Shop().ActivePackages.Remove(offer);
  EXPECT_EQ(Record(27), -1);
  focused.clear();
  At(4).isOpen.SetValue(true);
  RunQueue();
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{27, -1}}));
}

TEST_F(SeasonalPackages, BuyingTheThirdBestPackInTheModeOffersTheHyperPackButNotWhenBoughtBefore) {
  Build();
  shop.ApplyPackage(27, true, true);
  RunQueue();
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{28, -1}}));
  EXPECT_TRUE(Running(28));

  // Bought before entering: nothing is watched.
  focused.clear();
  seasonal.ResetPackages();
  shop.ApplyPackage(27, true, true);
  seasonal.SubscribePackage();
  shop.ApplyPackage(26, true, true);
  RunQueue();
  EXPECT_TRUE(focused.empty());
}

TEST_F(SeasonalPackages, TheDailyResetReArmsTheOffersAndTheRapidSupportLimit) {
  Build();
  SetRecord(18, 1);
  SetRecord(19, -1);
  SetRecord(17, 1);
  SetRecord(23, 101, 1);
  SetRecord(24, 102, 1);
  SetRecord(24, 103, 0);
  Shop().PurchasePackages.Add(29);
  Shop().PurchasePackages.Add(29);
  EXPECT_FALSE(shop.IsPurchasablePackage(29));

  // In the academy: the watches wait for the next entry.
  seasonal.DisposePackages();
  mode = GameType::Main;
  seasonal.DailyResetPackage();
  EXPECT_EQ(Record(18), 0);
  EXPECT_EQ(Record(19), -1);
  EXPECT_EQ(Record(17), -1);
  EXPECT_EQ(Record(23, 101), 0);
  EXPECT_EQ(Record(24, 102), 0);
  EXPECT_EQ(Record(24, 103), 0);
  EXPECT_TRUE(shop.IsPurchasablePackage(29));
  EXPECT_TRUE(seasonal.packageDispose.empty());
  EXPECT_TRUE(seasonal.pairPackageDispose.empty());
  mode = GameType::Seasonal;
  seasonal.EnterSeasonal();
  EXPECT_FALSE(seasonal.pairPackageDispose.empty());
}

TEST_F(SeasonalPackages, ANewThemeTakesEverySeasonalPurchaseOfferAndRecordAway) {
  Build();
  for (int p : {16, 17, 27, 29, 29}) Shop().PurchasePackages.Add(p);
  Shop().PurchasePackages.Add(3);
  shop.ActivePackage(26);
  shop.ActivePackage(23, 101);
  shop.ApplyPackage(24, 102);
  SetRecord(18, 0);
  SetRecord(25, 1);
  SetRecord(23, 101, 1);
  SetRecord(24, 102, 1);
  seasonal.ResetPackages();
  EXPECT_EQ(std::vector<int>(Shop().PurchasePackages.begin(), Shop().PurchasePackages.end()), std::vector<int>{3});
  EXPECT_FALSE(Running(26));
  EXPECT_EQ(Shop().PairPackages.Count(), 0);
  for (int p : {18, 25}) EXPECT_EQ(Record(p), -1) << p;
  EXPECT_EQ(Record(23, 101), -1);
  EXPECT_EQ(Record(24, 102), -1);
}

TEST_F(SeasonalPackages, WithoutASeasonalHudTheSpotlightLetsTheQueueGoOnAtOnce) {
  Build();
  SeasonalSystem::Neighbours n;
  n.shop = [this] { return &shop; };
  seasonal.SetNeighbours(std::move(n));
  int ended = 0;
  seasonal.FocusPackageBtn(25, [&] { ++ended; }, -1);
  EXPECT_EQ(ended, 1);
  seasonal.FocusPackageBtn(25, {}, -1);
}

}  // namespace
}  // namespace Kestrune::seasonaltest
