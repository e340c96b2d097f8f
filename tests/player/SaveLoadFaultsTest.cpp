// The load over damaged fields and over saves that name rows the design tables lack: which file is taken, and
// that a fault of the tables leaves every file as it was.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/ClassTables.h"
#include "core/tables/StudentTables.h"
#include "player/ClassData.h"
#include "player/PlayerDataWorld.h"
#include "player/SaveFolder.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;
using Count = Config::RecordCountKeys;
using Edit = std::function<void(Data::UserDataT&)>;

class SaveLoadFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int stage : {1, 2, 3}) playertest::AddRow<Stage_Info>(world.tables, std::to_string(stage)).set_index(stage);
    for (int room : {101, 201, 202}) playertest::AddRow<Class_Info>(world.tables, std::to_string(room)).set_index(room);
    world.tables.Load();
    // A stage-2 player: the backup holds 9 gems, Master.dat 10.
    good.AddRecordCount(Count::Init, 1);
    good.Tutorial.Add(1);
    good.Cash.SetValue(9);
    good.mainData->CurStageIdx = 2;
    good.mainData->StageData->StageIdx = 2;
    auto room = std::make_shared<ClassData>();
    room->idx = 201;
    good.mainData->StageData->ClassDataList.push_back(room);
  }

  // The save of `good`, changed by `edit` and packed again (a file without the check, as older builds wrote).
  std::vector<uint8_t> Edited(const Edit& edit) {
    auto bytes = good.BuildSaveBuffer();
    std::unique_ptr<Data::UserDataT> object(Data::GetUserData(bytes.data())->UnPack());
    if (edit) edit(*object);
    auto fbb = Data::NewSaveBuilder();
    return Data::FinishSave(fbb, Data::UserData::Pack(fbb, object.get()));
  }
  static std::vector<uint8_t> Checked(std::vector<uint8_t> bytes) {
    Data::AppendIntegrityCheck(bytes);
    return bytes;
  }

  playertest::FixedClock clock{engine::DateTime(2025, 6, 1, 12, 0, 0)};
  SaveFolder folder;
  playertest::PlayerDataWorld world;
  UserDataSystem good;
};

void SetRecordKey(Data::UserDataT& t, const std::string& key) {
  auto record = std::make_unique<Data::RecordCountT>();
  record->idx = key;
  record->count = 1;
  t.recordcount.push_back(std::move(record));
}

void NeverPlayed(Data::UserDataT& t) {
  t.recordcount.clear();
  t.tutorial.clear();
  t.firstlogintime = 0;
}

TEST_F(SaveLoadFaultsTest, DamagedFieldsFallBackToTheBackup) {
  const auto backup = Checked(Edited({}));
  struct Case {
    const char* name;
    Edit edit;
    LoadResult result;
  } cases[] = {
      {"stage index 0 on a returning player", [](auto& t) { t.curstageidx = 0; }, LoadResult::Backup},
      {"stage index -1 on a returning player", [](auto& t) { t.curstageidx = -1; }, LoadResult::Backup},
      {"stage index below -1", [](auto& t) { t.curstageidx = INT_MIN; }, LoadResult::Backup},
      {"stage index 0, the Init record lost but a tutorial seen",
       [](auto& t) {
         t.curstageidx = 0;
         t.recordcount.clear();
       },
       LoadResult::Backup},
      {"stage index 0 on a save made before the first stage",
       [](auto& t) {
         NeverPlayed(t);
         t.curstageidx = 0;
       },
       LoadResult::SaveFile},
      {"stage index -1 on a save made before the first stage",
       [](auto& t) {
         NeverPlayed(t);
         t.curstageidx = -1;
       },
       LoadResult::SaveFile},
      // Keys are written in order; the load takes any order but refuses a key twice.
      {"a record key repeated", [](auto& t) { SetRecordKey(t, "Init"); }, LoadResult::Backup},
      {"a record key out of order", [](auto& t) { SetRecordKey(t, "AdWatchCount_1"); }, LoadResult::SaveFile},
      {"a record value repeated",
       [](auto& t) {
         for (int value : {1, 2}) {
           auto record = std::make_unique<Data::RecordValueT>();
           record->idx = "StagePlayTime_LongEnoughToLeaveTheShortBuffer";
           record->value = value;
           t.recordvalue.push_back(std::move(record));
         }
       },
       LoadResult::Backup},
      {"a record key cut inside a character", [](auto& t) { SetRecordKey(t, "Init\xC3"); }, LoadResult::Backup},
      {"a record key with an overlong form", [](auto& t) { SetRecordKey(t, "\xC0\xAF"); }, LoadResult::Backup},
      {"a segment id holding a surrogate", [](auto& t) { t.segmentid = "id\xED\xA0\x80"; }, LoadResult::Backup},
      {"purchase ids past U+10FFFF", [](auto& t) { t.buyinappids = "a;\xF4\x90\x80\x80"; }, LoadResult::Backup},
      {"well-formed texts in other scripts",
       [](auto& t) {
         t.segmentid = "\xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x8E\x93";
         SetRecordKey(t, "\xC3\xA9t\xC3\xA9");
       },
       LoadResult::SaveFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool check : {false, true}) {
      SCOPED_TRACE(check ? "with the check" : "without the check");
      auto master = Edited([&c](Data::UserDataT& t) {
        t.cash = 10;
        c.edit(t);
      });
      if (check) master = Checked(master);
      SaveFolder::Write(folder.Master(), master);
      SaveFolder::Write(folder.Backup(), backup);
      UserDataSystem u;
      ASSERT_EQ(u.Load(), c.result);
      EXPECT_EQ(u.Cash.Value(), c.result == LoadResult::Backup ? 9 : 10);
      EXPECT_TRUE(u.isSafeData);
      if (c.result == LoadResult::Backup) {
        EXPECT_EQ(u.mainData->CurStageIdx, 2);
        // What was refused is never written back: Master.dat now holds the backup's data.
        UserDataSystem again;
        EXPECT_EQ(again.Load(), LoadResult::SaveFile);
        EXPECT_EQ(again.Cash.Value(), 9);
      }
    }
  }
}

