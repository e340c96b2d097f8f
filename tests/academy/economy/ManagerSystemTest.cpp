// The managers over small tables: records, look-ups, level-ups, cards, stats and the legendary abilities, with
// the class chance, badge, shop and clock stand-ins recording.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Define.h"
#include "core/tables/Localize.h"
#include "core/tables/ManagerTables.h"
#include "engine/base/DateTime.h"
#include "engine/base/Log.h"
#include "game/ProjectUtility.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using curvetest::AddRow;
using Calls = std::vector<std::pair<int, int>>;

// Regular managers: 101 (stage 1, class 101, grade 2, max 4; cards 1, 2, 10, 20, then -1), 102 (stage 2,
// class 102, grade 1, max 8, seats 2 / 3 / 4 at manager levels -1 / 3 / 7) and 103 (stage 1, grade 3, whose
// refund key is missing). Legendary: 901 ClassReward, 903 ClassSuccess, 908 Gem (its grade column says 1) and
// 910 MagicTreeAuto.
class ManagerSystemTest : public ::testing::Test {
 protected:
  // Rows go in through this before SetUp calls Load. It reaches into the fixture's own Tables, so
  // no test shares rows with another.
  template <class T>
  T& Table() {
    return curvetest::TableOf<T>(tables);
  }
  // The class index is the manager index again, which is why a level-up of manager 101 is later
  // expected to refresh class 101.
  void Info(int idx, int stage, int grade, int maxLevel) {
    auto& r = AddRow(Table<Manager_Info>(), idx);
    r.set_index(idx), r.set_stage(stage), r.set_class_index(idx), r.set_grade(grade), r.set_max_level(maxLevel);
  }
  // The row key is level first, manager second. No value is given for extra seats, because the
  // seat stat is worked out from the Class_Seat rows. The potion price of ten times the level
  // plays no part in these tests.
  void Up(int idx, int level, int success, int sleep, int cards) {
    auto& r = AddRow(Table<Manager_Upgrade>(), level, idx);
    r.set_level(level), r.set_manager_index(idx), r.set_stat_1_value(success), r.set_stat_3_value(sleep);
    r.set_need_card(cards), r.set_need_potion(level * 10);
  }
  // The stat type links a legendary manager to what it does: look-ups by LegendManagerStat find
  // the manager through this column, not through its index.
  void Legend(int idx, LegendManagerStat stat, int grade, int maxLevel) {
    auto& r = AddRow(Table<Legendary_Manager_Info>(), idx);
    r.set_index(idx), r.set_stat_type(static_cast<int>(stat)), r.set_grade(grade), r.set_max_level(maxLevel);
  }
  // The meaning of the two values depends on the stat. For Gem the first is the wait in seconds
  // and the second the number of gems; for MagicTreeAuto the first is the uses a day.
  void LegendUp(int idx, int level, int value, int value2, int cards) {
    auto& r = AddRow(Table<Legendary_Manager_Upgrade>(), level, idx);
    r.set_level(level), r.set_manager_index(idx), r.set_stat_value(value), r.set_stat_value_2(value2);
    r.set_need_card(cards);
  }
  void DefineRow(const std::string& key, int ratio, int value) { curvetest::DefineRow(tables, key, ratio, value); }
  void Text(const std::string& key, const std::string& en) { curvetest::TextRow(tables, key, en); }

