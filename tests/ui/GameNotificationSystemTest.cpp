/*
 * Checks the notification hub itself: how Create turns its sources into entries, which value
 * changes refresh which category, and what survives a second Create. The fixture records the
 * OnUpdateNotification reports as (category, index) pairs. TakeCalls empties that log, so a test
 * usually calls Create, discards the reports it made, changes one value and compares what was
 * reported. The sources point at the fixture's tables, user data, managers and trophies, so tests
 * edit those objects directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "player/ManagerData.h"
#include "player/PlayerTestSupport.h"
#include "player/SeasonalStageData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using Hub = GameNotificationSystem;
using Cat = Hub::NotificationCategory;
using Call = std::pair<int, int>;

Cat C(int v) { return static_cast<Cat>(v); }

// The order in which Create ends its run in the main game; it is not numeric, and a test compares
// it element by element.
const std::vector<int> kMainRefreshes = {2,  8,  9,  26, 11, 14, 15, 16, 17, 18, 35,
                                         19, 22, 24, 25, 41, 28, 36, 37, 43, 47, 48};

// A small academy: two managers of the stage, a legendary one, two students, two trophies, one-time reward levels 0 to
// 3, and two objects of a dormitory and one of a library.
class HubWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int level : {0, 1, 2, 3})
      playertest::AddRow<Onetime_Event_Reward>(tables, std::to_string(level)).set_level(level);
    tables.Load();
    for (int idx : {4, 7}) managers.curStageManagerDict[idx] = std::make_shared<ManagerData>(idx);
    managers.legendDataList.push_back(std::make_shared<ManagerData>(900));
    for (int idx : {1, 2}) {
      auto student = std::make_shared<StudentLevelData>();
      student->idx = idx;
      user.mainData->StageData->StudentDataDict.Add(idx, student);
    }
    for (int idx : {3, 5}) {
      auto trophy = std::make_shared<TrophyData>();
      trophy->Idx = idx;
      user.Trophydatas[idx] = trophy;
      auto achieve = std::make_shared<TrophySystem::AchieveInfo>();
      // The user data and the achievement share one TrophyData, so a level change reaches both.
      achieve->userData = trophy;
      trophies.AchieveDict[idx] = achieve;
    }
    sources.tables = &tables;
    sources.userData = &user;
    sources.managers = &managers;
    sources.trophies = &trophies;
    sources.gameType = GameType::Main;
    // The two house objects share first target 1, so only the sub-target, 11 or 12, tells them
    // apart.
    sources.stageObjects = [](Cat c) {
      if (c == Cat::EnableHouseObjectPurchase) return std::vector<std::pair<int, int>>{{1, 11}, {1, 12}};
      if (c == Cat::EnableLibraryObjectPurchase) return std::vector<std::pair<int, int>>{{2, 21}};
      return std::vector<std::pair<int, int>>{};
    };
    // Connected before any Create, so the log also holds the reports made during it; tests drop
    // these with TakeCalls.
    hub.OnUpdateNotification.Connect([this](Cat c, int i) { calls.emplace_back(static_cast<int>(c), i); });
  }

  // Has to be called before Create, which takes the targets of the seasonal categories from this
  // stage: facilities 1 and 2 and manager 1001.
  void AddSeasonalStage() {
    auto stage = std::make_shared<SeasonalStageData>();
    for (int idx : {1, 2}) {
      auto facility = std::make_shared<SeasonalFacilityData>();
      facility->idx = idx;
      stage->facilityData.push_back(facility);
    }
    stage->managerList.push_back(std::make_shared<ManagerData>(1001));
    user.seasonalData->StageData = stage;
  }

  // The targets of a category's entries in list order.
  std::vector<Call> Targets(int category) const {
    std::vector<Call> out;
    if (const auto* list = hub.GetNotifications().TryGetValue(C(category)))
      for (const auto& e : **list) out.emplace_back(e->targetIdx, e->targetSubIdx);
    return out;
  }
  std::vector<Call> TakeCalls() { return std::exchange(calls, {}); }

  Tables tables;
  UserDataSystem user;
  // Built from tables and user, which must therefore be declared above it. The hub comes after the
  // data it watches and so is destroyed before it.
  ManagerSystem managers{tables, user};
  TrophySystem trophies;
  Hub::Sources sources;
  Hub hub;
  std::vector<Call> calls;
};

TEST_F(HubWorld, CreateAddsEveryCategoryInOrderThenTheTargetedEntries) {
  std::vector<int> added;
  std::vector<size_t> sizeAtAdd;
  auto sub = hub.GetNotifications().ObserveAdd().Subscribe([&](const Hub::AddEvent& e) {
    added.push_back(static_cast<int>(e.key));
    // The size is read inside the observer because the list grows after the add; a widget waiting
    // for a category thus meets the default entry only.
    sizeAtAdd.push_back(e.value->size());
  });
  hub.Create(sources);

  std::vector<int> all;
  for (int c = -1; c <= 48; ++c) all.push_back(c);
  EXPECT_EQ(added, all);
  EXPECT_EQ(sizeAtAdd, std::vector<size_t>(all.size(), 1u)) << "each category is added with its default entry only";

  const std::vector<Call> none = {{-1, -1}};
  struct Case {
    int category;
    std::vector<Call> targets;
  };
  // Category 8 takes managers 4 and 7 but not the legendary 900. Category 17 has no default entry
  // and skips reward level 0, leaving 1 to 3.
  const std::vector<Case> cases = {
      {-1, none},
      {0, {{-1, -1}, {1, 11}, {1, 12}}},
      {1, none},
      {2, {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
      {5, {{-1, -1}, {2, 21}}},
      {8, {{-1, -1}, {-1, 4}, {-1, 7}}},
      {11, {{-1, -1}, {-1, 1}, {-1, 2}}},
      {14, none},
      {17, {{1, -1}, {2, -1}, {3, -1}}},
      {23, none},
      {29, none},
      {31, none},
      {34, none},
      {44, {{-1, -1}, {-1, 3}, {-1, 5}}},
      {45, {{-1, -1}, {-1, 3}, {-1, 5}}},
      {48, none},
  };
  for (const auto& c : cases) EXPECT_EQ(Targets(c.category), c.targets) << "category " << c.category;

  auto freeBox = hub.GetData(Cat::EnableFreeBox, -1, -1);
  ASSERT_TRUE(freeBox);
  EXPECT_EQ(freeBox->type, Hub::NotificationType::Once);
  EXPECT_EQ(freeBox->category, Cat::EnableFreeBox);
  EXPECT_EQ(hub.GetData(Cat::ManagerLevelUpEach, -1, 7)->type, Hub::NotificationType::Passive);
  EXPECT_EQ(hub.GetData(Cat::GetOneTimeReward, -1, -1), nullptr);
  EXPECT_EQ(hub.GetData(Cat::ManagerLevelUpEach, 7, -1), nullptr) << "both targets must match";
  EXPECT_FALSE(hub.IsPassive(Cat::ManagerLevelUpEach));
}

TEST_F(HubWorld, RefreshesRunInTheirOrderAndTheSeasonalOnesOnlyInTheSeasonalGame) {
  hub.Create(sources);
  // The local vector hides the member of the same name; TakeCalls still empties the member.
  std::vector<Call> calls = TakeCalls();
  ASSERT_GE(calls.size(), kMainRefreshes.size());
  // Triggers also report while being installed, so the log can be longer than the list of
  // refreshes and only its last 22 pairs are compared. The size check above keeps the iterator
  // arithmetic inside the vector.
  std::vector<Call> tail(calls.end() - static_cast<long>(kMainRefreshes.size()), calls.end());
  std::vector<Call> expected;
  for (int c : kMainRefreshes) expected.emplace_back(c, -1);
  EXPECT_EQ(tail, expected);
  for (const auto& [c, i] : calls) EXPECT_FALSE(c >= 29 && c <= 34) << "seasonal refresh " << c << " in the main game";

  AddSeasonalStage();
  sources.gameType = GameType::Seasonal;
  hub.Create(sources);
  calls = TakeCalls();
  // The seasonal refreshes come after the full main list, so 22 + 4 = 26 pairs are expected at the
  // end.
  for (int c : {29, 30, 31, 32}) expected.emplace_back(c, -1);
  ASSERT_GE(calls.size(), expected.size());
  tail.assign(calls.end() - static_cast<long>(expected.size()), calls.end());
  EXPECT_EQ(tail, expected);
}

// The saved stage decides this, not the game type, which is still Main. Category 29 puts the
// facility number in the first target, while 31 and 34 put it in the sub-target, so a lookup must
// use the matching form.
TEST_F(HubWorld, ASeasonalStageReplacesTheDefaultsOfItsCategories) {
  AddSeasonalStage();
  hub.Create(sources);  // the main game with a seasonal stage saved
  EXPECT_EQ(Targets(29), (std::vector<Call>{{1, -1}, {2, -1}}));
  EXPECT_EQ(Targets(31), (std::vector<Call>{{-1, 1}, {-1, 2}}));
  EXPECT_EQ(Targets(34), (std::vector<Call>{{-1, 1}, {-1, 2}}));
  EXPECT_EQ(Targets(32), (std::vector<Call>{{-1, 1001}}));
  EXPECT_EQ(Targets(33), (std::vector<Call>{{-1, 1001}}));
  EXPECT_EQ(Targets(30), (std::vector<Call>{{-1, -1}}));
}

// One change may cause several reports: potions refresh 8 and 26 with index -1, and trophy
// material gives one report for each of trophies 3 and 5. A change to a single manager, student or
// trophy reports its own number. The order of the pairs is part of the check.
TEST_F(HubWorld, TriggersOfTheMainGameRefreshTheirCategory) {
  hub.Create(sources);
  TakeCalls();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<Call> expected;
  };
  const std::vector<Case> cases = {
      {"potions", [&] { user.Potion.SetValue(12345); }, {{8, -1}, {26, -1}}},
      {"gems", [&] { user.Cash.SetValue(12345); }, {{13, -1}}},
      {"magic stones", [&] { user.MagicStone.SetValue(12345); }, {{13, -1}}},
      {"a stage manager's cards", [&] { managers.curStageManagerDict[7]->count.SetValue(2); }, {{8, 7}}},
      {"a legendary manager's cards", [&] { managers.legendDataList[0]->count.SetValue(2); }, {{26, 900}}},
      {"a student's exp",
       [&] { (*user.mainData->StageData->StudentDataDict.TryGetValue(2))->exp.SetValue(9); },
       {{11, 2}}},
      {"trophy material", [&] { user.Trophymat.SetValue(4); }, {{45, 3}, {45, 5}}},
      {"a trophy's level", [&] { user.Trophydatas[5]->Level.SetValue(1); }, {{45, 5}}},
      {"an achievement's clear flag", [&] { trophies.AchieveDict[3]->IsClear.SetValue(true); }, {{44, 3}}},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(TakeCalls(), c.expected) << c.what;
  }
}

TEST_F(HubWorld, TheSeasonalGameWatchesOnlyItsOwnValuesAndTheAchievements) {
  AddSeasonalStage();
  sources.gameType = GameType::Seasonal;
  hub.Create(sources);
  TakeCalls();
  user.Potion.SetValue(5);
  user.Cash.SetValue(5);
  managers.curStageManagerDict[7]->count.SetValue(2);
  user.Trophymat.SetValue(4);
  EXPECT_EQ(TakeCalls(), std::vector<Call>{}) << "currency, manager and trophy material triggers are main-game only";

  auto& stage = *user.seasonalData->StageData;
  stage.Money.SetValue(engine::BigInteger(10));
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{29, -1}}));
  stage.material.SetValue(engine::BigInteger(10));
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{32, -1}, {31, -1}}));
  stage.managerList[0]->count.SetValue(1);
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{32, 1001}}));
  stage.facilityData[1]->cardProp.SetValue(1);
  // facilityData[1] is the facility with idx 2; the report carries that idx, not the list
  // position.
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{31, 2}}));
  trophies.AchieveDict[5]->IsClear.SetValue(true);
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{44, 5}}));
}

// Widgets stay subscribed to entry objects, so Create has to reuse the object for a target it
// meets again and reset it in place. A new object would leave bound widgets listening to an entry
// the hub no longer reads.
TEST_F(HubWorld, CreateAgainKeepsTheEntriesItHoldsAgainAndResetsThem) {
  hub.Create(sources);
  auto slot = hub.GetData(Cat::ClearMission, 1, -1);
  auto student = hub.GetData(Cat::StudentLevelRewardEach, -1, 2);
  auto freeBox = hub.GetData(Cat::EnableFreeBox, -1, -1);
  slot->on.SetValue(true);
  slot->onCount.SetValue(3);
  freeBox->on.SetValue(true);
  std::vector<bool> seen;
  // The subscription delivers the current true at once, and the reset in Create delivers false.
  auto watch = slot->on.Subscribe([&](bool v) { seen.push_back(v); });

  user.mainData->StageData->StudentDataDict.Remove(2);
  hub.Create(sources);
  EXPECT_EQ(hub.GetData(Cat::ClearMission, 1, -1), slot) << "same object";
  EXPECT_EQ(hub.GetData(Cat::EnableFreeBox, -1, -1), freeBox);
  EXPECT_FALSE(slot->on.Value());
  EXPECT_EQ(slot->onCount.Value(), 0);
  EXPECT_FALSE(freeBox->on.Value());
  EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "a widget bound to the entry saw the reset";
  EXPECT_EQ(hub.GetData(Cat::StudentLevelRewardEach, -1, 2), nullptr) << "an entry the new set lacks is dropped";
  EXPECT_EQ(Targets(11), (std::vector<Call>{{-1, -1}, {-1, 1}}));
  slot->on.SetValue(true);
  EXPECT_TRUE(hub.IsAnyNotiOn(Cat::ClearMission)) << "the kept entry is the one the hub reads";
}

// An index the hub already holds is skipped, whether it came from an earlier call or from Create,
// and in the latter case the passed record is not watched.
TEST_F(HubWorld, AddStudentNotiAddsOneEntryAndOneTriggerPerStudent) {
  hub.Create(sources);
  StudentLevelData newcomer;
  newcomer.idx = 8;
  hub.AddStudentNoti(newcomer);
  hub.AddStudentNoti(newcomer);
  StudentLevelData listed;
  listed.idx = 1;
  hub.AddStudentNoti(listed);
  EXPECT_EQ(Targets(11), (std::vector<Call>{{-1, -1}, {-1, 1}, {-1, 2}, {-1, 8}}));
  TakeCalls();  // the new trigger ran once as it was installed
  newcomer.exp.SetValue(3);
  // A single pair proves that the repeated call installed no second trigger.
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{11, 8}}));
  listed.exp.SetValue(3);
  EXPECT_EQ(TakeCalls(), std::vector<Call>{}) << "no trigger on a record the hub did not add";

  hub.Create(sources);  // drops the added entry and its trigger
  TakeCalls();
  newcomer.exp.SetValue(4);
  EXPECT_EQ(TakeCalls(), std::vector<Call>{});
  EXPECT_EQ(hub.GetData(Cat::StudentLevelRewardEach, -1, 8), nullptr);
}

TEST_F(HubWorld, LookupsAndDirectFlags) {
  EXPECT_EQ(hub.GetData(Cat::EnableFreeBox, -1, -1), nullptr) << "nothing before Create";
  EXPECT_FALSE(hub.IsAnyNotiOn(Cat::EnableFreeBox));
  hub.ChangeOnceNotification(Cat::EnableFreeBox, true, -1);  // no list: nothing

  hub.Create(sources);
  EXPECT_FALSE(hub.IsAnyNotiOn(Cat::ClearMission));
  // The last argument is matched against the first target, so 2 selects the entry (2, -1).
  hub.ChangeOnceNotification(Cat::ClearMission, true, 2);
  EXPECT_TRUE(hub.GetData(Cat::ClearMission, 2, -1)->on.Value());
  EXPECT_TRUE(hub.IsAnyNotiOn(Cat::ClearMission));
  // The first entry with that first target, whatever its sub-target.
  hub.ChangeOnceNotification(Cat::EnableHouseObjectPurchase, true, 1);
  EXPECT_TRUE(hub.GetData(Cat::EnableHouseObjectPurchase, 1, 11)->on.Value());
  EXPECT_FALSE(hub.GetData(Cat::EnableHouseObjectPurchase, 1, 12)->on.Value());

  // Without the missions a refresh of the slots changes none of them. One outside the categories does nothing
  // but be reported.
  TakeCalls();
  hub.UpdateNotification(Cat::ClearMission, -1);
  hub.UpdateNotification(C(49), -1);
  hub.UpdateNotification(C(-2), 0);
  EXPECT_TRUE(hub.GetData(Cat::ClearMission, 2, -1)->on.Value());
  // The report goes out for numbers outside -1 to 48 as well, so a listener can receive a category
  // that has no list.
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{2, -1}, {49, -1}, {-2, 0}}));
}

TEST_F(HubWorld, AMissingTableLeavesItsCategoryWithTheDefaultEntryAndWarns) {
  // Loaded without any rows added, so Create finds no reward levels; the other sources stay as set
  // up.
  Tables empty;
  empty.Load();
  sources.tables = &empty;
  std::vector<std::string> warnings;
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning && text.find("GameNotificationSystem") != std::string::npos)
      warnings.push_back(text);
  });
  hub.Create(sources);
  engine::Log::Unsubscribe(id);
  // With the table, category 17 swaps its default for levels 1 to 3; without it the default stays,
  // so a lookup of (-1, -1) still has an entry to find.
  EXPECT_EQ(Targets(17), (std::vector<Call>{{-1, -1}}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Onetime_Event_Reward"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace Kestrune
