// The magic-stone abilities over small tables, with the content unlocks, the purse, the badge, the shop's
// counters and the trophies stood in by hand.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/MagicStoneSystem.h"
#include "core/tables/Define.h"
#include "engine/base/Log.h"
#include "engine/reactive/ObservableValue.h"
#include "game/ContentsOpenSystem.h"
#include "player/CafeteriaData.h"
#include "player/DailyAdsData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/MagicStoneAbility.h"
#include "player/StageData.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using engine::BigInteger;
using Key = Config::DailyAdsKeys;

// Checks the ability rules against a small hand-built world: values and prices, unlocks, the red
// dot, the daily reset and what a level-up does to the shop counters. The fixture fills the
// tables, then hands the system a set of callbacks that read and write the fixture's own fields. A
// test therefore changes a field such as open, gems or mode and the next call sees it, while calls
// going out of the system land in watched, badgeRefreshes, achieved and warnings. The ability list
// is shared in the same way: tests edit it directly and the system reads, and in InitAbility
// extends, that same list.
class MagicStoneTest : public ::testing::Test {
 protected:
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  // An ability with levels 0 .. top: value `step` x level, `cost` (level + 1) stones and 10 x that in gems;
  // the top level has no price.
  void Ability(int index, int category, int before, int top, int step = 10, int cost = 5) {
    auto& t = AddRow(Table<MagicStone_Ability_Type>(), index);
    t.set_index(index), t.set_category(category), t.set_before_index(before);
    for (int level = 0; level <= top; ++level) {
      auto& r = AddRow(Table<MagicStone_Ability>(), level, index);
      // With the default step of 10, level 2 reads 20; with step 1, as for abilities 15 and 17, it
      // reads 2. A value thus tells which level was read.
      r.set_level(level), r.set_ability_type(index), r.set_value(step * level);
      r.set_upgrade_cost(level == top ? -1 : cost * (level + 1));
      r.set_upgrade_cost_gem(level == top ? -1 : 10 * cost * (level + 1));
    }
  }
  // Replaces any entry already stored under the index. The returned pointer shares ownership, so a
  // test can later check whether the list still holds this very object.
  std::shared_ptr<MagicStoneAbility> Have(int index, int level) {
    auto a = std::make_shared<MagicStoneAbility>(index, level);
    abilities[index] = a;
    return a;
  }