  void SetUp() override {
    Info(101, 1, 2, 4);
    Info(102, 2, 1, 8);
    Info(103, 1, 3, 2);
    // The position is the level, and the number is what the step to the next level costs. The
    // entry at level 4 is -1 because no step follows it.
    const int cards101[] = {1, 2, 10, 20, -1};
    // Level 0 holds -1 here and in the sleep values on purpose: the success stat turns it into 0
    // while the sleep stat hands it out unchanged, and a test tells the two apart by it.
    const int success101[] = {-1, 2, 4, 6, 8};
    const int sleep101[] = {-1, 0, 0, 1, 1};
    for (int level = 0; level <= 4; ++level) Up(101, level, success101[level], sleep101[level], cards101[level]);
    // Success starts at level 2 and sleep at level 6. With the seat at level 3, the three stats of
    // manager 102 open at three different levels, so a mixed-up field shows.
    for (int level = 0; level <= 8; ++level) Up(102, level, level < 2 ? 0 : 5, level < 6 ? 0 : 1, level < 8 ? 1 : -1);
    for (int level = 0; level <= 2; ++level) Up(103, level, 1, 0, level < 2 ? 1 : -1);
    // Seats 1 and 2 need -1 and so never count as added by the manager. Seat 3 counts from level 3
    // and seat 4 from level 7.
    for (auto [seat, need] : std::vector<std::pair<int, int>>{{1, -1}, {2, -1}, {3, 3}, {4, 7}}) {
      auto& s = AddRow(Table<Class_Seat>(), seat, 102);
      s.set_seat(seat), s.set_class_index(102), s.set_need_manager_level(need);
    }
    Legend(901, LegendManagerStat::ClassReward, 4, 2);
    Legend(903, LegendManagerStat::ClassSuccess, 4, 2);
    Legend(908, LegendManagerStat::Gem, 1, 3);
    Legend(910, LegendManagerStat::MagicTreeAuto, 4, 5);
    // The values run -3, -2, -1, so this manager's stat is below zero at every level and shows the
    // cut to 0.
    for (int level = 0; level <= 2; ++level) LegendUp(901, level, -3 + level, 0, level < 2 ? 1 : -1);
    // The values run 1, 7, 13. Level 0 already gives 1, which shows that an untrained legendary
    // manager is read from its row and not taken as 0.
    for (int level = 0; level <= 2; ++level) LegendUp(903, level, 1 + 6 * level, 0, level < 2 ? 1 : -1);
    // The wait halves from level 1 on, while the gems grow by one a level: 5, 6, 7, 8.
    const int gemSeconds[] = {0, 3600, 1800, 900};
    for (int level = 0; level <= 3; ++level) LegendUp(908, level, gemSeconds[level], 5 + level, level < 3 ? 1 : -1);
    // Levels 1 to 3 give the same single use, so a gain is first seen on the step from 3 to 4 (1
    // to 2) and again from 4 to 5 (2 to 3).
    const int treeUses[] = {0, 1, 1, 1, 2, 3};
    for (int level = 0; level <= 5; ++level) LegendUp(910, level, treeUses[level], 0, level < 5 ? 1 : -1);
    DefineRow("manager_gem_refund_grade1", 1, 1);
    DefineRow("manager_gem_refund_grade2", 1, 2);
    DefineRow("manager_gem_refund_grade4", 2, 25);  // 12.5, cut to 12
    Text("str_legendary_manager_stat_desc_03", "Every class teaches better");
    Text("str_legendary_manager_stat_desc_08", "{1} gems every {0}");
    for (auto [key, unit] : std::vector<std::pair<const char*, const char*>>{
             {"str_second_time", "s"}, {"str_minute_time", "m"}, {"str_hour_time", "h"}, {"str_day_time", "d"}})
      Text(key, unit);
    // The order matters: the rows are complete before Load, and the global instance is set before
    // ChangeTimeStr, which takes no argument and so has no other way to these texts.
    tables.Load();
    Tables::s_Instance = &tables;
    ProjectUtility::ChangeTimeStr();

    user.mainData->CurStageIdx = 1;
    // In order: the class chance refresh, the badge refresh, the withdrawal of a manager's shop
    // offer and the clock. The clock reads the member at the time of the call, so a test moves
    // time by assigning to it.
    managers.SetNeighbours({[this](int classIdx, int value) { success.emplace_back(classIdx, value); },
                            [this](int category, int sub) { badges.emplace_back(category, sub); },
                            [this](int idx) { packs.push_back(idx); }, [this] { return now; }});
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // The log listener captures this fixture and the global instance points at its member, so both
  // are let go here, before the fixture is destroyed.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    Tables::s_Instance.Reset();
    Config::localize = nullptr;
    // The unit words are read again from whatever texts the next user has.
    ProjectUtility::str_seconds.clear(), ProjectUtility::str_minute.clear(), ProjectUtility::str_hour.clear();
    ProjectUtility::str_day.clear();
  }

