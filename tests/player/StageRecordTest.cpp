/*
 * Checks how a stage is written to a save and read back in three ways: round trips through a file,
 * a look at the FlatBuffers record in the raw bytes, and loads of a record altered on purpose. The
 * altered saves start from a good one that is unpacked, changed in one respect and packed again,
 * so the outcome of the load can be put down to that change. Another group of tests follows the
 * feedback limit, which comes from a process-wide count or, while that is 0, from the Define
 * table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/TableValidator.h"
#include "engine/base/Log.h"
#include "player/PlayerDataWorld.h"
#include "player/RootRecordFixtures.h"
#include "player/SaveFolder.h"
#include "player/StageRecord.h"
#include "player/StageRecordFixtures.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {
namespace {

using playertest::FeedbackCount;
using playertest::SaveFolder;

// A new fixture object is made for each test, so the feedback count starts at 10 again each time.
// Members are built in the order of declaration and destroyed in reverse, which keeps the clock
// and the folder in place for as long as the world exists.
class StageRecordTest : public ::testing::Test {
 protected:
  // `u`'s save as the object form, changed by `edit`, packed again.
  template <class Edit>
  static std::vector<uint8_t> Edited(UserDataSystem& u, Edit edit) {
    auto bytes = u.BuildSaveBuffer();
    // UnPack hands over an object that the caller must free, hence the unique_ptr. In this form
    // strings and vectors can change their size, which the packed buffer wouldn't allow.
    std::unique_ptr<Data::UserDataT> object(Data::GetUserData(bytes.data())->UnPack());
    edit(*object);
    auto fbb = Data::NewSaveBuilder();
    return Data::FinishSave(fbb, Data::UserData::Pack(fbb, object.get()));
  }
  // The result points into the given bytes, so the caller must keep that vector alive. It is null
  // when the save has no stage record.
  static const Data::StageData* StageOf(const std::vector<uint8_t>& bytes) {
    return Data::GetUserData(bytes.data())->stagedatalist();
  }
  static void Populate(UserDataSystem& u) {
    playertest::PopulateRoot(u);
    playertest::PopulateStage(*u.mainData->StageData);
  }

  playertest::FixedClock clock{engine::DateTime(2025, 6, 1, 12, 0, 0)};
  SaveFolder folder;
  playertest::PlayerDataWorld world;
  FeedbackCount feedback{10};
};

TEST_F(StageRecordTest, AFullStageGoesThroughTheFileFieldForField) {
  UserDataSystem saved;
  Populate(saved);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);

  UserDataSystem loaded;
  // Holding the first stage keeps its address in use, so the new holder can't compare equal to it
  // by chance.
  const auto before = loaded.mainData->StageData;
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  ASSERT_NE(loaded.mainData->StageData, before) << "a load builds a new stage holder";
  playertest::ExpectPopulatedRoot(loaded);
  playertest::ExpectPopulatedStage(*loaded.mainData->StageData);
  // Nothing was lost or added on the way: the loaded data saves to the same bytes (the double-reward end is
  // never read back, so it is put back by hand).
  loaded.mainData->DoubleEndTime = playertest::At(8);
  // BuildSaveBuffer gives the bytes without the integrity check that the file carries, so it is
  // appended before the two are compared.
  auto again = loaded.BuildSaveBuffer();
  Data::AppendIntegrityCheck(again);
  EXPECT_EQ(again, SaveFolder::Read(folder.Master()));
}

TEST_F(StageRecordTest, TheRecordAsWritten) {
  UserDataSystem u;
  Populate(u);
  const auto bytes = u.BuildSaveBuffer();
  const Data::StageData* s = StageOf(bytes);
  ASSERT_NE(s, nullptr);
  // The pass keeps no rank, point, missions or purchases any more; the markers are always -1.
  ASSERT_NE(s->passdata(), nullptr);
  // Read from the raw record, since a loaded PassData wouldn't show what the file holds in these
  // fields.
  EXPECT_EQ(s->passdata()->rank(), -1);
  EXPECT_EQ(s->passdata()->point(), -1);
  EXPECT_EQ(s->passdata()->expbuycount(), -1);
  EXPECT_EQ(s->passdata()->missiondata(), nullptr);
  ASSERT_NE(s->contentmissiondata(), nullptr);
  EXPECT_EQ(s->contentmissiondata()->value()->str(), "42");
  EXPECT_EQ(s->money()->str(), "98765432109876543210");
  // The bare house still writes its furniture and bed vectors, empty.
  ASSERT_EQ(s->housedata()->size(), 2u);
  // A null pointer means that the vector was never written, a size of 0 that an empty one was;
  // FlatBuffers keeps the two apart, so both are checked.
  ASSERT_NE(s->housedata()->Get(1)->objectdatas(), nullptr);
  EXPECT_EQ(s->housedata()->Get(1)->objectdatas()->size(), 0u);
  ASSERT_NE(s->housedata()->Get(1)->vacancy(), nullptr);
  EXPECT_EQ(s->housedata()->Get(1)->vacancy()->size(), 0u);
  // A student level without collected rewards has no reward vector.
  EXPECT_NE(s->studentleveldata()->Get(0)->rewardlist(), nullptr);
  EXPECT_EQ(s->studentleveldata()->Get(1)->rewardlist(), nullptr);
  ASSERT_NE(s->savestudentdata(), nullptr);
  EXPECT_EQ(s->savestudentdata()->size(), 3u) << "no academy runs: the saved-student list";
  // The first student was given State::OnSlot, which the record stores as 1. Changing the numbers
  // of that enum would change the meaning of saves already written.
  EXPECT_EQ(s->savestudentdata()->Get(0)->savestate(), 1);
  EXPECT_EQ(s->savestudentdata()->Get(0)->progress(), 2.5f);
}

TEST_F(StageRecordTest, AnEmptyStageStoresNoListsAndLoadsEmpty) {
  UserDataSystem u;
  StageData& fresh = *u.mainData->StageData;
  fresh.StageIdx = 4;
  // Set to -1 so that the CheckField tests below find the field absent; lastIndex needs no such
  // line because a new holder already has -1 there.
  fresh.SuddenEventData->targetFameMin = -1;
  fresh.SuddenEventData->targetFameMax = -1;
  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  const auto bytes = SaveFolder::Read(folder.Master());
  const Data::StageData* s = StageOf(bytes);
  ASSERT_NE(s, nullptr);
  // The accessor returns null for a vector that isn't in the record, so these lines ask for more
  // than an empty list: nothing may be stored at all.
  EXPECT_EQ(s->roomclassdata(), nullptr);
  EXPECT_EQ(s->roompromotedata(), nullptr);
  EXPECT_EQ(s->savestudentdata(), nullptr);
  EXPECT_EQ(s->supervisordata(), nullptr);
  EXPECT_EQ(s->housedata(), nullptr);
  EXPECT_EQ(s->roomcafeteriadata(), nullptr);
  EXPECT_EQ(s->missiondata(), nullptr);
  EXPECT_EQ(s->roomlibrarydata(), nullptr);
  EXPECT_EQ(s->roomstoredata(), nullptr);
  EXPECT_EQ(s->studentleveldata(), nullptr);
  EXPECT_EQ(s->feedbackdata()->savedata(), nullptr);
  EXPECT_EQ(s->suddeneventdata()->rewardlist(), nullptr);
  EXPECT_EQ(s->passdata()->adsviewranklist(), nullptr);
  // Always written.
  ASSERT_NE(s->roomadmissiondata(), nullptr);
  EXPECT_EQ(s->roomadmissiondata()->slotlevel()->size(), 1u);
  ASSERT_NE(s->roomsortinghatdata(), nullptr);
  ASSERT_NE(s->marketingdata(), nullptr);
  EXPECT_EQ(s->marketingdata()->countlist()->size(), 2u);
  ASSERT_NE(s->contentmissiondata(), nullptr);
  // -1 is the default of these three: they are left out and read back as -1.
  const auto* event = reinterpret_cast<const flatbuffers::Table*>(s->suddeneventdata());
  EXPECT_FALSE(event->CheckField(Data::SuddenEventData::VT_LASTINDEX));
  EXPECT_FALSE(event->CheckField(Data::SuddenEventData::VT_TARGETFAMEMIN));
  EXPECT_FALSE(event->CheckField(Data::SuddenEventData::VT_TARGETFAMEMAX));

  UserDataSystem loaded;
  // The target is filled first, so the empty lists and start values checked below must come from
  // the load and can't be mistaken for a system that was empty anyway.
  Populate(loaded);
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  const StageData& l = *loaded.mainData->StageData;
  EXPECT_EQ(l.StageIdx, 4);
  EXPECT_TRUE(l.ClassDataList.empty() && l.PromoteDataList.empty() && l.SaveStudentList.empty() &&
              l.SupervisorDataList.empty() && l.HouseDataList.empty() && l.CafeteriaDataList.empty() &&
              l.MissionDataList.empty() && l.LibraryDataList.empty() && l.StoreDataList.empty() &&
              l.StudentDataDict.Count() == 0 && l.FeedBackData->saveFeedList.Count() == 0);
  EXPECT_EQ(l.SuddenEventData->lastIndex, -1);
  EXPECT_EQ(l.SuddenEventData->targetFameMin, -1);
  EXPECT_EQ(l.SuddenEventData->targetFameMax, -1);
  EXPECT_EQ(l.contentMissionData->activeOrder.Value(), -1);
  EXPECT_EQ(l.contentMissionRewardStep.Value(), 1);
  EXPECT_EQ(l.RecruitLevel.Value(), 1);
}

TEST_F(StageRecordTest, TheStageRecordsLoadRules) {
  // Console logging stays off until the last line of this test. The loops use non-fatal checks, so
  // a failing case neither hides the later ones nor skips turning it on again.
  engine::Log::SetConsoleEnabled(false);
  UserDataSystem base;
  Populate(base);
  using Edit = std::function<void(Data::UserDataT&)>;
  // Returns a reference into the unpacked save, so an assignment through it changes what gets
  // packed.
  auto stage = [](Data::UserDataT& t) -> Data::StageDataT& { return *t.stagedatalist; };
  // Each edit breaks a single rule in a save that is otherwise good, so the name printed with a
  // failure points to the rule. The outcome is the same for the whole table: nothing is loaded.
  const std::vector<std::pair<std::string, Edit>> failing = {
      {"no admission record", [&](Data::UserDataT& t) { stage(t).roomadmissiondata.reset(); }},
      {"no sorting-hat record", [&](Data::UserDataT& t) { stage(t).roomsortinghatdata.reset(); }},
      {"no stage money", [&](Data::UserDataT& t) { stage(t).money.clear(); }},
      {"stage money 12x", [&](Data::UserDataT& t) { stage(t).money = "12x"; }},
      {"stage money with a plus", [&](Data::UserDataT& t) { stage(t).money = "+12"; }},
      {"store money with a blank", [&](Data::UserDataT& t) { stage(t).roomstoredata[0]->money = "1 2"; }},
      {"no store money", [&](Data::UserDataT& t) { stage(t).roomstoredata[0]->money.clear(); }},
      {"mission value", [&](Data::UserDataT& t) { stage(t).missiondata[1]->value = "-"; }},
      {"no mission value", [&](Data::UserDataT& t) { stage(t).missiondata[0]->value.clear(); }},
      {"content mission value", [&](Data::UserDataT& t) { stage(t).contentmissiondata->value = "4.2"; }},
      {"event reward value", [&](Data::UserDataT& t) { stage(t).suddeneventdata->rewardlist[1]->value = "0x10"; }},
      {"student level twice", [&](Data::UserDataT& t) { stage(t).studentleveldata[1]->idx = 301; }},
      {"login time before year 1", [&](Data::UserDataT& t) { stage(t).lastlogintime = -5; }},
      {"mission time after year 9999", [&](Data::UserDataT& t) { stage(t).missiondata[2]->starttime = INT64_MAX; }},
  };
  for (const auto& [name, edit] : failing) {
    // Edited unpacks a new copy of the base save for each case, so the edits don't add up.
    SaveFolder::Write(folder.Master(), Edited(base, edit));
    UserDataSystem u;
    const auto held = u.mainData->StageData;
    // A mark on the old holder: the file carries 3, so finding 9 afterwards shows that the refused
    // load wrote nothing into it.
    held->StageIdx = 9;
    EXPECT_EQ(u.Load(), LoadResult::AllFailed) << name;
    EXPECT_EQ(u.mainData->StageData, held) << name;
    EXPECT_EQ(held->StageIdx, 9) << name;
    // After a refusal the file is no longer at the master path, which is why each case writes it
    // again.
    EXPECT_FALSE(SaveFolder::Exists(folder.Master())) << name << ": kept aside";
  }

  // A changed save that must still load. The refused cases share one outcome, but here each case
  // needs its own check of what the load made of the change.
  struct Passing {
    std::string name;
    Edit edit;
    std::function<void(const StageData&)> check;
  };
  // Here the load either falls back to start values or puts the value right: a missing record
  // gives a new holder's values, recruit levels 0 and -3 become 1, and "007" is read as 7.
  const std::vector<Passing> passing = {
      {"no stage record", [](Data::UserDataT& t) { t.stagedatalist.reset(); },
       [](const StageData& s) {
         // These are a new stage's values, not those of the base save, which has StageIdx 3 and
         // three admission slots.
         EXPECT_EQ(s.StageIdx, 0);
         EXPECT_EQ(playertest::SlotsOf(*s.AdmissionData), std::vector<int>{1});
         EXPECT_EQ(s.Money.Value(), engine::BigInteger(0));
       }},
      {"money with leading zeros", [&](Data::UserDataT& t) { stage(t).money = "007"; },
       [](const StageData& s) { EXPECT_EQ(s.Money.Value(), engine::BigInteger(7)); }},
      {"recruit level 0", [&](Data::UserDataT& t) { stage(t).recruitlevel = 0; },
       [](const StageData& s) { EXPECT_EQ(s.RecruitLevel.Value(), 1); }},
      {"recruit level below 0", [&](Data::UserDataT& t) { stage(t).recruitlevel = -3; },
       [](const StageData& s) { EXPECT_EQ(s.RecruitLevel.Value(), 1); }},
      {"no reward step", [&](Data::UserDataT& t) { stage(t).contentmissionrewardstep = 1; },
       [](const StageData& s) { EXPECT_EQ(s.contentMissionRewardStep.Value(), 1); }},
      {"no marketing, feedback, event, pass or content mission",
       [&](Data::UserDataT& t) {
         stage(t).marketingdata.reset();
         stage(t).feedbackdata.reset();
         stage(t).suddeneventdata.reset();
         stage(t).passdata.reset();
         stage(t).contentmissiondata.reset();
       },
       [](const StageData& s) {
         // The start values aren't all 0: applyIndex, lastIndex and activeOrder begin at -1 and
         // the pass stage at 1.
         EXPECT_EQ(playertest::ValuesOf(s.MarketingData->countList), (std::vector<int>{0, 0}));
         EXPECT_EQ(s.MarketingData->applyIndex, -1);
         EXPECT_EQ(s.FeedBackData->saveFeedList.Count(), 0);
         EXPECT_FALSE(s.SuddenEventData->isActive);
         EXPECT_EQ(s.SuddenEventData->lastIndex, -1);
         EXPECT_EQ(s.PassData->stage, 1);
         EXPECT_EQ(s.contentMissionData->activeOrder.Value(), -1);
         EXPECT_EQ(s.contentMissionData->activeValue.Value(), engine::BigInteger(0));
       }},
      {"a pass rank, point and purchases in the file",
       [&](Data::UserDataT& t) {
         stage(t).passdata->rank = 12;
         stage(t).passdata->point = 500;
         stage(t).passdata->expbuycount = 3;
         stage(t).passdata->missiondata.push_back(std::make_unique<Data::PassMissionDataT>());
       },
       [](const StageData& s) {
         // The extra values must not disturb the pass fields still in use, which keep what
         // PopulateStage gave them.
         EXPECT_EQ(s.PassData->normalRewardedRank, 4);
         EXPECT_EQ(s.PassData->adsViewRankList, (std::vector<int>{1, 3}));
       }},
      // Rooms and screens index these lists by position.
      {"short level lists",
       [&](Data::UserDataT& t) {
         stage(t).roomclassdata[0]->level = {4};
         stage(t).roompromotedata[0]->level.clear();
         stage(t).marketingdata->countlist = {5};
       },
       [](const StageData& s) {
         // Short lists are filled at the end and keep what they have. Class and promote levels are
         // filled with 1, to three and two entries, while marketing counts are filled with 0, so
         // {5} becomes {5, 0}.
         EXPECT_EQ(playertest::ValuesOf(s.ClassDataList[0]->levelProp), (std::vector<int>{4, 1, 1}));
         EXPECT_EQ(playertest::ValuesOf(s.PromoteDataList[0]->levelProp), (std::vector<int>{1, 1}));
         EXPECT_EQ(playertest::ValuesOf(s.MarketingData->countList), (std::vector<int>{5, 0}));
       }},
      {"long level lists are kept",
       [&](Data::UserDataT& t) { stage(t).roomclassdata[0]->level = {4, 2, 3, 9}; },
       [](const StageData& s) {
         EXPECT_EQ(playertest::ValuesOf(s.ClassDataList[0]->levelProp), (std::vector<int>{4, 2, 3, 9}));
       }},
      // The new stage starts with one slot and two marketing counts of its own: a file with more or fewer
      // must come out with exactly its own.
      {"slot and marketing lists longer and shorter than a new stage's",
       [&](Data::UserDataT& t) {
         stage(t).roomadmissiondata->slotlevel = {3, 5, 7};
         stage(t).roomsortinghatdata->slotlevel.clear();
         stage(t).marketingdata->countlist = {6, 4, 2};
       },
       [](const StageData& s) {
         // Adding to the new stage's own slot instead of replacing it would give {1, 3, 5, 7}.
         EXPECT_EQ(playertest::ValuesOf(s.AdmissionData->slotLevelProp.Items()), (std::vector<int>{3, 5, 7}));
         // Slot lists have no minimum length, unlike the level lists above: an empty one in the
         // file stays empty.
         EXPECT_EQ(s.SortingHatData->slotLevelProp.Count(), 0);
         EXPECT_EQ(playertest::ValuesOf(s.MarketingData->countList), (std::vector<int>{6, 4, 2}));
       }},
  };
  for (const auto& p : passing) {
    SaveFolder::Write(folder.Master(), Edited(base, p.edit));
    UserDataSystem u;
    EXPECT_EQ(u.Load(), LoadResult::SaveFile) << p.name;
    p.check(*u.mainData->StageData);
  }
  engine::Log::SetConsoleEnabled(true);
}

// The newest entries up to the limit are written; a load takes at most the limit, in file order, and leaves the
// counts to be counted from what it read.
TEST_F(StageRecordTest, FeedbackIsKeptUpToTheLimit) {
  // The row supplies the limit in the cases below that set the count to 0.
  world.Define("student_efficiency_apply_count", 10);
  world.tables.Load();
  UserDataSystem u;
  // Twelve entries exceed the limit of 10. The second value is mentIdx and holds the position, so
  // the check after the load can tell which entries were kept and in what order.
  for (int i = 0; i < 12; ++i) u.mainData->StageData->FeedBackData->saveFeedList.Add(SaveFeedBackData{1 + i % 5, i, 0, 1, 1});

  // The limit may change between save and load, so the two sides have separate expectations. {10,
  // 3, 10, 3} writes ten entries and reads the first three; {3, 7, 3, 3} can't read more than the
  // three on file.
  struct Case {
    int countBeforeSave;
    int countBeforeLoad;
    uint32_t written;
    int read;
  };
  // 0: the feedback system has not been created yet (the start-up load), so the Define value counts.
  for (const Case& c : {Case{0, 0, 10, 10}, Case{10, 3, 10, 3}, Case{4, 0, 4, 4}, Case{3, 7, 3, 3}}) {
    // Sets the static directly, past the fixture's guard, which still puts it back to 0 when the
    // test ends.
    FeedbackSystem::student_efficiency_apply_count = c.countBeforeSave;
    ASSERT_EQ(u.SaveFile(), SaveResult::Written);
    const auto bytes = SaveFolder::Read(folder.Master());
    EXPECT_EQ(StageOf(bytes)->feedbackdata()->savedata()->size(), c.written);

    FeedbackSystem::student_efficiency_apply_count = c.countBeforeLoad;
    UserDataSystem loaded;
    ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
    FeedBackData& read = *loaded.mainData->StageData->FeedBackData;
    ASSERT_EQ(read.saveFeedList.Count(), c.read);
    // Entry i must be the i-th one added, so a cut takes entries from the end of the list and
    // leaves the front alone.
    for (int i = 0; i < c.read; ++i) EXPECT_EQ(read.saveFeedList[i].mentIdx, i) << "newest first, as written";
    EXPECT_EQ(read.goodCount, -1);
    EXPECT_EQ(read.badCount, -1);
  }
}

TEST_F(StageRecordTest, WithoutTheDefineRowNoFeedbackIsKeptAtStartUp) {
  // The fixture has set the count to 10, which would win over the table; it must be 0 for the
  // table to be asked at all.
  FeedbackSystem::student_efficiency_apply_count = 0;
  EXPECT_EQ(StageRecord::FeedbackLimit(), 0);
  world.Define("student_efficiency_apply_count", 10);
  world.tables.Load();
  EXPECT_EQ(StageRecord::FeedbackLimit(), 10);
  // Any row in the table is passed over once the count isn't 0, so the limit is 6 and not 10.
  FeedbackSystem::student_efficiency_apply_count = 6;
  EXPECT_EQ(StageRecord::FeedbackLimit(), 6);
}

// Works without the fixture: the tables are filled from the data folder, not by a Define call of
// the test, so this covers the row that the other tests make up for themselves.
TEST(StageDefaultData, TheDefineTableHasTheFeedbackCount) {
  Tables tables;
  ValidateDataFolder(playertest::DataDir(), tables);
  ASSERT_NE(tables.GetTable<Define>(), nullptr);
  const DefineData* row = tables.GetTable<Define>()->GetData("student_efficiency_apply_count");
  ASSERT_NE(row, nullptr);
  // The quotient is tested instead of the value alone, and it must be above 0, because a limit of
  // 0 keeps no feedback.
  EXPECT_GT(row->value() / row->ratio(), 0);
}

}  // namespace
}  // namespace Kestrune
