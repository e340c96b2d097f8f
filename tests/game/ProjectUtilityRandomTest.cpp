/*
 * Exercises the weighted draws and the box rewards of ProjectUtility, first on small hand-made
 * tables with countable results, then on the shipped tables over long seeded runs. Seeding
 * engine::Random::Default makes a run repeatable and lets a test replay the very number a helper
 * used. The helpers read the current tables, stage and seasonal theme through the player-data
 * world, which a fixture fills before the first call. Results are lists of RewardInfo, and many
 * checks sum them by index. Where rows are missing, LogCount confirms a warning instead of an
 * error.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/tables/CatalogueTables.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/ProjectUtility.h"
#include "player/PlayerDataWorld.h"
#include "player/SeasonalStageData.h"
#include "services/ABTestSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playertest::AddRow;
using RT = Config::RewardType;

int T(RT type) { return Config::RewardTypeInt(type); }

// Counts the warnings and errors of the log while it lives.
struct LogCount {
  std::vector<std::string> warnings;
  int errors = 0;
  int id;
  LogCount() {
    // The handler captures this, so the object has to stay where it was built. Messages logged
    // before this point are not counted.
    id = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) warnings.push_back(m);
      if (t == engine::LogType::Error) ++errors;
    });
  }
  ~LogCount() { engine::Log::Unsubscribe(id); }
};

// Sums the amounts by index, so several entries for one manager count together. An entry of
// another type fails the test but is still added.
std::map<int, int> Amounts(const std::vector<Config::RewardInfo>& list, int type) {
  std::map<int, int> amounts;
  for (const auto& r : list) {
    EXPECT_EQ(r.type, type);
    amounts[r.idx] += static_cast<int>(r.value.ToInt64());
  }
  return amounts;
}

TEST(RandomIndex, DrawsAsThePartDrawsIt) {
  engine::Random::Default().Seed(11);
  for (int i = 0; i < 200; ++i) {
    // Only position 1 has weight, so it must come up in all 200 rounds. When the weights add up to
    // 0, or there are none, the answer is 0.
    ASSERT_EQ(ProjectUtility::GetRandomIndex({0, 5, 0}), 1);
    ASSERT_EQ(ProjectUtility::GetRandomIndex({-3, 4}), 1) << "a negative weight counts as 0";
  }
  EXPECT_EQ(ProjectUtility::GetRandomIndex({0, 0, 0}), 0);
  EXPECT_EQ(ProjectUtility::GetRandomIndex({}), 0);

  // One draw of 1..sum a pick, walked over the weights sorted smallest first.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::Default().Seed(seed);
    const int picked = ProjectUtility::GetRandomIndex({5, 2, 3});
    // Seeding again replays the number that the pick used. The upper end of Range is exclusive, so
    // this is 1..10 for the sum 5 + 2 + 3. A draw of 4 passes the 2 of position 1 and falls in the
    // 3 of position 2; walking in list order would pick position 0 for it.
    engine::Random::Default().Seed(seed);
    const int r = engine::Random::Default().Range(1, 11);
    const int expected = r <= 2 ? 1 : r <= 5 ? 2 : 0;  // sorted: position 1 (2), position 2 (3), position 0 (5)
    ASSERT_EQ(picked, expected) << "seed " << seed << " r " << r;
  }

  engine::Random::Default().Seed(5);
  int first = 0;
  const int draws = 40000;
  for (int i = 0; i < draws; ++i) first += ProjectUtility::GetRandomIndex({1, 3}) == 0;
  // Weight 1 of 4 is a quarter. The standard deviation over 40000 draws is about 0.0022, so 0.01
  // leaves more than four of them.
  EXPECT_NEAR(static_cast<double>(first) / draws, 0.25, 0.01);

  LogCount log;
  EXPECT_EQ(ProjectUtility::GetRandomIndex({INT_MAX, 5}), 0);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.errors, 0);
}

// Design rows of a small academy and a seasonal theme.
class Boxes : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::Current().ABTestSystem = &abTest;
    // Stage 1: managers 101..103 (grade 1, 1, 2); stage 2: 201 (grade 2); legendary 901, 902.
    w.Manager(101, 1, 1, 101);
    w.Manager(102, 1, 1, 102);
    w.Manager(103, 2, 1, 103);
    w.Manager(201, 2, 2, 201);
    for (int idx : {901, 902}) {
      auto& r = AddRow<Legendary_Manager_Info>(w.tables, std::to_string(idx));
      r.set_index(idx);
      r.set_grade(4);
    }
    auto& box = AddRow<Box_Ratio>(w.tables, "5");
    box.set_box_index(5);
    box.set_stage(1);
    box.set_confirmed_card(2);
    box.set_manager01_ratio(0);
    box.set_manager02_ratio(10);
    box.set_manager03_ratio(0);
    auto& broken = AddRow<Box_Ratio>(w.tables, "6");
    broken.set_box_index(6);
    broken.set_stage(2);
    broken.set_confirmed_card(1);
    broken.set_manager01_ratio(1);
    broken.set_manager04_ratio(1);  // stage 2 has one manager: position 4 has none
    w.tables.Load();
    w.MainStage(1);
  }
  playertest::PlayerDataWorld w;
  ABTestSystem abTest;
};

TEST_F(Boxes, AMainBoxMergesTheCardsOfEqualManagers) {
  // Box 5 has weight only on its second position, manager 102. Ten openings of two cards merge
  // into one entry of 20, and zero openings give an empty list.
  const auto list = ProjectUtility::GetGachaReward(5, 10);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].type, Config::TypeManager);
  EXPECT_EQ(list[0].idx, 102);
  EXPECT_EQ(list[0].value, BigInteger(20));
  EXPECT_TRUE(ProjectUtility::GetGachaReward(5, 0).empty());
}

TEST_F(Boxes, ADrawWithoutAManagerAddsNothingWithOneWarning) {
  engine::Random::Default().Seed(3);
  LogCount log;
  // Positions 1 and 4 weigh the same, so about 100 of the 200 draws reach manager 201 and the
  // others find nobody. Those misses share one warning for the whole call. With a standard
  // deviation near 7, the bounds 60 and 140 are wide.
  const auto list = ProjectUtility::GetGachaReward(6, 200);
  const auto amounts = Amounts(list, Config::TypeManager);
  ASSERT_EQ(amounts.size(), 1u);
  EXPECT_GT(amounts.at(201), 60);
  EXPECT_LT(amounts.at(201), 140);
  EXPECT_EQ(log.warnings.size(), 1u);
  EXPECT_TRUE(ProjectUtility::GetGachaReward(7, 3).empty()) << "no such box";
  EXPECT_EQ(log.warnings.size(), 2u);
  EXPECT_EQ(log.errors, 0);
}

TEST_F(Boxes, RandomManagersOfAGrade) {
  engine::Random::Default().Seed(9);
  // The legendary grade takes the legendary managers, whatever the stage asked for.
  auto legend = Amounts(ProjectUtility::GetRandomManagerRewardByGrade(4, 300, 2), Config::TypeManager);
  EXPECT_EQ(legend.size(), 2u);
  EXPECT_GT(legend[901], 100);
  EXPECT_GT(legend[902], 100);
  // A negative stage is the current main stage.
  auto current = Amounts(ProjectUtility::GetRandomManagerRewardByGrade(2, 5), Config::TypeManager);
  EXPECT_EQ(current, (std::map<int, int>{{103, 5}}));
  auto ofStage2 = Amounts(ProjectUtility::GetRandomManagerRewardByGrade(2, 3, 2), Config::TypeManager);
  EXPECT_EQ(ofStage2, (std::map<int, int>{{201, 3}}));
  auto grade1 = Amounts(ProjectUtility::GetRandomManagerRewardByGrade(1, 400), Config::TypeManager);
  EXPECT_EQ(grade1.size(), 2u);
  EXPECT_EQ(grade1[101] + grade1[102], 400);

  EXPECT_EQ(ProjectUtility::GetRandomManagerByGrade(2, 1), 103);
  // Stage 1 has no grade 3 manager, which reads as -1. For grade 4 the stage is ignored, so 7
  // works although no manager belongs to it.
  EXPECT_EQ(ProjectUtility::GetRandomManagerByGrade(3, 1), -1);
  const int legendary = ProjectUtility::GetRandomManagerByGrade(4, 7);
  EXPECT_TRUE(legendary == 901 || legendary == 902);

  LogCount log;
  // The log is watched only from here, so the earlier -1 does not count. The reward form answers
  // an empty grade with an empty list, and its warning names the stage that was really used, 1 in
  // place of the default.
  EXPECT_TRUE(ProjectUtility::GetRandomManagerRewardByGrade(3, 2).empty());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("grade 3 on stage 1"), std::string::npos) << log.warnings[0];
}

// A seasonal theme: facilities 1..4, managers 11 (facility 1), 12 (facility 2), 13 (facility 4), 21 (grade 2,
// facility 1); facility 1 is open.
class SeasonalBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int f = 1; f <= 4; ++f) {
      w.SeasonalFacility(f, 7);
      // Each facility needs 5 cards from its first level on, so its next card is of use.
      auto& enforce = AddRow<Seasonal_Facility_Enforce>(w.tables, "1", std::to_string(f));
      enforce.set_level(1);
      enforce.set_facility_index(f);
      enforce.set_need_card(5);
    }
    w.SeasonalFacility(9, 8);  // another theme
    w.SeasonalManager(11, 7, 1, 1);
    w.SeasonalManager(12, 7, 1, 2);
    w.SeasonalManager(13, 7, 1, 4);
    w.SeasonalManager(21, 7, 2, 1);
    w.Theme(7, 0);
    auto& box = AddRow<Seasonal_Box_Ratio>(w.tables, "1");
    box.set_box_index(1);
    box.set_box_type(9);
    box.set_theme(7);
    // Manager 13 stands first although facility 4 is out of reach; the tests on the first-position
    // exception depend on this order.
    box.set_seasonal_manager_index({13, 11, 12, 21});
    w.tables.Load();
    w.seasonal.ThemeTd = w.tables.GetTable<Seasonal_Theme>()->GetData(7);
    auto open = std::make_shared<SeasonalFacilityData>();
    open->idx = 1;
    open->isOpen.SetValue(true);
    w.SeasonalStage().facilityData.push_back(open);
    for (int f = 2; f <= 4; ++f) {
      auto closed = std::make_shared<SeasonalFacilityData>();
      closed->idx = f;
      w.SeasonalStage().facilityData.push_back(closed);
    }
    // Marks the first-manager gift as handed out, so lists hold only what the lines draw. The
    // gift's own test erases this record.
    w.user.SetRecordValue(Config::RecordKeys::SeasonalFirstManager, 1);
  }
  // Returns the loaded row itself, so a test can rewrite the box in place without loading again.
  Seasonal_Box_RatioData& Box() { return *w.tables.GetTable<Seasonal_Box_Ratio>()->GetData(1); }
  // The five lists run in parallel and one position makes a line: reward type, index, ratio, and a
  // count range in hundredths. A ratio r pays with a chance of (r + 1) in 100, so 99 pays on each
  // opening; a count of 250 gives 2.
  void Lines(std::vector<int> type, std::vector<int> index, std::vector<int> ratio, std::vector<int> min,
             std::vector<int> max) {
    Box().set_box_ratio_type(std::move(type));
    Box().set_box_ratio_index(std::move(index));
    Box().set_box_ratio(std::move(ratio));
    Box().set_reward_count_min(std::move(min));
    Box().set_reward_count_max(std::move(max));
  }
  playertest::PlayerDataWorld w;
};

// A facility is reachable when it is open or directly follows the open one, so 1 and 2 qualify and
// 3 does not. Managers depend on their facility: 11, 12 and 21 can be drawn, 13 cannot. Without a
// theme the list is empty and a single draw gives -1.
TEST_F(SeasonalBoxes, ReachableFacilitiesAndManagers) {
  EXPECT_TRUE(ProjectUtility::CheckOpenFacility(1));
  EXPECT_TRUE(ProjectUtility::CheckOpenFacility(2)) << "next in line";
  EXPECT_FALSE(ProjectUtility::CheckOpenFacility(3)) << "two steps away";
  EXPECT_FALSE(ProjectUtility::CheckOpenFacility(77));
  EXPECT_EQ(ProjectUtility::GetSeasonalRandomFacilityList(), (std::vector<int>{1, 2}));
  engine::Random::Default().Seed(4);
  std::map<int, int> managers;
  for (int i = 0; i < 200; ++i) ++managers[ProjectUtility::GetSeasonalRandomManager()];
  EXPECT_EQ(managers.size(), 3u);
  EXPECT_EQ(managers.count(13), 0u) << "facility 4 is out of reach";
  EXPECT_EQ(ProjectUtility::GetSeasonalRandomManager(2), 21);
  EXPECT_EQ(ProjectUtility::GetSeasonalRandomManager(5), -1);
  const int facility = ProjectUtility::GetSeasonalRandomFacility();
  EXPECT_TRUE(facility == 1 || facility == 2);
  w.seasonal.ThemeTd = nullptr;
  EXPECT_TRUE(ProjectUtility::GetSeasonalRandomFacilityList().empty());
  EXPECT_EQ(ProjectUtility::GetSeasonalRandomFacility(), -1);
}

TEST_F(SeasonalBoxes, ManagerFacilityAndGradeLinesDrawFromTheirPools) {
  // Always paying lines: 1..2 random managers, exactly one facility card, 3 grade-2 managers, 2.5 elixirs.
  Lines({9, 11, 8, 1}, {0, 0, 2, 8}, {99, 99, 99, 99}, {100, 100, 300, 250}, {299, 199, 399, 250});
  engine::Random::Default().Seed(21);
  const auto list = ProjectUtility::GetSeasonalGachaReward(1, 100);
  std::map<std::pair<int, int>, int> got;
  for (const auto& r : list) got[{r.type, r.idx}] += static_cast<int>(r.value.ToInt64());
  auto at = [&got](int type, int idx) { return got[{type, idx}]; };
  // The manager pool: 13 by the first-position exception, 11 and 12 (facility open or next); 21 too.
  int managers = 0;
  for (int m : {11, 12, 13}) {
    EXPECT_GT(at(T(RT::SManager), m), 0) << m;
    managers += at(T(RT::SManager), m);
  }
  EXPECT_GE(at(T(RT::SManager), 21), 300) << "every grade-2 card goes to 21";
  // Takes out the 300 cards of the grade line, so what remains of manager 21 belongs to the random
  // line. That line pays one or two cards an opening, hence 100 to 200 in total.
  managers += at(T(RT::SManager), 21) - 300;
  EXPECT_GE(managers, 100);
  EXPECT_LE(managers, 200);
  EXPECT_EQ(at(T(RT::SFacility), 1) + at(T(RT::SFacility), 2), 100);
  EXPECT_EQ(at(T(RT::SFacility), 3), 0);
  EXPECT_EQ(at(Config::TypeCurrency, Config::IdSeasonalMaterial), 200) << "2 a line: the hundredths are cut";
}

// A random line may give manager 13, but a grade line keeps strictly to reachable facilities. Each
// opening pays one card, so 11 and 12 share all 300.
TEST_F(SeasonalBoxes, TheFirstPositionExceptionIsNotPartOfTheGradePool) {
  // Grade 1 lines: 13 is first in the box's list but its facility is out of reach.
  Lines({8}, {1}, {99}, {100}, {100});
  engine::Random::Default().Seed(2);
  const auto amounts = Amounts(ProjectUtility::GetSeasonalGachaReward(1, 300), T(RT::SManager));
  EXPECT_EQ(amounts.count(13), 0u);
  EXPECT_EQ(amounts.at(11) + amounts.at(12), 300);
}

TEST_F(SeasonalBoxes, LineRatiosAndCountsInHundredths) {
  // A ratio of 0 still pays about one roll in a hundred; 50..99 hundredths of a card are no card.
  Lines({1, 9}, {8, 0}, {0, 99}, {100, 50}, {100, 99});
  engine::Random::Default().Seed(8);
  // At one chance in a hundred, 10000 openings pay about 100 times, with a standard deviation near
  // 10. The second line does pay on each opening, but its 50 to 99 hundredths are cut to 0 cards
  // and leave no entry.
  const auto list = ProjectUtility::GetSeasonalGachaReward(1, 10000);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].type, Config::TypeCurrency);
  EXPECT_NEAR(static_cast<double>(list[0].value.ToInt64()), 100.0, 30.0);

  // Seasonal money pays only while the automated facilities earn something (not yet: 0).
  Lines({1}, {Config::IdSeasonalMoney}, {99}, {100}, {100});
  EXPECT_TRUE(ProjectUtility::GetSeasonalGachaReward(1, 10).empty());

  // A count range upside down draws its minimum.
  Lines({1}, {8}, {99}, {500}, {100});
  const auto upside = ProjectUtility::GetSeasonalGachaReward(1, 3);
  ASSERT_EQ(upside.size(), 1u);
  EXPECT_EQ(upside[0].value, BigInteger(15));
}

// The second line has no minimum count and is left out; the first still pays one card per opening.
// The warning comes once for the call, not once per opening.
TEST_F(SeasonalBoxes, ShortListsAreSkippedWithAWarning) {
  Lines({1, 1}, {8, 8}, {99, 99}, {100}, {100, 100});
  LogCount log;
  const auto list = ProjectUtility::GetSeasonalGachaReward(1, 4);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].value, BigInteger(4)) << "only the first line is whole";
  EXPECT_EQ(log.warnings.size(), 1u);
  EXPECT_TRUE(ProjectUtility::GetSeasonalGachaReward(5, 1).empty());
  EXPECT_EQ(log.warnings.size(), 2u) << "no such box";
  EXPECT_EQ(log.errors, 0);
}

// Empty lines leave the gift as the sole source of rewards. The call with type 4 must not set the
// record, or the type 10 call would find the gift already gone. The gift comes even with zero
// openings, and it is manager 11, not 13, who stands first in the box.
TEST_F(SeasonalBoxes, TheFirstManagerOfTheThemeOnceForTheSeasonalBoxTypes) {
  Lines({}, {}, {}, {}, {});
  w.user.RecordValue.erase(UserDataSystem::RecordKeyText(Config::RecordKeys::SeasonalFirstManager));
  Box().set_box_type(4);
  EXPECT_TRUE(ProjectUtility::GetSeasonalGachaReward(1, 1).empty()) << "not a seasonal box type";
  Box().set_box_type(10);
  const auto first = ProjectUtility::GetSeasonalGachaReward(1, 0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].type, T(RT::SManager));
  EXPECT_EQ(first[0].idx, 11);
  EXPECT_EQ(first[0].value, BigInteger(1));
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::SeasonalFirstManager), 1);
  EXPECT_TRUE(ProjectUtility::GetSeasonalGachaReward(1, 1).empty()) << "only once";
}

TEST_F(SeasonalBoxes, CardsNoLongerOfUseLeaveThePools) {
  // Facilities 1 and 2 hold the 5 cards their upgrades need: one more is surplus.
  auto& facilities = w.SeasonalStage().facilityData;
  facilities[0]->cardProp.SetValue(5);
  facilities[1]->cardProp.SetValue(5);
  // The surplus is what is held plus what would be added, less what is needed: 5 + 1 - 5 = 1 for
  // facility 1, and 0 + 9 - 5 = 4 for facility 3. One card for facility 3 stays below its need and
  // gives 0, not a negative number.
  EXPECT_EQ(w.seasonal.GetOverFacilityCount(1, 1), 1);
  EXPECT_EQ(w.seasonal.GetOverFacilityCount(3, 1), 0);
  EXPECT_EQ(w.seasonal.GetOverFacilityCount(3, 9), 4);
  EXPECT_EQ(w.seasonal.GetOverFacilityCount(9, 1), -1) << "no record";
  facilities[2]->upgradeProp.SetValue(2);
  EXPECT_EQ(w.seasonal.GetOverFacilityCount(3, 1), 1) << "no enforce row from level 2 on: nothing more needed";
  Lines({11}, {0}, {99}, {100}, {100});
  // Facilities 1 and 2 are full, and 3 and 4 are out of reach, so the random facility line has an
  // empty pool and pays nothing.
  EXPECT_TRUE(ProjectUtility::GetSeasonalGachaReward(1, 5).empty());
}

// The shipped boxes over long seeded runs: each manager's share follows its weight, the _AB weights under
// group 1, and the same seed gives the same lists.
class ShippedBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::Current().ABTestSystem = &abTest;
    w.tables.ReadFolder(playertest::DataDir() / "tables",
                        {"Box_Ratio", "Manager_Info", "Legendary_Manager_Info", "Seasonal_Box_Ratio",
                         "Seasonal_Manager_Info", "Seasonal_Facility_Info", "Seasonal_Facility_Enforce", "Seasonal_Theme",
                         "Define"});
    w.tables.Load();
    ASSERT_FALSE(w.tables.HasErrors());
  }
  playertest::PlayerDataWorld w;
  ABTestSystem abTest;
};

TEST_F(ShippedBoxes, ManagerSharesFollowTheWeights) {
  const int draws = 20000;
  for (int group : {0, 1}) {
    abTest.activeABTests[ABTestSystem::ABTest::abtest_gem01] = group;
    for (const auto& box : w.tables.GetTable<Box_Ratio>()->DataList()) {
      SCOPED_TRACE("box " + std::to_string(box->box_index()) + " group " + std::to_string(group));
      const bool ab = group == 1;
      // Positions 5 to 8 have a second set of weights for group 1; the first four are shared by
      // both groups.
      const std::vector<int> weights = {box->manager01_ratio(),
                                        box->manager02_ratio(),
                                        box->manager03_ratio(),
                                        box->manager04_ratio(),
                                        ab ? box->manager05_ratio_AB() : box->manager05_ratio(),
                                        ab ? box->manager06_ratio_AB() : box->manager06_ratio(),
                                        ab ? box->manager07_ratio_AB() : box->manager07_ratio(),
                                        ab ? box->manager08_ratio_AB() : box->manager08_ratio()};
      // A weight belongs to the manager at the same position among those of the box's stage, in
      // table order. The size check protects the indexing by k below.
      std::vector<int> managers;
      for (const auto& m : w.tables.GetTable<Manager_Info>()->DataList())
        if (m->stage() == box->stage()) managers.push_back(m->index());
      ASSERT_GE(managers.size(), weights.size());
      double sum = 0;
      for (int weight : weights) sum += weight;

      LogCount log;
      engine::Random::Default().Seed(1234);
      const auto list = ProjectUtility::GetGachaReward(box->box_index(), draws);
      engine::Random::Default().Seed(1234);
      const auto again = ProjectUtility::GetGachaReward(box->box_index(), draws);
      EXPECT_TRUE(log.warnings.empty());
      ASSERT_EQ(list.size(), again.size());
      for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].idx, again[i].idx);
        EXPECT_EQ(list[i].value, again[i].value);
      }
      const auto amounts = Amounts(list, Config::TypeManager);
      for (size_t k = 0; k < weights.size(); ++k) {
        const double expected = weights[k] / sum;
        const auto it = amounts.find(managers[k]);
        // A draw yields confirmed_card cards, so dividing by both numbers gives the share of
        // draws. A manager who was never drawn is absent from the map and counts as 0.
        const double share = it == amounts.end() ? 0.0 : it->second / double(draws * box->confirmed_card());
        // Three standard deviations of a share over this many draws, and never below half a percent.
        const double tolerance = std::max(0.005, 3 * std::sqrt(expected * (1 - expected) / draws));
        EXPECT_NEAR(share, expected, tolerance) << "manager " << managers[k];
      }
    }
  }
}

TEST_F(ShippedBoxes, SeasonalLinesPayInProportionToTheirRatios) {
  const Seasonal_Theme* themes = w.tables.GetTable<Seasonal_Theme>();
  ASSERT_FALSE(themes->DataList().empty());
  w.seasonal.ThemeTd = themes->DataList().front().get();
  // Every facility open, no records of managers: every card is of use.
  for (const auto& f : w.tables.GetTable<Seasonal_Facility_Info>()->DataList()) {
    auto data = std::make_shared<SeasonalFacilityData>();
    data->idx = f->index();
    data->isOpen.SetValue(true);
    w.SeasonalStage().facilityData.push_back(data);
  }
  const int openings = 5000;
  for (const auto& box : w.tables.GetTable<Seasonal_Box_Ratio>()->DataList()) {
    SCOPED_TRACE("seasonal box " + std::to_string(box->box_index()));
    w.user.SetRecordValue(Config::RecordKeys::SeasonalFirstManager, 1);
    engine::Random::Default().Seed(77);
    const auto list = ProjectUtility::GetSeasonalGachaReward(box->box_index(), openings);
    engine::Random::Default().Seed(77);
    const auto again = ProjectUtility::GetSeasonalGachaReward(box->box_index(), openings);
    ASSERT_EQ(list.size(), again.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].value, again[i].value);
    std::map<int, int64_t> byType;
    // Currencies are keyed by 100 plus their index to keep them apart from reward types: index 8
    // becomes 108.
    for (const auto& r : list) byType[r.type == Config::TypeCurrency ? 100 + r.idx : r.type] += r.value.ToInt64();
    for (size_t i = 0; i < box->box_ratio_type().size(); ++i) {
      const int type = box->box_ratio_type()[i];
      const double pays = std::min(box->box_ratio()[i] + 1, 100) / 100.0;
      const double meanCount = (box->reward_count_min()[i] + box->reward_count_max()[i]) / 2.0;
      // Random and grade lines hand out concrete managers or facilities, so their results are
      // found under the concrete type. The total under a key is compared with a single line, which
      // supposes that no two lines of a box share a key.
      int key = type;
      if (type == T(RT::SManager_Random) || type == T(RT::SManager_Grade)) key = T(RT::SManager);
      if (type == T(RT::SFacility_Random)) key = T(RT::SFacility);
      if (type == Config::TypeCurrency) key = 100 + box->box_ratio_index()[i];
      // The expected whole cards a line: the mean of n / 100 over the count range.
      double meanCards = 0;
      // The integer division matters, as cards are cut per opening: a range of 50..149 averages
      // 0.5 cards, although its mean count is 99.5.
      for (int n = box->reward_count_min()[i]; n <= box->reward_count_max()[i]; ++n) meanCards += n / 100;
      meanCards /= box->reward_count_max()[i] - box->reward_count_min()[i] + 1;
      const double expected = openings * pays * meanCards;
      EXPECT_NEAR(static_cast<double>(byType[key]), expected, expected * 0.06 + 5)
          << "line " << i << " mean count " << meanCount;
    }
  }
}

}  // namespace
}  // namespace Kestrune