  // The record goes straight into the user's list, behind the manager system's back. Views such as
  // curStageManagerDict don't know it until the next Init. Duplicates are not checked, so a test
  // that saves the same index again clears the list first.
  std::shared_ptr<ManagerData> Saved(int idx, int level, int count) {
    auto m = std::make_shared<ManagerData>(idx);
    m->level.SetValue(level);
    m->count.SetValue(count);
    user.mainData->ManagerList.push_back(m);
    return m;
  }
  std::vector<int> SavedIndices() const {
    std::vector<int> out;
    for (const auto& m : user.mainData->ManagerList) out.push_back(m->idx);
    return out;
  }
  // The index must have a record: an unknown one gives a null pointer, which is dereferenced here
  // without a check.
  ManagerData& Record(int idx) { return *managers.GetManagerData(idx); }

  Tables tables;
  UserDataSystem user;
  // It is built from the tables and the user data, so it has to be declared after both.
  ManagerSystem managers{tables, user};
  Calls success, badges;
  std::vector<int> packs;
  engine::DateTime now{2026, 12, 20, 10, 0, 0};
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(ManagerSystemTest, InitGivesEveryRowARecordOnceAndBuildsTheViewsOfTheCurrentStage) {
  auto kept = Saved(102, 3, 4);
  Saved(555, 2, 0);  // a manager the tables no longer know
  managers.isRunLevelup.SetValue(true);
  managers.isRunLevelupPageAnimation.SetValue(true);
  managers.Init();
  // The second call must add nothing. The list checked below still has eight entries, the two
  // saved ones first, then the missing regular rows and last the legendary ones. Manager 555 stays
  // although it has no row.
  managers.Init();

  EXPECT_EQ(SavedIndices(), (std::vector<int>{102, 555, 101, 103, 901, 903, 908, 910}));
  EXPECT_EQ(managers.GetManagerData(102), kept) << "a saved record is kept as it is";
  EXPECT_EQ(Record(101).level.Value(), 0);
  EXPECT_EQ(Record(101).count.Value(), 0);
  std::vector<int> legends;
  for (const auto& m : managers.legendDataList) legends.push_back(m->idx);
  EXPECT_EQ(legends, (std::vector<int>{901, 903, 908, 910}));
  std::vector<int> stage;
  for (const auto& [idx, m] : managers.curStageManagerDict) stage.push_back(idx);
  EXPECT_EQ(stage, (std::vector<int>{101, 103}));
  // Both flags were set before Init. A level-up that was under way when the game closed must not
  // leave the system marked as busy.
  EXPECT_FALSE(managers.isRunLevelup.Value());
  EXPECT_FALSE(managers.isRunLevelupPageAnimation.Value());

  std::vector<int> second;
  // Stage 2 is not the current stage, so this list can't come from curStageManagerDict.
  for (const auto& m : managers.GetStageManagerList(2)) second.push_back(m->idx);
  EXPECT_EQ(second, std::vector<int>{102});
  EXPECT_EQ(managers.GetManagerData(555)->level.Value(), 2) << "found in the saved list";
  EXPECT_EQ(managers.GetManagerData(777), nullptr);
}

TEST_F(ManagerSystemTest, ALoadReplacesTheListsAndInitPointsEveryViewIntoTheNewOnes) {
  managers.Init();
  Record(101).count.SetValue(9);
  // Asking for the ability is what makes its record. The clearing below then leaves the system
  // with nothing but what it may have kept itself, and a stale copy would show up as the same
  // pointer.
  auto oldGem = managers.GetLegendManagerAbilityData(LegendManagerStat::Gem);
  ASSERT_NE(oldGem, nullptr);

  // What a load does: new lists, new records.
  user.mainData->ManagerList.clear();
  user.mainData->LegendManagerAbilityDict.clear();
  auto loaded = Saved(101, 2, 1);
  auto loadedGem = Saved(908, 1, 0);
  managers.Init();
  EXPECT_EQ(managers.GetManagerData(101), loaded);
  EXPECT_EQ(managers.curStageManagerDict.at(101), loaded);
  EXPECT_EQ(managers.GetLegendManagerData(LegendManagerStat::Gem), loadedGem);
  auto gem = managers.GetLegendManagerAbilityData(LegendManagerStat::Gem);
  ASSERT_NE(gem, nullptr);
  EXPECT_NE(gem, oldGem);
  // The record handed out and the one in the user data must be the same object, or uses counted on
  // one would be missing from what is saved.
  EXPECT_EQ(user.mainData->LegendManagerAbilityDict.at(LegendManagerStat::Gem), gem);
}

TEST_F(ManagerSystemTest, RowLookUpsReadTheCurrentLevelOnlyThroughARecord) {
  EXPECT_EQ(managers.GetManagerUpTd(101, -1), nullptr) << "no record, no current level";
  // An explicit level goes straight to the row and needs no record, unlike GetUpTableData below,
  // which gives nothing for a manager without one even when the level is named.
  EXPECT_EQ(managers.GetManagerUpTd(101, 2)->need_card(), 10);
  EXPECT_EQ(managers.GetUpTableData(101, 2), nullptr) << "no record, no row at all";
  EXPECT_EQ(managers.GetLegendManagerUpTd(908, -1), nullptr);
  Saved(101, 3, 0);
  Saved(908, 2, 0);
  EXPECT_EQ(managers.GetManagerUpTd(101, -1)->level(), 3);
  EXPECT_EQ(managers.GetUpTableData(101, 1)->level(), 1);
  EXPECT_EQ(managers.GetLegendManagerUpTd(908, -1)->stat_value(), 1800);
  // Regular and legendary managers live in separate tables, so an index of one kind finds nothing
  // in the look-up of the other.
  EXPECT_EQ(managers.GetManagerInfoTd(908), nullptr);
  EXPECT_EQ(managers.GetLegendManagerInfoTd(908)->stat_type(), 8);

  // The border lies between 1000 and 1001: seasonal managers start above 1000.
  EXPECT_FALSE(ManagerSystem::IsSeasonal(1000));
  EXPECT_TRUE(ManagerSystem::IsSeasonal(1001));
  // Grades outside 1 to 4 fall back to the name of grade 1, shown by 5 and 0.
  const std::vector<std::pair<int, const char*>> grades = {{1, "str_manager_grade_01"}, {2, "str_manager_grade_02"},
                                                           {3, "str_manager_grade_03"}, {4, "str_legendary_manager"},
                                                           {5, "str_manager_grade_01"}, {0, "str_manager_grade_01"}};
  for (const auto& [grade, key] : grades) EXPECT_EQ(ManagerSystem::GetGradeLocalKey(grade), key) << grade;
}

TEST_F(ManagerSystemTest, ALevelUpRefreshesItsClassAndBadgeAndWithdrawsTheOfferAtTheMaximum) {
  managers.Init();
  Record(101).level.SetValue(2);
  // The record holds no cards and the level still rises, so LevelUp does not check the price. That
  // is left to the caller.
  managers.LevelUp(101);
  EXPECT_EQ(Record(101).level.Value(), 3);
  EXPECT_EQ(success, (Calls{{101, -1}}));
  EXPECT_EQ(badges, (Calls{{8, 101}}));
  EXPECT_TRUE(packs.empty());

  managers.LevelUp(101);
  EXPECT_EQ(Record(101).level.Value(), 4);
  EXPECT_EQ(packs, std::vector<int>{101}) << "the maximum reached";
  // At the maximum the call ends before the refreshes as well: the class list stays at two
  // entries, one for each level really gained.
  managers.LevelUp(101);
  EXPECT_EQ(Record(101).level.Value(), 4) << "nothing past the maximum";
  EXPECT_EQ(success.size(), 2u);

  managers.LevelUp(908);
  EXPECT_EQ(Record(908).level.Value(), 1);
  EXPECT_EQ(badges.back(), (Calls::value_type{26, -1}));
  EXPECT_EQ(success.size(), 2u) << "a legendary manager has no class";

  const auto before = std::make_tuple(success, badges, packs);
  managers.LevelUp(777);
  EXPECT_EQ(std::make_tuple(success, badges, packs), before) << "no record: nothing";
}

TEST_F(ManagerSystemTest, TheTreeManagersLevelUpAddsItsNewUsesAtOnce) {
  managers.Init();
  Record(910).level.SetValue(3);
  managers.LevelUp(910);  // no ability record yet: only the level
  EXPECT_EQ(user.mainData->LegendManagerAbilityDict.count(LegendManagerStat::MagicTreeAuto), 0u);

  // The level goes back to 3 so that the ability record is made with one use. Otherwise it would
  // start with the two uses of level 4 and the step would have nothing to add.
  Record(910).level.SetValue(3);
  auto tree = managers.GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->count.Value(), 1) << "made with the uses of level 3";
  // With the day's use spent, the two possible results differ: adding the difference gives 0 + (2
  // - 1) = 1, while setting the count to the new level's uses would give 2.
  tree->count.SetValue(0);
  managers.LevelUp(910);
  EXPECT_EQ(tree->count.Value(), 1) << "level 4 has one use more than level 3";
  managers.LevelUp(910);
  EXPECT_EQ(tree->count.Value(), 2);
  EXPECT_EQ(packs, std::vector<int>{910});
}

