#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/TimeSpan.h"
#include "minigames/MiniGameSystem.h"
#include "player/NestedRecordFixtures.h"
#include "player/RootRecordFixtures.h"
#include "player/SaveRecordTestSupport.h"

namespace Kestrune {
namespace {

using playertest::SaveFolder;
using playertest::StoredFields;
using playertest::Stores;

class NestedRecordsTest : public playertest::SaveRecordTest {};

// The shop, seasonal, minigame and trophy records at values away from their defaults, through SaveFile and Load
// on disk. The loading player holds play state that is never saved; the load leaves it as it was.
TEST_F(NestedRecordsTest, EveryRecordRoundTripsFieldForField) {
  const engine::DateTime packageStart = Now().AddMinutes(-10);
  UserDataSystem saved;
  playertest::PopulateRoot(saved);
  playertest::PopulateNested(saved, world.tables, packageStart);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);

  clock.Advance(engine::TimeSpan(0, 5, 0));  // the timers are derived again from the time of the load
  UserDataSystem loaded;
  loaded.mainData->DoubleEndTime = saved.mainData->DoubleEndTime;  // never read; kept equal for the byte check
  MiniGameData& play = *loaded.Minigamedata;
  play.DailyMissionClearCount = 4;
  play.Luckybeeddata->round = 2;
  play.Luckybeeddata->rewardList = {Config::RewardInfo(3, 4, 5)};
  play.Luckybeeddata->adsCount = 1;
  play.Luckybeeddata->lastChoice = 6;
  play.Luckybeeddata->state = MiniGameSystem::LuckyBeedState::Progress;
  const auto oldShop = loaded.ShopData;
  oldShop->PairPackages.Add(std::make_shared<PairPackageData>(3, 1, false, 0, world.tables));
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);

  playertest::ExpectPopulatedRoot(loaded);
  playertest::ExpectPopulatedNested(loaded, packageStart);
  EXPECT_FALSE(loaded.seasonalData->StageData->openNoAds) << "never stored";

  // A new shop holder whose active packages were made again: their ends from the rows, what remains from now.
  EXPECT_NE(loaded.ShopData, oldShop);
  EXPECT_TRUE(loaded.ShopData->PairPackages.Empty()) << "pair packages are not saved";
  const PackageData& hour = *loaded.ShopData->ActivePackages[0];
  EXPECT_EQ(hour.EndTime, packageStart.AddMinutes(60));
  EXPECT_EQ(hour.RemainTimeProperty.Value(), 45 * 60);
  const PackageData& endless = *loaded.ShopData->ActivePackages[1];
  EXPECT_EQ(endless.EndTime, engine::DateTime()) << "a row without time never ends";
  EXPECT_EQ(endless.RemainTimeProperty.Value(), 0);
  EXPECT_EQ(loaded.ShopData->ManagerPackages[0]->pIdx, -1);
  EXPECT_EQ(loaded.ShopData->ManagerPackages[0]->remainTime.Value(), 0);

  // Values that are not saved are the new records' start values, or what the loading player had.
  EXPECT_EQ(loaded.seasonalData->StageData->facilityData[0]->clickCount.Value(), 0);
  EXPECT_FALSE(play.Missiondatalist[0]->isComplete.Value());
  EXPECT_EQ(play.Missiondatalist[0]->progress, 0.0f);
  EXPECT_EQ(loaded.Minigamedata.get(), &play) << "updated in place";
  EXPECT_EQ(play.DailyMissionClearCount, 4);
  EXPECT_EQ(play.Luckybeeddata->round, 2);
  ASSERT_EQ(play.Luckybeeddata->rewardList.size(), 1u);
  EXPECT_TRUE(play.Luckybeeddata->rewardList[0].IsSameKey(3, 4));
  EXPECT_EQ(play.Luckybeeddata->adsCount, 1);
  EXPECT_EQ(play.Luckybeeddata->lastChoice, 6);
  EXPECT_EQ(play.Luckybeeddata->state, MiniGameSystem::LuckyBeedState::Progress);

  // What was read is written again the same way.
  const auto again = Unpacked(loaded.BuildSaveBuffer());
  const auto first = Unpacked(saved.BuildSaveBuffer());
  ASSERT_TRUE(again->shopdata && first->shopdata && again->seasonaldata && first->seasonaldata);
  EXPECT_TRUE(*again->shopdata == *first->shopdata);
  EXPECT_TRUE(*again->seasonaldata == *first->seasonaldata);
  ASSERT_TRUE(again->minigamedata && first->minigamedata);
  EXPECT_TRUE(*again->minigamedata == *first->minigamedata);
  ASSERT_EQ(again->trophydatas.size(), first->trophydatas.size());
  for (size_t i = 0; i < first->trophydatas.size(); ++i)
    EXPECT_TRUE(*again->trophydatas[i] == *first->trophydatas[i]) << "trophy " << i;
}

