/*
 * Saves a populated player, or writes an edited copy of its record to the master file, and checks
 * how the minigame and trophy records are stored and read back. The direct checks look at the raw
 * stored tables; the others load the file into a second UserDataSystem. Between them they cover
 * absent fields, malformed amounts, times out of range, duplicate indexes and missing sub-records.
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
using playertest::StoredFields;
using playertest::Stores;

class MiniGameRecordTest : public playertest::SaveRecordTest {
 protected:
  // Runs before each test on a new fixture, so an edit to base in one test does not reach the
  // next.
  void SetUp() override {
    playertest::PopulateRoot(base);
    playertest::PopulateNested(base, world.tables, Now());
  }
  UserDataSystem base;
};

TEST_F(MiniGameRecordTest, WithoutTrophiesNoFieldIsStoredAndTheLoadEmptiesTheDictionary) {
  // Emptied after SetUp filled it, so the save has no trophy to write.
  base.Trophydatas.clear();
  ASSERT_EQ(base.SaveFile(), SaveResult::Written);
  std::vector<uint8_t> bytes;
  const Data::UserData* root = MasterRoot(bytes);
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(Stores(root, Data::UserData::VT_TROPHYDATAS));
  UserDataSystem loaded;
  // Gives the loading system three trophies first; otherwise an empty dictionary would not show
  // that the load cleared it.
  playertest::PopulateNested(loaded, world.tables, Now());
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  EXPECT_TRUE(loaded.Trophydatas.empty());
}

TEST_F(MiniGameRecordTest, BoardsAreOneArrayPerRowInRowOrder) {
  ASSERT_EQ(base.SaveFile(), SaveResult::Written);
  std::vector<uint8_t> bytes;
  const Data::UserData* root = MasterRoot(bytes);
  ASSERT_NE(root, nullptr);
  const Data::MiniGameDigData* dig = root->minigamedata()->digdata();
  ASSERT_EQ(dig->map()->size(), 3u);
  ASSERT_EQ(dig->openedmap()->size(), 2u);
  // The third row was populated as 9, 0, -1, 2, so this checks the row order, the cell order and a
  // negative cell at once.
  EXPECT_EQ(dig->map()->Get(2)->value()->Get(2), -1);
  EXPECT_EQ(dig->map()->Get(1)->value()->size(), 4u);
  // Open flags are stored as numbers; the last cell of the second row was true and reads as 1.
  EXPECT_EQ(dig->openedmap()->Get(1)->value()->Get(3), 1);
  const auto* wrong = root->minigamedata()->sortdata()->wronglist();
  ASSERT_EQ(wrong->size(), 3u);
  // The empty middle row keeps its place as a record without fields. Dropping it would move the
  // third row up to position 1.
  EXPECT_EQ(wrong->Get(1)->value(), nullptr) << "a row without cells stores no list";
  EXPECT_EQ(StoredFields(wrong->Get(1)), 0);
}

// Values that are missing read as 0; text that is there must be an amount.
TEST_F(MiniGameRecordTest, MissingValueTextsReadAsZeroAndMalformedOnesFailTheFile) {
  SaveFolder::Write(folder.Master(), Edited(base, [](Data::UserDataT& t) {
                      t.trophydatas[0]->achievevalue.clear();
                      t.minigamedata->missiondatalist[0]->value.clear();
                    }));
  UserDataSystem u;
  ASSERT_EQ(u.Load(), LoadResult::SaveFile);
  // The first stored trophy has index 1. Its level still reads as 2, so a cleared amount does not
  // disturb the fields beside it.
  EXPECT_EQ(u.Trophydatas.at(1)->Achievevalue.Value(), 0);
  EXPECT_EQ(u.Trophydatas.at(1)->Level.Value(), 2);
  EXPECT_EQ(u.Minigamedata->Missiondatalist[0]->Value.Value(), 0);

  const std::vector<std::pair<std::string, Edit>> failing = {
      {"trophy value 1e3", [](Data::UserDataT& t) { t.trophydatas[0]->achievevalue = "1e3"; }},
      {"mission value with a plus", [](Data::UserDataT& t) { t.minigamedata->missiondatalist[1]->value = "+1"; }},
      {"period end before year 1", [](Data::UserDataT& t) { t.minigamedata->endtime = -1; }},
      {"mission period end before year 1", [](Data::UserDataT& t) { t.minigamedata->missionendtime = -1; }},
      {"endless reset after year 9999", [](Data::UserDataT& t) { t.minigamedata->endlessdata->resettime = INT64_MAX; }},
  };
  // The loads below are meant to fail, so their console output is silenced. The loop uses EXPECT,
  // not ASSERT, because ASSERT would return early and leave the console off for later tests.
  engine::Log::SetConsoleEnabled(false);
  for (const auto& [name, edit] : failing) {
    SaveFolder::Write(folder.Master(), Edited(base, edit));
    UserDataSystem v;
    // The file holds 2, so a 9 that survives shows the failed load wrote nothing into the holder.
    v.Minigamedata->Curtype = 9;
    EXPECT_EQ(v.Load(), LoadResult::AllFailed) << name;
    EXPECT_EQ(v.Minigamedata->Curtype, 9) << name;
    EXPECT_TRUE(v.Trophydatas.empty()) << name;
  }
  engine::Log::SetConsoleEnabled(true);
}

TEST_F(MiniGameRecordTest, OfTwoTrophiesWithOneIndexTheLaterStays) {
  SaveFolder::Write(folder.Master(), Edited(base, [](Data::UserDataT& t) {
                      // A full copy keeps index 1. It is appended last with level 6 and amount 12,
                      // so the file holds four trophies for three indexes.
                      auto copy = std::make_unique<Data::TrophyDataT>(*t.trophydatas[0]);
                      copy->level = 6;
                      copy->achievevalue = "12";
                      t.trophydatas.push_back(std::move(copy));
                    }));
  UserDataSystem u;
  ASSERT_EQ(u.Load(), LoadResult::SaveFile);
  ASSERT_EQ(u.Trophydatas.size(), 3u);
  EXPECT_EQ(u.Trophydatas.at(1)->Level.Value(), 6);
  EXPECT_EQ(u.Trophydatas.at(1)->Achievevalue.Value(), 12);
}

// The minigame holder is updated in place: a board missing from the file stays as it was, and so does the
// whole holder without a minigame record.
TEST_F(MiniGameRecordTest, MissingRecordsLeaveTheirPartOfTheHolder) {
  // These values differ from the populated ones, for example type 5 against 2 and chest step 9
  // against 3, so it is clear whether a field was kept or read.
  auto prepared = [](UserDataSystem& u) {
    MiniGameData& m = *u.Minigamedata;
    m.Curtype = 5;
    m.Ticket.SetValue(3);
    m.Chestdata->Step = 9;
    m.Sortdata->Sortlist = {7};
    m.Digdata->Map = {playertest::IntRow({8})};
    m.Luckybeeddata->Rewardedstep = 9;
    m.Endlessdata->Point = 99;
  };
  SaveFolder::Write(folder.Master(), Edited(base, [](Data::UserDataT& t) {
                      t.minigamedata->chestdata.reset();
                      t.minigamedata->sortdata.reset();
                      t.minigamedata->digdata.reset();
                      t.minigamedata->luckybeeddata.reset();
                      t.minigamedata->endlessdata.reset();
                    }));
  UserDataSystem u;
  prepared(u);
  const MiniGameData* holder = u.Minigamedata.get();
  ASSERT_EQ(u.Load(), LoadResult::SaveFile);
  // The same object must still be there after the load, because others may hold a pointer to it.
  ASSERT_EQ(u.Minigamedata.get(), holder);
  EXPECT_EQ(u.Minigamedata->Curtype, 2) << "the record's own values are read";
  EXPECT_EQ(u.Minigamedata->Ticket.Value(), 15);
  EXPECT_EQ(u.Minigamedata->Chestdata->Step, 9);
  EXPECT_EQ(u.Minigamedata->Sortdata->Sortlist, (std::vector<int>{7}));
  ASSERT_EQ(u.Minigamedata->Digdata->Map.size(), 1u);
  EXPECT_EQ(u.Minigamedata->Luckybeeddata->Rewardedstep, 9);
  EXPECT_EQ(u.Minigamedata->Endlessdata->Point, 99);

  // Now the whole minigame record goes, so even the type and ticket count keep their prepared
  // values.
  SaveFolder::Write(folder.Master(), Edited(base, [](Data::UserDataT& t) { t.minigamedata.reset(); }));
  UserDataSystem v;
  prepared(v);
  ASSERT_EQ(v.Load(), LoadResult::SaveFile);
  EXPECT_EQ(v.Minigamedata->Curtype, 5);
  EXPECT_EQ(v.Minigamedata->Ticket.Value(), 3);
  EXPECT_EQ(v.Minigamedata->Chestdata->Step, 9);
  EXPECT_EQ(v.Trophydatas.size(), 3u) << "the trophies are read all the same";
}

}  // namespace
}  // namespace Kestrune