TEST_F(ManagerSystemTest, SurplusCardsAreWhatTheWayToTheMaximumCannotUse) {
  // The surplus is held plus newly got, less what the remaining steps need, and never below 0. At
  // level 2 that is 25 + 10 - (10 + 20) = 5; at level 3 it is 5 - 20, so 0.
  struct Case {
    int level, held, get, over;
  };
  // From level 0 the way needs 1 + 2 + 10 + 20 = 33 cards; from the maximum none.
  for (const Case& c : {Case{4, 5, 3, 8}, Case{2, 25, 10, 5}, Case{0, 0, 33, 0}, Case{0, 3, 31, 1}, Case{3, 0, 5, 0}}) {
    user.mainData->ManagerList.clear();
    Saved(101, c.level, c.held);
    EXPECT_EQ(managers.GetOverCardCount(101, c.get), c.over) << "level " << c.level << ", " << c.held << " + " << c.get;
  }
  // Without a record the answer is -1, which keeps "no such manager" apart from "no surplus".
  EXPECT_EQ(managers.GetOverCardCount(777, 3), -1);

  EXPECT_EQ(managers.GetManagerOverGemPrice(101), 2);
  EXPECT_EQ(managers.GetManagerOverGemPrice(102), 1);
  EXPECT_EQ(managers.GetManagerOverGemPrice(908), 12) << "legendary: grade 4 whatever its column says";
  EXPECT_TRUE(warnings.empty());
  // A missing refund key prices the card at 0 and logs the key, so a gap in the tables costs the
  // player gems but does not stop the game.
  EXPECT_EQ(managers.GetManagerOverGemPrice(103), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("manager_gem_refund_grade3"), std::string::npos) << warnings[0];
}