// Every value at its schema default: the records are tables without those fields, and they read back as the
// same values over a player whose records held others.
TEST_F(NestedRecordsTest, RecordsAtTheirSchemaDefaultsStoreNoFieldsAndReadBackTheSame) {
  UserDataSystem saved;
  playertest::AtSchemaDefaults(saved, world.tables);
  ASSERT_EQ(saved.SaveFile(), SaveResult::Written);

  std::vector<uint8_t> bytes;
  const Data::UserData* root = MasterRoot(bytes);
  ASSERT_NE(root, nullptr);
  const Data::ShopData* shop = root->shopdata();
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->purchasepackages(), nullptr) << "written also when nothing was bought";
  EXPECT_EQ(shop->purchasepackages()->size(), 0u);
  EXPECT_EQ(StoredFields(shop->activepackages()->Get(0)), 0);
  EXPECT_EQ(StoredFields(shop->steppackages()->Get(0)), 0) << "index -1 is not stored";
  ASSERT_NE(shop->attdata(), nullptr);
  EXPECT_EQ(StoredFields(shop->attdata()), 0);
  ASSERT_NE(shop->themepackage(), nullptr);
  EXPECT_EQ(StoredFields(shop->themepackage()), 0);
  EXPECT_EQ(shop->managerpackages(), nullptr);
  EXPECT_EQ(shop->triallist(), nullptr);

  const Data::UserSeasonalData* seasonal = root->seasonaldata();
  ASSERT_NE(seasonal, nullptr);
  EXPECT_EQ(StoredFields(seasonal), 1) << "only the stage record";
  const Data::SeasonalStageData* stage = seasonal->stagedata();
  ASSERT_NE(stage, nullptr);
  EXPECT_FALSE(Stores(stage, Data::SeasonalStageData::VT_COUNTNUM));
  EXPECT_FALSE(Stores(stage, Data::SeasonalStageData::VT_MILESTONESTEP));
  EXPECT_FALSE(Stores(stage, Data::SeasonalStageData::VT_OPENNOADS));
  EXPECT_EQ(stage->money()->str(), "0") << "amounts are always written";
  EXPECT_EQ(StoredFields(stage->facilitydata()->Get(0)), 0);
  EXPECT_EQ(StoredFields(stage->managerlist()->Get(0)), 0);
  EXPECT_EQ(StoredFields(stage->elixirsupplydata()), 0);
  EXPECT_EQ(StoredFields(stage->goldsupplydata()), 0);
  const Data::SeasonalMissionData* mission = stage->missiondata()->Get(0);
  EXPECT_TRUE(Stores(mission, Data::SeasonalMissionData::VT_TYPE)) << "-1 differs from the schema's 0";
  EXPECT_EQ(mission->type(), -1);
  EXPECT_EQ(StoredFields(mission), 2) << "the type and the count text";

  const Data::MiniGameData* minigames = root->minigamedata();
  ASSERT_NE(minigames, nullptr);
  EXPECT_EQ(StoredFields(minigames), 6) << "the mission list and the five boards";
  ASSERT_TRUE(minigames->chestdata() && minigames->sortdata() && minigames->digdata() && minigames->luckybeeddata() &&
              minigames->endlessdata());
  EXPECT_EQ(StoredFields(minigames->chestdata()), 0);
  EXPECT_EQ(StoredFields(minigames->sortdata()), 0);
  EXPECT_EQ(StoredFields(minigames->digdata()), 0);
  EXPECT_EQ(StoredFields(minigames->luckybeeddata()), 0);
  EXPECT_EQ(StoredFields(minigames->endlessdata()), 0);
  EXPECT_EQ(StoredFields(minigames->missiondatalist()->Get(0)), 1) << "the value text";
  ASSERT_NE(root->trophydatas(), nullptr);
  EXPECT_EQ(StoredFields(root->trophydatas()->Get(0)), 1) << "the value text";

  UserDataSystem loaded;
  playertest::PopulateNested(loaded, world.tables, Now());
  ASSERT_EQ(loaded.Load(), LoadResult::SaveFile);
  playertest::ExpectAtSchemaDefaults(loaded);
}

// The writers run before the root table, trophies first, each queuing the add of its root field.
TEST_F(NestedRecordsTest, TheTrophyAndMinigameWritersQueueTheirRootFields) {
  UserDataSystem u;
  playertest::PopulateNested(u, world.tables, Now());
  auto fbb = Data::NewSaveBuilder();
  u.SetSaveDatas(fbb);
  ASSERT_EQ(u.cb_SaveAddDatas.size(), 2u);
  Data::UserDataBuilder root(fbb);
  u.cb_SaveAddDatas[0](root);
  const auto bytes = Data::FinishSave(fbb, root.Finish());
  const Data::UserData* only = Data::GetUserData(bytes.data());
  ASSERT_NE(only->trophydatas(), nullptr);
  EXPECT_EQ(only->trophydatas()->size(), 3u);
  EXPECT_EQ(only->minigamedata(), nullptr);

  u.cb_SaveAddDatas.clear();
  const auto whole = u.BuildSaveBuffer();
  EXPECT_TRUE(u.cb_SaveAddDatas.empty()) << "the queue is emptied by the save";
  EXPECT_NE(Data::GetUserData(whole.data())->minigamedata(), nullptr);
}

}  // namespace
}  // namespace Kestrune