  // Table order: 1 (main), 4 (main, needs 1), 5 (main), 2 (main, needs 5), 13, 15 and 17 (every mode).
  void SetUp() override {
    Ability(1, 0, -1, 3);
    Ability(4, 0, 1, 3);
    Ability(5, 0, -1, 3);
    Ability(2, 0, 5, 3);
    Ability(13, 99, -1, 3);
    Ability(15, 99, -1, 3, 1);
    Ability(17, 99, -1, 3, 1);
    auto& gold = AddRow(Table<Shop_Data>(), 23);
    gold.set_index(23), gold.set_daily_limit(5);
    // This row is keyed by a string, so its key and its row are appended by hand, one of each, to
    // keep the two in step.
    Table<Define>().FirstKey().push_back("freebox_cooltime");
    auto& cool = *static_cast<DefineData*>(Table<Define>().AppendRow());
    // The base wait of 1000 seconds, from which the value of ability 13 is taken as a percentage.
    cool.set_index("freebox_cooltime"), cool.set_ratio(1), cool.set_value(1000);
    // Comes after the last row is in; the test that adds ability 16 later calls it again for the
    // same reason.
    tables.Load();

    stage = std::make_shared<StageData>();
    // On stage 2 abilities 2, 3 and 4 count as having their feature without any room in the stage
    // lists; the room checks need stage 1.
    stage->StageIdx = 2;
    // The callbacks are matched by position, so their order must stay that of the system's service
    // list. They capture the fixture and read its fields at call time, not at setup.
    system.SetServices({
        [this](ContentsOpenIndex key) { return open.count(key) > 0; },
        [this](ContentsOpenIndex key, std::function<void()> action, engine::SubscriptionGroup* group) {
          // The action is stored and not run, which lets a test choose the moment the content
          // opens.
          watched.push_back(key);
          onOpen = std::move(action);
          openGroup = group;
        },
        [this] { return boxOpen; },
        [this] { return mode; },
        [this](int currency, const BigInteger& cost) {
          // Any currency other than the stones is paid from gems, so a test with gems left at 0
          // depends on stones alone.
          return (currency == Config::IdMagicStone ? stones.Value() : gems) >= cost;
        },
        [this](int currency, std::function<void(const BigInteger&)> action, engine::SubscriptionGroup& group) {
          EXPECT_EQ(currency, Config::IdMagicStone);
          // The subscription is handed to the caller's group, so the system decides how long it
          // lasts. The int held by the purse is widened to BigInteger to suit the action.
          group.Add(stones.Subscribe([action = std::move(action)](int v) { action(BigInteger(v)); }));
        },
        [this] { ++badgeRefreshes; },
        [this](Key key) -> std::shared_ptr<DailyAdsData> {
          auto it = counters.find(key);
          // A null result stands for a counter the player does not have; ApplyUpgrade has to cope
          // with it.
          return it == counters.end() ? nullptr : it->second;
        },
        [this](const BigInteger& n) { achieved += n; },
        [this] { return stage; },
    });
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      // Other log types are dropped, so a test can count warnings exactly.
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // The log callback captures this fixture and must be gone before the fixture is destroyed.
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  Tables tables;
  MagicStoneSystem::AbilityList abilities;
  // Has to be declared below tables and abilities, because members are built in declaration order
  // and this one is constructed from both.
  MagicStoneSystem system{tables, abilities};
  std::set<ContentsOpenIndex> open;
  std::vector<ContentsOpenIndex> watched;
  std::function<void()> onOpen;
  engine::SubscriptionGroup* openGroup = nullptr;
  bool boxOpen = false;
  GameType mode = GameType::Main;
  engine::ObservableValue<int> stones{0};
  int gems = 0;
  int badgeRefreshes = 0;
  std::map<Key, std::shared_ptr<DailyAdsData>> counters;
  BigInteger achieved{0};
  std::shared_ptr<StageData> stage;
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(MagicStoneTest, AValueActsOnlyInItsGameModeAndAMissingEntryOrRowReadsZeroAndNoPrice) {
  Have(1, 3);
  Have(13, 2);
  struct Case {
    GameType mode;
    int main, everyMode;
  };
  // Main comes round a second time to show that the Seasonal reading is not kept once the mode
  // changes back.
  for (const Case& c : {Case{GameType::Main, 30, 20}, Case{GameType::Seasonal, 0, 20}, Case{GameType::Main, 30, 20}}) {
    mode = c.mode;
    // Ability 1 at level 3 gives 3 x 10 = 30 in its own mode and 0 elsewhere; ability 13 has
    // category 99, so its 2 x 10 = 20 holds in both modes.
    EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_Admission, false), c.main);
    EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Time_FreeBox, false), c.everyMode);
    EXPECT_EQ(system.IsActiveType(AbilityType::Main_Reward_Admission), c.main > 0);
    // The explicit level 2 overrides the saved level 3, and the last argument skips the mode
    // check, so 20 comes back even in Seasonal.
    EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_Admission, 2, true), 20) << "forced";
  }
  EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_House, false), 0) << "no entry";
  EXPECT_EQ(system.GetPriceAbility(AbilityType::Main_Reward_House), -1) << "no entry";
  EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_Admission, 9, true), 0) << "no row";
  EXPECT_EQ(system.GetPriceAbility(AbilityType::Main_Reward_Admission, 9), -1) << "no row";
  EXPECT_EQ(system.GetPriceAbility(AbilityType::Main_Reward_Admission), -1) << "at the top";
  // Without a level the price is that of the next step from the saved level: at level 2 it is 5 x
  // (2 + 1) = 15.
  EXPECT_EQ(system.GetPriceAbility(AbilityType::Main_Time_FreeBox), 15);
  EXPECT_EQ(system.GetPriceAbility(AbilityType::Main_Time_FreeBox, 0), 5);
  EXPECT_FALSE(system.IsActiveType(AbilityType::Main_Speed_Student)) << "no type row";
}

