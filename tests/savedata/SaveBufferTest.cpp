/*
 * Builds saves as FlatBuffers byte vectors, hands them to ReadUserData and checks both what comes
 * back and what is refused. A successful read gives a root pointer into the caller's own bytes, so
 * each byte vector has to stay alive while its root is used. Values are compared in two ways:
 * singly through the accessors, or as whole UserDataT objects made by UnPack. Stores adds what
 * neither can show, whether a field takes up room in its table or merely reads as its default. The
 * later tests feed in foreign, shifted and shortened bytes and expect a particular error, or a
 * null root, instead of a partial result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "SaveFixtures.h"
#include "savedata/SaveValues.h"

namespace Kestrune::Data {
namespace {

using Testing::Stores;

// The equality at the end only proves something for fields that hold a value, so the fixture's
// coverage is checked first. A field added to the schema but not to the fixture shows up by name
// in the UnstoredFields list.
TEST(SaveRoundTrip, EveryRecordAndVectorSurvivesFieldForField) {
  // The object stays owned here because it is needed twice, to be packed and to be compared with
  // what comes back.
  const std::unique_ptr<UserDataT> full = Testing::MakeFullUserData();
  const std::vector<uint8_t> bytes = Testing::PackSave(*full);
  const SaveReadResult read = ReadUserData(bytes);
  // A fatal assertion, since a refused read leaves the root null and the lines below dereference
  // it.
  ASSERT_TRUE(read) << SaveReadErrorText(read.error);

  // The fixture really covers the whole schema: every field stored, no vector empty.
  EXPECT_EQ(Testing::UnstoredFields(bytes.data() + flatbuffers::ReadScalar<flatbuffers::uoffset_t>(bytes.data()),
                                    UserDataTypeTable(), "UserData"),
            std::vector<std::string>{});

  // UnPack returns a newly allocated object that the caller owns, hence the unique_ptr. It copies
  // the values out of the buffer, so the comparison is between two independent objects.
  const std::unique_ptr<UserDataT> back(read.root->UnPack());
  EXPECT_TRUE(*back == *full);
}

// Picks out values that a writer dropping defaults, or a conversion through a narrower type, would
// change. Each is read by accessor from the packed bytes, without unpacking.
TEST(SaveRoundTrip, SpecialValuesReadBackThroughTheAccessors) {
  const std::vector<uint8_t> bytes = Testing::PackSave(*Testing::MakeFullUserData());
  const SaveReadResult read = ReadUserData(bytes);
  ASSERT_TRUE(read);
  const UserData& root = *read.root;
  const StageData& stage = *root.stagedatalist();

  // -1 markers in fields whose default is 0 are stored.
  EXPECT_EQ(root.curstageidx(), -1);
  // The slot is checked as well as the value, which shows that -1 comes from the file and not from
  // a default.
  EXPECT_TRUE(Stores(&root, UserData::VT_CURSTAGEIDX));
  const StudentData& student = *stage.savestudentdata()->Get(0);
  EXPECT_EQ(student.houseidx(), -1);
  EXPECT_EQ(student.housebedidx(), -1);
  EXPECT_EQ(stage.missiondata()->Get(0)->order(), -1);
  EXPECT_EQ(stage.missiondata()->Get(0)->type(), -1);
  EXPECT_EQ(root.legendmanagerabilitydata()->Get(0)->count(), -1);
  EXPECT_EQ(root.seasonaldata()->stagedata()->missiondata()->Get(0)->type(), -1);

  // Floats are exact.
  EXPECT_EQ(student.positionx(), -12.625f);
  // The f suffix matters: 0.1f compared with the double 0.1 would be unequal even after a perfect
  // round trip.
  EXPECT_EQ(student.positiony(), 0.1f);
  EXPECT_EQ(student.progress(), 3.5f);
  EXPECT_EQ(stage.savestudentdata()->Get(1)->positionx(), 1e-7f);

  // Amounts beyond 64 bits, digit for digit.
  EXPECT_EQ(ReadAmount(stage.money()), Testing::kHugeAmount);
  EXPECT_EQ(ReadAmount(root.trophydatas()->Get(0)->achievevalue()), Testing::kHugeNegativeAmount);
  // This is 2 to the power 128, one more than an unsigned 128-bit integer can hold, so the amount
  // has to travel as decimal text.
  EXPECT_EQ(ReadAmount(root.seasonaldata()->stagedata()->milestonemoney()),
            "340282366920938463463374607431768211456");

  // A time of one tick is stored.
  EXPECT_EQ(root.shopdata()->steppackages()->Get(1)->resettime(), 1);

  // Board rows keep row y, column x.
  const MiniGameDigData& dig = *root.minigamedata()->digdata();
  // Fatal, because Get(2) below needs a third row.
  ASSERT_EQ(dig.map()->size(), 3u);
  // Row 2, column 2 lies on the diagonal, where swapping the axes would leave it in place. The 12
  // at row 1, column 0 in the next check is the one that depends on the order of the axes.
  EXPECT_EQ(dig.map()->Get(2)->value()->Get(2), 13);
  EXPECT_EQ(dig.map()->Get(1)->value()->Get(0), 12);
  EXPECT_EQ(ReadFlags(dig.openedmap()->Get(1)->value()), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ReadList(dig.hint()), (std::vector<int32_t>{2, 0}));
  const MiniGameSortData& sort = *root.minigamedata()->sortdata();
  EXPECT_EQ(ReadList(sort.wronglist()->Get(0)->value()), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(ReadList(sort.wronglist()->Get(2)->value()), (std::vector<int32_t>{2, 0, 1, 3}));

  // Explicit zeros in fields whose default is not zero.
  EXPECT_EQ(root.segmenttype(), 0);
  // The default here is 1, so a zero left out by the writer would come back as 1. In the same way
  // segmenttype would come back as -1 and vibration as true.
  EXPECT_EQ(root.piggybank()->level(), 0);
  EXPECT_EQ(stage.contentmissionrewardstep(), 0);
  EXPECT_EQ(stage.suddeneventdata()->targetfamemin(), 0);
  EXPECT_EQ(dig.step(), 0);
  EXPECT_FALSE(root.optiondata()->vibration());
}

// Pins down which fields a first save holds, beyond the values they read as. An absent field and
// one stored at its default read alike, so a change in what gets written would go unnoticed
// without the slot checks.
TEST(SaveRoundTrip, FreshPlayerStoresOnlyWhatItMust) {
  const std::vector<uint8_t> bytes = Testing::BuildFreshPlayerSave();
  const SaveReadResult read = ReadUserData(bytes);
  ASSERT_TRUE(read) << SaveReadErrorText(read.error);
  const UserData& root = *read.root;

  struct Presence {
    const char* field;
    // The VT_ constants are byte positions in the table's vtable, which is how presence can be
    // looked up without going through the accessor.
    flatbuffers::voffset_t slot;
    bool stored;
  };
  const Presence root_fields[] = {
      {"segmenttype", UserData::VT_SEGMENTTYPE, false},
      {"doubleendtime", UserData::VT_DOUBLEENDTIME, false},
      {"dailyresettime", UserData::VT_DAILYRESETTIME, false},
      {"weeklyresettime", UserData::VT_WEEKLYRESETTIME, false},
      {"firstlogintime", UserData::VT_FIRSTLOGINTIME, false},
      {"boostendtime", UserData::VT_BOOSTENDTIME, false},
      {"curstageidx", UserData::VT_CURSTAGEIDX, true},
      {"buyinappids", UserData::VT_BUYINAPPIDS, true},
      {"segmentid", UserData::VT_SEGMENTID, true},
      {"tutorial", UserData::VT_TUTORIAL, true},
      {"recordcount", UserData::VT_RECORDCOUNT, false},
      {"recordvalue", UserData::VT_RECORDVALUE, false},
      {"recordtime", UserData::VT_RECORDTIME, false},
      {"itemdatas", UserData::VT_ITEMDATAS, false},
      {"dailyadsdata", UserData::VT_DAILYADSDATA, false},
      {"managerlist", UserData::VT_MANAGERLIST, false},
      {"magicstoneability", UserData::VT_MAGICSTONEABILITY, false},
      {"boxdatas", UserData::VT_BOXDATAS, false},
      {"onetimeevents", UserData::VT_ONETIMEEVENTS, false},
      {"legendmanagerabilitydata", UserData::VT_LEGENDMANAGERABILITYDATA, false},
      {"trophydatas", UserData::VT_TROPHYDATAS, false},
      {"optiondata", UserData::VT_OPTIONDATA, true},
      {"stagedatalist", UserData::VT_STAGEDATALIST, true},
      {"magictreedata", UserData::VT_MAGICTREEDATA, true},
      {"shopdata", UserData::VT_SHOPDATA, true},
      {"piggybank", UserData::VT_PIGGYBANK, true},
      {"minigamedata", UserData::VT_MINIGAMEDATA, true},
      {"seasonaldata", UserData::VT_SEASONALDATA, true},
  };
  // Non-fatal checks, so one run reports every field that differs, each by name.
  for (const Presence& p : root_fields) EXPECT_EQ(Stores(&root, p.slot), p.stored) << p.field;

  // Absent values read as their defaults; present-but-empty texts and vectors stay present.
  EXPECT_EQ(root.segmenttype(), -1);
  EXPECT_EQ(root.dailyresettime(), 0);
  EXPECT_EQ(ReadText(root.buyinappids()), std::string());
  EXPECT_EQ(ReadText(root.segmentid()), std::string());
  // Stored with length 0, unlike recordcount below, which is absent and gives a null pointer.
  // Elements turns that null into an empty range.
  ASSERT_NE(root.tutorial(), nullptr);
  EXPECT_EQ(root.tutorial()->size(), 0u);
  EXPECT_EQ(root.recordcount(), nullptr);
  EXPECT_EQ(Elements(root.recordcount()).size(), 0u);

  const OptionData& options = *root.optiondata();
  EXPECT_EQ(ReadText(options.language()), "en");
  EXPECT_TRUE(options.bgm());
  EXPECT_TRUE(options.effect());
  EXPECT_FALSE(options.slowgraphic());
  EXPECT_FALSE(Stores(&options, OptionData::VT_VIBRATION));
  EXPECT_TRUE(options.vibration());

  EXPECT_FALSE(Stores(root.piggybank(), PiggyBankData::VT_LEVEL));
  EXPECT_EQ(root.piggybank()->level(), 1);
  ASSERT_NE(root.piggybank()->rewardlist(), nullptr);
  EXPECT_EQ(root.piggybank()->rewardlist()->size(), 0u);

  const MagicTreeData& tree = *root.magictreedata();
  ASSERT_EQ(Elements(tree.rewardlist()).size(), 3u);
  for (const RewardData* reward : Elements(tree.rewardlist())) {
    EXPECT_EQ(reward->type(), 0);
    // ReadAmount gives nullopt for an absent text, so getting "0" shows that the digit itself is
    // stored.
    EXPECT_EQ(ReadAmount(reward->value()), "0");
  }

  const StageData& stage = *root.stagedatalist();
  EXPECT_FALSE(Stores(&stage, StageData::VT_RECRUITLEVEL));
  EXPECT_EQ(stage.recruitlevel(), 1);
  EXPECT_EQ(ReadList(stage.roomadmissiondata()->slotlevel()), (std::vector<int32_t>{1}));
  ASSERT_EQ(Elements(stage.roomclassdata()).size(), 2u);
  EXPECT_TRUE(stage.roomclassdata()->Get(0)->isopen());
  EXPECT_FALSE(stage.roomclassdata()->Get(1)->isopen());
  EXPECT_EQ(stage.roomcafeteriadata(), nullptr);
  EXPECT_EQ(stage.savestudentdata(), nullptr);
  ASSERT_EQ(Elements(stage.missiondata()).size(), 3u);
  for (const MissionData* slot : Elements(stage.missiondata())) {
    // Each empty slot has to store its -1, because an omitted order would read as 0.
    EXPECT_TRUE(Stores(slot, MissionData::VT_ORDER));
    EXPECT_EQ(slot->order(), -1);
    EXPECT_EQ(slot->type(), -1);
    EXPECT_EQ(ReadAmount(slot->value()), "0");
    EXPECT_FALSE(HasTime(slot->starttime()));
  }
  EXPECT_EQ(ReadList(stage.marketingdata()->countlist()), (std::vector<int32_t>{0, 0}));
  // The default is already -1 here, so the field is left out and still reads as -1, the reverse of
  // the mission slots above.
  EXPECT_FALSE(Stores(stage.marketingdata(), MarketingData::VT_APPLYIDX));
  EXPECT_EQ(stage.marketingdata()->applyidx(), -1);
  EXPECT_EQ(stage.feedbackdata()->savedata(), nullptr);
  const SuddenEventData& sudden = *stage.suddeneventdata();
  EXPECT_EQ(sudden.lastindex(), -1);
  // A zero that has to be written: this field's default is not zero, so leaving it out would
  // change the value read.
  EXPECT_TRUE(Stores(&sudden, SuddenEventData::VT_TARGETFAMEMIN));
  EXPECT_EQ(sudden.targetfamemin(), 0);
  EXPECT_EQ(sudden.targetfamemax(), 0);
  const PassData& pass = *stage.passdata();
  EXPECT_EQ(pass.rank(), -1);
  EXPECT_EQ(pass.point(), -1);
  EXPECT_EQ(pass.expbuycount(), -1);
  EXPECT_EQ(pass.missiondata(), nullptr);

  const ShopData& shop = *root.shopdata();
  ASSERT_NE(shop.purchasepackages(), nullptr);
  // Present but empty, whereas the two lists after it are absent and read as null.
  EXPECT_EQ(shop.purchasepackages()->size(), 0u);
  EXPECT_EQ(shop.activepackages(), nullptr);
  EXPECT_EQ(shop.triallist(), nullptr);
  EXPECT_EQ(shop.attdata()->previewstage(), 1);
  EXPECT_EQ(shop.themepackage()->index(), -1);

  const MiniGameData& minigame = *root.minigamedata();
  EXPECT_EQ(minigame.curtype(), 0);
  EXPECT_EQ(minigame.chestdata()->step(), 1);
  EXPECT_EQ(minigame.chestdata()->curlostitem(), -1);
  EXPECT_EQ(minigame.chestdata()->chestlist(), nullptr);
  EXPECT_EQ(minigame.endlessdata()->themeidx(), -1);
  EXPECT_EQ(minigame.endlessdata()->pointstep(), 1);

  EXPECT_EQ(root.seasonaldata()->themeidx(), -1);
  EXPECT_EQ(root.seasonaldata()->lastthemeidx(), -1);
  EXPECT_EQ(root.seasonaldata()->stagedata(), nullptr);
}

// An absent text is kept apart from an empty one: it reads as nullopt here, while the fresh
// player's empty segmentid reads as an empty string. Only ReadAmountOrZero folds absence into "0".
TEST(SaveRoundTrip, AbsentTextReadsAsNone) {
  auto fbb = NewSaveBuilder();
  const auto trophy = CreateTrophyData(fbb, 3, 1, 0, false);  // progress left out
  // The trophy and its vector are finished before the root builder opens, since tables and vectors
  // cannot be nested while being built.
  const auto trophies = fbb.CreateVector(std::vector{trophy});
  UserDataBuilder root(fbb);
  root.add_trophydatas(trophies);
  const std::vector<uint8_t> bytes = FinishSave(fbb, root.Finish());
  const SaveReadResult read = ReadUserData(bytes);
  ASSERT_TRUE(read);
  const TrophyData& stored = *read.root->trophydatas()->Get(0);
  EXPECT_EQ(stored.achievevalue(), nullptr);
  EXPECT_EQ(ReadText(stored.achievevalue()), std::nullopt);
  EXPECT_EQ(ReadAmount(stored.achievevalue()), std::nullopt);
  EXPECT_EQ(ReadAmountOrZero(stored.achievevalue()), "0");
  EXPECT_EQ(read.root->optiondata(), nullptr);
}

TEST(SaveFile, IsExactlyTheFinishedBytes) {
  auto fbb = NewSaveBuilder();
  const auto segment = fbb.CreateString("seg");
  UserDataBuilder builder(fbb);
  builder.add_cash(7);
  builder.add_segmentid(segment);
  const auto root = builder.Finish();
  const std::vector<uint8_t> file = FinishSave(fbb, root);

  // The builder still holds its finished buffer after FinishSave, which is what makes this
  // comparison possible.
  ASSERT_EQ(file.size(), fbb.GetSize());
  EXPECT_EQ(std::memcmp(file.data(), fbb.GetBufferPointer(), file.size()), 0);
  // The file opens with the root offset: no size prefix in front, no identifier after it.
  const auto rootOffset = flatbuffers::ReadScalar<flatbuffers::uoffset_t>(file.data());
  // The builder fills its buffer from the back, so root.o counts from the end. With 60 bytes and a
  // root.o of 40, the table starts at byte 20 and the first word must be 20.
  EXPECT_EQ(rootOffset, file.size() - root.o);
  // A size prefix would hold the number of bytes after itself, the file size less 4, so this rules
  // out a prefixed file.
  EXPECT_NE(rootOffset, file.size() - sizeof(flatbuffers::uoffset_t));
  const SaveReadResult read = ReadUserData(file);
  ASSERT_TRUE(read);
  // The root points into the file's bytes and is not a copy of them.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(read.root), file.data() + rootOffset);
  EXPECT_EQ(read.root->cash(), 7);
  EXPECT_EQ(ReadText(read.root->segmentid()), "seg");
}

TEST(SaveFile, OtherWritersOfTheSameValuesReadBackTheSame) {
  // The game's own writer, the object API, and a writer that stores every default give different bytes for
  // the same values; each reads back the same.
  const std::vector<uint8_t> game = Testing::BuildFreshPlayerSave();
  // UnPack yields an empty vector for an absent list and for an empty one alike, so layouts that
  // differ in this can still compare equal as objects.
  const std::unique_ptr<UserDataT> values(ReadUserData(game).root->UnPack());
  const std::vector<uint8_t> packed = Testing::PackSave(*values);
  const std::vector<uint8_t> forced = Testing::PackSave(*values, true);
  EXPECT_NE(packed, game);
  EXPECT_NE(forced, packed);
  // Pointers are listed because an initializer list of vectors would copy both buffers.
  for (const std::vector<uint8_t>* bytes : {&packed, &forced}) {
    const SaveReadResult read = ReadUserData(*bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*std::unique_ptr<UserDataT>(read.root->UnPack()) == *values);
  }
}

TEST(SaveRead, RefusesWhatIsNotAWholeSave) {
  const std::vector<uint8_t> valid = Testing::BuildFreshPlayerSave();
  // The zeros make the first word, the root offset, 0, although a whole save follows them.
  std::vector<uint8_t> prepended(8, 0);
  prepended.insert(prepended.end(), valid.begin(), valid.end());
  // Read as a little-endian root offset, the first four characters give 0x6163227b, far past the
  // end of these 11 bytes.
  const std::string json = R"({"cash": 5})";

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    SaveReadError error;
  };
  // Three bytes cannot hold the 4-byte root offset, and the 0xff bytes give an offset far outside
  // their 64. Empty input has an error of its own.
  const Case cases[] = {
      {"empty", {}, SaveReadError::Empty},
      {"three bytes", {1, 0, 0}, SaveReadError::Malformed},
      {"zeros", std::vector<uint8_t>(64, 0), SaveReadError::Malformed},
      {"ones", std::vector<uint8_t>(64, 0xff), SaveReadError::Malformed},
      {"json text", std::vector<uint8_t>(json.begin(), json.end()), SaveReadError::Malformed},
      {"8 bytes in front", prepended, SaveReadError::Malformed},
  };
  for (const Case& c : cases) {
    const SaveReadResult read = ReadUserData(c.bytes);
    EXPECT_EQ(read.error, c.error) << c.what;
    EXPECT_EQ(read.root, nullptr) << c.what;
  }

  // The same valid bytes one byte off an 8-byte boundary.
  std::vector<uint8_t> shifted(valid.size() + 8);
  // The 8 spare bytes leave room for the shift by 1, so the copy stays inside the vector.
  uint8_t* odd = shifted.data() + 1;
  std::memcpy(odd, valid.data(), valid.size());
  EXPECT_EQ(ReadUserData({odd, valid.size()}).error, SaveReadError::Misaligned);

  // A length the verifier cannot take is refused before anything is read.
  EXPECT_EQ(ReadUserData({valid.data(), size_t{FLATBUFFERS_MAX_BUFFER_SIZE}}).error, SaveReadError::TooLarge);
}

// Tries every length from 0 up to one byte short of the whole file, for a small save and a full
// one. A prefix may be accepted only if it still holds all the values.
TEST(SaveRead, TruncatedFilesAreRefusedUnlessOnlyPaddingWasCut) {
  for (const std::vector<uint8_t>& valid :
       {Testing::BuildFreshPlayerSave(), Testing::PackSave(*Testing::MakeFullUserData())}) {
    const std::unique_ptr<UserDataT> values(ReadUserData(valid).root->UnPack());
    size_t accepted = 0;
    for (size_t length = 0; length < valid.size(); ++length) {
      // An exact-size block, so that a read past the end is caught by the address sanitizer.
      std::unique_ptr<uint8_t[]> block(new uint8_t[length]);
      std::memcpy(block.get(), valid.data(), length);
      const SaveReadResult read = ReadUserData({block.get(), length});
      if (!read) continue;
      // The builder's last bytes can be alignment filler after the first string it wrote; cutting only
      // those loses nothing.
      ++accepted;
      // Filler brings text up to a multiple of 4, so it is at most 3 bytes. A four-letter text
      // takes 5 bytes with its terminator and 3 of filler.
      EXPECT_GE(length, valid.size() - 3);
      EXPECT_TRUE(*std::unique_ptr<UserDataT>(read.root->UnPack()) == *values) << length;
    }
    EXPECT_LE(accepted, 3u);
  }
}

// The builder's nesting check is an assert, so EXPECT_DEBUG_DEATH demands the death only when
// NDEBUG is not defined; otherwise the block simply runs. The empty pattern accepts whatever
// message is printed. GoogleTest runs suites whose names end in DeathTest before the others.
TEST(SaveWriteDeathTest, ChildrenMustBeWrittenBeforeTheRootOpens) {
  // The builder holds one table open at a time: a child made while the root is open is a programming error,
  // caught at once instead of producing a corrupt file.
  EXPECT_DEBUG_DEATH(
      {
        auto fbb = NewSaveBuilder();
        UserDataBuilder root(fbb);
        root.add_segmentid(fbb.CreateString("late"));
        FinishSave(fbb, root.Finish());
      },
      "");
}

}  // namespace
}  // namespace Kestrune::Data
