/*
 * Provides two states of a player's nested records, one populated and one at the defaults, with a
 * matching check for each, and helpers that tell which fields a stored FlatBuffers record really
 * holds. A test calls PopulateNested or AtSchemaDefaults, may save and load, and passes the result
 * to the matching Expect function. The expected values are written out again there, so a changed
 * fixture value has to be changed in both. Some fields are set on purpose although they are not
 * saved, and the checks leave them out.
 */
#pragma once

// The shop, seasonal, minigame and trophy records of a player: once with every saved value away from its start
// value, once with every value at its schema default, and field-for-field checks of both.

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "player/RootRecordFixtures.h"
#include "player/UserDataSystem.h"

namespace playertest {

// The generated records derive from flatbuffers::Table privately; a record's address is its table's.
template <class T>
const flatbuffers::Table* AsTable(const T* record) {
  // A static_cast would be refused because the base is private. The result is for reading only,
  // and the record must not be null, since the helpers below use it directly.
  return reinterpret_cast<const flatbuffers::Table*>(record);
}

// How many fields `record` stores: a record at its defaults stores none.
template <class T>
int StoredFields(const T* record) {
  // The vtable begins with its own size in bytes and the size of the table, followed by one offset
  // per field slot. An offset of 0 means the field is absent.
  const uint8_t* vtable = AsTable(record)->GetVTable();
  const auto size = flatbuffers::ReadScalar<flatbuffers::voffset_t>(vtable);
  int count = 0;
  // Starts at byte 4, past the two sizes, and moves 2 bytes at a time. A vtable of 10 bytes has
  // slots at 4, 6 and 8; offsets 4, 0, 8 in them count as 2. The size alone would not do, because
  // a gap keeps its slot.
  for (flatbuffers::voffset_t at = 2 * sizeof(flatbuffers::voffset_t); at < size; at += sizeof(flatbuffers::voffset_t))
    if (flatbuffers::ReadScalar<flatbuffers::voffset_t>(vtable + at) != 0) ++count;
  return count;
}

// Whether `record` stores the field of that vtable slot (T::VT_...).
template <class T>
bool Stores(const T* record, flatbuffers::voffset_t field) {
  // A slot beyond the end of the vtable also counts as absent, so this works for trailing fields
  // that were trimmed.
  return AsTable(record)->CheckField(field);
}

// Takes its cells by value and moves them into a new shared list, so two rows do not share
// storage.
inline Kestrune::IntArray IntRow(std::vector<int> cells) {
  return Kestrune::IntArray(std::make_shared<std::vector<int>>(std::move(cells)));
}
inline Kestrune::BoolArray BoolRow(std::vector<bool> cells) {
  return Kestrune::BoolArray(std::make_shared<std::vector<bool>>(std::move(cells)));
}

// The parse result is dereferenced unchecked, so the text must be a valid amount: digits, with an
// optional leading minus as in "-5".
inline engine::BigInteger Big(const char* text) { return *engine::BigInteger::TryParse(text); }

// `packageStart` is the start of active package 1, whose Package_Data row the test gives a time.
inline void PopulateNested(Kestrune::UserDataSystem& u, const Kestrune::Tables& tables, engine::DateTime packageStart) {
  using namespace Kestrune;
  // The holders are filled in place and most of the lists appended to, so start from a system
  // whose shop lists are empty; the check expects exact counts.
  ShopData& shop = *u.ShopData;
  shop.ActivePackages.Add(std::make_shared<PackageData>(1, packageStart.Ticks(), tables));
  shop.ActivePackages.Add(std::make_shared<PackageData>(2, At(3).Ticks(), tables));
  // The repeated 5 shows that purchases keep both their duplicates and their order.
  for (int index : {5, 9, 5}) shop.PurchasePackages.Add(index);
  auto managerPack = std::make_shared<ManagerPackageData>();
  managerPack->mIdx = 101;
  managerPack->endTime = At(4, 8);
  managerPack->cardCount = 3;
  managerPack->potionCount = 2;
  managerPack->curLevel = 4;
  managerPack->pIdx = 7;                // not saved
  managerPack->remainTime.SetValue(99);  // not saved
  shop.ManagerPackages.Add(managerPack);
  shop.attPackData->nextDay = At(5, 9);
  shop.attPackData->rewardedStep = 2;
  shop.attPackData->previewStage = 3;
  // The second package has step 0 and an empty reset time, so a package whose index is its one
  // distinctive value is covered too.
  for (auto [index, step, reset] : {std::tuple{30, 2, At(6)}, std::tuple{31, 0, engine::DateTime()}}) {
    auto package = std::make_shared<StepPackageData>();
    package->Index = index;
    package->Step = step;
    package->ResetTime = reset;
    // The key equals the record's Index, which the check reads back separately.
    shop.stepPackData[index] = package;
  }
  shop.themePackData->Index = 4;
  shop.themePackData->Step = 3;
  shop.themePackData->ResetTime = At(7);
  shop.PairPackages.Add(std::make_shared<PairPackageData>(3, 1, true, 0, tables));  // not saved
  shop.trialList = {11, 12};

  UserDataSeasonal& s = *u.seasonalData;
  s.themeIdx = 3;
  s.themeIter = 2;
  s.LastLoginTime = At(8);
  s.lastThemeIdx = 2;
  s.count = 5;
  s.startDate = At(9);
  s.endDate = At(10);
  // Two step pairs and one reward pair: the different lengths would reveal the two histories being
  // swapped.
  s.lastStepList = {{3, 7}, {4, 1}};
  s.lastRewardList = {{2, 5}};
  auto stage = std::make_shared<SeasonalStageData>();
  stage->countNum = 4;
  // Thirty digits, far beyond 64 bits, so a path through a built-in integer would lose digits.
  stage->Money.SetValue(Big("123456789012345678901234567890"));
  stage->material.SetValue(77);
  for (int i = 0; i < 2; ++i) {
    auto f = std::make_shared<SeasonalFacilityData>();
    f->idx = 301 + i;
    // Facility 301 is open and automatic, facility 302 neither, so both values of each flag pass
    // through the save.
    f->isOpen.SetValue(i == 0);
    // Gives 5 for i = 0 and 0 for i = 1. A reader that took 0 for a missing value would turn the
    // second into 1.
    f->levelProp.SetValue(5 - 5 * i);  // the second at level 0, below the schema's 1
    f->upgradeProp.SetValue(2 + i);
    f->cardProp.SetValue(9);
    f->isAuto.SetValue(i == 0);
    f->clickCount.SetValue(12);  // not saved
    stage->facilityData.push_back(f);
  }
  auto mission = std::make_shared<SeasonalMissionData>();
  mission->index.SetValue(2);
  // A negative amount, so the sign has to survive as well.
  mission->saveValue.SetValue(Big("-5"));
  mission->type = 7;
  mission->startTime = At(11);
  // The second mission is left at its defaults. It must still come back as an entry, or the list
  // would shrink to one.
  stage->missionData = {mission, std::make_shared<SeasonalMissionData>()};
  stage->mileStoneMoney.SetValue(Big("999999999999"));
  stage->mileStoneStep.SetValue(4);
  // A separate manager with an id of its own, held by the seasonal stage and not by the main list.
  auto seasonalManager = std::make_shared<ManagerData>(401);
  seasonalManager->level.SetValue(2);
  seasonalManager->count.SetValue(3);
  stage->managerList = {seasonalManager};
  stage->elixirSupplyData->Level.SetValue(3);
  stage->elixirSupplyData->Exp = 40;
  stage->elixirSupplyData->CoolTime = At(12);
  stage->elixirSupplyData->Count = 2;
  stage->goldSupplyData->DailyCount.SetValue(2);
  stage->goldSupplyData->isWait.SetValue(true);
  stage->goldSupplyData->RemainTime.SetValue(30);
  stage->openNoAds = true;  // never stored
  stage->isDouble.SetValue(true);
  // Attached once filled; the previous stage, if there was one, is released here.
  s.StageData = stage;

  MiniGameData& m = *u.Minigamedata;
  m.Curtype = 2;
  m.Ticket.SetValue(15);
  m.Endtime = At(13);
  m.Missionendtime = At(14);
  m.Isdailyrewarded = true;
  auto daily = std::make_shared<MiniGameMissionData>();
  daily->Order = 1;
  daily->Set = 2;
  daily->Value.SetValue(30);
  daily->Isrewarded.SetValue(true);
  daily->isComplete.SetValue(true);  // not saved
  daily->progress = 0.5f;            // not saved
  // Apart from its order this mission keeps its start values, which puts a nearly empty record
  // next to a full one.
  auto second = std::make_shared<MiniGameMissionData>();
  second->Order = 2;
  m.Missiondatalist = {daily, second};
  m.DailyMissionClearCount = 3;  // not saved
  m.Playcount.SetValue(6);
  m.Chestdata->Hint = 2;
  m.Chestdata->Step = 3;
  m.Chestdata->Level = 2;
  m.Chestdata->Chestlist = {1, 0, 2};
  m.Chestdata->Curlostitem = 5;
  m.Sortdata->Step = 2;
  m.Sortdata->Level = 4;
  m.Sortdata->Sortlist = {3, 1, 2};
  // The empty row stands in the middle, so losing it would move the last row and be noticed.
  m.Sortdata->Wronglist = {IntRow({1, 2}), IntRow({}), IntRow({2, 1})};
  m.Digdata->Step = 5;
  m.Digdata->Level = 3;
  // Three rows of four cells, so rows and columns cannot be mixed up unnoticed. The open flags
  // below have two rows, which shows that the two boards are stored independently.
  m.Digdata->Map = {IntRow({1, 2, 3, 4}), IntRow({5, 6, 7, 8}), IntRow({9, 0, -1, 2})};
  m.Digdata->Openedmap = {BoolRow({true, false, true, false}), BoolRow({false, false, true, true})};
  m.Digdata->Hint = {1, 2};
  m.Luckybeeddata->Rewardedstep = 4;
  m.Luckybeeddata->round = 3;  // the play in progress is not saved
  m.Luckybeeddata->rewardList = {Config::RewardInfo(1, 2, 3)};
  m.Logcount = 7;
  m.Hintcount = 8;
  m.Failcount = 9;
  m.Endlessdata->Themeidx = 2;
  m.Endlessdata->Step = 3;
  m.Endlessdata->Resettime = At(15);
  m.Endlessdata->Point = 40;
  m.Endlessdata->Pointstep = 2;

  // The amounts are kept as text because the first one does not fit in 64 bits. The cases are a
  // large amount, a zero at level 0 that is still checked, and a negative one that is not.
  for (auto [idx, level, value, checked] :
       {std::tuple{1, 2, "98765432109876543210", true}, std::tuple{5, 0, "0", true}, std::tuple{9, 3, "-4", false}}) {
    auto trophy = std::make_shared<TrophyData>();
    trophy->Idx = idx;
    trophy->Level.SetValue(level);
    trophy->Achievevalue.SetValue(Big(value));
    trophy->Ischecked = checked;
    // Keys 1, 5 and 9 leave gaps, so a reader that used the position as the key would fail.
    u.Trophydatas[idx] = trophy;
  }
}

// Every saved value PopulateNested set; after a load, also what it read back (openNoAds aside, never stored).
inline void ExpectPopulatedNested(const Kestrune::UserDataSystem& u, engine::DateTime packageStart) {
  using namespace Kestrune;
  const ShopData& shop = *u.ShopData;
  // List sizes are asserted before elements are read, so a short list does not lead to a read past
  // its end. ASSERT returns from this helper alone, and the calling test carries on.
  ASSERT_EQ(shop.ActivePackages.Count(), 2);
  EXPECT_EQ(shop.ActivePackages[0]->Index, 1);
  // Handed in by the caller, since the start of package 1 is not fixed here; it must be the same
  // value that was given to PopulateNested.
  EXPECT_EQ(shop.ActivePackages[0]->StartTime, packageStart);
  EXPECT_EQ(shop.ActivePackages[1]->Index, 2);
  EXPECT_EQ(shop.ActivePackages[1]->StartTime, At(3));
  EXPECT_EQ(shop.PurchasePackages.Items(), (std::vector<int>{5, 9, 5}));
  ASSERT_EQ(shop.ManagerPackages.Count(), 1);
  const ManagerPackageData& managerPack = *shop.ManagerPackages[0];
  EXPECT_EQ(managerPack.mIdx, 101);
  EXPECT_EQ(managerPack.endTime, At(4, 8));
  EXPECT_EQ(managerPack.cardCount, 3);
  EXPECT_EQ(managerPack.potionCount, 2);
  EXPECT_EQ(managerPack.curLevel, 4);
  EXPECT_EQ(shop.attPackData->nextDay, At(5, 9));
  EXPECT_EQ(shop.attPackData->rewardedStep, 2);
  EXPECT_EQ(shop.attPackData->previewStage, 3);
  ASSERT_EQ(shop.stepPackData.size(), 2u);
  // Uses at() because the dictionary is const and operator[] would have to insert. A missing key
  // throws instead of yielding a null record.
  EXPECT_EQ(shop.stepPackData.at(30)->Index, 30);
  EXPECT_EQ(shop.stepPackData.at(30)->Step, 2);
  EXPECT_EQ(shop.stepPackData.at(30)->ResetTime, At(6));
  EXPECT_EQ(shop.stepPackData.at(31)->Step, 0);
  EXPECT_EQ(shop.themePackData->Index, 4);
  EXPECT_EQ(shop.themePackData->Step, 3);
  EXPECT_EQ(shop.themePackData->ResetTime, At(7));
  EXPECT_EQ(shop.trialList, (std::vector<int>{11, 12}));

  const UserDataSeasonal& s = *u.seasonalData;
  EXPECT_EQ(s.themeIdx, 3);
  EXPECT_EQ(s.themeIter, 2);
  EXPECT_EQ(s.LastLoginTime, At(8));
  EXPECT_EQ(s.lastThemeIdx, 2);
  EXPECT_EQ(s.count, 5);
  EXPECT_EQ(s.startDate, At(9));
  EXPECT_EQ(s.endDate, At(10));
  EXPECT_EQ(s.lastStepList, (std::vector<engine::Vector2Int>{{3, 7}, {4, 1}}));
  EXPECT_EQ(s.lastRewardList, (std::vector<engine::Vector2Int>{{2, 5}}));
  // Ends the helper before the dereference below if the load brought back no stage.
  ASSERT_NE(s.StageData, nullptr);
  const SeasonalStageData& stage = *s.StageData;
  EXPECT_EQ(stage.countNum, 4);
  // Compared as text, since no built-in integer can hold the expected number.
  EXPECT_EQ(stage.Money.Value().ToString(), "123456789012345678901234567890");
  EXPECT_EQ(stage.material.Value(), 77);
  ASSERT_EQ(stage.facilityData.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const SeasonalFacilityData& f = *stage.facilityData[static_cast<size_t>(i)];
    EXPECT_EQ(f.idx, 301 + i);
    EXPECT_EQ(f.isOpen.Value(), i == 0);
    // The same formula as in PopulateNested, so the second facility must read back as 0 and not as
    // the default 1.
    EXPECT_EQ(f.levelProp.Value(), 5 - 5 * i);
    EXPECT_EQ(f.upgradeProp.Value(), 2 + i);
    EXPECT_EQ(f.cardProp.Value(), 9);
    EXPECT_EQ(f.isAuto.Value(), i == 0);
  }
  ASSERT_EQ(stage.missionData.size(), 2u);
  EXPECT_EQ(stage.missionData[0]->index.Value(), 2);
  EXPECT_EQ(stage.missionData[0]->saveValue.Value(), -5);
  EXPECT_EQ(stage.missionData[0]->type, 7);
  EXPECT_EQ(stage.missionData[0]->startTime, At(11));
  // The untouched second mission has to keep -1, which a reader that filled gaps with 0 would
  // lose.
  EXPECT_EQ(stage.missionData[1]->type, -1);
  EXPECT_EQ(stage.mileStoneMoney.Value().ToString(), "999999999999");
  EXPECT_EQ(stage.mileStoneStep.Value(), 4);
  ASSERT_EQ(stage.managerList.size(), 1u);
  EXPECT_EQ(stage.managerList[0]->idx, 401);
  EXPECT_EQ(stage.managerList[0]->level.Value(), 2);
  EXPECT_EQ(stage.managerList[0]->count.Value(), 3);
  EXPECT_EQ(stage.elixirSupplyData->Level.Value(), 3);
  EXPECT_EQ(stage.elixirSupplyData->Exp, 40);
  EXPECT_EQ(stage.elixirSupplyData->CoolTime, At(12));
  EXPECT_EQ(stage.elixirSupplyData->Count, 2);
  EXPECT_EQ(stage.goldSupplyData->DailyCount.Value(), 2);
  EXPECT_TRUE(stage.goldSupplyData->isWait.Value());
  EXPECT_EQ(stage.goldSupplyData->RemainTime.Value(), 30);
  EXPECT_TRUE(stage.isDouble.Value());

  const MiniGameData& m = *u.Minigamedata;
  EXPECT_EQ(m.Curtype, 2);
  EXPECT_EQ(m.Ticket.Value(), 15);
  EXPECT_EQ(m.Endtime, At(13));
  EXPECT_EQ(m.Missionendtime, At(14));
  EXPECT_TRUE(m.Isdailyrewarded);
  ASSERT_EQ(m.Missiondatalist.size(), 2u);
  EXPECT_EQ(m.Missiondatalist[0]->Order, 1);
  EXPECT_EQ(m.Missiondatalist[0]->Set, 2);
  EXPECT_EQ(m.Missiondatalist[0]->Value.Value(), 30);
  EXPECT_TRUE(m.Missiondatalist[0]->Isrewarded.Value());
  EXPECT_EQ(m.Missiondatalist[1]->Order, 2);
  EXPECT_EQ(m.Playcount.Value(), 6);
  EXPECT_EQ(m.Chestdata->Hint, 2);
  EXPECT_EQ(m.Chestdata->Step, 3);
  EXPECT_EQ(m.Chestdata->Level, 2);
  EXPECT_EQ(m.Chestdata->Chestlist, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(m.Chestdata->Curlostitem, 5);
  EXPECT_EQ(m.Sortdata->Step, 2);
  EXPECT_EQ(m.Sortdata->Level, 4);
  EXPECT_EQ(m.Sortdata->Sortlist, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(m.Sortdata->Wronglist.size(), 3u);
  EXPECT_EQ(*m.Sortdata->Wronglist[0].Value, (std::vector<int>{1, 2}));
  // The stored row has no list at all, yet it must read back as an empty list and not as a null
  // pointer.
  EXPECT_TRUE(m.Sortdata->Wronglist[1].Value->empty());
  EXPECT_EQ(*m.Sortdata->Wronglist[2].Value, (std::vector<int>{2, 1}));
  EXPECT_EQ(m.Digdata->Step, 5);
  EXPECT_EQ(m.Digdata->Level, 3);
  ASSERT_EQ(m.Digdata->Map.size(), 3u);
  EXPECT_EQ(*m.Digdata->Map[0].Value, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(*m.Digdata->Map[1].Value, (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(*m.Digdata->Map[2].Value, (std::vector<int>{9, 0, -1, 2}));
  ASSERT_EQ(m.Digdata->Openedmap.size(), 2u);
  // Row wrappers are compared through Value, the shared list itself, because comparing the
  // pointers would test identity rather than the cells.
  EXPECT_EQ(*m.Digdata->Openedmap[0].Value, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(*m.Digdata->Openedmap[1].Value, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(m.Digdata->Hint, (std::vector<int>{1, 2}));
  EXPECT_EQ(m.Luckybeeddata->Rewardedstep, 4);
  EXPECT_EQ(m.Logcount, 7);
  EXPECT_EQ(m.Hintcount, 8);
  EXPECT_EQ(m.Failcount, 9);
  EXPECT_EQ(m.Endlessdata->Themeidx, 2);
  EXPECT_EQ(m.Endlessdata->Step, 3);
  EXPECT_EQ(m.Endlessdata->Resettime, At(15));
  EXPECT_EQ(m.Endlessdata->Point, 40);
  EXPECT_EQ(m.Endlessdata->Pointstep, 2);

  ASSERT_EQ(u.Trophydatas.size(), 3u);
  const TrophyData& first = *u.Trophydatas.at(1);
  EXPECT_EQ(first.Idx, 1);
  EXPECT_EQ(first.Level.Value(), 2);
  EXPECT_EQ(first.Achievevalue.Value().ToString(), "98765432109876543210");
  EXPECT_TRUE(first.Ischecked);
  // Level 0 and a checked flag together show that the two fields are read separately.
  EXPECT_EQ(u.Trophydatas.at(5)->Level.Value(), 0);
  EXPECT_TRUE(u.Trophydatas.at(5)->Ischecked);
  EXPECT_EQ(u.Trophydatas.at(9)->Achievevalue.Value(), -4);
  EXPECT_FALSE(u.Trophydatas.at(9)->Ischecked);
}

// Every value of these records at its schema default: a step package and a theme package without an index
// (-1), a fresh attendance package (preview stage 1), a seasonal stage with a facility at level and upgrade 1
// and a mission without a type (-1), the minigame boards at step and level 1 with no hint and no lost item, the
// endless package at theme -1 and steps 1, and a trophy at 0.
inline void AtSchemaDefaults(Kestrune::UserDataSystem& u, const Kestrune::Tables& tables) {
  using namespace Kestrune;
  // Whole holders are replaced, so values from an earlier PopulateNested cannot linger. A pointer
  // taken to an old holder does not follow the change.
  u.ShopData = std::make_shared<ShopData>();
  u.ShopData->ActivePackages.Add(std::make_shared<PackageData>(0, 0, tables));
  // The key matches the -1 that a new step package has as its Index; the check looks it up under
  // that key.
  u.ShopData->stepPackData[-1] = std::make_shared<StepPackageData>();
  u.seasonalData = std::make_shared<UserDataSeasonal>();
  auto stage = std::make_shared<SeasonalStageData>();
  // One element per list, because an empty list would leave the defaults of the element records
  // untested. Missions, managers and trophies are handled the same way below.
  stage->facilityData = {std::make_shared<SeasonalFacilityData>()};
  stage->missionData = {std::make_shared<SeasonalMissionData>()};
  stage->managerList = {std::make_shared<ManagerData>(0)};
  u.seasonalData->StageData = stage;
  u.Minigamedata = std::make_shared<MiniGameData>();
  u.Minigamedata->Missiondatalist = {std::make_shared<MiniGameMissionData>()};
  // Assigning the dictionary drops any earlier trophies and leaves a single one under key 0.
  u.Trophydatas = {{0, std::make_shared<TrophyData>()}};
}

// After a load these values come from the reader's defaults, because a record at its defaults
// stores no fields. Several of them are 1 or -1, so a reader that fills gaps with 0 fails here.
inline void ExpectAtSchemaDefaults(const Kestrune::UserDataSystem& u) {
  using namespace Kestrune;
  const ShopData& shop = *u.ShopData;
  ASSERT_EQ(shop.ActivePackages.Count(), 1);
  EXPECT_EQ(shop.ActivePackages[0]->Index, 0);
  // A start of 0 ticks equals a default DateTime, so an unset time needs no marker of its own.
  EXPECT_EQ(shop.ActivePackages[0]->StartTime, engine::DateTime());
  EXPECT_TRUE(shop.PurchasePackages.Empty());
  EXPECT_TRUE(shop.ManagerPackages.Empty());
  EXPECT_EQ(shop.attPackData->nextDay, engine::DateTime());
  EXPECT_EQ(shop.attPackData->rewardedStep, 0);
  // Starts at 1 while the rewarded step above starts at 0, so the two defaults cannot share one
  // rule.
  EXPECT_EQ(shop.attPackData->previewStage, 1);
  ASSERT_EQ(shop.stepPackData.size(), 1u);
  EXPECT_EQ(shop.stepPackData.at(-1)->Index, -1);
  EXPECT_EQ(shop.stepPackData.at(-1)->Step, 0);
  EXPECT_EQ(shop.themePackData->Index, -1);
  EXPECT_EQ(shop.themePackData->Step, 0);
  EXPECT_TRUE(shop.trialList.empty());

  const UserDataSeasonal& s = *u.seasonalData;
  EXPECT_EQ(s.themeIdx, -1);
  EXPECT_EQ(s.themeIter, 0);
  EXPECT_EQ(s.lastThemeIdx, -1);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.LastLoginTime, engine::DateTime());
  EXPECT_EQ(s.startDate, engine::DateTime());
  EXPECT_EQ(s.endDate, engine::DateTime());
  EXPECT_TRUE(s.lastStepList.empty());
  EXPECT_TRUE(s.lastRewardList.empty());
  ASSERT_NE(s.StageData, nullptr);
  const SeasonalStageData& stage = *s.StageData;
  // -1 here, but 0 for the count of the seasonal root above: the two counters have different
  // defaults.
  EXPECT_EQ(stage.countNum, -1);
  EXPECT_EQ(stage.Money.Value(), 0);
  EXPECT_EQ(stage.material.Value(), 0);
  EXPECT_EQ(stage.mileStoneMoney.Value(), 0);
  EXPECT_EQ(stage.mileStoneStep.Value(), 1);
  ASSERT_EQ(stage.facilityData.size(), 1u);
  EXPECT_EQ(stage.facilityData[0]->idx, 0);
  EXPECT_FALSE(stage.facilityData[0]->isOpen.Value());
  // The counterpart of the populated facility at level 0: a missing level means 1, so a real 0 has
  // to be stored.
  EXPECT_EQ(stage.facilityData[0]->levelProp.Value(), 1);
  EXPECT_EQ(stage.facilityData[0]->upgradeProp.Value(), 1);
  EXPECT_EQ(stage.facilityData[0]->cardProp.Value(), 0);
  EXPECT_FALSE(stage.facilityData[0]->isAuto.Value());
  ASSERT_EQ(stage.missionData.size(), 1u);
  EXPECT_EQ(stage.missionData[0]->index.Value(), 0);
  EXPECT_EQ(stage.missionData[0]->saveValue.Value(), 0);
  EXPECT_EQ(stage.missionData[0]->type, -1);
  EXPECT_EQ(stage.missionData[0]->startTime, engine::DateTime());
  ASSERT_EQ(stage.managerList.size(), 1u);
  EXPECT_EQ(stage.managerList[0]->idx, 0);
  EXPECT_EQ(stage.managerList[0]->level.Value(), 0);
  EXPECT_EQ(stage.elixirSupplyData->Level.Value(), 1);
  EXPECT_EQ(stage.elixirSupplyData->Exp, 0);
  EXPECT_EQ(stage.elixirSupplyData->CoolTime, engine::DateTime());
  EXPECT_EQ(stage.elixirSupplyData->Count, 0);
  EXPECT_EQ(stage.goldSupplyData->DailyCount.Value(), 0);
  EXPECT_FALSE(stage.goldSupplyData->isWait.Value());
  EXPECT_EQ(stage.goldSupplyData->RemainTime.Value(), 0);
  EXPECT_FALSE(stage.isDouble.Value());

  const MiniGameData& m = *u.Minigamedata;
  EXPECT_EQ(m.Curtype, 0);
  EXPECT_EQ(m.Ticket.Value(), 0);
  EXPECT_EQ(m.Endtime, engine::DateTime());
  EXPECT_EQ(m.Missionendtime, engine::DateTime());
  EXPECT_FALSE(m.Isdailyrewarded);
  ASSERT_EQ(m.Missiondatalist.size(), 1u);
  EXPECT_EQ(m.Missiondatalist[0]->Order, 0);
  EXPECT_EQ(m.Missiondatalist[0]->Value.Value(), 0);
  EXPECT_FALSE(m.Missiondatalist[0]->Isrewarded.Value());
  EXPECT_EQ(m.Playcount.Value(), 0);
  // The three boards and the endless record start at step 1, whereas the rewarded step below
  // starts at 0.
  EXPECT_EQ(m.Chestdata->Step, 1);
  EXPECT_EQ(m.Chestdata->Level, 1);
  EXPECT_EQ(m.Chestdata->Hint, -1);
  EXPECT_EQ(m.Chestdata->Curlostitem, -1);
  EXPECT_TRUE(m.Chestdata->Chestlist.empty());
  EXPECT_EQ(m.Sortdata->Step, 1);
  EXPECT_EQ(m.Sortdata->Level, 1);
  EXPECT_TRUE(m.Sortdata->Sortlist.empty());
  EXPECT_TRUE(m.Sortdata->Wronglist.empty());
  EXPECT_EQ(m.Digdata->Step, 1);
  EXPECT_EQ(m.Digdata->Level, 1);
  // A board without rows reads back as an empty list, which differs from a board holding one empty
  // row.
  EXPECT_TRUE(m.Digdata->Map.empty());
  EXPECT_TRUE(m.Digdata->Openedmap.empty());
  EXPECT_TRUE(m.Digdata->Hint.empty());
  EXPECT_EQ(m.Luckybeeddata->Rewardedstep, 0);
  EXPECT_EQ(m.Logcount, 0);
  EXPECT_EQ(m.Hintcount, 0);
  EXPECT_EQ(m.Failcount, 0);
  EXPECT_EQ(m.Endlessdata->Themeidx, -1);
  EXPECT_EQ(m.Endlessdata->Step, 1);
  EXPECT_EQ(m.Endlessdata->Resettime, engine::DateTime());
  EXPECT_EQ(m.Endlessdata->Point, 0);
  EXPECT_EQ(m.Endlessdata->Pointstep, 1);

  ASSERT_EQ(u.Trophydatas.size(), 1u);
  // The entry itself must survive although its fields are all at their defaults; at() throws if
  // key 0 is missing.
  EXPECT_EQ(u.Trophydatas.at(0)->Level.Value(), 0);
  EXPECT_EQ(u.Trophydatas.at(0)->Achievevalue.Value(), 0);
  EXPECT_FALSE(u.Trophydatas.at(0)->Ischecked);
}

}  // namespace playertest