TEST_F(ManagerSystemTest, StatsOfALevelReadTheUpgradeRowAndTheClassSeats) {
  using S = ManagerStat;
  Saved(101, 0, 0);
  // The level -1 asks for the record's own level, here 0.
  EXPECT_EQ(managers.GetManagerStat(S::ClassSuccess, 101, -1), 0) << "-1 reads 0";
  EXPECT_EQ(managers.GetManagerStat(S::Sleep, 101, -1), -1) << "stored as it is";
  EXPECT_EQ(managers.GetManagerStat(S::ClassSuccess, 101, 3), 6);
  EXPECT_EQ(managers.GetManagerStat(S::Sleep, 101, 3), 1);
  // A stat number that is neither success nor seats ends at the sleep value, which is 1 at level
  // 3.
  EXPECT_EQ(managers.GetManagerStat(static_cast<S>(7), 101, 3), 1) << "any other stat";
  EXPECT_EQ(managers.GetManagerStat(static_cast<S>(7), 101, 9), 0) << "no row";
  EXPECT_EQ(managers.GetManagerStat(S::ClassSuccess, 102, -1), 0) << "no record";

  for (auto [level, seats] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {8, 2}})
    EXPECT_EQ(managers.GetManagerStat(S::AddSeat, 102, level), seats) << "level " << level;
  // The order is success, seats, sleep. At level 7 both late seats are open, so the middle one is
  // 2.
  EXPECT_EQ(managers.GetManagerStatInfo(102, 7), (ManagerStatInfo{5, 2, 1}));
  // Level 9 has no row, and then the seats read 0 too, although 9 is past both seat levels.
  EXPECT_EQ(managers.GetManagerStatInfo(102, 9), (ManagerStatInfo{0, 0, 0}));
  EXPECT_EQ(managers.GetManagerStatInfo(777, 1), (ManagerStatInfo{0, 0, 0}));

  // These are the first levels at which a stat rises above 0. Manager 101 gives 1 and 3, since its
  // success is 2 at level 1 and its sleep 1 at level 3.
  EXPECT_EQ(managers.GetManagerStatOpenLimit(102), (ManagerStatInfo{2, 3, 6}));
  EXPECT_EQ(managers.GetManagerStatOpenLimit(101), (ManagerStatInfo{1, 0, 3})) << "no seat waits for this manager";
  EXPECT_EQ(managers.GetManagerStatOpenLimit(777), (ManagerStatInfo{-1, 0, -1}));
}