TEST_F(MagicStoneTest, UnlocksMaximumsAndALevelAboveTheTableReadAtTheTopWithOneWarning) {
  Have(1, 0);
  Have(4, 0);
  Have(5, 2);
  Have(2, 0);
  EXPECT_TRUE(system.IsUnlock(1)) << "needs nothing";
  EXPECT_FALSE(system.IsUnlock(4)) << "1 has no level";
  EXPECT_TRUE(system.IsUnlock(2)) << "5 has a level";
  // One level in the required ability is enough; it need not be at its top.
  abilities[1]->level.SetValue(1);
  EXPECT_TRUE(system.IsUnlock(4));
  abilities[1]->level.SetValue(0);
  abilities[4]->level.SetValue(1);
  // Ability 1 is back at level 0 here, so the requirement fails again, yet an ability that already
  // has a level stays unlocked.
  EXPECT_TRUE(system.IsUnlock(4)) << "its own level";
  EXPECT_FALSE(system.IsUnlock(99)) << "no type row";

  EXPECT_FALSE(system.IsMaxLevelAbility(5));
  abilities[5]->level.SetValue(3);
  EXPECT_TRUE(system.IsMaxLevelAbility(5));
  // A damaged save: level 7 of an ability whose rows stop at 3.
  abilities[5]->level.SetValue(7);
  EXPECT_TRUE(system.IsMaxLevelAbility(5));
  EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_AdWatch, false), 30);
  // Read twice on purpose: the warning must not repeat with every read.
  EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_AdWatch, false), 30);
  EXPECT_EQ(system.GetPriceAbility(AbilityType::Main_Reward_AdWatch), -1);
  EXPECT_FALSE(system.IsReddotAbility(5));
  // Must stop the test on failure, since the next line reads the first warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("ability 5 is saved at level 7"), std::string::npos) << warnings[0];
}

// Any saved number reads the highest row at or below it, found at once: a level of 2^31-1 once froze start-up
// stepping down to the table's top one level at a time.
TEST_F(MagicStoneTest, ASavedLevelReadsTheHighestRowAtOrBelowItWhateverItsSize) {
  // Ability 16 has rows 0, 1, 4 and 6 only; ability 13 goes to 3.
  auto& type = AddRow(Table<MagicStone_Ability_Type>(), 16);
  type.set_index(16), type.set_category(99), type.set_before_index(-1);
  for (int level : {0, 1, 4, 6}) {
    auto& r = AddRow(Table<MagicStone_Ability>(), level, 16);
    // The value is 100 plus the level, so the result names the row that was used: a saved level of
    // 5 reads 104, from row 4.
    r.set_level(level), r.set_ability_type(16), r.set_value(100 + level), r.set_upgrade_cost(-1);
  }
  tables.Load();
  struct Case {
    int saved, value;
  } cases[] = {{1, 101}, {2, 101}, {3, 101}, {4, 104}, {5, 104}, {6, 106}, {7, 106},
               {1000000, 106}, {100000000, 106}, {std::numeric_limits<int>::max(), 106}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    Have(16, c.saved);
    EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_Offline, false), c.value);
  }
  Have(13, std::numeric_limits<int>::max());
  // Ability 13 must stop at its own row 3, even though ability 16 has rows at 4 and 6 in the same
  // table.
  EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Time_FreeBox, false), 30) << "another ability's rows";
  // Levels below the first row read no value.
  Have(16, std::numeric_limits<int>::min());
  EXPECT_EQ(system.GetValueAbility(AbilityType::Main_Reward_Offline, false), 0);
}

