// The two cheapest-upgrade walks of the minigame daily mission shortcuts, over a stage-1 record with the prices
// set by hand: which class step, and which buy anywhere in the academy, the shortcut taps.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "core/config/Config.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "progression/MissionSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Kind = MissionSystem::UpgradeTarget::Kind;

// A stage-1 record: the classes, the first cafeteria, library and store, the first two houses.
std::shared_ptr<StageData> Stage1() {
  auto stage = std::make_shared<StageData>();
  stage->InitStageData(1, curvetest::ShippedTables());
  return stage;
}

// Prices by kind and room (or class) index; whatever is not named costs -1 (maxed).
using PriceList = std::map<std::pair<Kind, int>, int>;

// Turns a price list into the five callbacks the walks ask. The lambdas ignore object and level,
// so a room costs the same whatever step is priced; tests that care about those arguments install
// their own callback.
MissionSystem::UpgradePrices Prices(const PriceList& list) {
  // Copies the list into the closure, because the returned callbacks outlive the reference passed
  // in, which is often a temporary.
  auto find = [list](Kind kind, int idx) {
    auto it = list.find({kind, idx});
    return BigInteger(it == list.end() ? -1 : it->second);
  };
  MissionSystem::UpgradePrices prices;
  prices.classStep = [find](int idx, int) { return find(Kind::Class, idx); };
  prices.cafeteria = [find](int room, int, int) { return find(Kind::Cafeteria, room); };
  prices.library = [find](int room, int, int) { return find(Kind::Library, room); };
  prices.store = [find](int room, int, int) { return find(Kind::Store, room); };
  prices.house = [find](int house, int, int) { return find(Kind::House, house); };
  return prices;
}

struct ClassStepCase {
  std::string name;
  PriceList prices;
  int expected;
};
// Lets gtest print a failing parameter by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const ClassStepCase& c) { return os << c.name; }

class CheapestClassStep : public ::testing::TestWithParam<ClassStepCase> {};

TEST_P(CheapestClassStep, PicksTheClassTheShortCutTaps) {
  const ClassStepCase& c = GetParam();
  std::shared_ptr<StageData> stage = Stage1();
  // The cases name classes 101 to 104, and both the tie rule and the fallback depend on 101 being
  // first in the list, so the shipped record is checked for this before the walk.
  ASSERT_GE(stage->ClassDataList.size(), 4u);
  ASSERT_EQ(stage->ClassDataList.front()->idx, 101);
  // Open or not, every class counts: the record starts with them closed.
  EXPECT_EQ(MissionSystem::CheapestClassStep(*stage, Prices(c.prices)), c.expected);
}

// The walk replaces its pick only for a strictly lower positive price. With 101 at 50 and 102 and
// 103 both at 20, 102 takes over and 103 does not. A maxed 101 answers -1, which must not count as
// the lowest price, so 104 at 30 wins; a price of 0 is passed over in the same way and 103 at 5 is
// taken. When no class has a price, the answer falls back to the first class, 101, rather than to
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Walk, CheapestClassStep,
    ::testing::Values(
        ClassStepCase{"cheapest_wins", {{{Kind::Class, 101}, 50}, {{Kind::Class, 103}, 20}}, 103},
        ClassStepCase{"a_tie_keeps_the_earlier",
                      {{{Kind::Class, 101}, 50}, {{Kind::Class, 102}, 20}, {{Kind::Class, 103}, 20}},
                      102},
        ClassStepCase{"the_first_class_at_its_price_beats_a_later_equal",
                      {{{Kind::Class, 101}, 20}, {{Kind::Class, 104}, 20}},
                      101},
        ClassStepCase{"a_maxed_first_class_is_passed", {{{Kind::Class, 104}, 30}}, 104},
        ClassStepCase{"a_price_of_zero_is_no_price",
                      {{{Kind::Class, 101}, 50}, {{Kind::Class, 102}, 0}, {{Kind::Class, 103}, 5}},
                      103},
        ClassStepCase{"every_class_maxed_taps_the_first", {}, 101}),
    [](const ::testing::TestParamInfo<ClassStepCase>& info) { return info.param.name; });

TEST(CheapestClassStepWalk, ReadsEachClassAtItsStepLevel) {
  std::shared_ptr<StageData> stage = Stage1();
  // Gives class 102 a step level unlike a fresh one, so a walk that passed a fixed level or
  // another element's level would not produce the pair {102, 7}.
  stage->GetClassData(102)->levelProp[Config::ClassLevelIndexStep]->SetValue(7);
  std::vector<std::pair<int, int>> asked;
  MissionSystem::UpgradePrices prices;
  prices.classStep = [&asked](int idx, int level) {
    asked.emplace_back(idx, level);
    return BigInteger(idx == 102 ? 3 : 10);
  };
  EXPECT_EQ(MissionSystem::CheapestClassStep(*stage, prices), 102);
  // Looks for the pair among all the questions, since the other classes are priced too.
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair{102, 7}), asked.end());
  EXPECT_TRUE(MissionSystem::CheapestClassStep(StageData{}, prices) == -1) << "no classes, nothing to tap";
}

// When kind is None the expected idx is not compared, so its -1 in the table is only a filler.
struct UpgradeCase {
  std::string name;
  PriceList prices;
  Kind kind;
  int idx;
};
std::ostream& operator<<(std::ostream& os, const UpgradeCase& c) { return os << c.name; }

