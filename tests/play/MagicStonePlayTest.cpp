// Magic stones as a player meets them, on the shipped data: a returning stage-2 player with the content open
// buys abilities as the ability item does; the library's income and the free box's daily count follow, the
// library ability rests in the seasonal mode, the next 09:00 shows every red dot again, and a reboot keeps the
// levels and the counters.

#include <gtest/gtest.h>

#include <memory>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/DailyAdsData.h"
#include "player/LibraryData.h"
#include "player/MagicStoneAbility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/InGameSeasonal.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;
using Key = Config::DailyAdsKeys;

// Buys one level of the ability as the ability item does: the stones paid, the level raised, the red dot
// unseen, the level's effects, then the red dots checked.
void Buy(GameRoot& root, AbilityType type) {
  MagicStoneSystem& stones = root.MagicStoneSystem();
  UserDataSystem& user = root.UserData();
  const int idx = static_cast<int>(type);
  const BigInteger price(stones.GetPriceAbility(type));
  ASSERT_GT(price, 0) << idx;
  ASSERT_TRUE(stones.IsUnlock(idx)) << idx;
  ASSERT_TRUE(ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMagicStone, price, true)) << idx;
  ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdMagicStone, -price, true));
  const auto& ability = stones.Ability().at(idx);
  ability->level.SetValue(ability->level.Value() + 1);
  ability->ischecked = false;
  stones.ApplyUpgrade(idx);
  stones.CheckAbility();
}

TEST(MagicStonePlay, BoughtAbilitiesRaiseTheLibraryAndTheFreeBoxRestInTheSeasonalModeAndSurviveAReboot) {
  boottest::TempFolder folder{"kr_magic_stone_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // The first run: moved to stage 2 with the library bought, the abilities before the library's and the
    // free box's at level 1, and stones in hand.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    UserDataSystem& user = root.UserData();
    std::shared_ptr<LibraryData> library = user.mainData->StageData->GetLibraryData(2);
    ASSERT_TRUE(library);
    library->isOpen.SetValue(true);
    library->objDatas[0]->Level.SetValue(3);
    for (int idx : {1, 2, 3, 14, 16}) user.MagicStoneAbilityList.at(idx)->level.SetValue(1);
    ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdMagicStone, BigInteger(100), true));
    user.Save(true);
  }

  int freeBoxMax = 0;
  int goldMax = 0;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::MagicStone));
    MagicStoneSystem& stones = root.MagicStoneSystem();
    EXPECT_TRUE(stones.IsActive);
    StageSupportManager& economy = root.StageSupportManager();
    UserDataSystem& user = root.UserData();

    // The library's income gains the ability's new value as a percent.
    const BigInteger before = economy.GetLibraryTotalReward(2);
    ASSERT_GT(before, 0);
    const BigInteger income = user.mainData->StageData->GetLibraryData(2)->totalReward.Value();
    const int room = root.TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Room);
    EXPECT_EQ(before, income + income * room / 100);
    const int stonesBefore = user.MagicStone.Value();
    Buy(root, AbilityType::Main_Reward_Library);
    const int value = stones.GetValueAbility(AbilityType::Main_Reward_Library, false);
    EXPECT_GT(value, 0);
    EXPECT_LT(user.MagicStone.Value(), stonesBefore);
    EXPECT_EQ(economy.GetLibraryTotalReward(2), income + income * (value + room) / 100);

    // The free box: one more take a day, at once.
    std::shared_ptr<DailyAdsData> box = root.ShopSystem().GetDailyAdsData(Key::MainShopFreeBox);
    ASSERT_TRUE(box);
    const int max = box->maxCount;
    const int count = box->curCount.Value();
    Buy(root, AbilityType::Main_FreeBox_Count);
    const int grow = stones.GetValueAbility(AbilityType::Main_FreeBox_Count, 1, true) -
                     stones.GetValueAbility(AbilityType::Main_FreeBox_Count, 0, true);
    ASSERT_GT(grow, 0);
    EXPECT_EQ(box->maxCount, max + grow);
    EXPECT_EQ(box->curCount.Value(), count + grow);
    freeBoxMax = box->maxCount;

    // The gold supply: its daily limit plus the ability's value, the difference usable at once.
    std::shared_ptr<DailyAdsData> gold = root.ShopSystem().GetDailyAdsData(Key::MainShopAdsGold);
    ASSERT_TRUE(gold);
    const int goldCount = gold->curCount.Value();
    const int limit = Tables::Instance()->GetTable<Shop_Data>()->GetData(23)->daily_limit();
    ASSERT_EQ(gold->maxCount, limit);
    Buy(root, AbilityType::Main_Money_Supply_Add);
    const int supply = stones.GetValueAbility(AbilityType::Main_Money_Supply_Add, false);
    ASSERT_GT(supply, 0);
    EXPECT_EQ(gold->maxCount, limit + supply);
    EXPECT_EQ(gold->curCount.Value(), goldCount + supply);
    goldMax = gold->maxCount;

    // The library ability acts in the academy only.
    root.ChangeScene(GameType::Seasonal, {});
    ASSERT_TRUE(game.host.StepUntil(
        [&] { return root.InGameSystem().GetInGame<InGameSeasonal>() && !root.IsAnyLoadingActive(); }, 900))
        << root.ModeSummary();
    EXPECT_EQ(stones.GetValueAbility(AbilityType::Main_Reward_Library, false), 0);
    EXPECT_EQ(stones.GetValueAbility(AbilityType::Main_FreeBox_Count, false), 1) << "every mode";
    root.ChangeScene(GameType::Main, {});
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 900)) << root.ModeSummary();
    EXPECT_EQ(stones.GetValueAbility(AbilityType::Main_Reward_Library, false), value);

    // What is affordable is marked seen; past the next 09:00 everything shows again.
    stones.CheckAbility();
    bool anySeen = false;
    for (const auto& [idx, ability] : stones.Ability()) anySeen = anySeen || ability->ischecked;
    ASSERT_TRUE(anySeen);
    root.editorTime += 24 * 60 * 60;
    auto allUnseen = [&] {
      for (const auto& [idx, ability] : stones.Ability())
        if (ability->ischecked) return false;
      return true;
    };
    EXPECT_TRUE(game.host.StepUntil(allUnseen, 600));
    user.Save(true);
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    const auto& list = root.MagicStoneSystem().Ability();
    EXPECT_EQ(list.at(static_cast<int>(AbilityType::Main_Reward_Library))->level.Value(), 1);
    EXPECT_EQ(list.at(static_cast<int>(AbilityType::Main_FreeBox_Count))->level.Value(), 1);
    std::shared_ptr<DailyAdsData> box = root.ShopSystem().GetDailyAdsData(Key::MainShopFreeBox);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->maxCount, freeBoxMax);
    EXPECT_EQ(box->curCount.Value(), freeBoxMax) << "refilled by the daily reset";
    std::shared_ptr<DailyAdsData> gold = root.ShopSystem().GetDailyAdsData(Key::MainShopAdsGold);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->maxCount, goldMax);
  }
}

}  // namespace
}  // namespace Kestrune