TEST_F(MagicStoneTest, AnAbilityCountsAsThereOnceTheFeatureItImprovesExists) {
  struct Case {
    int index;
    bool expected;
  };
  // Takes only the indexes of interest, so later calls list just what the last change should have
  // affected.
  auto check = [&](const char* when, std::vector<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(system.IsContentOpen(c.index), c.expected) << when << ": " << c.index;
  };
  check("stage 2, nothing open", {{0, false}, {18, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true},
                                  {6, false}, {7, true}, {8, false}, {9, false}, {10, false}, {11, false},
                                  {12, true}, {13, false}, {14, true}, {15, false}, {16, true}, {17, false}});
  // Assignment replaces the whole set, so exactly these four contents are open from here on.
  open = {ContentsOpenIndex::SuddenEventShuttle, ContentsOpenIndex::SuddenEventFame,
          ContentsOpenIndex::SuddenEventSupport, ContentsOpenIndex::Shop};
  boxOpen = true;
  check("their contents open", {{6, true}, {8, true}, {9, true}, {10, true}, {11, true}, {13, true}, {15, true},
                                {17, true}});
  stage->StageIdx = 1;
  auto house = std::make_shared<HouseData>();
  auto cafeteria = std::make_shared<CafeteriaData>();
  auto library = std::make_shared<LibraryData>();
  // The lists share the room objects with the local pointers, so setting isOpen below is seen
  // through the stage without adding the rooms again.
  stage->HouseDataList.push_back(house);
  stage->CafeteriaDataList.push_back(cafeteria);
  stage->LibraryDataList.push_back(library);
  check("stage 1, rooms closed", {{2, false}, {3, false}, {4, false}});
  cafeteria->isOpen.SetValue(true);
  check("stage 1, a cafeteria open", {{2, false}, {3, true}, {4, false}});
  house->isOpen.SetValue(true);
  library->isOpen.SetValue(true);
  check("stage 1, all open", {{2, true}, {3, true}, {4, true}});
}

TEST_F(MagicStoneTest, InitAbilityAddsEveryIndexTheListLacksWhateverItsSize) {
  // Seven rows; the list has seven entries, one of them for an index the table no longer has.
  for (int index : {1, 4, 5, 2, 13, 15}) Have(index, 1);
  auto stale = Have(42, 3);
  auto kept = abilities[4];
  system.InitAbility();
  ASSERT_EQ(abilities.size(), 8u);
  ASSERT_TRUE(abilities[17]);
  EXPECT_EQ(abilities[17]->idx, 17);
  EXPECT_EQ(abilities[17]->level.Value(), 0);
  EXPECT_FALSE(abilities[17]->ischecked);
  EXPECT_EQ(abilities[42], stale) << "kept, never read";
  EXPECT_EQ(abilities[4], kept);
  EXPECT_EQ(abilities[4]->level.Value(), 1);
  // A full list is untouched.
  const auto before = abilities;
  system.InitAbility();
  EXPECT_EQ(abilities, before);
  // An unknown index is never watched or reset.
  open = {ContentsOpenIndex::MagicStone};
  stale->ischecked = true;
  system.ResetReddotAbility();
  EXPECT_TRUE(stale->ischecked);
}

TEST_F(MagicStoneTest, InitWatchesTheContentWhileClosedAndRunsAgainWhenItOpens) {
  system.Init();
  EXPECT_FALSE(system.IsActive);
  ASSERT_EQ(watched, std::vector<ContentsOpenIndex>{ContentsOpenIndex::MagicStone});
  ASSERT_TRUE(onOpen);
  open = {ContentsOpenIndex::MagicStone};
  // Moved out before it runs, because running it may register a new watch and overwrite onOpen
  // while the old function is still executing.
  auto again = std::move(onOpen);
  again();
  EXPECT_TRUE(system.IsActive);
  EXPECT_EQ(watched.size(), 1u) << "open: nothing more to watch";
}