// The check lives after the finished buffer: older readers see the buffer they always saw.
TEST_F(SaveLoadFaultsTest, TheCheckCatchesChangedBytesAndOldFilesLoadAsBefore) {
  good.Cash.SetValue(10);
  ASSERT_EQ(good.SaveFile(), SaveResult::Written);
  const auto file = SaveFolder::Read(folder.Master());
  const auto buffer = good.BuildSaveBuffer();
  ASSERT_EQ(file.size(), buffer.size() + Data::kIntegrityTrailerSize);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), file.begin()));
  const auto whole = Data::ReadUserData(file);
  ASSERT_TRUE(whole) << "a reader that knows no check reads the file whole";
  EXPECT_EQ(whole.root->cash(), 10);

  // The same bytes with the gem count changed to a value of the same size: a buffer that verifies, under the old
  // check.
  good.Cash.SetValue(11);
  auto changed = good.BuildSaveBuffer();
  ASSERT_EQ(changed.size(), buffer.size());
  changed.insert(changed.end(), file.end() - Data::kIntegrityTrailerSize, file.end());
  ASSERT_TRUE(Data::ReadUserData(changed));
  EXPECT_EQ(Data::CheckIntegrity(changed).state, Data::IntegrityState::Failed);
  SaveFolder::Write(folder.Master(), changed);
  SaveFolder::Write(folder.Backup(), file);
  UserDataSystem u;
  EXPECT_EQ(u.Load(), LoadResult::Backup);
  EXPECT_EQ(u.Cash.Value(), 10) << "the backup's, not the changed value";

  // A file from before the check: loaded as it is, and saved back with one.
  SaveFolder::Write(folder.Master(), buffer);
  UserDataSystem old;
  EXPECT_EQ(Data::CheckIntegrity(buffer).state, Data::IntegrityState::Unchecked);
  ASSERT_EQ(old.Load(), LoadResult::SaveFile);
  EXPECT_EQ(old.Cash.Value(), 10);
  ASSERT_EQ(old.SaveFile(), SaveResult::Written);
  EXPECT_EQ(Data::CheckIntegrity(SaveFolder::Read(folder.Master())).state, Data::IntegrityState::Passed);
}

TEST_F(SaveLoadFaultsTest, ARowTheTablesLackStopsTheLoadAndLeavesEveryFile) {
  struct Case {
    const char* name;
    Edit edit;
    const char* names;  // in the reason
  } cases[] = {
      {"a stage without a row", [](auto& t) { t.curstageidx = 4; }, "Stage_Info has no row 4"},
      {"the highest stage index", [](auto& t) { t.curstageidx = INT_MAX; }, "Stage_Info has no row 2147483647"},
      {"a class room without a row", [](auto& t) { t.stagedatalist->roomclassdata[0]->idx = 299; },
       "Class_Info has no row 299"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool check : {false, true}) {
      const auto damaged = check ? Checked(Edited(c.edit)) : Edited(c.edit);
      // The backup may be good, or name the same row: either way the player's newest file is not given up.
      for (bool backupToo : {false, true}) {
        const auto backup = Checked(backupToo ? Edited(c.edit) : Edited({}));
        SaveFolder::Write(folder.Master(), damaged);
        SaveFolder::Write(folder.Backup(), backup);
        UserDataSystem u;
        u.Cash.SetValue(5);
        ASSERT_EQ(u.Load(), LoadResult::AllFailed);
        const std::string& why = u.loadDesignFault;
        EXPECT_NE(why.find(c.names), std::string::npos) << why;
        EXPECT_EQ(why.rfind("Master.dat: ", 0), 0u) << why;
        EXPECT_EQ(u.Cash.Value(), 5) << "no holder changed";
        EXPECT_FALSE(u.isSafeData);
        EXPECT_EQ(u.SaveFile(), SaveResult::Refused);
        EXPECT_EQ(SaveFolder::Read(folder.Master()), damaged);
        EXPECT_EQ(SaveFolder::Read(folder.Backup()), backup);
      }
    }
  }

  // A damaged Master.dat beside a backup that names a lacking row: nothing is set aside either.
  const auto backup = Checked(Edited([](auto& t) { t.curstageidx = 4; }));
  SaveFolder::Write(folder.Master(), {1, 2, 3});
  SaveFolder::Write(folder.Backup(), backup);
  UserDataSystem u;
  ASSERT_EQ(u.Load(), LoadResult::AllFailed);
  EXPECT_EQ(u.loadDesignFault.rfind("Master.dat.savebackup: ", 0), 0u) << u.loadDesignFault;
  EXPECT_FALSE(u.startedOverDamagedSave);
  EXPECT_EQ(SaveFolder::Read(folder.Master()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(SaveFolder::Read(folder.Backup()), backup);

  // With the row back, the same files load.
  playertest::AddRow<Stage_Info>(world.tables, "4").set_index(4);
  world.tables.Load();
  UserDataSystem mended;
  EXPECT_EQ(mended.Load(), LoadResult::Backup);
  EXPECT_EQ(mended.loadDesignFault, "");
  EXPECT_EQ(mended.mainData->CurStageIdx, 4);
}

}  // namespace
}  // namespace Kestrune
