// The seasonal missions over small tables: three slots from the theme's rows, the watches of the counted types,
// pushed progress, the clear at the goal, the claim that moves a slot on, and the shortcuts to the stage.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalFixture.h"
#include "seasonal/SeasonalStage.h"

namespace Kestrune::seasonaltest {
namespace {

using Type = SeasonalSystem::SeasonalMissionType;

// Builds a small mission table for one theme, enters the mode, then drives SeasonalSystem through
// money, material, box and facility changes. Two views are compared: the saved records in the
// stage data (index, type, progress) and the system's runtime infos (table row, clear flag), which
// InitMission sets up again from the records. Rows are added before LoadTables, and Init runs
// before EnterSeasonal, after which the stage data exists. The shortcut fixture further down
// reuses the row helper with a fake stage.
class SeasonalMissions : public SeasonalFixture {
 protected:
  // The key pairs the mission index with theme 10001, and Row looks missions up by the same pair.
  // Missions that name no facility, manager or box pass 0 or -1 as the object.
  void Mission(int index, Type type, int object, int64_t goal, int rewardValue = 10) {
    auto& r = AddRow(Table<Seasonal_Mission_Data>(), index, 10001);
    r.set_index(index), r.set_theme_index(10001), r.set_seasonal_mission_type(static_cast<int>(type));
    r.set_seasonal_object_index(object), r.set_mission_goal(BigInteger(goal));
    r.set_mission_reward_type(static_cast<int>(Config::RewardType::Currency)), r.set_mission_reward_index(Config::IdCash);
    r.set_mission_reward_value(rewardValue);
  }
  // Missions 1 gold 5000, 2 material used 30, 3 and 4 boxes of index 2 (3, then 6), 5 facility 101 at level 5.
  void Build() {
    // Five missions for three slots leave two to move on to, so a third claim runs past the table.
    // Missions 3 and 4 share type and box index while 5 differs from both, which lets the claim
    // test compare carried progress with a fresh start.
    Theme(10001);
    Step(10001, 1, 100);
    Facility(101, 10001);
    Mission(1, Type::GetGold, 0, 5000);
    Mission(2, Type::UseMaterial, 0, 30);
    Mission(3, Type::GachaTarget, 2, 3);
    Mission(4, Type::GachaTarget, 2, 6);
    Mission(5, Type::FacilityLevelTarget, 101, 5);
    Define("seasonal_event_term", 7);
    LoadTables();
    seasonal.Init();
    seasonal.EnterSeasonal();
    ASSERT_NE(StageData(), nullptr);
  }
  // Reads the saved records in slot order, so a claim shows here once it has reached the stage
  // data.
  std::vector<int> Indices() {
    std::vector<int> out;
    for (const auto& record : StageData()->missionData) out.push_back(record->index.Value());
    return out;
  }
  BigInteger Progress(int slot) { return StageData()->missionData[static_cast<size_t>(slot)]->saveValue.Value(); }
  // Reads the runtime info, not the record, so it can disagree with Progress: a pushed mission
  // past its goal stays uncleared. The info is null for slot 3, so only slots 0 to 2 may be asked
  // for.
  bool Cleared(int slot) { return seasonal.GetMissionInfo(slot)->isClear.Value(); }
};

TEST_F(SeasonalMissions, ANewStageStartsWithTheFirstThreeAndAShortListIsRebuilt) {
  Build();
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(seasonal.missionList.size(), 3u);
  EXPECT_TRUE(seasonal.isInit);
  EXPECT_EQ(seasonal.GetMissionInfo(3), nullptr);

  // Index 4 is planted in a surviving record so that the rebuild shows: had the two records been
  // kept, slot 0 would still hold 4.
  StageData()->missionData.resize(2);
  StageData()->missionData[0]->index.SetValue(4);
  seasonal.InitMission();
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3})) << "two records are not a list";
}

TEST_F(SeasonalMissions, GoldCountsGainsOnlyUpToTheGoalAndMaterialCountsOnlySpending) {
  Build();
  auto& money = StageData()->Money;
  auto& material = StageData()->material;
  material.SetValue(BigInteger(100));
  seasonal.InitMission();
  money.SetValue(money.Value() + BigInteger(3000));
  money.SetValue(money.Value() - BigInteger(2000));
  EXPECT_EQ(Progress(0), BigInteger(3000)) << "spending takes nothing off";
  // From 100 to 80 spends 20, the rise to 150 counts nothing, and 150 to 145 spends 5, which makes
  // 25 of the 30 needed.
  material.SetValue(BigInteger(80));
  material.SetValue(BigInteger(150));
  material.SetValue(BigInteger(145));
  EXPECT_EQ(Progress(1), BigInteger(25)) << "the gain between two spends adds nothing";
  EXPECT_FALSE(Cleared(0));
  // 3000 already counted plus 9000 would be 12000; the record stops at 5000 and the clear flag is
  // set.
  money.SetValue(money.Value() + BigInteger(9000));
  EXPECT_EQ(Progress(0), BigInteger(5000)) << "capped at the goal";
  EXPECT_TRUE(Cleared(0));
  money.SetValue(money.Value() + BigInteger(10));
  EXPECT_EQ(Progress(0), BigInteger(5000)) << "the watch stopped";

  // Saved at its goal, a mission is cleared again on the next entry.
  seasonal.InitMission();
  // The flag is worked out again from the saved progress: 5000 of 5000 is clear, 25 of 30 is not.
  EXPECT_TRUE(Cleared(0));
  EXPECT_FALSE(Cleared(1));
}

