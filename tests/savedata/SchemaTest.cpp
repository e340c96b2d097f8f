/*
 * Holds the save schema to the form that stored files rely on, through the type tables and object
 * classes FlatBuffers generates from it. A hand-written list of layouts is compared with those
 * tables field by field, and a walk from the root table checks that list and schema cover the same
 * records. A second list names fields whose default is not zero; two buffers, one leaving defaults
 * out and one storing them, must read back to the same values. A schema change therefore goes
 * together with a change to the matching rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "SaveFixtures.h"

namespace Kestrune::Data {
namespace {

using Testing::Stores;

// One expected record. Its name is not compared with the schema directly but is used to print the
// types of the rows that nest it: a wrong name on the ItemData row would make UserData fail.
struct RecordLayout {
  const char* name;
  // Each call returns the address of the same static table, so the address can identify the record
  // in maps and sets.
  const flatbuffers::TypeTable* (*type)();
  const char* fields;  // "name:type" in id order
};

// The stored layout of every record. Files already written depend on it: a field may only ever be appended,
// never moved, renamed, retyped or removed.
const RecordLayout kLayouts[] = {
      {"UserData", UserDataTypeTable,
       "cash:int curstageidx:int buyinappids:string tutorial:[int] optiondata:OptionData "
       "dailyresettime:long recordcount:[RecordCount] recordvalue:[RecordValue] "
       "recordtime:[RecordTime] itemdatas:[ItemData] stagedatalist:StageData "
       "magictreedata:MagicTreeData dailyadsdata:[DailyAdsData] firstlogintime:long magicstone:int "
       "managerlist:[ManagerData] magicstoneability:[MagicStoneAbilityData] boxdatas:[ItemData] "
       "boostendtime:long potion:int shopdata:ShopData piggybank:PiggyBankData "
       "onetimeevents:[OneTimeEventSaveData] doubleendtime:long weeklyresettime:long segmenttype:int "
       "segmentid:string legendmanagerabilitydata:[LegendManagerAbilityData] "
       "minigamedata:MiniGameData forcesavetrigger:bool trophydatas:[TrophyData] trophymat:int "
       "seasonaldata:UserSeasonalData"},
      {"OptionData", OptionDataTypeTable,
       "language:string bgm:bool effect:bool slowgraphic:bool vibration:bool"},
      {"RecordCount", RecordCountTypeTable,
       "idx:string count:int"},
      {"RecordValue", RecordValueTypeTable,
       "idx:string value:int"},
      {"RecordTime", RecordTimeTypeTable,
       "idx:string time:long"},
      {"ItemData", ItemDataTypeTable,
       "itemidx:int itemcount:int"},
      {"ManagerData", ManagerDataTypeTable,
       "idx:int level:int count:int"},
      {"MagicStoneAbilityData", MagicStoneAbilityDataTypeTable,
       "idx:int level:int ischecked:bool"},
      {"LegendManagerAbilityData", LegendManagerAbilityDataTypeTable,
       "key:int count:int resettime:long isauto:bool"},
      {"DailyAdsData", DailyAdsDataTypeTable,
       "index:int maxcount:int curcount:int dir:int nexttime:long cooltime:int freecount:int "
       "maxfreecount:int"},
      {"MagicTreeData", MagicTreeDataTypeTable,
       "refreshtime:long rewardlist:[RewardData]"},
      {"PiggyBankData", PiggyBankDataTypeTable,
       "level:int savegem:int rewardlist:[int]"},
      {"OneTimeEventSaveData", OneTimeEventSaveDataTypeTable,
       "idx:int curlv:int curpoint:int stepstate:[bool] savepoint:int firstopen:bool opencount:int "
       "enddate:long tabledata:int managerindex:int"},
      {"TrophyData", TrophyDataTypeTable,
       "idx:int level:int achievevalue:string ischecked:bool"},
      {"StageData", StageDataTypeTable,
       "lastlogintime:long stageidx:int roomadmissiondata:RoomAdmissionData "
       "roomclassdata:[RoomClassData] roomsortinghatdata:RoomSortingHatData "
       "roompromotedata:[RoomPromoteData] savestudentdata:[StudentData] money:string fame:int "
       "supervisordata:[SupervisorData] housedata:[HouseData] recruitlevel:int "
       "marketingdata:MarketingData feedbackdata:FeedBackData roomcafeteriadata:[RoomCafeteriaData] "
       "suddeneventdata:SuddenEventData missiondata:[MissionData] roomlibrarydata:[RoomLibraryData] "
       "passdata:PassData roomstoredata:[RoomStoreData] createfirststudent:bool "
       "contentmissiondata:MissionData contentmissionrewardstep:int "
       "studentleveldata:[StudentLevelData]"},
      {"RoomAdmissionData", RoomAdmissionDataTypeTable,
       "slotlevel:[int]"},
      {"RoomClassData", RoomClassDataTypeTable,
       "idx:int level:[int] isopen:bool symbol:int"},
      {"RoomSortingHatData", RoomSortingHatDataTypeTable,
       "slotlevel:[int]"},
      {"RoomPromoteData", RoomPromoteDataTypeTable,
       "idx:int level:[int]"},
      {"RoomCafeteriaData", RoomCafeteriaDataTypeTable,
       "idx:int objectdatas:[CafeteriaObjectData] tablelevel:int timelevel:int isopen:bool"},
      {"CafeteriaObjectData", CafeteriaObjectDataTypeTable,
       "idx:int level:int"},
      {"RoomLibraryData", RoomLibraryDataTypeTable,
       "idx:int objectdatas:[LibraryObjectData] seatlevel:int timelevel:int isopen:bool"},
      {"LibraryObjectData", LibraryObjectDataTypeTable,
       "idx:int level:int"},
      {"RoomStoreData", RoomStoreDataTypeTable,
       "idx:int objectdatas:[StoreObjectData] paylevel:int viewlevel:int isopen:bool money:string"},
      {"StoreObjectData", StoreObjectDataTypeTable,
       "idx:int level:int"},
      {"HouseData", HouseDataTypeTable,
       "idx:int objectdatas:[HouseObjectData] bed:int timelevel:int isopen:bool vacancy:[bool]"},
      {"HouseObjectData", HouseObjectDataTypeTable,
       "idx:int level:int"},
      {"SupervisorData", SupervisorDataTypeTable,
       "idx:int level:int"},
      {"RewardData", RewardDataTypeTable,
       "type:int idx:int value:string"},
      {"MissionData", MissionDataTypeTable,
       "order:int type:int value:string starttime:long"},
      {"StudentData", StudentDataTypeTable,
       "grade:int positionx:float positiony:float targetidx:int targetorder:int posidx:int "
       "savestate:int waitnum:int logictdidx:int logicidx:int coloridx:int houseidx:int "
       "housebedidx:int progress:float movepointidx:int enterhouse:bool"},
      {"StudentLevelData", StudentLevelDataTypeTable,
       "idx:int exp:int rewardlist:[int]"},
      {"MarketingData", MarketingDataTypeTable,
       "countlist:[int] endtime:long applyidx:int resettime:long"},
      {"FeedBackData", FeedBackDataTypeTable,
       "savedata:[SaveFeedBackData]"},
      {"SaveFeedBackData", SaveFeedBackDataTypeTable,
       "type:int mentidx:int targetidx:int grade:int coloridx:int"},
      {"SuddenEventData", SuddenEventDataTypeTable,
       "isactive:bool lastindex:int isaccept:bool remaintime:int index:int rewardlist:[RewardData] "
       "getrewardtime:bool targetfamemin:int targetfamemax:int rank:int"},
      {"PassData", PassDataTypeTable,
       "stage:int rank:int point:int premium:bool normalrewardrank:int premiumrewardrank:int "
       "missiondata:[PassMissionData] adsviewranklist:[int] expbuycount:int"},
      {"PassMissionData", PassMissionDataTypeTable,
       "idx:int missionvalue:string missionstep:int isreward:bool"},
      {"ShopData", ShopDataTypeTable,
       "activepackages:[PackageData] purchasepackages:[int] managerpackages:[ManagerPackageData] "
       "attdata:AttendancePackageData steppackages:[StepPackageData] triallist:[int] "
       "themepackage:StepPackageData grantedorders:[string]"},
      {"PackageData", PackageDataTypeTable,
       "idx:int starttime:long"},
      {"ManagerPackageData", ManagerPackageDataTypeTable,
       "midx:int endtime:long cardcount:int potioncount:int curlevel:int"},
      {"AttendancePackageData", AttendancePackageDataTypeTable,
       "nextday:long rewardedstep:int previewstage:int"},
      {"StepPackageData", StepPackageDataTypeTable,
       "index:int step:int resettime:long"},
      {"MiniGameData", MiniGameDataTypeTable,
       "curtype:int ticket:int endtime:long missionendtime:long isdailyrewarded:bool "
       "missiondatalist:[MiniGameMissionData] playcount:int chestdata:MiniGameChestData "
       "sortdata:MiniGameSortData digdata:MiniGameDigData luckybeeddata:MiniGameLuckyBeedData "
       "logcount:int hintcount:int failcount:int endlessdata:EndlessPackData"},
      {"MiniGameMissionData", MiniGameMissionDataTypeTable,
       "order:int set:int value:string isrewarded:bool"},
      {"MiniGameChestData", MiniGameChestDataTypeTable,
       "step:int level:int chestlist:[int] curlostitem:int hint:int"},
      {"MiniGameSortData", MiniGameSortDataTypeTable,
       "step:int level:int sortlist:[int] wronglist:[IntArray]"},
      {"MiniGameDigData", MiniGameDigDataTypeTable,
       "step:int level:int map:[IntArray] openedmap:[BoolArray] hint:[int]"},
      {"MiniGameLuckyBeedData", MiniGameLuckyBeedDataTypeTable,
       "rewardedstep:int"},
      {"EndlessPackData", EndlessPackDataTypeTable,
       "themeidx:int step:int resettime:long point:int pointstep:int"},
      {"IntArray", IntArrayTypeTable,
       "value:[int]"},
      {"BoolArray", BoolArrayTypeTable,
       "value:[bool]"},
      {"UserSeasonalData", UserSeasonalDataTypeTable,
       "themeidx:int themeiter:int lastlogintime:long lastthemeidx:int count:int startdate:long "
       "enddate:long stagedata:SeasonalStageData laststeplist:[ItemData] lastrewardlist:[ItemData]"},
      {"SeasonalStageData", SeasonalStageDataTypeTable,
       "countnum:int money:string material:string facilitydata:[SeasonalFacilityData] "
       "missiondata:[SeasonalMissionData] milestonemoney:string milestonestep:int "
       "managerlist:[ManagerData] elixirsupplydata:SeasonalElixirSupplyData "
       "goldsupplydata:SeasonalGoldSupplyData isdouble:bool opennoads:bool"},
      {"SeasonalFacilityData", SeasonalFacilityDataTypeTable,
       "idx:int isopen:bool level:int upgrade:int count:int isauto:bool"},
      {"SeasonalMissionData", SeasonalMissionDataTypeTable,
       "index:int count:string type:int starttime:long"},
      {"SeasonalElixirSupplyData", SeasonalElixirSupplyDataTypeTable,
       "level:int exp:int cooltime:long count:int"},
      {"SeasonalGoldSupplyData", SeasonalGoldSupplyDataTypeTable,
       "dailycount:int iswait:bool remaintime:int"},
};

// Renders one field's type in the notation of RecordLayout::fields. For UserData's recordcount the
// type code is a repeating ET_SEQUENCE, sequence_ref picks a function out of type_refs, the table
// it returns is found in names as RecordCount, and the result is [RecordCount].
std::string TypeName(const flatbuffers::TypeTable* type, size_t field,
                     const std::map<const flatbuffers::TypeTable*, std::string>& names) {
  const flatbuffers::TypeCode code = type->type_codes[field];
  std::string name;
  switch (code.base_type) {
    case flatbuffers::ET_BOOL: name = "bool"; break;
    case flatbuffers::ET_INT: name = "int"; break;
    case flatbuffers::ET_LONG: name = "long"; break;
    case flatbuffers::ET_FLOAT: name = "float"; break;
    case flatbuffers::ET_STRING: name = "string"; break;
    // A nested record without a row comes out as ?, which no layout string contains, so the row
    // that nests it fails the comparison.
    case flatbuffers::ET_SEQUENCE: {
      auto found = names.find(type->type_refs[code.sequence_ref]());
      name = found == names.end() ? "?" : found->second;
      break;
    }
    // Other base types, such as ET_DOUBLE, print their enum number, so the failure message still
    // tells what the field became.
    default: name = "?" + std::to_string(code.base_type);
  }
  // Repetition is a flag beside the base type: tutorial and cash are both ET_INT, but tutorial has
  // the flag and gives [int].
  return code.is_repeating ? "[" + name + "]" : name;
}

// Rebuilds each field string from the generated table and compares it as a whole, so order, names,
// types and number of fields all count. Swapping the fields of RecordValue would give value:int
// idx:string. A field appended to the schema needs the same addition at the end of its row.
TEST(SaveSchema, EveryRecordKeepsItsFieldsInIdOrder) {
  ASSERT_EQ(std::size(kLayouts), 58u);
  std::map<const flatbuffers::TypeTable*, std::string> names;
  // All names have to be known before a row is rendered, because rows refer to rows further down:
  // UserData, the first one, already nests OptionData.
  for (const RecordLayout& layout : kLayouts) names[layout.type()] = layout.name;
  // The map is keyed by table, so rows with the same type function share an entry: 58 rows with
  // one function repeated would leave 57 and stop the test here.
  ASSERT_EQ(names.size(), 58u);

  for (const RecordLayout& layout : kLayouts) {
    const flatbuffers::TypeTable* type = layout.type();
    // A FlatBuffers struct is stored inline without a vtable and could not take new fields later;
    // a table lets old files lack what was appended.
    EXPECT_EQ(type->st, flatbuffers::ST_TABLE) << layout.name;
    std::string fields;
    for (size_t i = 0; i < type->num_elems; ++i) {
      if (i) fields += ' ';
      fields += std::string(type->names[i]) + ":" + TypeName(type, i, names);
    }
    EXPECT_EQ(fields, layout.fields) << layout.name;
  }
}

// Walks the schema from UserData and compares the tables met with the tables listed. It works both
// ways: a listed record that nothing nests any more is missing from reached, and a nested record
// without a row is missing from all.
TEST(SaveSchema, EveryRecordHangsBelowTheRoot) {
  std::set<const flatbuffers::TypeTable*> reached;
  std::function<void(const flatbuffers::TypeTable*)> visit = [&](const flatbuffers::TypeTable* type) {
    // Records are shared, ItemData for example by itemdatas, boxdatas and the seasonal lists, so a
    // table already met is not walked again. This would also end the recursion if a record came to
    // nest itself.
    if (!reached.insert(type).second) return;
    for (size_t i = 0; i < type->num_elems; ++i) {
      const flatbuffers::TypeCode code = type->type_codes[i];
      // Vectors of records have the same base type as single ones, so [RecordCount] is followed
      // just like OptionData. A plain scalar or string has no valid index in sequence_ref, hence
      // the check before the lookup.
      if (code.base_type == flatbuffers::ET_SEQUENCE) visit(type->type_refs[code.sequence_ref]());
    }
  };
  visit(UserDataTypeTable());
  std::set<const flatbuffers::TypeTable*> all;
  for (const RecordLayout& layout : kLayouts) all.insert(layout.type());
  EXPECT_EQ(reached, all);
}

// A buffer in which every nested record exists but stores nothing: every field reads as its default.
std::vector<uint8_t> SkeletonSave(bool forceDefaults) {
  // A null child pointer is packed as an absent field, whose accessor returns null. The records
  // created here are the ones kNonZeroDefaults reads through, so a row on a further record needs
  // that record and its parents created here, or its reader would dereference null.
  UserDataT root;
  root.optiondata = std::make_unique<OptionDataT>();
  root.piggybank = std::make_unique<PiggyBankDataT>();
  root.stagedatalist = std::make_unique<StageDataT>();
  root.stagedatalist->marketingdata = std::make_unique<MarketingDataT>();
  root.stagedatalist->suddeneventdata = std::make_unique<SuddenEventDataT>();
  root.stagedatalist->passdata = std::make_unique<PassDataT>();
  root.shopdata = std::make_unique<ShopDataT>();
  root.shopdata->attdata = std::make_unique<AttendancePackageDataT>();
  root.shopdata->themepackage = std::make_unique<StepPackageDataT>();
  root.minigamedata = std::make_unique<MiniGameDataT>();
  root.minigamedata->chestdata = std::make_unique<MiniGameChestDataT>();
  root.minigamedata->sortdata = std::make_unique<MiniGameSortDataT>();
  root.minigamedata->digdata = std::make_unique<MiniGameDigDataT>();
  root.minigamedata->endlessdata = std::make_unique<EndlessPackDataT>();
  root.seasonaldata = std::make_unique<UserSeasonalDataT>();
  root.seasonaldata->stagedata = std::make_unique<SeasonalStageDataT>();
  // One element is needed because the SeasonalFacilityData rows read facilitydata()->Get(0).
  root.seasonaldata->stagedata->facilitydata.push_back(std::make_unique<SeasonalFacilityDataT>());
  root.seasonaldata->stagedata->elixirsupplydata = std::make_unique<SeasonalElixirSupplyDataT>();
  return Testing::PackSave(root, forceDefaults);
}

// One field, its expected default and two questions to a buffer: what the accessor returns, and
// whether the value is present in the file. An accessor returns the default for an absent field,
// so the value alone cannot tell the two apart.
struct DefaultCase {
  const char* field;
  int expected;
  std::function<int(const UserData&)> read;
  std::function<bool(const UserData&)> stored;
};

// TABLE is pasted into the body of both lambdas, so a row can write u although the name is
// declared here. It has to be a pointer expression; the root row passes (&u) in parentheses
// because &u->segmenttype() would apply & to the result of the call. Type forms the label, such as
// UserData.segmenttype, and qualifies the VT_ constant of the field's vtable slot.
#define KR_DEFAULT(TABLE, Type, field, VT, expected)                                         \
  DefaultCase {                                                                              \
    #Type "." #field, expected, [](const UserData& u) { return static_cast<int>(TABLE->field()); }, \
        [](const UserData& u) { return Stores(TABLE, Type::VT); }                            \
  }

// A field left out of a save means whatever default the schema gives it: changing recruitlevel
// from 1 to 0 would change the level read from every save that omits it. The lambdas are not run
// while this array is built but in the test below, on its two buffers.
const DefaultCase kNonZeroDefaults[] = {
    KR_DEFAULT((&u), UserData, segmenttype, VT_SEGMENTTYPE, -1),
    KR_DEFAULT(u.optiondata(), OptionData, vibration, VT_VIBRATION, 1),
    KR_DEFAULT(u.piggybank(), PiggyBankData, level, VT_LEVEL, 1),
    KR_DEFAULT(u.stagedatalist(), StageData, recruitlevel, VT_RECRUITLEVEL, 1),
    KR_DEFAULT(u.stagedatalist(), StageData, contentmissionrewardstep, VT_CONTENTMISSIONREWARDSTEP, 1),
    KR_DEFAULT(u.stagedatalist()->marketingdata(), MarketingData, applyidx, VT_APPLYIDX, -1),
    KR_DEFAULT(u.stagedatalist()->suddeneventdata(), SuddenEventData, lastindex, VT_LASTINDEX, -1),
    KR_DEFAULT(u.stagedatalist()->suddeneventdata(), SuddenEventData, targetfamemin, VT_TARGETFAMEMIN, -1),
    KR_DEFAULT(u.stagedatalist()->suddeneventdata(), SuddenEventData, targetfamemax, VT_TARGETFAMEMAX, -1),
    KR_DEFAULT(u.stagedatalist()->passdata(), PassData, rank, VT_RANK, 1),
    KR_DEFAULT(u.shopdata()->attdata(), AttendancePackageData, previewstage, VT_PREVIEWSTAGE, 1),
    KR_DEFAULT(u.shopdata()->themepackage(), StepPackageData, index, VT_INDEX, -1),
    KR_DEFAULT(u.minigamedata()->chestdata(), MiniGameChestData, step, VT_STEP, 1),
    KR_DEFAULT(u.minigamedata()->chestdata(), MiniGameChestData, level, VT_LEVEL, 1),
    KR_DEFAULT(u.minigamedata()->chestdata(), MiniGameChestData, curlostitem, VT_CURLOSTITEM, -1),
    KR_DEFAULT(u.minigamedata()->chestdata(), MiniGameChestData, hint, VT_HINT, -1),
    KR_DEFAULT(u.minigamedata()->sortdata(), MiniGameSortData, step, VT_STEP, 1),
    KR_DEFAULT(u.minigamedata()->sortdata(), MiniGameSortData, level, VT_LEVEL, 1),
    KR_DEFAULT(u.minigamedata()->digdata(), MiniGameDigData, step, VT_STEP, 1),
    KR_DEFAULT(u.minigamedata()->digdata(), MiniGameDigData, level, VT_LEVEL, 1),
    KR_DEFAULT(u.minigamedata()->endlessdata(), EndlessPackData, themeidx, VT_THEMEIDX, -1),
    KR_DEFAULT(u.minigamedata()->endlessdata(), EndlessPackData, step, VT_STEP, 1),
    KR_DEFAULT(u.minigamedata()->endlessdata(), EndlessPackData, pointstep, VT_POINTSTEP, 1),
    KR_DEFAULT(u.seasonaldata(), UserSeasonalData, themeidx, VT_THEMEIDX, -1),
    KR_DEFAULT(u.seasonaldata(), UserSeasonalData, lastthemeidx, VT_LASTTHEMEIDX, -1),
    KR_DEFAULT(u.seasonaldata()->stagedata(), SeasonalStageData, countnum, VT_COUNTNUM, -1),
    KR_DEFAULT(u.seasonaldata()->stagedata(), SeasonalStageData, milestonestep, VT_MILESTONESTEP, 1),
    KR_DEFAULT(u.seasonaldata()->stagedata()->facilitydata()->Get(0), SeasonalFacilityData, level, VT_LEVEL, 1),
    KR_DEFAULT(u.seasonaldata()->stagedata()->facilitydata()->Get(0), SeasonalFacilityData, upgrade, VT_UPGRADE, 1),
    KR_DEFAULT(u.seasonaldata()->stagedata()->elixirsupplydata(), SeasonalElixirSupplyData, level, VT_LEVEL, 1),
};

#undef KR_DEFAULT

TEST(SaveSchema, NonZeroDefaultsAreNotStoredAndReadBack) {
  // The object classes start at the schema defaults, so packing fresh objects stores none of these fields.
  const std::vector<uint8_t> skeleton = SkeletonSave(false);
  const SaveReadResult read = ReadUserData(skeleton);
  ASSERT_TRUE(read);
  // Another writer that stores defaults gives a different file with the same values.
  const std::vector<uint8_t> forced = SkeletonSave(true);
  const SaveReadResult readForced = ReadUserData(forced);
  ASSERT_TRUE(readForced);
  // The stored defaults take room. Equal sizes would suggest that forceDefaults had no effect and
  // that the loop compares two files of the same kind.
  EXPECT_GT(forced.size(), skeleton.size());

  for (const DefaultCase& c : kNonZeroDefaults) {
    SCOPED_TRACE(c.field);
    // This also requires the object's starting value to equal the default known to the generated
    // builder; an object that started at another value would have it written.
    EXPECT_FALSE(c.stored(*read.root));
    EXPECT_EQ(c.read(*read.root), c.expected);
    // Shows that the presence check can answer true for this field at all. With the first buffer
    // alone, a row naming the wrong VT_ constant could pass as absent.
    EXPECT_TRUE(c.stored(*readForced.root));
    EXPECT_EQ(c.read(*readForced.root), c.expected);
  }
}

}  // namespace
}  // namespace Kestrune::Data
