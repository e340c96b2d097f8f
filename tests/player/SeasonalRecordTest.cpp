/*
 * Saves and reloads seasonal data to check which parts are stored, kept, given new values or
 * refused. A test either saves `base` and reads the raw record with MasterRoot, or changes the
 * object form with Edited, writes the result as the master file and loads it into a separate
 * UserDataSystem. Pointers returned by MasterRoot point into the caller's `bytes`, so that vector
 * must outlive them and must not be refilled while they are in use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "player/NestedRecordFixtures.h"
#include "player/SaveRecordTestSupport.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

class SeasonalRecordTest : public playertest::SaveRecordTest {
 protected:
  // Runs before each test, so a test may change `base` freely without affecting the next one.
  void SetUp() override {
    playertest::PopulateRoot(base);
    playertest::PopulateNested(base, world.tables, Now());
  }
  UserDataSystem base;
};

// Stores looks for the field itself, because a FlatBuffers accessor returns the default for an
// absent number and could not tell it from a stored one.
TEST_F(SeasonalRecordTest, APlayerWhoNeverEnteredTheEventStoresNoIndicesAndNoStage) {
  UserDataSystem fresh;
  ASSERT_EQ(fresh.SaveFile(), SaveResult::Written);
  std::vector<uint8_t> bytes;
  const Data::UserData* root = MasterRoot(bytes);
  ASSERT_NE(root, nullptr);
  const Data::UserSeasonalData* seasonal = root->seasonaldata();
  ASSERT_NE(seasonal, nullptr) << "always written";
  EXPECT_FALSE(playertest::Stores(seasonal, Data::UserSeasonalData::VT_THEMEIDX));
  EXPECT_FALSE(playertest::Stores(seasonal, Data::UserSeasonalData::VT_LASTTHEMEIDX));
  EXPECT_EQ(seasonal->stagedata(), nullptr);
  EXPECT_EQ(seasonal->laststeplist(), nullptr);

  // The loaded side must turn the missing indices back into -1 and leave the stage pointer null,
  // not make an empty stage record.
  UserDataSystem loaded;
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  EXPECT_EQ(loaded.seasonalData->themeIdx, -1);
  EXPECT_EQ(loaded.seasonalData->lastThemeIdx, -1);
  EXPECT_EQ(loaded.seasonalData->StageData, nullptr);
  EXPECT_FALSE(loaded.HasSeasonalStage());
}

TEST_F(SeasonalRecordTest, MarksAreItemsInListOrder) {
  ASSERT_EQ(base.SaveFile(), SaveResult::Written);
  std::vector<uint8_t> bytes;
  const Data::UserData* root = MasterRoot(bytes);
  ASSERT_NE(root, nullptr);
  const auto* steps = root->seasonaldata()->laststeplist();
  ASSERT_NE(steps, nullptr);
  ASSERT_EQ(steps->size(), 2u);
  EXPECT_EQ(steps->Get(0)->itemidx(), 3);
  EXPECT_EQ(steps->Get(0)->itemcount(), 7);
  EXPECT_EQ(steps->Get(1)->itemidx(), 4);
  EXPECT_EQ(steps->Get(1)->itemcount(), 1);
  EXPECT_EQ(root->seasonaldata()->lastrewardlist()->Get(0)->itemcount(), 5);
}

// The system that loads is filled with nested data first, so an empty facility list afterwards
// comes from the load replacing the old stage and not from a list that was never filled. The
// second save then shows that the absent vector survives a full round trip.
TEST_F(SeasonalRecordTest, AStageWithoutFacilitiesStoresNoVectorAndLoadsAnEmptyList) {
  base.seasonalData->StageData->facilityData.clear();
  ASSERT_EQ(base.SaveFile(), SaveResult::Written);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(MasterRoot(bytes)->seasonaldata()->stagedata()->facilitydata(), nullptr);
  UserDataSystem loaded;
  playertest::PopulateNested(loaded, world.tables, Now());
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  EXPECT_TRUE(loaded.seasonalData->StageData->facilityData.empty());
  ASSERT_EQ(loaded.SaveFile(), SaveResult::Written);
  EXPECT_EQ(MasterRoot(bytes)->seasonaldata()->stagedata()->facilitydata(), nullptr) << "and the next save the same";
}

// Without a seasonal record the seasonal root keeps what it had; without a stage record the root is read and the
// stage record it had stays; absent managers and supplies give a new stage record's.
TEST_F(SeasonalRecordTest, AbsentPartsKeepOrStartAsTheRulesSay) {
  // `edit` shapes the saved object and `check` sees the result together with the stage pointer
  // held before Load. Comparing the pointers tells a kept stage record from a new one, even where
  // the contents could agree.
  struct Case {
    std::string name;
    Edit edit;
    std::function<void(const UserDataSeasonal&, const std::shared_ptr<SeasonalStageData>& before)> check;
  };
  // The file and the receiving system hold different numbers, so each check shows its source:
  // themeIdx 3 and count 5 come from the file, 8 and 1 from the system. For the stage, countNum is
  // 4 in the file and 2 in the system.
  const std::vector<Case> cases = {
      {"no seasonal record", [](Data::UserDataT& t) { t.seasonaldata.reset(); },
       [](const UserDataSeasonal& s, const std::shared_ptr<SeasonalStageData>& before) {
         EXPECT_EQ(s.themeIdx, 8);
         EXPECT_EQ(s.count, 1);
         EXPECT_EQ(s.StageData, before);
       }},
      {"no stage record", [](Data::UserDataT& t) { t.seasonaldata->stagedata.reset(); },
       [](const UserDataSeasonal& s, const std::shared_ptr<SeasonalStageData>& before) {
         EXPECT_EQ(s.themeIdx, 3);
         EXPECT_EQ(s.count, 5);
         EXPECT_EQ(s.StageData, before);
       }},
      {"no managers and no supplies",
       [](Data::UserDataT& t) {
         t.seasonaldata->stagedata->managerlist.clear();
         t.seasonaldata->stagedata->elixirsupplydata.reset();
         t.seasonaldata->stagedata->goldsupplydata.reset();
       },
       [](const UserDataSeasonal& s, const std::shared_ptr<SeasonalStageData>& before) {
         ASSERT_NE(s.StageData, before) << "a stored stage makes a new stage record";
         EXPECT_TRUE(s.StageData->managerList.empty());
         EXPECT_EQ(s.StageData->elixirSupplyData->Level.Value(), 1);
         EXPECT_EQ(s.StageData->elixirSupplyData->CoolTime, engine::DateTime());
         EXPECT_EQ(s.StageData->goldSupplyData->RemainTime.Value(), 0);
         EXPECT_EQ(s.StageData->countNum, 4);
       }},
      {"no missions", [](Data::UserDataT& t) { t.seasonaldata->stagedata->missiondata.clear(); },
       [](const UserDataSeasonal& s, const std::shared_ptr<SeasonalStageData>&) {
         EXPECT_TRUE(s.StageData->missionData.empty());
       }},
  };
  for (const auto& c : cases) {
    SaveFolder::Write(folder.Master(), Edited(base, c.edit));
    UserDataSystem u;
    u.seasonalData->themeIdx = 8;
    u.seasonalData->count = 1;
    u.seasonalData->StageData = std::make_shared<SeasonalStageData>();
    u.seasonalData->StageData->countNum = 2;
    // This copy keeps the old stage record alive through Load, so its address cannot be reused by
    // a new record and the pointer comparison stays meaningful.
    const auto before = u.seasonalData->StageData;
    ASSERT_EQ(u.Load(), LoadResult::SaveFile) << c.name;
    SCOPED_TRACE(c.name);
    c.check(*u.seasonalData, before);
  }
}

// One bad text or time, however deep in the seasonal data, refuses the whole file. With only the
// master file present the result is AllFailed, and the system keeps its themeIdx of 8 and its null
// stage.
TEST_F(SeasonalRecordTest, AmountTextsAreRequiredAndStrict) {
  // Returns a reference into the object being edited. It needs both the seasonal and the stage
  // record, which the populated `base` supplies.
  auto stage = [](Data::UserDataT& t) -> Data::SeasonalStageDataT& { return *t.seasonaldata->stagedata; };
  const std::vector<std::pair<std::string, Edit>> failing = {
      {"money absent", [&](Data::UserDataT& t) { stage(t).money.clear(); }},
      {"money 12x", [&](Data::UserDataT& t) { stage(t).money = "12x"; }},
      {"material absent", [&](Data::UserDataT& t) { stage(t).material.clear(); }},
      {"material with a plus", [&](Data::UserDataT& t) { stage(t).material = "+5"; }},
      {"milestone money absent", [&](Data::UserDataT& t) { stage(t).milestonemoney.clear(); }},
      {"milestone money 1.5", [&](Data::UserDataT& t) { stage(t).milestonemoney = "1.5"; }},
      {"mission count absent", [&](Data::UserDataT& t) { stage(t).missiondata[1]->count.clear(); }},
      {"mission count with a blank", [&](Data::UserDataT& t) { stage(t).missiondata[0]->count = " 1"; }},
      {"mission start before year 1", [&](Data::UserDataT& t) { stage(t).missiondata[0]->starttime = -1; }},
      {"elixir wait after year 9999", [&](Data::UserDataT& t) { stage(t).elixirsupplydata->cooltime = INT64_MAX; }},
      {"last login before year 1", [](Data::UserDataT& t) { t.seasonaldata->lastlogintime = -1; }},
  };
  // The console switch is global, so it is turned back on after the loop. The loop uses EXPECT,
  // which carries on after a failure; an ASSERT would return early and leave the console off for
  // later tests.
  engine::Log::SetConsoleEnabled(false);
  for (const auto& [name, edit] : failing) {
    SaveFolder::Write(folder.Master(), Edited(base, edit));
    UserDataSystem u;
    u.seasonalData->themeIdx = 8;
    EXPECT_EQ(u.Load(), LoadResult::AllFailed) << name;
    EXPECT_EQ(u.seasonalData->themeIdx, 8) << name;
    EXPECT_EQ(u.seasonalData->StageData, nullptr) << name;
  }
  engine::Log::SetConsoleEnabled(true);

  // Leading zeros still name one value.
  SaveFolder::Write(folder.Master(), Edited(base, [&](Data::UserDataT& t) { stage(t).material = "007"; }));
  UserDataSystem u;
  ASSERT_EQ(u.Load(), LoadResult::SaveFile);
  EXPECT_EQ(u.seasonalData->StageData->material.Value(), 7);
}

}  // namespace
}  // namespace Kestrune