TEST_F(SeasonalMissions, ClaimsPayOnlyAtTheGoalAndMoveTheSlotToTheNextMission) {
  Build();
  const int gems = user.Cash.Value();
  seasonal.GetReward(1);
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3})) << "not done: no claim";
  EXPECT_EQ(user.Cash.Value(), gems);

  // Boxes of the target index count, others do not; pushed progress may pass the goal.
  seasonal.UpdateMission(Type::GachaTarget, BigInteger(2), 2);
  // Box index 5 matches no slot and adds nothing, so the two pushes for index 2 give 2 + 2 = 4,
  // one past mission 3's goal.
  seasonal.UpdateMission(Type::GachaTarget, BigInteger(5), 1);
  seasonal.UpdateMission(Type::GachaTarget, BigInteger(2), 2);
  EXPECT_EQ(Progress(2), BigInteger(4));
  EXPECT_FALSE(Cleared(2)) << "pushed missions skip the clear step";

  // The claim goes by saved progress against the goal, 4 against 3, since the clear flag is still
  // false. The slot takes the number after the highest one in use: 4 here, then 5 for slot 0 and 6
  // for slot 2.
  seasonal.GetReward(2);
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(user.Cash.Value(), gems + 10);
  EXPECT_EQ(Events("m_season_mission_clear").size(), 1u);
  EXPECT_EQ(Param(Events("m_season_mission_clear")[0], "level")->_value, 3);
  EXPECT_EQ(Progress(2), BigInteger(4)) << "the same type in the same slot goes on from the recorded progress";

  // Slot 0's gold mission is done; mission 5 of another type starts from nothing.
  StageData()->Money.SetValue(StageData()->Money.Value() + BigInteger(5000));
  ASSERT_TRUE(Cleared(0));
  seasonal.GetReward(0);
  EXPECT_EQ(Indices(), (std::vector<int>{5, 2, 4}));
  EXPECT_EQ(Progress(0), BigInteger(0));
  // The 4 carried over plus 2 makes 6, exactly mission 4's goal.
  seasonal.UpdateMission(Type::GachaTarget, BigInteger(2), 2);
  seasonal.GetReward(2);
  EXPECT_EQ(Indices(), (std::vector<int>{5, 2, 6}));
  EXPECT_EQ(seasonal.GetMissionInfo(2)->td, nullptr) << "past the theme's rows the slot is empty";
  EXPECT_EQ(StageData()->missionData[2]->type, -1);
  // Claiming an empty slot changes nothing: the record stays at 6 instead of counting on to 7.
  seasonal.GetReward(2);
  EXPECT_EQ(Indices(), (std::vector<int>{5, 2, 6}));

  // A closed facility's level mission shows 0 and takes the level once it opens.
  auto facility = seasonal.GetFacilityData(101);
  ASSERT_NE(facility, nullptr);
  // Slot 0 holds mission 5, whose object is this facility. Its progress is the level itself, not a
  // sum of changes: 3 on opening, then 5, which is the goal.
  facility->levelProp.SetValue(3);
  seasonal.InitMission();
  EXPECT_EQ(Progress(0), BigInteger(0));
  facility->isOpen.SetValue(true);
  EXPECT_EQ(Progress(0), BigInteger(3));
  facility->levelProp.SetValue(5);
  EXPECT_TRUE(Cleared(0));
}

TEST(SeasonalMissionKinds, ShortMoneyIsForGoldMaterialAndMilestoneMissions) {
  // The range starts at -1 because that is the type recorded for a slot past the last row.
  for (int type = -1; type <= 16; ++type)
    EXPECT_EQ(SeasonalSystem::IsKMBTMission(type), type == 1 || type == 2 || type == 3 || type == 13) << type;
}

}  // namespace
}  // namespace Kestrune::seasonaltest