// Opens one candidate of each kind and leaves class 103 and house 1002 closed, because this walk,
// unlike CheapestClassStep, offers only what is open. It takes no parameter itself, so plain
// TEST_F tests can use the same stage.
class UpgradeStage : public ::testing::Test {
 protected:
  // Classes 101 and 102, the first cafeteria, library and store and house 1001 open; class 103 closed.
  void SetUp() override {
    stage = Stage1();
    stage->GetClassData(101)->isOpen.SetValue(true);
    stage->GetClassData(102)->isOpen.SetValue(true);
    stage->GetCafeteriaData(1)->Open();
    stage->GetLibraryData(1)->isOpen.SetValue(true);
    stage->GetStoreData(1)->isOpen.SetValue(true);
    stage->GetHouseData(1001)->isOpen.SetValue(true);
  }
  std::shared_ptr<StageData> stage;
};

class CheapestUpgrade : public UpgradeStage, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(CheapestUpgrade, PicksWhatTheShortCutTaps) {
  const UpgradeCase& c = GetParam();
  const MissionSystem::UpgradeTarget target = MissionSystem::CheapestUpgrade(*stage, Prices(c.prices));
  EXPECT_EQ(target.kind, c.kind);
  if (c.kind != Kind::None) {
    EXPECT_EQ(target.idx, c.idx);
  }
}

// Candidates are compared in the order classes, cafeteria, library, store, houses, and a later one
// must be strictly cheaper. At 100 each the class keeps its place before the cafeteria; a library
// at 40 holds against a house at 40, while a house at 40 beats a cafeteria at 50. Closed entries
// are left out however cheap: class 103 at 1 loses to 102 at 80. With nothing to buy the answer is
// None, with no fallback to a first class.
INSTANTIATE_TEST_SUITE_P(
    Walk, CheapestUpgrade,
    ::testing::Values(
        UpgradeCase{"a_class_step_and_a_cafeteria_object_at_one_price_pick_the_class",
                    {{{Kind::Class, 101}, 100}, {{Kind::Cafeteria, 1}, 100}},
                    Kind::Class,
                    101},
        UpgradeCase{"a_cheaper_cafeteria_object_beats_the_classes",
                    {{{Kind::Class, 101}, 100}, {{Kind::Cafeteria, 1}, 50}, {{Kind::House, 1001}, 60}},
                    Kind::Cafeteria,
                    1},
        UpgradeCase{"a_strictly_cheaper_house_beats_every_room",
                    {{{Kind::Class, 101}, 100}, {{Kind::Cafeteria, 1}, 50}, {{Kind::House, 1001}, 40}},
                    Kind::House,
                    1001},
        UpgradeCase{"a_house_at_the_rooms_price_loses",
                    {{{Kind::Library, 1}, 40}, {{Kind::House, 1001}, 40}},
                    Kind::Library,
                    1},
        UpgradeCase{"the_store_comes_after_the_library",
                    {{{Kind::Library, 1}, 30}, {{Kind::Store, 1}, 20}},
                    Kind::Store,
                    1},
        UpgradeCase{"a_closed_class_is_not_offered",
                    {{{Kind::Class, 103}, 1}, {{Kind::Class, 102}, 80}},
                    Kind::Class,
                    102},
        UpgradeCase{"a_closed_house_is_not_offered", {{{Kind::House, 1002}, 1}}, Kind::None, -1},
        UpgradeCase{"nothing_purchasable_taps_nothing", {}, Kind::None, -1}),
    [](const ::testing::TestParamInfo<UpgradeCase>& info) { return info.param.name; });

TEST_F(UpgradeStage, TheWalkPricesTheNextLockedObjectAndSkipsARoomWithAllBought) {
  CafeteriaData& cafeteria = *stage->GetCafeteriaData(1);
  ASSERT_GE(cafeteria.objDatas.size(), 2u);
  const int next = cafeteria.NextLockObject();
  // The cast also rejects a negative result, which would turn into a huge unsigned number, before
  // next is used as a position below.
  ASSERT_LT(static_cast<size_t>(next), cafeteria.objDatas.size());
  std::vector<std::pair<int, int>> asked;
  MissionSystem::UpgradePrices prices = Prices({{{Kind::Class, 101}, 100}});
  // Replaces only the cafeteria callback, so class 101 at 100 stays as the rival that 10 has to
  // beat and that remains once the cafeteria drops out.
  prices.cafeteria = [&asked](int, int obj, int level) {
    asked.emplace_back(obj, level);
    return BigInteger(10);
  };
  EXPECT_EQ(MissionSystem::CheapestUpgrade(*stage, prices).kind, Kind::Cafeteria);
  // One question per room: only the next locked object is priced, by its Index field and not its
  // position in objDatas, and at level 0 because it has not been bought.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front(), std::make_pair(cafeteria.objDatas[static_cast<size_t>(next)]->Index, 0));

  // Level 1 counts as bought, so the room has no locked object left. It must then be skipped
  // before its price is asked, and the walk falls to the class at 100.
  for (auto& obj : cafeteria.objDatas) obj->Level.SetValue(1);
  asked.clear();
  const MissionSystem::UpgradeTarget target = MissionSystem::CheapestUpgrade(*stage, prices);
  EXPECT_TRUE(asked.empty()) << "a room with every object bought has nothing to price";
  EXPECT_EQ(target.kind, Kind::Class);
}

}  // namespace
}  // namespace Kestrune