TEST_F(ManagerSystemTest, ALevelAboveTheMaximumFromADamagedSaveCountsAsTheMaximumWithOneWarning) {
  managers.Init();
  Record(101).level.SetValue(9);
  Record(101).count.SetValue(1);
  Record(903).level.SetValue(7);
  // A level taken from the record is cut to the maximum, so this reads the row of level 4. A level
  // passed in by the caller isn't cut: level 9 given explicitly finds no row and reads 0.
  EXPECT_EQ(managers.GetManagerStat(ManagerStat::ClassSuccess, 101, -1), 8);
  // Counted from level 4, nothing more is needed, so all 1 + 2 cards are surplus.
  EXPECT_EQ(managers.GetOverCardCount(101, 2), 3);
  EXPECT_EQ(managers.GetLegendManagerStat(LegendManagerStat::ClassSuccess), 13);
  managers.LevelUp(101);
  EXPECT_EQ(Record(101).level.Value(), 9) << "the save is not rewritten";
  // Manager 101 was read several times and still warned once; the second warning belongs to 903.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("manager 101"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("manager 903"), std::string::npos) << warnings[1];
}

TEST_F(ManagerSystemTest, LegendaryStatsComeFromTheManagerOfThatStat) {
  managers.Init();
  using L = LegendManagerStat;
  EXPECT_EQ(managers.GetLegendManagerStat(L::ClassSuccess), 1) << "level 0 reads its level-0 row";
  Record(903).level.SetValue(2);
  EXPECT_EQ(managers.GetLegendManagerStat(L::ClassSuccess), 13);
  Record(901).level.SetValue(1);
  EXPECT_EQ(managers.GetLegendManagerStat(L::ClassReward), 0) << "-2 reads 0";
  EXPECT_EQ(managers.GetLegendManagerStat(L::PromoteSuccess), 0) << "nobody has it";

  EXPECT_EQ(managers.GetLegendManagerData(908), managers.GetManagerData(908));
  EXPECT_EQ(managers.GetLegendManagerData(L::Gem), managers.GetManagerData(908));
  EXPECT_EQ(managers.GetLegendManagerData(101), nullptr) << "not legendary";
  EXPECT_EQ(managers.GetLegendManagerData(L::OfflineTime), nullptr);
  EXPECT_EQ(managers.GetLegendManagerAbilityData(L::ClassSuccess), nullptr) << "no use to keep";

  // The ability value is the row's second value, the gems, and not the seconds. It is 5 at level 0
  // and 7 at level 2.
  EXPECT_EQ(managers.GetLegendManagerAbilityValue(L::Gem), 5);
  Record(908).level.SetValue(2);
  EXPECT_EQ(managers.GetLegendManagerAbilityValue(L::Gem), 7);
  EXPECT_EQ(managers.GetLegendManagerAbilityValue(L::ClassSuccess), 0);
}