namespace Kestrune::seasonaltest {
namespace {

// Writes each click into a list shared by the facilities, so a test sees which one was called and
// how. The list must be set before a click, as the pointer starts out null.
struct ShortCutFacility : ISeasonalFacility {
  std::vector<std::string>* calls = nullptr;
  int idx = 0;
  void RefreshReward() override {}
  void CheckReward() override {}
  void PlayAutoAni() override {}
  void OnClickShortCut() override { calls->push_back("upgrade " + std::to_string(idx)); }
  void OnClickManager() override { calls->push_back("manager " + std::to_string(idx)); }
};

struct ShortCutStage : ISeasonalStage {
  std::map<int, ShortCutFacility> facilities;
  void SpawnGuest() override {}
  // The callback is dropped, so whatever is scheduled through this stage does not run.
  void After(float, std::function<void()>) override {}
  ISeasonalFacility* GetFacility(int idx) override {
    // Looks up with find, because operator[] would create the missing facility and hide the null
    // case the shortcut tests rely on.
    auto it = facilities.find(idx);
    return it == facilities.end() ? nullptr : &it->second;
  }
  void PlayMainObjStepAction() override {}
  void PlayMainObjFeedAction() override {}
};

class SeasonalMissionShortCut : public SeasonalMissions {
 protected:
  void TypeRow(Type type, int shortcut) {
    auto& r = AddRow(Table<Seasonal_Mission_Type>(), static_cast<int>(type));
    r.set_index(static_cast<int>(type)), r.set_shortcut(shortcut);
  }
  const Seasonal_Mission_DataData* Row(int index) {
    return tables.GetTable<Seasonal_Mission_Data>()->GetData({index, 10001});
  }
  // Wraps the row in a fresh info, so a mission can be tried without holding one of the three
  // slots. The list is cleared first, so the result holds this shortcut's calls alone.
  std::vector<std::string> ShortCutOf(int index) {
    calls.clear();
    SeasonalSystem::SeasonalMissionInfo info;
    info.td = Row(index);
    seasonal.ShortCut(&info);
    return calls;
  }
  std::vector<std::string> calls;
  ShortCutStage world;
};

TEST_F(SeasonalMissionShortCut, FacilityAndManagerMissionsMoveToTheirFacilityOnTheStage) {
  Theme(10001);
  Step(10001, 1, 100);
  for (int f : {101, 102, 103, 104}) Facility(f, 10001);
  Manager(1102, 10001, 102, 1);
  // Manager 1109 belongs to facility 109, which has neither a table row nor an object on the
  // stage.
  Manager(1109, 10001, 109, 1);
  Mission(1, Type::FacilityLevelTarget, 101, 5);
  Mission(2, Type::FacilityLevelAll, -1, 10);
  Mission(3, Type::AutoFacilityTarget, 103, 1);
  Mission(4, Type::ManagerLevelTarget, 1102, 3);
  Mission(5, Type::OpenFacilityTarget, 104, 1);
  Mission(6, Type::GetGold, -1, 100);
  Mission(7, Type::ManagerLevelTarget, 1109, 3);
  Mission(8, Type::FacilityLevelTarget, 104, 3);
  for (Type t : {Type::FacilityLevelTarget, Type::FacilityLevelAll, Type::AutoFacilityTarget,
                 Type::ManagerLevelTarget, Type::GetGold})
    TypeRow(t, 1);
  TypeRow(Type::OpenFacilityTarget, 0);
  Define("seasonal_event_term", 7);
  LoadTables();
  seasonal.Init();
  seasonal.EnterSeasonal();
  ASSERT_NE(StageData(), nullptr);
  // 104 is left out on purpose: it has a table row but no object on the stage.
  for (int f : {101, 102, 103}) {
    world.facilities[f].calls = &calls;
    world.facilities[f].idx = f;
  }
  seasonal.SetStage(&world);

  using Calls = std::vector<std::string>;
  EXPECT_EQ(ShortCutOf(1), Calls{"upgrade 101"});
  EXPECT_EQ(ShortCutOf(3), Calls{"manager 103"});
  EXPECT_EQ(ShortCutOf(4), Calls{"manager 102"}) << "the manager's own facility";
  EXPECT_EQ(ShortCutOf(5), Calls{}) << "its type has no shortcut";
  EXPECT_EQ(ShortCutOf(6), Calls{}) << "money missions lead nowhere";
  EXPECT_EQ(ShortCutOf(7), Calls{}) << "no facility object for the manager's facility";
  EXPECT_EQ(ShortCutOf(8), Calls{}) << "no facility object";

  // All levels: the open facility with the highest index.
  EXPECT_EQ(ShortCutOf(2), Calls{}) << "none open";
  // 102 and 104 stay closed, so the choice is between 101 and 103 and the higher index wins.
  seasonal.GetFacilityData(101)->isOpen.SetValue(true);
  seasonal.GetFacilityData(103)->isOpen.SetValue(true);
  EXPECT_EQ(ShortCutOf(2), Calls{"upgrade 103"});

  calls.clear();
  seasonal.ShortCut(nullptr);
  SeasonalSystem::SeasonalMissionInfo empty;
  seasonal.ShortCut(&empty);
  EXPECT_TRUE(calls.empty()) << "no mission, no row: nothing";
  // The stage belongs to this derived fixture and is destroyed before the base fixture's members,
  // so its pointer is withdrawn while still valid.
  seasonal.SetStage(nullptr);
}

}  // namespace
}  // namespace Kestrune::seasonaltest
