/*
 * Fills a player with fixed, recognizable values and later compares a player against the same
 * values, so a test can put a save and a load between the two steps. The two functions share no
 * constants: each literal is written once in the filler and again in the check, so a change to one
 * needs the same change in the other. Times come from one small helper that both sides call. The
 * filler expects a freshly made player, because some lists are appended to while others are
 * replaced, and the check compares exact contents and sizes.
 */
#pragma once

// A player whose every root-record value differs from its start value, and a field-for-field check of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "player/UserDataSystem.h"

namespace playertest {

// Each time field gets its own day, 1 to 10, so two swapped fields cannot compare equal. The 30
// minutes and 15 seconds show up a time cut to the hour or day: At(1, 9) is 2025-04-01 09:30:15.
inline engine::DateTime At(int day, int hour = 0) { return engine::DateTime(2025, 4, day, hour, 30, 15); }

// Needs `mainData` with its magic tree and piggy bank already made, since they are dereferenced
// without a null check. A second call on the same player would append the items and boxes again,
// and the counts would no longer match.
inline void PopulateRoot(Kestrune::UserDataSystem& u) {
  using namespace Kestrune;
  u.Cash.SetValue(123);
  u.mainData->CurStageIdx = 3;
  // The empty id sits between two real ones, so dropping it or ending the list at it changes what
  // the check sees.
  for (const char* id : {"gem_01", "", "pack_7"}) u.BuyInappIds.Add(id);
  for (int key : {1, 2, 4, 16}) u.Tutorial.Add(key);
  u.Language = Config::Language::ptbr;
  u.Bgm = false;
  u.Effect = false;
  u.SlowGraphic = true;
  u.Vib = false;
  u.RecordCount = {{"AdWatchCount_3", 2}, {"Init", 1}};
  u.DailyResetTime = At(1, 9);
  u.ItemData.Add(std::make_shared<ItemData>(5, 3));
  // An item with count 0 still counts as an entry: the check expects two items.
  u.ItemData.Add(std::make_shared<ItemData>(6, 0));
  // One value is negative, so a lost sign shows.
  u.RecordValue = {{"LogFameAchieve_1", 4}, {"StagePlayTime", -7}};
  u.RecordTime = {{"ShopReddot", At(2)}};
  u.mainData->MagicTreeData->refreshTime = At(3, 12);
  // The first amount has 30 digits, far beyond an int64's 19, so it survives only if kept as a big
  // integer. The second is negative.
  u.mainData->MagicTreeData->rewardList = {
      Config::RewardInfo(1, 2, *engine::BigInteger::TryParse("123456789012345678901234567890")),
      Config::RewardInfo(4, 101, -5), Config::RewardInfo(5, 11, 1)};
  // After the key come the maximum count, direction, cool time and maximum free count, as the
  // check reads them back. The two running counts are set separately below.
  auto freeBox = std::make_shared<DailyAdsData>(Config::DailyAdsKeys::MainShopFreeBox, 5, -1, 60, 2);
  freeBox->curCount.SetValue(3);
  freeBox->freeCount.SetValue(1);
  freeBox->nextTime = At(4, 10);
  u.DailyAdsDict[Config::DailyAdsKeys::MainShopFreeBox] = freeBox;
  // Direction 1 here against -1 above, so the sign has to be kept per entry.
  u.DailyAdsDict[Config::DailyAdsKeys::SeasonalShopFreeBox] =
      std::make_shared<DailyAdsData>(Config::DailyAdsKeys::SeasonalShopFreeBox, 4, 1, 30, 0);
  u.FirstLoginTime = At(5);
  u.MagicStone.SetValue(7);
  auto manager = std::make_shared<ManagerData>(101);
  manager->level.SetValue(2);
  manager->count.SetValue(5);
  // The second manager keeps its constructed level and count, so the list mixes a changed entry
  // with an untouched one.
  u.mainData->ManagerList = {manager, std::make_shared<ManagerData>(102)};
  auto ability = std::make_shared<MagicStoneAbility>(1, 3);
  ability->ischecked = true;
  // Keys 1 and 13 leave a gap, so an ability stored by position instead of by key would be missed.
  u.MagicStoneAbilityList = {{1, ability}, {13, std::make_shared<MagicStoneAbility>(13, 0)}};
  u.BoxData.Add(std::make_shared<ItemData>(11, 2));
  u.mainData->BoostEndTime = At(6);
  u.Potion.SetValue(8);
  u.mainData->PiggyBankData->levelProp.SetValue(3);
  u.mainData->PiggyBankData->saveGemProp.SetValue(40);
  u.mainData->PiggyBankData->rewardList = {1, 2};
  auto event = std::make_shared<OneTimeEventSaveData>();
  event->Idx = 2;
  event->Level.SetValue(3);
  event->Point.SetValue(40);
  event->GetStepReward = {true, false, true};
  event->SavePoint.SetValue(9);
  event->isFirstOpen = true;
  event->enterCount = 6;
  event->EndDate = At(7);
  event->TableDataIndex = 4;
  event->ManagerIndex = 903;
  // An event left at its start values follows the filled one and must still be there after a load,
  // as the check expects two.
  u.OneTimeEvents = {event, std::make_shared<OneTimeEventSaveData>()};
  u.mainData->DoubleEndTime = At(8);
  u.WeeklyResetTime = At(9, 9);
  u.UserSegmentType = static_cast<SegmentType>(3);
  u.UserSegmentID = "seg-9";
  auto legend = std::make_shared<LegendManagerAbilityData>();
  legend->idx = LegendManagerStat::Gem;
  legend->count.SetValue(2);
  legend->resetTime = At(10);
  legend->isAuto.SetValue(true);
  // The map key repeats the record's own `idx`; the check looks up by the key and then compares
  // the `idx`.
  u.mainData->LegendManagerAbilityDict = {{LegendManagerStat::Gem, legend}};
  u.Forcesavetrigger = true;
  u.Trophymat.SetValue(11);
}

// Every root-record value of `u` is the one PopulateRoot set (DoubleEndTime aside: a load never reads it).
inline void ExpectPopulatedRoot(const Kestrune::UserDataSystem& u) {
  using namespace Kestrune;
  EXPECT_EQ(u.Cash.Value(), 123);
  EXPECT_EQ(u.mainData->CurStageIdx, 3);
  EXPECT_EQ(u.BuyInappIds.Items(), (std::vector<std::string>{"gem_01", "", "pack_7"}));
  EXPECT_EQ(u.Tutorial.Items(), (std::vector<int>{1, 2, 4, 16}));
  EXPECT_EQ(u.Language, Config::Language::ptbr);
  EXPECT_FALSE(u.Bgm);
  EXPECT_FALSE(u.Effect);
  EXPECT_TRUE(u.SlowGraphic);
  EXPECT_FALSE(u.Vib);
  EXPECT_EQ(u.RecordCount, (std::map<std::string, int>{{"AdWatchCount_3", 2}, {"Init", 1}}));
  EXPECT_EQ(u.DailyResetTime, At(1, 9));
  // Sizes are asserted before indexing, so a short list stops the check instead of reading past
  // its end. A failed ASSERT returns from this function only; the calling test runs on unless it
  // looks for a fatal failure.
  ASSERT_EQ(u.ItemData.Count(), 2);
  EXPECT_EQ(u.ItemData[0]->ItemIdx, 5);
  EXPECT_EQ(u.ItemData[0]->ItemCount(), 3);
  EXPECT_EQ(u.ItemData[1]->ItemIdx, 6);
  EXPECT_EQ(u.RecordValue, (std::map<std::string, int>{{"LogFameAchieve_1", 4}, {"StagePlayTime", -7}}));
  EXPECT_EQ(u.RecordTime, (std::map<std::string, engine::DateTime>{{"ShopReddot", At(2)}}));
  const auto& tree = *u.mainData->MagicTreeData;
  EXPECT_EQ(tree.refreshTime, At(3, 12));
  // Compared as text because no integer literal can hold this amount.
  EXPECT_EQ(tree.rewardList[0].value.ToString(), "123456789012345678901234567890");
  EXPECT_TRUE(tree.rewardList[1].IsSameKey(4, 101));
  EXPECT_EQ(tree.rewardList[1].value, -5);
  EXPECT_TRUE(tree.rewardList[2].IsSameKey(5, 11));
  ASSERT_EQ(u.DailyAdsDict.size(), 2u);
  // `at` is needed on a const map, and it throws if the key is absent, which the size check alone
  // would not reveal.
  const auto& box = *u.DailyAdsDict.at(Config::DailyAdsKeys::MainShopFreeBox);
  EXPECT_EQ(box.index, Config::DailyAdsKeys::MainShopFreeBox);
  EXPECT_EQ(box.maxCount, 5);
  EXPECT_EQ(box.curCount.Value(), 3);
  EXPECT_EQ(box.dir, -1);
  EXPECT_EQ(box.nextTime, At(4, 10));
  EXPECT_EQ(box.coolTime, 60);
  EXPECT_EQ(box.freeCount.Value(), 1);
  EXPECT_EQ(box.maxFreeCount, 2);
  EXPECT_EQ(u.DailyAdsDict.at(Config::DailyAdsKeys::SeasonalShopFreeBox)->dir, 1);
  EXPECT_EQ(u.FirstLoginTime, At(5));
  EXPECT_EQ(u.MagicStone.Value(), 7);
  ASSERT_EQ(u.mainData->ManagerList.size(), 2u);
  EXPECT_EQ(u.mainData->ManagerList[0]->idx, 101);
  EXPECT_EQ(u.mainData->ManagerList[0]->level.Value(), 2);
  EXPECT_EQ(u.mainData->ManagerList[0]->count.Value(), 5);
  EXPECT_EQ(u.mainData->ManagerList[1]->idx, 102);
  ASSERT_EQ(u.MagicStoneAbilityList.size(), 2u);
  EXPECT_EQ(u.MagicStoneAbilityList.at(1)->level.Value(), 3);
  EXPECT_TRUE(u.MagicStoneAbilityList.at(1)->ischecked);
  EXPECT_FALSE(u.MagicStoneAbilityList.at(13)->ischecked);
  ASSERT_EQ(u.BoxData.Count(), 1);
  EXPECT_EQ(u.BoxData[0]->ItemIdx, 11);
  EXPECT_EQ(u.BoxData[0]->ItemCount(), 2);
  EXPECT_EQ(u.mainData->BoostEndTime, At(6));
  EXPECT_EQ(u.Potion.Value(), 8);
  EXPECT_EQ(u.mainData->PiggyBankData->levelProp.Value(), 3);
  EXPECT_EQ(u.mainData->PiggyBankData->saveGemProp.Value(), 40);
  EXPECT_EQ(u.mainData->PiggyBankData->rewardList, (std::vector<int>{1, 2}));
  ASSERT_EQ(u.OneTimeEvents.size(), 2u);
  const auto& event = *u.OneTimeEvents[0];
  EXPECT_EQ(event.Idx, 2);
  EXPECT_EQ(event.Level.Value(), 3);
  EXPECT_EQ(event.Point.Value(), 40);
  EXPECT_EQ(event.GetStepReward, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(event.SavePoint.Value(), 9);
  EXPECT_TRUE(event.isFirstOpen);
  EXPECT_EQ(event.enterCount, 6);
  EXPECT_EQ(event.EndDate, At(7));
  EXPECT_EQ(event.TableDataIndex, 4);
  EXPECT_EQ(event.ManagerIndex, 903);
  EXPECT_EQ(u.WeeklyResetTime, At(9, 9));
  EXPECT_EQ(static_cast<int>(u.UserSegmentType), 3);
  EXPECT_EQ(u.UserSegmentID, "seg-9");
  ASSERT_EQ(u.mainData->LegendManagerAbilityDict.size(), 1u);
  const auto& legend = *u.mainData->LegendManagerAbilityDict.at(LegendManagerStat::Gem);
  EXPECT_EQ(legend.idx, LegendManagerStat::Gem);
  EXPECT_EQ(legend.count.Value(), 2);
  EXPECT_EQ(legend.resetTime, At(10));
  EXPECT_TRUE(legend.isAuto.Value());
  EXPECT_TRUE(u.Forcesavetrigger);
  EXPECT_EQ(u.Trophymat.Value(), 11);
}

}  // namespace playertest