TEST_F(ManagerSystemTest, TheGemClaimWaitsItsLevelsSecondsOnTheGameClock) {
  managers.Init();
  Record(908).level.SetValue(1);
  auto gem = managers.GetLegendManagerAbilityData(LegendManagerStat::Gem);
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->count.Value(), -1);
  EXPECT_EQ(gem->resetTime.Ticks(), 0);
  EXPECT_TRUE(managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem)) << "the first claim is ready";

  managers.UseLegendManagerAbility(LegendManagerStat::Gem);  // 10:00, 3600 s
  // One second short of the 3600 the claim is still closed. At exactly 11:00:00 it opens, so the
  // end of the wait counts as ready.
  now = engine::DateTime(2026, 12, 20, 10, 59, 59);
  EXPECT_FALSE(managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem));
  now = engine::DateTime(2026, 12, 20, 11, 0, 0);
  EXPECT_TRUE(managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem));

  // One of these has a manager without uses, the other has no manager. Using either must do
  // nothing, and above all must not create an ability record, which the size of 1 below checks.
  for (auto other : {LegendManagerStat::ClassSuccess, LegendManagerStat::OfflineTime}) {
    EXPECT_FALSE(managers.IsEnableLegendManagerAbility(other));
    managers.UseLegendManagerAbility(other);
  }
  EXPECT_EQ(user.mainData->LegendManagerAbilityDict.size(), 1u);
}

TEST_F(ManagerSystemTest, TheTreeManagersUsesNeedTheSwitchAndRefillAtTheDailyReset) {
  managers.Init();
  auto tree = managers.GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->count.Value(), 0) << "level 0";
  EXPECT_FALSE(tree->isAuto.Value());

  // Setting the level directly, without LevelUp, leaves the count at 0. The three uses of level 5
  // arrive with the daily reset.
  Record(910).level.SetValue(5);
  managers.ResetDailyLegendManagerAbility();
  EXPECT_EQ(tree->count.Value(), 3);
  EXPECT_FALSE(managers.IsEnableLegendManagerAbility(LegendManagerStat::MagicTreeAuto)) << "switched off";
  tree->isAuto.SetValue(true);
  // Three uses count down from 3 and a fourth is tried at 0, where the count must stay and not
  // turn negative.
  for (int left : {2, 1, 0, 0}) {
    EXPECT_TRUE(managers.IsEnableLegendManagerAbility(LegendManagerStat::MagicTreeAuto) || left == 0);
    managers.UseLegendManagerAbility(LegendManagerStat::MagicTreeAuto);
    EXPECT_EQ(tree->count.Value(), left);
  }
  EXPECT_FALSE(managers.IsEnableLegendManagerAbility(LegendManagerStat::MagicTreeAuto));
  managers.ResetDailyLegendManagerAbility();
  EXPECT_EQ(tree->count.Value(), 3);
}

TEST_F(ManagerSystemTest, LegendaryStatNamesAndTheGemTextWithItsInterval) {
  managers.Init();
  // The stat number becomes the two-digit end of the text key, so 3 reads the text ending in 03.
  EXPECT_EQ(managers.GetLegendStatName(3, 0), "Every class teaches better");
  // The second argument is how many levels to look ahead. In the text, {0} is the interval and {1}
  // the gems: level 1 has 3600 seconds and 6 gems, hence "6 gems every 1h".
  const std::string level1 = managers.GetLegendStatName(8, 1);
  // Searching backwards from position 0 can match at the very start alone, so this tests a prefix
  // and leaves open what follows.
  EXPECT_EQ(level1.rfind("6 gems every 1h", 0), 0u) << "level 0 reads level 1, whatever is added: " << level1;
  Record(908).level.SetValue(1);
  // Level 1 plus one ahead reads the row of level 2: 1800 seconds and 7 gems.
  const std::string level2 = managers.GetLegendStatName(8, 1);
  EXPECT_EQ(level2.rfind("7 gems every 30m", 0), 0u) << level2;
  Record(908).level.SetValue(3);
  EXPECT_EQ(managers.GetLegendStatName(8, 1), "") << "no row past the maximum";
}

}  // namespace
}  // namespace Kestrune
