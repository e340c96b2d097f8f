/*
 * Runs the player's save and load against real files in a folder made for the test. A typical test
 * fills one UserDataSystem, saves it or writes an edited buffer to disk, loads a second one and
 * compares holders, flags and files. The load looks at the staging copy first, then Master.dat,
 * then the backup, and the tests damage or remove these to steer it. The clock stands still unless
 * a test advances it, so backup stamps and the names of files set aside are predictable. A hook on
 * the file writer counts writes by file name, which lets tests prove that nothing was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/tables/StudentTables.h"
#include "core/util/ExceptionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "game/TimeSystem.h"
#include "player/PlayerDataWorld.h"
#include "player/RootRecord.h"
#include "player/RootRecordFixtures.h"
#include "player/SaveFolder.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveIntegrity.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;

// Info lines of the log, while alive.
class InfoLines {
 public:
  InfoLines() {
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Info) lines.push_back(text);
    });
  }
  // The callback holds this, so it has to be gone before the lines are destroyed; the destructor
  // body runs ahead of the members' own destruction.
  ~InfoLines() { engine::Log::Unsubscribe(id_); }
  // Matches the start of a line only: rfind with position 0 can succeed nowhere else, so a text in
  // the middle of a line does not count.
  bool Has(const std::string& start) const {
    for (const auto& line : lines)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts at the Writing phase, so an attempt that fails later, such as at the rename, is
    // counted too. The key is the bare file name without its folder. The hook is global and points
    // into this fixture; the destructor of SaveFolder clears it.
    engine::AtomicFile::SetPhaseHookForTesting([this](engine::AtomicFile::Phase phase, const std::filesystem::path& f) {
      if (phase == engine::AtomicFile::Phase::Writing) ++writes[f.filename().string()];
    });
  }
  // Asking for a name that was never written adds it with 0, so a test that checks writes.empty()
  // must not call this first.
  int Writes(const std::string& name) { return writes[name]; }

  // The bytes of a save of `u` as a file.
  static std::vector<uint8_t> SaveOf(UserDataSystem& u) { return u.BuildSaveBuffer(); }

  // A buffer of `u`'s save as the object form, changed by `edit`, packed again.
  template <class Edit>
  static std::vector<uint8_t> Edited(UserDataSystem& u, Edit edit) {
    // Goes through the object form because a finished buffer cannot be freely changed in place: a
    // removed record or a longer string moves the offsets. The result carries no integrity check,
    // so a load that refuses it does so for the edit itself and not for a checksum that no longer
    // fits.
    auto bytes = u.BuildSaveBuffer();
    std::unique_ptr<Data::UserDataT> object(Data::GetUserData(bytes.data())->UnPack());
    edit(*object);
    auto fbb = Data::NewSaveBuilder();
    return Data::FinishSave(fbb, Data::UserData::Pack(fbb, object.get()));
  }

  // Order matters here: the time is fixed and the data folder is set before the world is built,
  // and members are destroyed in the reverse order.
  playertest::FixedClock clock{engine::DateTime(2025, 6, 1, 12, 0, 0)};
  SaveFolder folder;
  playertest::PlayerDataWorld world;
  std::map<std::string, int> writes;
};

TEST_F(SaveFileTest, RootRecordRoundTripsFieldForField) {
  UserDataSystem saved;
  playertest::PopulateRoot(saved);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);

  UserDataSystem loaded;
  // A value unlike the saved one, which is At(8) after PopulateRoot. If the load did read the
  // field, At(20) would be overwritten and the check below would fail.
  loaded.mainData->DoubleEndTime = playertest::At(20);
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  playertest::ExpectPopulatedRoot(loaded);
  EXPECT_EQ(loaded.mainData->DoubleEndTime, playertest::At(20)) << "never read";
  EXPECT_EQ(loaded.DataState, DataState::Main);
  EXPECT_EQ(loaded.CurMode, loaded.mainData.get());
  EXPECT_TRUE(loaded.isSafeData);
  // What was read is what gets written again.
  EXPECT_EQ(SaveOf(loaded).size(), SaveOf(saved).size());
}

TEST_F(SaveFileTest, TheFileIsExactlyTheFinishedBufferAndItsCheck) {
  UserDataSystem u;
  playertest::PopulateRoot(u);
  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  const auto file = SaveFolder::Read(folder.Master());
  // BuildSaveBuffer gives the buffer without the check, so the check has to be appended before the
  // two can be equal.
  auto expected = SaveOf(u);
  Data::AppendIntegrityCheck(expected);
  EXPECT_EQ(file, expected);
  EXPECT_EQ(SaveFolder::Read(folder.Backup()), file) << "the first clean save writes the backup too";
  ASSERT_NE(u.flatBufferUserData, nullptr);
  EXPECT_EQ(u.flatBufferUserData->cash(), 123);
  // No size prefix, no identifier: the root offset is the first word.
  auto read = Data::ReadUserData(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.root->cash(), 123);
  EXPECT_EQ(read.root->doubleendtime(), playertest::At(8).Ticks()) << "written on every save";
  EXPECT_EQ(read.root->segmenttype(), 3);
}

TEST_F(SaveFileTest, EmptyCollectionsAreLeftOutAndLoadAsEmptiedHolders) {
  UserDataSystem fresh;
  ASSERT_EQ(fresh.SaveFile(), SaveResult::Written);
  const auto bytes = SaveFolder::Read(folder.Master());
  const Data::UserData* root = Data::GetUserData(bytes.data());
  EXPECT_EQ(root->recordcount(), nullptr);
  EXPECT_EQ(root->recordvalue(), nullptr);
  EXPECT_EQ(root->recordtime(), nullptr);
  EXPECT_EQ(root->itemdatas(), nullptr);
  EXPECT_EQ(root->dailyadsdata(), nullptr);
  EXPECT_EQ(root->managerlist(), nullptr);
  EXPECT_EQ(root->magicstoneability(), nullptr);
  EXPECT_EQ(root->boxdatas(), nullptr);
  EXPECT_EQ(root->onetimeevents(), nullptr);
  EXPECT_EQ(root->legendmanagerabilitydata(), nullptr);
  // These are always written.
  ASSERT_NE(root->tutorial(), nullptr);
  ASSERT_NE(root->buyinappids(), nullptr);
  EXPECT_EQ(root->buyinappids()->str(), "");
  ASSERT_NE(root->segmentid(), nullptr);
  ASSERT_NE(root->magictreedata(), nullptr);
  ASSERT_NE(root->magictreedata()->rewardlist(), nullptr);
  EXPECT_EQ(root->magictreedata()->rewardlist()->size(), 3u);
  ASSERT_NE(root->piggybank(), nullptr);
  EXPECT_NE(root->piggybank()->rewardlist(), nullptr);
  EXPECT_EQ(root->optiondata()->language()->str(), "en");

  // Starts from a populated player, so an empty holder after the load proves that an absent list
  // clears what was there instead of leaving it.
  UserDataSystem full;
  playertest::PopulateRoot(full);
  full.UserSegmentID = "kept";
  ASSERT_EQ(full.Load(), LoadResult::SaveFile);
  EXPECT_TRUE(full.RecordCount.empty() && full.RecordValue.empty() && full.RecordTime.empty());
  EXPECT_TRUE(full.ItemData.Empty() && full.BoxData.Empty() && full.Tutorial.Empty() && full.BuyInappIds.Empty());
  EXPECT_TRUE(full.DailyAdsDict.empty() && full.MagicStoneAbilityList.empty() && full.OneTimeEvents.empty());
  EXPECT_TRUE(full.mainData->ManagerList.empty() && full.mainData->LegendManagerAbilityDict.empty());
  EXPECT_EQ(full.UserSegmentID, "kept") << "an empty segment id leaves the holder's";
  EXPECT_EQ(full.UserSegmentType, SegmentType::NewUser);
  EXPECT_EQ(full.Language, Config::Language::en);
  EXPECT_TRUE(full.Vib);
}

// One buffer per rule, each loaded into a player that holds the populated values: a failing buffer leaves
// every one of them, a passing one shows the value read.
TEST_F(SaveFileTest, TheRootRecordsLoadRules) {
  UserDataSystem base;
  playertest::PopulateRoot(base);
  using Edit = std::function<void(Data::UserDataT&)>;
  const std::vector<std::pair<std::string, Edit>> failing = {
      {"no options", [](Data::UserDataT& t) { t.optiondata.reset(); }},
      {"no language", [](Data::UserDataT& t) { t.optiondata->language.clear(); }},
      {"upper-case name", [](Data::UserDataT& t) { t.optiondata->language = "PTBR"; }},
      {"no such number", [](Data::UserDataT& t) { t.optiondata->language = "99"; }},
      {"number with a sign", [](Data::UserDataT& t) { t.optiondata->language = "+4"; }},
      {"no magic tree", [](Data::UserDataT& t) { t.magictreedata.reset(); }},
      {"reward value text", [](Data::UserDataT& t) { t.magictreedata->rewardlist[1]->value = "12x"; }},
      {"reward value absent", [](Data::UserDataT& t) { t.magictreedata->rewardlist[0]->value.clear(); }},
      {"record count twice",
       [](Data::UserDataT& t) { t.recordcount.push_back(std::make_unique<Data::RecordCountT>(*t.recordcount[0])); }},
      {"record value twice",
       [](Data::UserDataT& t) { t.recordvalue.push_back(std::make_unique<Data::RecordValueT>(*t.recordvalue[0])); }},
      {"record time twice",
       [](Data::UserDataT& t) { t.recordtime.push_back(std::make_unique<Data::RecordTimeT>(*t.recordtime[0])); }},
      {"record without key", [](Data::UserDataT& t) { t.recordvalue[0]->idx.clear(); }},
      {"daily counter twice",
       [](Data::UserDataT& t) { t.dailyadsdata[1]->index = t.dailyadsdata[0]->index; }},
      {"ability twice",
       [](Data::UserDataT& t) { t.magicstoneability[1]->idx = t.magicstoneability[0]->idx; }},
      {"legend ability twice",
       [](Data::UserDataT& t) {
         t.legendmanagerabilitydata.push_back(
             std::make_unique<Data::LegendManagerAbilityDataT>(*t.legendmanagerabilitydata[0]));
       }},
      {"time before year 1", [](Data::UserDataT& t) { t.dailyresettime = -1; }},
      {"time after year 9999", [](Data::UserDataT& t) { t.onetimeevents[0]->enddate = INT64_MAX; }},
  };
  // No backup exists in this test, so a refused Master.dat ends in AllFailed. The target is
  // populated first: a load that applied fields before finding the fault would show up as a
  // changed holder.
  for (const auto& [name, edit] : failing) {
    SaveFolder::Write(folder.Master(), Edited(base, edit));
    UserDataSystem u;
    playertest::PopulateRoot(u);
    EXPECT_EQ(u.Load(), LoadResult::AllFailed) << name;
    playertest::ExpectPopulatedRoot(u);
    EXPECT_FALSE(SaveFolder::Exists(folder.Master())) << name << ": kept aside";
  }

  // The all-default root verifies but has no options record.
  auto fbb = Data::NewSaveBuilder();
  SaveFolder::Write(folder.Master(), Data::FinishSave(fbb, Data::UserDataBuilder(fbb).Finish()));
  // Makes sure the buffer itself is readable, so that the AllFailed below can come only from the
  // load's own rules.
  ASSERT_TRUE(Data::ReadUserData(SaveFolder::Read(folder.Master())));
  EXPECT_EQ(UserDataSystem().Load(), LoadResult::AllFailed);

  struct Passing {
    std::string name;
    Edit edit;
    std::function<void(const UserDataSystem&)> check;
  };
  // The language is accepted as a lower-case name or as plain digits, where "4" and "ptbr" give
  // the same value; "PTBR" and "+4" are refused above. Purchase ids are split at each semicolon
  // and empty parts are kept, so "a;;b" gives three entries.
  const std::vector<Passing> passing = {
      {"language by name", [](Data::UserDataT& t) { t.optiondata->language = "ptbr"; },
       [](const UserDataSystem& u) { EXPECT_EQ(u.Language, Config::Language::ptbr); }},
      {"language by number", [](Data::UserDataT& t) { t.optiondata->language = "4"; },
       [](const UserDataSystem& u) { EXPECT_EQ(u.Language, Config::Language::ptbr); }},
      {"ids with an empty one", [](Data::UserDataT& t) { t.buyinappids = "a;;b"; },
       [](const UserDataSystem& u) { EXPECT_EQ(u.BuyInappIds.Items(), (std::vector<std::string>{"a", "", "b"})); }},
      {"ids absent", [](Data::UserDataT& t) { t.buyinappids.clear(); },
       [](const UserDataSystem& u) { EXPECT_TRUE(u.BuyInappIds.Empty()); }},
      {"segment absent", [](Data::UserDataT& t) { t.segmenttype = -1; },
       [](const UserDataSystem& u) { EXPECT_EQ(u.UserSegmentType, SegmentType::NewUser); }},
      {"two tree rewards",
       [](Data::UserDataT& t) { t.magictreedata->rewardlist.pop_back(); },
       [](const UserDataSystem& u) {
         // The player has three reward slots whatever the file holds. With the last entry removed,
         // slot 1 still reads (4, 101) and slot 2 is left at (0, 0).
         EXPECT_TRUE(u.mainData->MagicTreeData->rewardList[1].IsSameKey(4, 101));
         EXPECT_TRUE(u.mainData->MagicTreeData->rewardList[2].IsSameKey(0, 0));
       }},
      {"four tree rewards",
       [](Data::UserDataT& t) {
         // A fourth entry is ignored: slot 2 keeps the third entry, (5, 11), and the load does not
         // fail.
         t.magictreedata->rewardlist.push_back(std::make_unique<Data::RewardDataT>(*t.magictreedata->rewardlist[0]));
       },
       [](const UserDataSystem& u) { EXPECT_TRUE(u.mainData->MagicTreeData->rewardList[2].IsSameKey(5, 11)); }},
      {"no piggy bank", [](Data::UserDataT& t) { t.piggybank.reset(); },
       [](const UserDataSystem& u) { EXPECT_EQ(u.mainData->PiggyBankData->saveGemProp.Value(), 77); }},
  };
  for (const auto& p : passing) {
    SaveFolder::Write(folder.Master(), Edited(base, p.edit));
    UserDataSystem u;
    // These cases load into a new player, not a populated one. The 77 is a marker: without a piggy
    // bank record in the file the holder must keep it.
    u.mainData->PiggyBankData->saveGemProp.SetValue(77);
    EXPECT_EQ(u.Load(), LoadResult::SaveFile) << p.name;
    p.check(u);
  }
}

// The save writes every keyed list in key order, but a file holding them in another order (reversed here, the
// worst case) loads to the same dictionaries; a key repeated out of order still fails the file.
TEST_F(SaveFileTest, KeyedListsLoadWhateverTheirOrder) {
  UserDataSystem base;
  playertest::PopulateRoot(base);
  const auto reversed = [](Data::UserDataT& t) {
    std::reverse(t.recordcount.begin(), t.recordcount.end());
    std::reverse(t.recordvalue.begin(), t.recordvalue.end());
    std::reverse(t.dailyadsdata.begin(), t.dailyadsdata.end());
    std::reverse(t.magicstoneability.begin(), t.magicstoneability.end());
  };
  SaveFolder::Write(folder.Master(), Edited(base, reversed));
  UserDataSystem u;
  ASSERT_EQ(u.Load(), LoadResult::SaveFile);
  playertest::ExpectPopulatedRoot(u);

  // Replaces the file that has just loaded, so the only difference from the accepted order is the
  // repeated key.
  SaveFolder::Write(folder.Master(), Edited(base, [&reversed](Data::UserDataT& t) {
    reversed(t);
    // "AdWatchCount_3" again after "Init", "AdWatchCount_3": below the last key, so not found by the end.
    t.recordcount.push_back(std::make_unique<Data::RecordCountT>(*t.recordcount[1]));
  }));
  UserDataSystem refused;
  playertest::PopulateRoot(refused);
  EXPECT_EQ(refused.Load(), LoadResult::AllFailed);
  playertest::ExpectPopulatedRoot(refused);
}

TEST_F(SaveFileTest, AFailedFileChangesNoHolderAndTellsNoSubscriber) {
  UserDataSystem good;
  // Differs from the populated player's 123, so a cash value taken over before the fault is found
  // would be noticed.
  good.Cash.SetValue(1);
  SaveFolder::Write(folder.Master(), Edited(good, [](Data::UserDataT& t) {
                      t.magictreedata.reset();  // read after most of the root
                    }));
  UserDataSystem u;
  playertest::PopulateRoot(u);
  auto hud = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(5));
  u.HUDCurrency[Config::CurrencyID::Cash] = hud;
  int told = 0;
  auto s1 = u.Cash.Subscribe([&](int) { ++told; });
  auto s2 = u.Tutorial.ObserveReset().Subscribe([&](engine::Unit) { ++told; });
  auto s3 = u.ItemData.ObserveReset().Subscribe([&](engine::Unit) { ++told; });
  // Drops calls made while subscribing, so only those caused by the load are counted.
  told = 0;
  EXPECT_EQ(u.Load(), LoadResult::AllFailed);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(u.HUDCurrency.size(), 1u);
  playertest::ExpectPopulatedRoot(u);
  EXPECT_EQ(u.DataState, DataState::Main) << "every load ends in the Main data mode";
  EXPECT_EQ(u.CurMode, u.mainData.get());
}

TEST_F(SaveFileTest, HoldersAreToldInTheLoadOrder) {
  UserDataSystem saved;
  playertest::PopulateRoot(saved);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);
  UserDataSystem u;
  std::vector<std::string> order;
  // Makes a callback that takes any arguments and records a name, so one helper serves value,
  // reset and count subscriptions alike.
  auto note = [&order](const char* name) { return [&order, name](auto&&...) { order.push_back(name); }; };
  std::vector<engine::Subscription> subs;
  subs.push_back(u.Cash.Subscribe(note("Cash")));
  subs.push_back(u.MagicStone.Subscribe(note("MagicStone")));
  subs.push_back(u.Potion.Subscribe(note("Potion")));
  subs.push_back(u.Tutorial.ObserveReset().Subscribe(note("Tutorial")));
  subs.push_back(u.BuyInappIds.ObserveCountChanged().Subscribe(note("BuyInappIds")));
  subs.push_back(u.ItemData.ObserveReset().Subscribe(note("ItemData")));
  subs.push_back(u.BoxData.ObserveReset().Subscribe(note("BoxData")));
  subs.push_back(u.mainData->PiggyBankData->levelProp.Subscribe(note("PiggyBank")));
  subs.push_back(u.Trophymat.Subscribe(note("Trophymat")));
  order.clear();
  ASSERT_EQ(u.Load(), LoadResult::SaveFile);
  // Folds neighbouring repeats into one, as a holder may tell several times in a row: Cash, Cash,
  // MagicStone becomes Cash, MagicStone. A holder told again after another one still shows up
  // twice and fails the comparison.
  std::vector<std::string> firsts;
  for (const auto& name : order)
    if (firsts.empty() || firsts.back() != name) firsts.push_back(name);
  EXPECT_EQ(firsts, (std::vector<std::string>{"Cash", "MagicStone", "Potion", "Tutorial", "BuyInappIds", "ItemData",
                                              "BoxData", "PiggyBank", "Trophymat"}));
}

TEST_F(SaveFileTest, ADeferredSaveWaitsThirtySecondsAndMergesRequests) {
  UserDataSystem& u = world.user;
  u.Save(false);
  // Update compares the time counted so far before it adds the new frame. The 31st call therefore
  // sees 30, which is not more than 30, and leaves 31; the 32nd sees 31 and writes. The requests
  // repeated in the first 10 frames neither restart the wait nor add a second write.
  for (int frame = 1; frame <= 31; ++frame) {
    if (frame <= 10) u.Save(false);
    u.Update(1.0f);
  }
  EXPECT_EQ(Writes("Master.dat"), 0) << "30 s counted is not yet more than 30";
  u.Update(1.0f);
  EXPECT_EQ(Writes("Master.dat"), 1);
  EXPECT_FALSE(u.saving);
  EXPECT_EQ(u.deltaTime, 0.0f);
  // With nothing pending, time passing is not enough: 40 more seconds leave the count at 1.
  for (int frame = 0; frame < 40; ++frame) u.Update(1.0f);
  EXPECT_EQ(Writes("Master.dat"), 1);

  // An immediate save leaves a pending one pending; a later request measures its wait from 0.
  u.Save(false);
  // The immediate save in between does not reset the count: 20 + 11 = 31, and the next Update
  // writes even with a frame of 0 seconds, because the comparison comes before the addition.
  u.Update(20.0f);
  u.Save(true);
  EXPECT_EQ(Writes("Master.dat"), 2);
  EXPECT_TRUE(u.saving);
  u.Update(11.0f);  // 31 counted
  EXPECT_EQ(Writes("Master.dat"), 2);
  u.Update(0.0f);
  EXPECT_EQ(Writes("Master.dat"), 3);
}

TEST_F(SaveFileTest, TheDeferredSaveCountsUnscaledTime) {
  engine::HeadlessHost host(1.0);
  engine::Time::SetTimeScale(0);  // a tutorial step or a sign-in screen
  UserDataSystem& u = world.user;
  u.Save(false);
  // The limit of 40 frames ends the loop if the wait never runs out, as it would if Update()
  // counted scaled time, which stays at 0 here.
  for (int frame = 0; frame < 40 && Writes("Master.dat") == 0; ++frame) {
    host.Step();
    u.Update();
  }
  // The time scale is global, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(Writes("Master.dat"), 1);
}

TEST_F(SaveFileTest, NothingIsWrittenWhileSavingIsRefused) {
  UserDataSystem& u = world.user;
  u.isSafeData = false;
  EXPECT_EQ(u.SaveFile(), SaveResult::Refused);
  u.Save(false);
  // Well past the 30 second wait, so a request that had been queued in spite of the flag would
  // have been due by now.
  for (int frame = 0; frame < 40; ++frame) u.Update(1.0f);
  EXPECT_FALSE(u.saving);
  EXPECT_FALSE(SaveFolder::Exists(folder.Master()));
  EXPECT_FALSE(SaveFolder::Exists(folder.Backup()));
  EXPECT_TRUE(writes.empty());
}

TEST_F(SaveFileTest, AFailedWriteIsReportedAndRetried) {
  UserDataSystem& u = world.user;
  // A folder in the way of the file: the rename over it fails.
  std::filesystem::create_directories(folder.Master() / "in_the_way");
  InfoLines log;
  EXPECT_EQ(u.SaveFile(), SaveResult::WriteFailed);
  EXPECT_TRUE(log.Has("Failed Save File  = ")) << "two blanks, as the support tools search for it";
  EXPECT_TRUE(u.saving) << "a deferred save is pending again";
  EXPECT_TRUE(SaveFolder::Exists(folder.Backup())) << "the backup is still written under its own rules";

  std::filesystem::remove_all(folder.Master());
  // 32 frames are the least that suffice: 31 to count more than 30 seconds, and one more to see it
  // and write.
  for (int frame = 0; frame < 32; ++frame) u.Update(1.0f);
  EXPECT_TRUE(Data::ReadUserData(SaveFolder::Read(folder.Master())));
  EXPECT_FALSE(u.saving);
}

// A save that throws part way leaves none of its queued root-field adds behind: they name offsets of the build
// that failed, and run in the next save they would write fields pointing anywhere.
TEST_F(SaveFileTest, ASaveThatThrowsLeavesNothingQueuedForTheNext) {
  UserDataSystem& u = world.user;
  u.cb_SaveAddDatas.push_back([](Data::UserDataBuilder&) { throw std::runtime_error("writer failed"); });
  InfoLines log;
  EXPECT_EQ(u.SaveFile(), SaveResult::WriteFailed);
  EXPECT_TRUE(log.Has("Failed Save File  = writer failed"));
  EXPECT_TRUE(u.cb_SaveAddDatas.empty());

  EXPECT_EQ(u.SaveFile(), SaveResult::Written);
  const std::vector<uint8_t> file = SaveFolder::Read(folder.Master());
  const Data::IntegrityResult integrity = Data::CheckIntegrity(file);
  ASSERT_EQ(integrity.state, Data::IntegrityState::Passed);
  // The buffer inside the checked file is compared with a fresh build of the same player, so one
  // leftover field from the failed build would make them differ.
  EXPECT_EQ(std::vector<uint8_t>(integrity.buffer.begin(), integrity.buffer.end()), u.BuildSaveBuffer())
      << "the save after the failure is the save of the same player";
}

TEST_F(SaveFileTest, TheBackupIsWrittenEveryTwoHoursAndOnlyInACleanRun) {
  UserDataSystem& u = world.user;
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  u.Cash.SetValue(1);
  ASSERT_EQ(u.SaveFile(), SaveResult::Written);
  // The clock has not moved since the save, so this is the very time the save stamped.
  const int64_t first = TimeSystem::GetCurTime().Ticks();
  EXPECT_EQ(prefs.GetString("LAST_BACKUP_TIME"), std::to_string(first));
  EXPECT_EQ(folder.Preferences().GetString("LAST_BACKUP_TIME"), std::to_string(first)) << "flushed with the save";
  // Keep this one expression: the root points into the temporary vector returned by Read, which
  // lives only until the end of the full expression, after cash() has been copied out.
  auto backupCash = [&] { return Data::GetUserData(SaveFolder::Read(folder.Backup()).data())->cash(); };
  EXPECT_EQ(backupCash(), 1);

  // Tries both sides of the limit. At 7199 s the backup still holds 1; one second later, at
  // exactly 7200 s, it is due and takes 3. The value 2 reaches Master.dat only.
  clock.AdvanceSeconds(7199);
  u.Cash.SetValue(2);
  u.SaveFile();
  EXPECT_EQ(backupCash(), 1);
  clock.AdvanceSeconds(1);
  u.Cash.SetValue(3);
  u.SaveFile();
  EXPECT_EQ(backupCash(), 3);
  EXPECT_EQ(prefs.GetString("LAST_BACKUP_TIME"), std::to_string(TimeSystem::GetCurTime().Ticks()));

  // A stamp that does not read as ticks, or lies ahead of the clock, counts as due.
  const std::string nextYear = std::to_string(first + 86400LL * 10000000 * 365);
  for (std::string stamp : {std::string("not ticks"), std::string(""), nextYear}) {
    prefs.SetString("LAST_BACKUP_TIME", stamp);
    // The clock stands still in this loop, so only the bad stamp can make the backup due. Cash
    // changes on each pass so that an old backup cannot be taken for a new one.
    u.Cash.SetValue(u.Cash.Value() + 1);
    u.SaveFile();
    EXPECT_EQ(backupCash(), u.Cash.Value()) << "stamp '" << stamp << "'";
  }

  // After an error-level line the backup is left as it was.
  engine::HeadlessHost host;
  auto* manager = engine::GameObject::Create("GameRoot")->AddComponent<ExceptionManager>();
  GameSystems::Current().ExceptionManager = manager;
  // The manager has to be in place before the error is logged. The clock then moves the full 7200
  // s, so the backup is due and the error alone holds it back, while Master.dat is still written.
  engine::Log::Error("something went wrong");
  clock.AdvanceSeconds(7200);
  InfoLines log;
  u.Cash.SetValue(100);
  EXPECT_EQ(u.SaveFile(), SaveResult::Written);
  EXPECT_TRUE(log.Has("Error Log is Larger than 0"));
  EXPECT_NE(backupCash(), 100);
  EXPECT_EQ(Data::GetUserData(SaveFolder::Read(folder.Master()).data())->cash(), 100);
}

TEST_F(SaveFileTest, TheStagingCopyWinsAndIsDroppedOnceMasterHoldsIt) {
  UserDataSystem cloud;
  playertest::PopulateRoot(cloud);
  SaveFolder::Write(folder.Staging(), SaveOf(cloud));
  UserDataSystem local;
  local.Cash.SetValue(5);
  ASSERT_EQ(local.SaveFile(), SaveResult::Written);

  UserDataSystem u;
  u.ChangeDataMode(DataState::Main);
  // Holding the old root keeps it alive, so its address cannot be used again for the new one and
  // the inequality below means a real replacement.
  auto oldMain = u.mainData;
  oldMain->StageData->FamePoint.SetValue(99);
  ASSERT_EQ(u.Load(), LoadResult::Staging);
  playertest::ExpectPopulatedRoot(u);
  EXPECT_NE(u.mainData, oldMain) << "a cloud copy replaces the mode roots";
  EXPECT_EQ(u.mainData->StageData->FamePoint.Value(), 0);
  EXPECT_EQ(u.CurMode, u.mainData.get());
  EXPECT_FALSE(SaveFolder::Exists(folder.Staging()));
  UserDataSystem again;
  ASSERT_EQ(again.Load(), LoadResult::SaveFile);
  playertest::ExpectPopulatedRoot(again);
}

TEST_F(SaveFileTest, AStagingCopyThatFailsIsSetAsideAndTheLoadGoesOn) {
  UserDataSystem cloud;
  playertest::PopulateRoot(cloud);
  auto bytes = SaveOf(cloud);
  // Half a buffer cannot be read, so the load has to pass on to Master.dat, where the cash is 5.
  bytes.resize(bytes.size() / 2);
  SaveFolder::Write(folder.Staging(), bytes);
  UserDataSystem local;
  local.Cash.SetValue(5);
  ASSERT_EQ(local.SaveFile(), SaveResult::Written);

  UserDataSystem u;
  EXPECT_EQ(u.Load(), LoadResult::SaveFile);
  EXPECT_EQ(u.Cash.Value(), 5);
  EXPECT_FALSE(SaveFolder::Exists(folder.Staging()));
  EXPECT_EQ(SaveFolder::Read(folder.dir() / "Master.dat.backup.rejected"), bytes);
  UserDataSystem next;
  EXPECT_EQ(next.Load(), LoadResult::SaveFile) << "the next start-up does not stop on it";
}

TEST_F(SaveFileTest, ABrokenSaveFileFallsBackToTheBackup) {
  UserDataSystem saved;
  playertest::PopulateRoot(saved);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);
  // The first save also wrote the backup, which stays whole here and is what the load falls back
  // to.
  SaveFolder::Truncate(folder.Master(), 40);

  UserDataSystem u;
  ASSERT_EQ(u.Load(), LoadResult::Backup);
  playertest::ExpectPopulatedRoot(u);
  EXPECT_TRUE(u.isSafeData);
  UserDataSystem rewritten;
  EXPECT_EQ(rewritten.Load(), LoadResult::SaveFile) << "Master.dat is rewritten from the backup";
  playertest::ExpectPopulatedRoot(rewritten);

  // Missing beside a backup: the backup, not a new game.
  std::filesystem::remove(folder.Master());
  UserDataSystem v;
  ASSERT_EQ(v.Load(), LoadResult::Backup);
  playertest::ExpectPopulatedRoot(v);
  EXPECT_TRUE(SaveFolder::Exists(folder.Master()));
}

// The warning lines of the log, while alive.
std::vector<std::string> WarningsOf(const std::function<void()>& run) {
  std::vector<std::string> lines;
  const int id = engine::Log::Subscribe([&lines](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) lines.push_back(text);
  });
  run();
  // Comes before the return because the callback writes into the local list.
  engine::Log::Unsubscribe(id);
  return lines;
}

TEST_F(SaveFileTest, WhenNoFileLoadsTheDamagedOnesAreKeptAsideAndTheNewGameIsSaved) {
  UserDataSystem saved;
  saved.Cash.SetValue(42);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);
  // Removes the backup made by the save above, so that no readable file is left.
  std::filesystem::remove(folder.Backup());
  SaveFolder::Truncate(folder.Master(), 17);
  const auto broken = SaveFolder::Read(folder.Master());

  UserDataSystem u;
  playertest::PopulateRoot(u);
  // Forgets the writes of the first save, so that the later check sees those of the load alone.
  writes.clear();
  LoadResult result{};
  const auto warnings = WarningsOf([&] { result = u.Load(); });
  EXPECT_EQ(result, LoadResult::AllFailed);
  playertest::ExpectPopulatedRoot(u);
  // The name carries the fixed clock's time to the second. A second file set aside within that
  // second gets "-2", which is why the damaged Master.dat further down ends up under that name
  // while the backup, with a base name of its own, needs no number.
  const std::filesystem::path aside = folder.dir() / "Master.dat.damaged-20250601-120000";
  EXPECT_EQ(u.GetDamagedFilePath(folder.Master()).filename(), "Master.dat.damaged-20250601-120000-2")
      << "the next name is free";
  EXPECT_EQ(SaveFolder::Read(aside), broken);
  EXPECT_FALSE(SaveFolder::Exists(folder.Master()));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Master.dat"), std::string::npos);
  EXPECT_NE(warnings[0].find(aside.filename().string()), std::string::npos);
  EXPECT_TRUE(writes.empty()) << "the load itself writes nothing";
  EXPECT_TRUE(u.isSafeData);
  EXPECT_TRUE(u.startedOverDamagedSave);
  EXPECT_EQ(u.SaveFile(), SaveResult::Written);
  EXPECT_TRUE(Data::ReadUserData(SaveFolder::Read(folder.Master())));

  // A damaged backup beside a damaged save goes aside too, each under its own name.
  SaveFolder::Write(folder.Master(), broken);
  SaveFolder::Write(folder.Backup(), broken);
  UserDataSystem v;
  const auto both = WarningsOf([&] { result = v.Load(); });
  EXPECT_EQ(result, LoadResult::AllFailed);
  EXPECT_EQ(both.size(), 2u);
  EXPECT_FALSE(SaveFolder::Exists(folder.Master()));
  EXPECT_FALSE(SaveFolder::Exists(folder.Backup()));
  EXPECT_TRUE(SaveFolder::Exists(folder.dir() / "Master.dat.damaged-20250601-120000-2"));
  EXPECT_TRUE(SaveFolder::Exists(folder.dir() / "Master.dat.savebackup.damaged-20250601-120000"));
  EXPECT_TRUE(v.isSafeData);

  // Each load decides anew.
  SaveFolder::Write(folder.Master(), SaveOf(saved));
  EXPECT_EQ(u.Load(), LoadResult::SaveFile);
  EXPECT_TRUE(u.isSafeData);
  EXPECT_FALSE(u.startedOverDamagedSave);
  EXPECT_EQ(u.Cash.Value(), 42);
}

TEST_F(SaveFileTest, AFirstLaunchStartsFromTheStartValuesInTheMainMode) {
  UserDataSystem u;
  EXPECT_EQ(u.Load(), LoadResult::NoFile);
  EXPECT_TRUE(u.isSafeData);
  EXPECT_EQ(u.DataState, DataState::Main);
  EXPECT_EQ(u.CurMode, u.mainData.get());
  EXPECT_EQ(u.Cash.Value(), 0);
  EXPECT_TRUE(writes.empty());
}

TEST_F(SaveFileTest, BackupLoadAndTheDeveloperTestLoad) {
  UserDataSystem u;
  // Starts from false so that both outcomes show: a failed backup load leaves the flag alone, a
  // successful one sets it to true.
  u.isSafeData = false;
  EXPECT_FALSE(u.LoadBackupFile());
  EXPECT_FALSE(u.isSafeData) << "no backup keeps the flag";

  UserDataSystem saved;
  playertest::PopulateRoot(saved);
  const auto bytes = SaveOf(saved);
  SaveFolder::Write(folder.Backup(), bytes);
  EXPECT_TRUE(u.LoadBackupFile());
  EXPECT_TRUE(u.isSafeData);
  playertest::ExpectPopulatedRoot(u);
  EXPECT_TRUE(SaveFolder::Exists(folder.Master()));

  UserDataSystem dev;
  EXPECT_EQ(dev.LoadTestData(), LoadResult::NoFile);
  EXPECT_EQ(dev.DataState, DataState::Main);
  SaveFolder::Write(folder.TestSave(), bytes);
  EXPECT_EQ(dev.LoadTestData(), LoadResult::SaveFile);
  playertest::ExpectPopulatedRoot(dev);
  // The backup written earlier in this test is still there, so a damaged test save gives
  // LoadResult::Backup, whereas no test save at all gave NoFile before.
  SaveFolder::Truncate(folder.TestSave(), 30);
  UserDataSystem dev2;
  EXPECT_EQ(dev2.LoadTestData(), LoadResult::Backup);
  playertest::ExpectPopulatedRoot(dev2);
}

TEST_F(SaveFileTest, SaveWritesThePathsItNames) {
  UserDataSystem& u = world.user;
  // Ties the paths spelled out in SaveFolder to those the player really uses. If they drifted
  // apart, the other tests would damage and inspect files that the load never touches.
  EXPECT_EQ(u.GetSaveFilePath(), folder.Master());
  EXPECT_EQ(u.GetLoadTestFilePath(), folder.TestSave());
  EXPECT_EQ(u.GetBackUpSaveFilePath(u.backupFormat), folder.Backup());
  EXPECT_EQ(u.GetBackUpSaveFilePath("backup"), folder.Staging());
  u.SaveFile();
  EXPECT_EQ(Writes("Master.dat"), 1);
  EXPECT_EQ(Writes("Master.dat.savebackup"), 1);
  // The backup's time stamp lives in the preferences, so a save that writes the backup also writes
  // this file, once.
  EXPECT_EQ(Writes("preferences.txt"), 1);
}

}  // namespace
}  // namespace Kestrune