TEST_F(MagicStoneTest, LevelUpsGrowTheShopCountersAndCountForTheTrophy) {
  auto box = std::make_shared<DailyAdsData>(Key::MainShopFreeBox, 1, -1, 1000, 1);
  auto gold = std::make_shared<DailyAdsData>(Key::MainShopAdsGold, 6, -1, 0, 0);
  counters = {{Key::MainShopFreeBox, box}, {Key::MainShopAdsGold, gold}};

  // The free-box count from level 1 (value 1) to 2 (value 2): one more take at once.
  Have(17, 2);
  system.ApplyUpgrade(17);
  EXPECT_EQ(box->maxCount, 2);
  EXPECT_EQ(box->curCount.Value(), 2);

  // The gold supply at value 2 over a daily limit of 5, from 6 uses: 7, one use more.
  Have(15, 2);
  // The maximum is 5 + 2 = 7, while the current count grows just by the gain of this one level,
  // from 6 to 7.
  system.ApplyUpgrade(15);
  EXPECT_EQ(gold->maxCount, 7);
  EXPECT_EQ(gold->curCount.Value(), 7);

  // The free box's wait: 1000 s less the ability's 10 %.
  Have(13, 1);
  system.ApplyUpgrade(13);
  EXPECT_EQ(box->coolTime, 900);

  Have(1, 1);
  system.ApplyUpgrade(1);
  // The fourth ApplyUpgrade of this test, after 17, 15 and 13. Ability 1 changes no counter here
  // and still adds one.
  EXPECT_EQ(achieved, 4) << "one per level bought";

  // Without counters nothing breaks, and the level still counts.
  counters.clear();
  for (int idx : {13, 15, 17}) system.ApplyUpgrade(idx);
  EXPECT_EQ(achieved, 7);
}

TEST_F(MagicStoneTest, CheckAbilityMarksWhatIsAffordableUpToTheFirstLockedAbility) {
  for (int index : {1, 4, 5, 2, 13, 15, 17}) Have(index, 0);
  // A marker placed beyond the point where the walk stops; it stays set as long as the walk does
  // not reach 13.
  abilities[13]->ischecked = true;
  abilities[1]->level.SetValue(3);  // at its top
  stones.SetValue(5);
  // 1 is at the top: skipped. 4 needs 1, which has levels; 4 and 5 cost 5: seen. 2 needs 5: the walk stops.
  system.CheckAbility();
  EXPECT_FALSE(abilities[1]->ischecked);
  EXPECT_TRUE(abilities[4]->ischecked);
  EXPECT_TRUE(abilities[5]->ischecked);
  EXPECT_TRUE(abilities[13]->ischecked);
  // One refresh for the whole walk, not one for each ability marked.
  EXPECT_EQ(badgeRefreshes, 1);

  // Unaffordable now: cleared, up to 2 again; 13 is left as it was.
  stones.SetValue(0);
  system.CheckAbility();
  EXPECT_FALSE(abilities[4]->ischecked);
  EXPECT_FALSE(abilities[5]->ischecked);
  EXPECT_TRUE(abilities[13]->ischecked) << "after the first locked ability";
  EXPECT_EQ(badgeRefreshes, 2);
}

