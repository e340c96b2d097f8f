/*
 * Runs the once-a-day reset steps of the shop, marketing, magic stone, legendary manager,
 * seasonal, sudden event, magic tree and piggy bank systems against small hand-made tables. The
 * fixture builds the rows and loads them, then each of its tests puts player data into a used-up
 * state, calls the reset directly and checks both what went back and what had to stay. Many cases
 * call a reset with no player data or no record first, since that must be harmless. Some systems
 * get their data through constructor arguments or getters, others through the shared GameSystems
 * object, which the test using it must fill and empty again. A last test, outside the fixture,
 * covers the tutorial system's active flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameClockTestSupport.h"
#include "game/GameSystems.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/ABTestSystem.h"
#include "ui/GameNotificationSystem.h"
#include "player/DailyAdsData.h"
#include "player/MagicStoneAbility.h"
#include "player/MarketingData.h"
#include "player/PlayerTestSupport.h"
#include "player/ShopData.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Key = Config::DailyAdsKeys;

// Member order matters: the clock brings up the engine before anything else exists, and the shop
// comes last because its getters point at the members above it. Destruction runs the other way
// round, so nothing the shop refers to goes before it.
class DailyStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Package rows, each selling the package of its own number.
    for (auto [index, daily] : {std::pair{29, 1}, {30, 0}, {36, 3}, {40, -1}}) {
      auto& row = playertest::AddRow<Shop_Data>(tables, std::to_string(index));
      row.set_index(index);
      row.set_reward_type(static_cast<int>(Config::RewardType::Package));
      row.set_reward_index(index);
      row.set_daily_limit(daily);
    }
    // Marketing rows 1 and 3 have a daily limit, row 2 has -1 for none. The marketing test pairs
    // them with counters by position, so row 1 belongs to countList[0].
    for (auto [index, daily] : {std::pair{1, 3}, {2, -1}, {3, 1}}) {
      auto& row = playertest::AddRow<School_Marketing>(tables, std::to_string(index));
      row.set_index(index);
      row.set_daily_limit(daily);
    }
    for (auto [index, stat] : {std::pair{501, 8}, {502, 10}}) {
      auto& row = playertest::AddRow<Legendary_Manager_Info>(tables, std::to_string(index));
      row.set_index(index);
      row.set_stat_type(stat);
      row.set_max_level(5);
    }
    // Upgrade rows exist only for manager 502 and only for levels 1 and 2, though its maximum
    // level is 5. The gap at level 3 is used by the legendary test.
    for (auto [level, value] : {std::pair{1, 2}, {2, 4}}) {
      auto& row = playertest::AddRow<Legendary_Manager_Upgrade>(tables, std::to_string(level), "502");
      row.set_level(level);
      row.set_manager_index(502);
      row.set_stat_value(value);
    }
    // Offers 1 to 3 exist; the magic tree test also records a count for offer 9 to show that the
    // reset goes by these rows.
    for (int index : {1, 2, 3}) playertest::AddRow<Magic_Tree>(tables, std::to_string(index)).set_index(index);
    tables.Load();
    // A fatal failure in SetUp keeps the test body from running, so no test works on tables that
    // loaded with errors.
    ASSERT_FALSE(tables.HasErrors());
  }

  // 14:20 local is past 09:00, so the next daily reset expected by the marketing test falls on the
  // following day, the 17th at 09:00.
  clocktest::ClockFixture clock{DateTime(2026, 12, 16, 14, 20, 0)};
  Tables tables;
  ShopData shopData;
  ShopSystem::DailyAdsDict dailyAds;
  // The shop is given getters to the fixture's own members, so what a test writes to shopData or
  // dailyAds is what the shop works on.
  ShopSystem shop{tables, {[this] { return &shopData; }, [this] { return &dailyAds; }}};
};

// The two ad counters run in opposite directions. The one built with -1 counts down, so its reset
// refills it to its maximum of 3; the one built with 1 counts up, so its reset takes it from 5 to
// 0. The free count returns to 2 and the pending wait is cleared.
TEST_F(DailyStepsTest, TheShopsDailyResetRefillsCountersAndFreesDailyPackages) {
  auto down = std::make_shared<DailyAdsData>(Key::MainShopAdsGem, 3, -1, 60, 2);
  down->curCount.SetValue(0);
  down->freeCount.SetValue(0);
  down->nextTime = DateTime(2026, 12, 17, 9, 0, 0);
  auto up = std::make_shared<DailyAdsData>(Key::MainShopAdsGold, 5, 1, 30, 0);
  up->curCount.SetValue(5);
  dailyAds[Key::MainShopAdsGem] = down;
  dailyAds[Key::MainShopAdsGold] = up;
  // 29 and 36 appear twice, so the reset has to remove each occurrence, not just the first. 77 has
  // no shop row and must be left alone.
  for (int pid : {29, 30, 36, 29, 40, 36, 77}) shopData.PurchasePackages.Add(pid);

  shop.DailyReset();
  EXPECT_EQ(down->curCount.Value(), 3);
  EXPECT_EQ(down->freeCount.Value(), 2);
  EXPECT_EQ(down->nextTime.Ticks(), 0);
  EXPECT_EQ(up->curCount.Value(), 0);
  EXPECT_EQ(shopData.PurchasePackages.Items(), (std::vector<int>{30, 40, 77}))
      << "one entry removed per daily-limited entry; limits 0 and -1 and packages without a row stay";

  ShopSystem none(tables, {});
  none.DailyReset();  // no player data yet: nothing to do
  none.CheckStepPackageReset(DateTime::Now());
}

// The comparison with the reset instant is inclusive: package 30, due exactly now, goes back to
// step 0, while 31, due one second later, keeps step 5. A zero instant means no reset is planned,
// so 33 keeps step 2 even though zero is earlier than now.
TEST_F(DailyStepsTest, StepPackagesGoBackOnceTheirResetHasCome) {
  auto make = [](int step, DateTime reset) {
    auto s = std::make_shared<StepPackageData>();
    s->Index = 0;
    s->Step = step;
    s->ResetTime = reset;
    return s;
  };
  const DateTime now(2026, 12, 16, 14, 20, 0);
  shopData.stepPackData[30] = make(5, now);                      // has come, exactly now
  shopData.stepPackData[31] = make(5, now + TimeSpan(0, 0, 1));  // not yet
  shopData.stepPackData[32] = make(7, now - TimeSpan(1, 0, 0));  // the one-plus-six package
  shopData.stepPackData[33] = make(2, DateTime());               // no reset instant
  // Package 32 is listed twice around an unrelated 5. Its reset takes out the first 32 only,
  // leaving 5 and 32.
  for (int pid : {32, 5, 32}) shopData.PurchasePackages.Add(pid);

  shop.CheckStepPackageReset(now);
  EXPECT_EQ(shopData.stepPackData[30]->Step, 0);
  EXPECT_EQ(shopData.stepPackData[30]->ResetTime.Ticks(), 0);
  EXPECT_EQ(shopData.stepPackData[31]->Step, 5);
  EXPECT_EQ(shopData.stepPackData[32]->Step, 0);
  EXPECT_EQ(shopData.stepPackData[33]->Step, 2);
  EXPECT_EQ(shopData.PurchasePackages.Items(), (std::vector<int>{5, 32})) << "one purchase of 32 removed";
  // A second check at the same instant must change nothing. If the first had left the reset time
  // of 32 in place, the remaining purchase would be removed too.
  shop.CheckStepPackageReset(now);
  EXPECT_EQ(shopData.PurchasePackages.Items(), (std::vector<int>{5, 32})) << "the reset instant is gone";
}

TEST_F(DailyStepsTest, TheMarketingResetZeroesTheDailyLimitedCounts) {
  MarketingData data;
  // A new MarketingData already has counters, so they are cleared to leave exactly three, one for
  // each row.
  data.countList.clear();
  for (int c : {2, 4, 1}) data.countList.push_back(std::make_shared<engine::ObservableValue<int>>(c));
  MarketingSystem marketing(tables, [&data] { return &data; });
  marketing.ResetCount();
  EXPECT_EQ(data.nextResetTime, DateTime(2026, 12, 17, 9, 0, 0));
  EXPECT_EQ(data.countList[0]->Value(), 0);
  EXPECT_EQ(data.countList[1]->Value(), 4) << "daily limit -1: not counted per day";
  EXPECT_EQ(data.countList[2]->Value(), 0);

  // The usual two counters with three rows; no stage at all.
  MarketingData two;
  // Row 3 has no counter here, so the reset must stop at the end of the list instead of indexing
  // by row alone.
  two.countList[0]->SetValue(3);
  MarketingSystem(tables, [&two] { return &two; }).ResetCount();
  EXPECT_EQ(two.countList[0]->Value(), 0);
  MarketingSystem(tables, [] { return static_cast<MarketingData*>(nullptr); }).ResetCount();
}

// A cleared ischecked is what brings the red dot back. Ability 1 needs no other ability and is
// cleared; ability 2 is locked and keeps its mark, so the player is not pointed to something that
// can't be used.
TEST_F(DailyStepsTest, UnlockedMagicStoneAbilitiesShowTheirRedDotAgain) {
  MagicStoneSystem::AbilityList abilities;
  abilities[1] = std::make_shared<MagicStoneAbility>(1, 2);
  abilities[2] = std::make_shared<MagicStoneAbility>(2, 0);
  // A null entry stands for an ability without a record; the reset has to get past it both as an
  // entry and as the requirement of ability 2.
  abilities[3] = nullptr;
  for (int i : {1, 2}) abilities[i]->ischecked = true;
  // Ability 2 needs ability 3, which has no level: it stays locked.
  for (auto [index, before] : {std::pair{1, -1}, {2, 3}, {3, -1}}) {
    auto& type = playertest::AddRow<MagicStone_Ability_Type>(tables, std::to_string(index));
    type.set_index(index);
    type.set_before_index(before);
  }
  // These rows were added after SetUp had loaded the tables, so a second load is needed before the
  // system is built.
  tables.Load();
  MagicStoneSystem system(tables, abilities);
  MagicStoneSystem::Services services;
  // The content must count as open, while the badge and currency services are stubs that do
  // nothing.
  services.isOpen = [](ContentsOpenIndex key) { return key == ContentsOpenIndex::MagicStone; };
  services.refreshBadge = [] {};
  services.subscribeCurrency = [](int, std::function<void(const engine::BigInteger&)>, engine::SubscriptionGroup&) {};
  system.SetServices(services);
  system.ResetReddotAbility();
  EXPECT_FALSE(abilities[1]->ischecked);
  EXPECT_TRUE(abilities[2]->ischecked) << "locked";
}

// The refill goes from the ability to its manager's record, and from that manager's level to the
// upgrade row. Level 2 of manager 502 gives 4 charges. When a link in this chain is missing, the
// count stays as it was.
TEST_F(DailyStepsTest, TheLegendaryTreeChargesRefillToTheirLevelsValue) {
  UserDataSystem user;
  ManagerSystem managers(tables, user);
  managers.ResetDailyLegendManagerAbility();  // no ability: nothing

  auto ability = std::make_shared<LegendManagerAbilityData>();
  ability->idx = LegendManagerStat::MagicTreeAuto;
  ability->count.SetValue(0);
  user.mainData->LegendManagerAbilityDict[LegendManagerStat::MagicTreeAuto] = ability;
  managers.ResetDailyLegendManagerAbility();
  EXPECT_EQ(ability->count.Value(), 0) << "no record of its manager";

  auto manager = std::make_shared<ManagerData>(502);
  manager->level.SetValue(2);
  user.mainData->ManagerList.push_back(manager);
  managers.ResetDailyLegendManagerAbility();
  EXPECT_EQ(ability->count.Value(), 4);
  // Level 3 has no upgrade row. The count is set to 1 first, so that both a refill to 4 and a drop
  // to 0 would show.
  manager->level.SetValue(3);
  ability->count.SetValue(1);
  managers.ResetDailyLegendManagerAbility();
  EXPECT_EQ(ability->count.Value(), 1) << "no upgrade row for the level";
}

TEST_F(DailyStepsTest, TheSeasonalStepsNeedAStageRecord) {
  UserDataSystem user;
  SeasonalSystem seasonal(tables, user);
  // No stage record has been set yet, so both calls must return without touching one.
  seasonal.DailyReset();
  seasonal.ResetSeasonalNoAds();

  auto stage = std::make_shared<SeasonalStageData>();
  stage->openNoAds = true;
  stage->goldSupplyData->DailyCount.SetValue(3);
  stage->goldSupplyData->RemainTime.SetValue(120);
  user.seasonalData->StageData = stage;
  seasonal.ResetSeasonalNoAds();
  EXPECT_FALSE(stage->openNoAds);
  seasonal.DailyReset();
  EXPECT_EQ(stage->goldSupplyData->DailyCount.Value(), 0);
  EXPECT_EQ(stage->goldSupplyData->RemainTime.Value(), 0);
}

TEST_F(DailyStepsTest, TheDailyRecordsGoBack) {
  using Count = Config::RecordCountKeys;
  UserDataSystem user;
  GameNotificationSystem badges;
  // The magic tree system below is not handed the player's data; it finds it through this shared
  // object, so the locals have to be registered here first.
  GameSystems& systems = GameSystems::Current();
  systems.UserData = &user;
  systems.GameNotification = &badges;
  std::vector<std::pair<GameNotificationSystem::NotificationCategory, int>> refreshed;
  // Connected before the first reset, so the exact comparison at the end also shows that the
  // sudden event and magic tree resets refresh no badge.
  const int watch = badges.OnUpdateNotification.Connect(
      [&](GameNotificationSystem::NotificationCategory c, int i) { refreshed.emplace_back(c, i); });

  user.AddRecordCount(Count::SuddenEventDailyCount, 2);
  SuddenEventSystem(tables, user).DailyReset();
  EXPECT_EQ(user.GetRecordCount(Count::SuddenEventDailyCount), 0);
  user.ResetRecordCount(Count::SuddenEventDailyCount);

  user.AddRecordCount(Count::MagicTreeDailyCount, 3, 1);
  // Offer 2 is put at -1 to show that the reset leaves negative counts alone rather than writing 0
  // to every offer.
  user.AddRecordCount(Count::MagicTreeDailyCount, -1, 2);
  user.AddRecordCount(Count::MagicTreeDailyCount, 5, 9);  // no such offer
  ABTestSystem ab;
  MagicTreeSystem(tables, ab).DailyReset();
  EXPECT_EQ(user.GetRecordCount(Count::MagicTreeDailyCount, 1), 0);
  EXPECT_EQ(user.GetRecordCount(Count::MagicTreeDailyCount, 2), -1) << "only counts above 0";
  EXPECT_EQ(user.GetRecordCount(Count::MagicTreeDailyCount, 9), 5);
  EXPECT_EQ(user.RecordCount.count("MagicTreeDailyCount_3"), 0u) << "none created";

  // The reset raises the daily notice record to 1 and refreshes the piggy bank badge exactly once,
  // with index -1.
  PiggyBankSystem(user).DailyReset();
  EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::PiggyBackDailyNoti), 1);
  EXPECT_EQ(refreshed, (std::vector<std::pair<GameNotificationSystem::NotificationCategory, int>>{
                           {GameNotificationSystem::NotificationCategory::PiggyBankFull, -1}}));

  // The shared object outlives this test, so its pointers to locals are cleared, and the listener
  // goes before the list it writes to. The checks above are all EXPECTs, which don't return early,
  // so this clean-up is reached even when one fails.
  badges.OnUpdateNotification.Disconnect(watch);
  systems.UserData = nullptr;
  systems.GameNotification = nullptr;
  MagicTreeSystem(tables, ab).DailyReset();  // no player data: nothing
}

// Asking for -1 means any tutorial; another key must also equal ActiveTutorialKey. With key 4 set
// and one map loaded, -1 and 4 are active and 5 is not.
TEST(TutorialSystemFlags, ActiveMeansALoadedTutorialMap) {
  // Gives the test an engine to create the map's object in, as there is no fixture here to provide
  // one.
  engine::HeadlessHost host;
  TutorialSystem tutorial;
  EXPECT_FALSE(tutorial.isRunTutorial.Value());
  EXPECT_FALSE(tutorial.IsActive(-1));
  tutorial.ActiveTutorialKey = 4;
  EXPECT_FALSE(tutorial.IsActive(4)) << "a requested map counts once it has loaded";
  tutorial.Active_ScenarioMap.push_back({engine::GameObject::Create("Tutorial_AddClass(Clone)"), "Tutorial_AddClass"});
  EXPECT_TRUE(tutorial.IsActive(-1));
  EXPECT_TRUE(tutorial.IsActive(4));
  EXPECT_FALSE(tutorial.IsActive(5));
}

}  // namespace
}  // namespace Kestrune
