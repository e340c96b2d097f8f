/*
 * Checks when contents open, given Content_Open rows that a test supplies and player state that it
 * changes by hand. UseRows has to run first, because it loads the tables; Init then makes the
 * flags and the watchers of closed contents, and later writes to fame, mission order, tutorials,
 * play count or class records reach the flags through those watchers. Target stages, toast keys
 * and room names are asked straight from the rows, without Init. The fixture publishes its objects
 * through process-wide globals and withdraws them after each test, which the last, fixture-free
 * test relies on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using Index = ContentsOpenIndex;
using Kind = ContentsOpenCheckType;

// Content_Open rows of the tests: (content, kind, value).
struct Row {
  // The type decides how value is read. In the rows below 1 takes a class, 2 a mission code, 3 a
  // tutorial, 4 a stage, 8 a stage with fame, 10 a cafeteria, 11 a house and 12 a play count; -1
  // marks a later update.
  int index, type, value;
};

// The shipped room tables and texts with Content_Open rows of the test's; a player on a stage of the test's.
class ContentsOpenSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback captures this, so TearDown has to unsubscribe it before the fixture is
    // destroyed.
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
      if (type == engine::LogType::Error) errors.push_back(message);
    });
    // The static room checks in ProjectUtility take just a type and an index, so the player and
    // the tables have to reach them through these globals.
    GameSystems::Current().UserData = &user;
    GameSystems::Current().ContentsOpenSystem = &contents;
    Tables::s_Instance = &tables;
    SetStage(1);
  }
  void TearDown() override {
    engine::Log::Unsubscribe(logId_);
    // The globals point at members of this fixture, which die right after TearDown, so they are
    // cleared while the members still exist.
    GameSystems::Current() = GameSystems();
    Tables::s_Instance.Reset();
    Config::localize = nullptr;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list. Warnings do not fail a test here; the tests that care count them.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  // Loads the tables once the test's rows are known.
  void UseRows(const std::vector<Row>& rows) {
    // Builds the same JSON shape as a table file: the row {1, 2, 20101} becomes [1, 2, 20101], and
    // an empty list gives "rows": [], a valid table without conditions.
    std::string text = R"({"columns": ["index", "type", "type_value"], "rows": [)";
    for (size_t i = 0; i < rows.size(); ++i)
      text += (i ? ", [" : "[") + std::to_string(rows[i].index) + ", " + std::to_string(rows[i].type) + ", " +
              std::to_string(rows[i].value) + "]";
    text += "]}";
    tables.ReadFolder(std::filesystem::path(KR_SOURCE_DIR) / "data" / "tables",
                      {"Localize", "Class_Info", "Cafeteria_Info", "House_Info", "House_Supervisor",
                       "Student_Promote", "Room_Open_Bubble"});
    auto table = std::make_shared<Content_Open>();
    std::vector<TableError> readErrors;
    ASSERT_TRUE(ReadTableText(text, *table, readErrors));
    // Added before the single Load call, so the test's rows and the shipped tables are loaded
    // together.
    tables.AddTable(typeid(Content_Open), table);
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());
  }

  // A fresh stage record for `stage` with two mission slots.
  void SetStage(int stage) {
    // Replaces the whole record, so fame, missions and rooms of the former stage are gone from the
    // player. Flags made by an earlier Init are not rebuilt; a test calls Init again for that.
    user.mainData->CurStageIdx = stage;
    user.mainData->StageData = std::make_shared<StageData>();
    user.mainData->StageData->StageIdx = stage;
    for (int i = 0; i < 2; ++i) user.mainData->StageData->MissionDataList.push_back(std::make_shared<MissionData>());
  }
  // Looks the record up anew on each call and needs StageData to be set. A reference kept from
  // before SetStage still means the old record.
  StageData& Stage() { return *user.mainData->StageData; }
  // The list and the caller share the record, so a test can flip isOpen later and have observers
  // notified.
  std::shared_ptr<ClassData> AddClass(int idx, bool open = false) {
    auto record = std::make_shared<ClassData>();
    record->idx = idx;
    record->isOpen = open;
    Stage().ClassDataList.push_back(record);
    return record;
  }
  // Gives the raw row to CheckContentOpen, which lets conditions be tested without Init, flags or
  // watchers.
  const Content_OpenData* RowOf(Index key) const {
    return tables.GetTable<Content_Open>()->GetData(static_cast<int>(key));
  }

  UserDataSystem user;
  TutorialSystem tutorial;
  Tables tables;
  // Declared after the three objects it is built from, so that it is destroyed before them.
  ContentsOpenSystem contents{tables, user, tutorial};
  std::vector<std::string> warnings, errors;

 private:
  int logId_ = 0;
};

TEST_F(ContentsOpenSystemTest, EachKindChecksItsOwnCondition) {
  // A mission code splits into stage, slot and order: 11005 is stage 1, slot 1, order 5, and 10203
  // is stage 1, slot 0, order 203. Slots count from 1, so slot 1 is MissionDataList[0]. A fame
  // value splits into stage and fame: 20500 is stage 2, 500 fame.
  UseRows({{1, 2, 20101}, {2, 2, 10203}, {3, 2, 11005}, {4, 8, 20500}, {5, 4, 2}, {6, 3, 4}, {7, 12, 3}, {8, 5, 0},
           {9, -1, 0}, {10, 1, 105}, {11, 10, 1}, {12, 11, 1002}});
  auto open = [&](Index key) { return contents.CheckContentOpen(RowOf(key)); };
  // Refers into the current stage record, so it must not be used after SetStage(3) below replaces
  // that record.
  auto& slots = Stage().MissionDataList;
  // Far beyond any order in the rows, so contents that stay closed now do so because of their
  // stage or slot, not for lack of mission progress.
  slots[0]->activeOrder = 999;

  EXPECT_FALSE(open(Index::Shop)) << "a stage-2 mission on stage 1, whatever the missions";
  EXPECT_FALSE(open(Index::SuddenEventFame)) << "10203 is slot 0";
  slots[0]->activeOrder = 5;
  EXPECT_FALSE(open(Index::SuddenEventSupport)) << "slot 1 must pass order 5";
  slots[0]->activeOrder = 6;
  EXPECT_TRUE(open(Index::SuddenEventSupport));
  EXPECT_FALSE(open(Index::ReviewPopup));
  Stage().FamePoint = 500;
  EXPECT_TRUE(open(Index::ReviewPopup)) << "only the fame part of 20500 is compared";
  EXPECT_FALSE(open(Index::Mission)) << "stage 2 is not reached";
  EXPECT_FALSE(open(Index::MagicStone));
  user.Tutorial.Add(4);
  EXPECT_TRUE(open(Index::MagicStone));
  user.Minigamedata->Playcount = 2;
  EXPECT_FALSE(open(Index::Box_01));
  user.Minigamedata->Playcount = 3;
  EXPECT_TRUE(open(Index::Box_01));
  EXPECT_FALSE(open(Index::Box_02)) << "an unknown kind";
  EXPECT_FALSE(open(Index::Box_03)) << "a content for a later update";
  EXPECT_FALSE(open(Index::Box_04)) << "class 105 of this stage has no record and lies ahead";
  EXPECT_FALSE(open(Index::Manager)) << "the cafeteria of stage 1 has no record";
  EXPECT_FALSE(open(Index::Student)) << "a stage-1 house without a record on stage 1";
  EXPECT_FALSE(contents.CheckContentOpen(nullptr));

  // The new record holds no rooms and no mission progress, so what opens now opens because its
  // stage lies behind the player.
  SetStage(3);
  EXPECT_TRUE(open(Index::Shop)) << "a stage-2 mission on stage 3";
  EXPECT_TRUE(open(Index::Mission));
  EXPECT_TRUE(open(Index::Box_04)) << "a class of an earlier stage";
  EXPECT_TRUE(open(Index::Manager));
  EXPECT_TRUE(open(Index::Student));
  Stage().FamePoint = 0;
  EXPECT_FALSE(open(Index::ReviewPopup));
  user.mainData->StageData = nullptr;
  EXPECT_FALSE(open(Index::ReviewPopup)) << "no stage record";
}

TEST_F(ContentsOpenSystemTest, InitUsesTheFirstRowOfAContentAndWatchesOnlyClosedOnes) {
  // Content 18 appears twice on purpose: on stage 1 its second row would be open at once, so a
  // closed flag proves that the first row was used.
  UseRows({{18, 8, 10100}, {18, 4, 1}, {5, 4, 1}, {2, 2, 10203}, {11, 4, 2}});
  contents.Init();
  EXPECT_FALSE(contents.IsOpen(Index::PiggyBank)) << "the first row (100 fame) decides, not the open second one";
  EXPECT_EQ(contents.WatcherCount(Index::PiggyBank), 1u);
  EXPECT_TRUE(contents.IsOpen(Index::Mission));
  EXPECT_EQ(contents.WatcherCount(Index::Mission), 0u);
  EXPECT_FALSE(contents.IsOpen(Index::SuddenEventFame));
  EXPECT_EQ(contents.WatcherCount(Index::SuddenEventFame), 0u) << "slot 0 has nothing to watch";
  EXPECT_EQ(contents.WatcherCount(Index::Manager), 0u) << "a stage is never watched";
  EXPECT_FALSE(contents.IsOpen(Index::Shop)) << "no row, no flag";

  ContentsOpenSystem::OpenFlag before = contents.GetOpenProperty(Index::PiggyBank);
  contents.Init();
  ContentsOpenSystem::OpenFlag after = contents.GetOpenProperty(Index::PiggyBank);
  EXPECT_NE(before, after);
  Stage().FamePoint = 100;
  EXPECT_TRUE(after->Value());
  EXPECT_FALSE(before->Value()) << "a flag of an earlier Init stays valid but no longer changes";
  EXPECT_EQ(contents.WatcherCount(Index::PiggyBank), 0u) << "the watcher ended when it fired";
  // Covers both Inits: the watcher of the first was dropped by the second, and that of the second
  // ended when it fired.
  EXPECT_EQ(Stage().FamePoint.ObserverCount(), 0u);
}

TEST_F(ContentsOpenSystemTest, WatchersOpenTheirContentOnceAndEndWithAStageMove) {
  UseRows({{1, 1, 102}, {2, 2, 11005}, {3, 3, 7}, {4, 8, 20500}, {5, 12, 2}, {6, 8, 10100}, {7, 1, 205}});
  auto classRecord = AddClass(102);
  // Kept in a variable so that it can be opened after the stage move, when no flag may react to
  // it.
  auto laterClass = AddClass(205);
  contents.Init();
  for (Index key : {Index::Shop, Index::SuddenEventFame, Index::SuddenEventSupport, Index::ReviewPopup, Index::Mission})
    EXPECT_EQ(contents.WatcherCount(key), 1u) << EnumToString(key);

  classRecord->isOpen = true;
  EXPECT_TRUE(contents.IsOpen(Index::Shop));
  // Mission orders compare strictly: order 5 is not enough for 11005 and 6 is. Fame and play count
  // open on equality, as 500 and 2 do below.
  Stage().MissionDataList[0]->activeOrder = 5;
  EXPECT_FALSE(contents.IsOpen(Index::SuddenEventFame));
  Stage().MissionDataList[0]->activeOrder = 6;
  EXPECT_TRUE(contents.IsOpen(Index::SuddenEventFame));
  // A finished tutorial that is not the awaited one must leave the watcher armed, or the Add(7)
  // that follows would open nothing.
  user.Tutorial.Add(3);
  EXPECT_FALSE(contents.IsOpen(Index::SuddenEventSupport));
  user.Tutorial.Add(7);
  EXPECT_TRUE(contents.IsOpen(Index::SuddenEventSupport));
  Stage().FamePoint = 500;
  EXPECT_TRUE(contents.IsOpen(Index::ReviewPopup)) << "20500 is watched on stage 1 as 2 >= 1";
  user.Minigamedata->Playcount = 2;
  EXPECT_TRUE(contents.IsOpen(Index::Mission));
  for (Index key : {Index::Shop, Index::SuddenEventFame, Index::SuddenEventSupport, Index::ReviewPopup, Index::Mission})
    EXPECT_EQ(contents.WatcherCount(key), 0u) << EnumToString(key);

  // Stage 2: the stage-1 fame content is not watched (1 < 2), and the old records no longer reach any flag.
  auto oldStage = user.mainData->StageData;
  // oldStage still owns the former record, so its observers can be counted after the player has
  // moved on.
  SetStage(2);
  contents.Init();
  EXPECT_EQ(contents.WatcherCount(Index::MagicStone), 0u);
  EXPECT_TRUE(contents.IsOpen(Index::Shop)) << "class 102 lies behind stage 2";
  EXPECT_FALSE(contents.IsOpen(Index::Box_01));
  EXPECT_EQ(contents.WatcherCount(Index::Box_01), 0u) << "stage 2 has no record of class 205";
  laterClass->isOpen = true;
  EXPECT_FALSE(contents.IsOpen(Index::Box_01)) << "the old stage's record reaches no flag";
  EXPECT_EQ(laterClass->isOpen.ObserverCount(), 0u);
  EXPECT_EQ(oldStage->FamePoint.ObserverCount(), 0u);
}

TEST_F(ContentsOpenSystemTest, SubscribersRunOnceOnALaterOpening) {
  UseRows({{18, 8, 10100}, {5, 4, 1}, {35, 12, 1}, {36, 12, 2}});
  contents.Init();
  engine::SubscriptionGroup set;
  int runs = 0;
  // The steps of 1, 100 and 1000 let the sum tell which action ran.
  contents.Subscribe(Index::PiggyBank, [&] { ++runs; }, &set);
  contents.Subscribe(Index::Mission, [&] { runs += 100; }, &set);
  contents.Subscribe(Index::Shop, [&] { runs += 1000; }, &set);
  EXPECT_EQ(runs, 0) << "the current value does not count; an open content and one without a flag never run";
  EXPECT_EQ(set.Count(), 2u);
  Stage().FamePoint = 100;
  EXPECT_EQ(runs, 1);
  // One firing empties the whole set, including the subscription that did not run.
  EXPECT_EQ(set.Count(), 0u) << "the caller's set was cleared";

  // An action inside a flag's notification re-arms the minigame contents; no set of the caller's.
  bool reSubscribed = false;
  // ReSubscribe runs while the play count's own change is still being delivered. The chest needs 1
  // play and is open by then; the chemistry content needs 2 and must end up with exactly one
  // watcher, neither lost nor doubled.
  contents.Subscribe(Index::MiniGameShopChest, [&] {
    reSubscribed = true;
    contents.ReSubscribe(Kind::MiniGamePlay);
  });
  user.Minigamedata->Playcount = 1;
  EXPECT_TRUE(reSubscribed);
  EXPECT_TRUE(contents.IsOpen(Index::MiniGameShopChest));
  EXPECT_EQ(contents.WatcherCount(Index::MiniGameShopChemistry), 1u);
  user.Minigamedata->Playcount = 2;
  EXPECT_TRUE(contents.IsOpen(Index::MiniGameShopChemistry));
}

TEST_F(ContentsOpenSystemTest, AMinigameResetClosesItsContentsAndReArmsThem) {
  UseRows({{35, 12, 1}, {5, 4, 1}});
  contents.UpdateContentOpenType(Kind::MiniGamePlay);  // before any Init: nothing to update
  // Set before Init, so the content starts open and has no watcher that could notice the later
  // drop to 0.
  user.Minigamedata->Playcount = 4;
  contents.Init();
  ASSERT_TRUE(contents.IsOpen(Index::MiniGameShopChest));
  user.Minigamedata->Playcount = 0;
  // The order matters: this call closes the flag again, and ReSubscribe then finds a closed
  // content to watch.
  contents.UpdateContentOpenType(Kind::MiniGamePlay);
  EXPECT_FALSE(contents.IsOpen(Index::MiniGameShopChest));
  EXPECT_TRUE(contents.IsOpen(Index::Mission)) << "other kinds are left alone";
  contents.ReSubscribe(Kind::MiniGamePlay);
  EXPECT_EQ(contents.WatcherCount(Index::MiniGameShopChest), 1u);
  user.Minigamedata->Playcount = 1;
  EXPECT_TRUE(contents.IsOpen(Index::MiniGameShopChest));
}

TEST_F(ContentsOpenSystemTest, AContentAskedForLaterGetsItsFlagAndWatcher) {
  UseRows({{18, 8, 10100}});
  contents.Init();
  contents.Init();  // the flags of the first Init are gone; PiggyBank's is made again
  ContentsOpenSystem::OpenFlag flag = contents.GetOpenProperty(Index::PiggyBank);
  // Both calls return the same flag, so everyone who asks for a content between two Inits shares
  // one value.
  EXPECT_EQ(contents.GetOpenProperty(Index::PiggyBank), flag);
  ContentsOpenSystem::OpenFlag none = contents.GetOpenProperty(Index::Shop);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->Value()) << "a content without a row is closed";
  EXPECT_EQ(contents.WatcherCount(Index::Shop), 0u);
}

TEST_F(ContentsOpenSystemTest, TheOpeningStageComesFromTheConditionAndACircleEnds) {
  // 33 (Seasonal) waits for tutorial 16, whose stage is 33's own: a circle in the design rows.
  UseRows({{1, 1, 205}, {2, 2, 30101}, {3, 8, 20500}, {4, 4, 3}, {5, 3, 5}, {6, 3, 16}, {33, 3, 17}, {21, 4, 3},
           {7, 3, 19}, {8, 10, 2}, {9, 10, 9}, {10, 11, 2002}, {12, 11, 9999}, {31, 4, 2}, {35, 12, 1}, {13, 5, 1},
           {14, 3, 2}});
  // Rooms are traced to their stage: class 205 and house 2002 give 2. A cafeteria or house that
  // does not exist (9, 9999), an unknown kind and a content without a row give 0, and none of
  // these logs a warning.
  const std::vector<std::pair<Index, int>> cases = {
      {Index::Shop, 2},           {Index::SuddenEventFame, 3}, {Index::SuddenEventSupport, 2},
      {Index::ReviewPopup, 3},    {Index::Mission, 2},         {Index::Symbol, 3},
      {Index::Box_01, 3},         {Index::Box_02, 2},          {Index::Box_03, 0},
      {Index::Box_04, 2},         {Index::Student, 0},         {Index::MiniGameShopChest, 2},
      {Index::StarterPackPopup, 0}, {Index::NoAdsPackPopup, 1}, {Index::Trophy, 0}};
  for (const auto& [key, stage] : cases) EXPECT_EQ(contents.GetTargetStage(key), stage) << EnumToString(key);
  EXPECT_TRUE(warnings.empty());

  // Asked after the check for no warnings, since this call logs one. The row of MagicStone names
  // tutorial 16, which leads to content 33, whose own tutorial leads back to 33; the second visit
  // ends the search with 0.
  EXPECT_EQ(contents.GetTargetStage(Index::MagicStone), 0) << "tutorial 16 asks for content 33, which asks again";
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings.back().find("Seasonal"), std::string::npos) << warnings.back();
}

TEST_F(ContentsOpenSystemTest, TheLockToastNamesTheRoomAndItsKeyByKindAndContent) {
  UseRows({{11, 4, 2}, {41, 4, 2}, {12, 4, 2}, {1, 1, 103}, {27, 10, 1}, {22, 11, 1002}, {10, -1, 0}, {5, 4, 2},
           {2, 11, 7777}, {3, 1, 999}});
  // Manager, Trophy, Student and Mission share the condition "stage 2", so their different keys
  // show that the content picks the key as well as the kind.
  EXPECT_EQ(contents.GetLockToastKey(Index::Manager), "str_stage2_unlock_toast");
  EXPECT_EQ(contents.GetLockToastKey(Index::Trophy), "str_trophy_lock_require_toast");
  EXPECT_EQ(contents.GetLockToastKey(Index::Student), "str_student_lock_require_toast");
  EXPECT_EQ(contents.GetLockToastKey(Index::Shop), "str_content_lock_require_toast");
  EXPECT_EQ(contents.GetLockToastKey(Index::IAANewStarterPack), "str_content_lock_require_toast");
  EXPECT_EQ(contents.GetLockToastKey(Index::AttendancePackage), "str_content_lock_require_toast");
  EXPECT_EQ(contents.GetLockToastKey(Index::Box_04), "str_next_update");
  EXPECT_EQ(contents.GetLockToastKey(Index::Mission), "str_next_update");
  EXPECT_EQ(contents.GetLockToastKey(Index::Seasonal), "str_next_update") << "no row";
  // Once stage 2 is reached the stage toast no longer fits, and Manager falls back to its own key.
  SetStage(2);
  EXPECT_EQ(contents.GetLockToastKey(Index::Manager), "str_manager_lock_require_toast");
  // Cafeteria rows are found by index and stage together, so the names below depend on the current
  // stage.
  SetStage(1);

  const Localize* texts = Config::Localize();
  ASSERT_NE(texts, nullptr);
  // The name comes from the shipped tables, so a change to that data changes what is expected
  // here.
  EXPECT_EQ(contents.GetTargetName(Index::Shop), std::vector<std::string>{"Charms"}) << "Class_Info 103";
  EXPECT_EQ(contents.GetTargetName(Index::IAANewStarterPack).size(), 1u) << "the cafeteria of stage 1";
  EXPECT_EQ(contents.GetTargetName(Index::AttendancePackage).size(), 1u) << "house 1002";
  EXPECT_TRUE(contents.GetTargetName(Index::Manager).empty());
  EXPECT_TRUE(warnings.empty());

  SetStage(2);
  // The pair (1, 2) has no row although (1, 1) has one. Each of these four lookups returns an
  // empty list and logs one warning, and the indices below follow the order of the calls.
  EXPECT_TRUE(contents.GetTargetName(Index::IAANewStarterPack).empty()) << "no cafeteria 1 on stage 2";
  EXPECT_TRUE(contents.GetTargetName(Index::SuddenEventFame).empty());
  EXPECT_TRUE(contents.GetTargetName(Index::SuddenEventSupport).empty());
  EXPECT_TRUE(contents.GetTargetName(Index::Seasonal).empty());
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("Cafeteria_Info row (1, 2)"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("House_Info row 7777"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("Class_Info row 999"), std::string::npos) << warnings[2];
  EXPECT_NE(warnings[3].find("Seasonal"), std::string::npos) << warnings[3];
}

TEST_F(ContentsOpenSystemTest, RoomsOfEveryKindAnswerFromTheirRecordOrTheirStage) {
  // No content conditions are needed, but the call still loads the room tables that the checks
  // read.
  UseRows({});
  using F = Config::FacilityType;
  SetStage(2);
  auto check = [](F type, int idx) { return ProjectUtility::IsOpenTarget(type, idx); };
  // A missing record means open for a room of an earlier stage and closed for one of the current
  // stage. Where there is a record, as for class 203 below, its isOpen decides.
  EXPECT_TRUE(check(F::Class, 105)) << "a stage-1 class without a record on stage 2";
  EXPECT_FALSE(check(F::Class, 203));
  auto record = AddClass(203);
  EXPECT_FALSE(check(F::Class, 203));
  record->isOpen = true;
  EXPECT_TRUE(check(F::Class, 203));
  EXPECT_TRUE(check(F::House, 1002)) << "a stage-1 house on stage 2";
  EXPECT_FALSE(check(F::House, 2002));
  EXPECT_FALSE(check(F::House, 9999)) << "no supervisor holds it";
  EXPECT_TRUE(check(F::Cafeteria, 1));
  EXPECT_FALSE(check(F::Cafeteria, 2));
  EXPECT_TRUE(check(F::Promote, 1));
  EXPECT_FALSE(check(F::Promote, 2));
  EXPECT_FALSE(check(F::Promote, 77)) << "no Student_Promote row";
  EXPECT_TRUE(check(F::Library, 1));
  EXPECT_FALSE(check(F::Library, 2));
  // Unlike cafeteria 1 or library 1, store 1 is not open merely because the player is on stage 2;
  // it takes a record with isOpen set.
  EXPECT_FALSE(check(F::Store, 1)) << "a store without a record";
  auto store = std::make_shared<StoreData>();
  store->idx = 1;
  store->isOpen = true;
  Stage().StoreDataList.push_back(store);
  EXPECT_TRUE(check(F::Store, 1));
  EXPECT_FALSE(check(F::AdmissionHat, 1));
  EXPECT_FALSE(check(F::None, 1));

  // The bubble of class 203 waits for class 202, the one of house 2002 for house 2001.
  EXPECT_FALSE(ProjectUtility::IsBubbleUnLock(1, 203));
  // Class 203 is itself open by now and its bubble was still locked, so it is the room it waits
  // for that counts. The first argument is 1 for classes and 2 for houses.
  AddClass(202, true);
  EXPECT_TRUE(ProjectUtility::IsBubbleUnLock(1, 203));
  EXPECT_FALSE(ProjectUtility::IsBubbleUnLock(2, 2002));
  EXPECT_TRUE(warnings.empty());
  // A room without a bubble row stays locked and is reported with its key pair, while a bubble
  // that merely waits logs nothing.
  EXPECT_FALSE(ProjectUtility::IsBubbleUnLock(1, 9999));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("(1, 9999)"), std::string::npos) << warnings[0];
}

// Runs without the fixture, so the global systems are at their defaults. Most keys here have a
// fixed stage, and even -3 gives 1, but tutorial 16 takes its stage from the content system and
// gives 0 without one.
TEST(TutorialTargetStage, TutorialsRunOnTheirStages) {
  TutorialSystem tutorial;
  for (int key : {1, 4, 10, 15, 20, -3}) EXPECT_EQ(tutorial.GetTargetStage(key), 1) << key;
  EXPECT_EQ(tutorial.GetTargetStage(5), 2);
  EXPECT_EQ(tutorial.GetTargetStage(9), 2);
  EXPECT_EQ(tutorial.GetTargetStage(16), 0) << "no content system to ask";
}

}  // namespace
}  // namespace Kestrune