TEST_F(MagicStoneTest, TheRedDotFollowsTheAbilitiesSeenTheirFeaturesAndThePurse) {
  for (int index : {1, 4, 5, 2, 13, 15, 17}) Have(index, 0);
  EXPECT_FALSE(system.IsReddotOn()) << "nothing affordable";
  // The gem price of level 0 is 10 x 5 = 50, so gems alone can light the dot while the stones are
  // at 0.
  gems = 50;
  EXPECT_TRUE(system.IsReddotAbility(1)) << "50 gems pay level 0 of ability 1";
  EXPECT_TRUE(system.IsReddotOn());
  abilities[1]->ischecked = true;
  EXPECT_FALSE(system.IsReddotAbility(1)) << "seen";
  // 4 is locked (1 has no level): the walk stops there, before 5.
  EXPECT_FALSE(system.IsReddotOn());
  // Unlocks 4, and also lifts the price of ability 1 to 100 gems, out of reach of the 50 held.
  abilities[1]->level.SetValue(1);
  abilities[1]->ischecked = true;
  EXPECT_TRUE(system.IsReddotAbility(4));
  EXPECT_TRUE(system.IsReddotOn());
  abilities[4]->ischecked = true;
  EXPECT_TRUE(system.IsReddotOn()) << "5 is next";
  abilities[5]->ischecked = true;
  // 2 needs 5, which has no level: the walk stops.
  EXPECT_FALSE(system.IsReddotOn());
  abilities[5]->level.SetValue(1);
  // 2's feature is there on stage 2; 13's (the boxes) is not, and stops the walk.
  abilities[2]->ischecked = true;
  EXPECT_FALSE(system.IsReddotOn());
  boxOpen = true;
  // Ability 13 is now reached: it needs no other ability, has not been seen, and its level 0 costs
  // the 50 gems held.
  EXPECT_TRUE(system.IsReddotOn());
}

TEST_F(MagicStoneTest, ASeenAbilityMadeUnaffordableIsUnseenAgainAndWatchedAgain) {
  for (int index : {1, 4, 5, 2, 13, 15, 17}) Have(index, 0);
  stones.SetValue(20);
  // Marks ability 1 as seen before the watching starts, since the case of interest is a seen
  // ability whose price can no longer be paid.
  system.CheckAbility();
  EXPECT_TRUE(abilities[1]->ischecked);
  EXPECT_FALSE(abilities[4]->ischecked) << "locked: the walk stopped";
  system.SubscribeReddotAbility();
  // Taken after subscribing, so refreshes caused by the subscribing itself do not count.
  const int refreshes = badgeRefreshes;

  // Stones spent elsewhere: 1 costs 5, which 3 no longer pays.
  stones.SetValue(3);
  EXPECT_FALSE(abilities[1]->ischecked);
  EXPECT_GT(badgeRefreshes, refreshes) << "the unseen abilities refresh the badge on each change";
  // Watched again as unseen: further changes refresh the badge.
  const int again = badgeRefreshes;
  // 4 is still below the price of 5, so ability 1 stays unseen and the refresh can come only from
  // the renewed watch.
  stones.SetValue(4);
  EXPECT_GT(badgeRefreshes, again);
  EXPECT_FALSE(abilities[1]->ischecked);
}

TEST_F(MagicStoneTest, TheDailyResetShowsEveryUnlockedAbilityAgainOnlyWithTheContentOpen) {
  for (int index : {1, 4, 5, 2, 13, 15, 17}) Have(index, 0);
  for (auto& [index, a] : abilities) a->ischecked = true;
  system.ResetReddotAbility();
  for (auto& [index, a] : abilities) EXPECT_TRUE(a->ischecked) << "content closed: " << index;
  EXPECT_EQ(badgeRefreshes, 0);

  open = {ContentsOpenIndex::MagicStone};
  system.ResetReddotAbility();
  EXPECT_FALSE(abilities[1]->ischecked);
  EXPECT_TRUE(abilities[4]->ischecked) << "locked";
  // Unlike the walk in CheckAbility, the reset passes over a locked ability and goes on: 4 is
  // locked, yet 5 after it is cleared.
  EXPECT_FALSE(abilities[5]->ischecked);
  EXPECT_TRUE(abilities[2]->ischecked) << "locked";
  EXPECT_GE(badgeRefreshes, 1);
  // Watched afterwards: a change of the stones refreshes the badge.
  const int before = badgeRefreshes;
  // One stone pays for nothing, so the refresh shows the watch itself at work and not a price that
  // has come within reach.
  stones.SetValue(1);
  EXPECT_GT(badgeRefreshes, before);
}

}  // namespace
}  // namespace Kestrune
