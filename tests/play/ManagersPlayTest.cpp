// A returning stage-1 player and the managers: every manager of the tables has a record after boot; cards
// granted as rewards and a level-up paid as the manager popup pays it raise the class's success chance; cards
// past the maximum turn into gems; the daily reset refills the magic-tree manager's uses; a reboot keeps it all.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/ClassData.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

// What the manager info popup does on its upgrade button: pays the current level's cards and potions, then
// raises the level.
void UpgradeAsThePopupDoes(GameRoot& root, int idx) {
  ManagerSystem& managers = root.ManagerSystem();
  UserDataSystem& user = root.UserData();
  auto manager = managers.GetManagerData(idx);
  ASSERT_TRUE(manager);
  if (const auto* legend = managers.GetLegendManagerUpTd(idx, -1); managers.GetLegendManagerInfoTd(idx)) {
    ASSERT_TRUE(legend);
    ASSERT_GE(manager->count.Value(), legend->need_card());
    user.SetReward(Config::TypeManager, idx, BigInteger(-legend->need_card()), true);
  } else {
    const auto* row = managers.GetManagerUpTd(idx, -1);
    ASSERT_TRUE(row);
    ASSERT_TRUE(manager->CanLevelUp()) << "manager " << idx << " at level " << manager->level.Value();
    user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(-row->need_potion()), true);
    user.SetReward(Config::TypeManager, idx, BigInteger(-row->need_card()), true);
  }
  managers.LevelUp(idx);
}

TEST(ManagersPlay, CardsLevelsGemsAndTheTreeUsesFollowThePlayerAndSurviveAReboot) {
  boottest::TempFolder folder{"kr_managers_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // A player past the first tutorial whose save knows only two managers.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    UserDataSystem& user = first.root()->UserData();
    user.Tutorial.Add(1);
    auto& list = user.mainData->ManagerList;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& m) { return m->idx != 102 && m->idx != 908; }),
               list.end());
    ASSERT_EQ(list.size(), 2u);
    user.mainData->LegendManagerAbilityDict.clear();
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  }

  int cardsLeft = 0;
  int treeUses = 0;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 900));
    UserDataSystem& user = root.UserData();
    ManagerSystem& managers = root.ManagerSystem();

    std::set<int> saved;
    for (const auto& m : user.mainData->ManagerList) saved.insert(m->idx);
    const Tables& tables = *Tables::Instance();
    for (const auto& row : tables.GetTable<Manager_Info>()->DataList())
      EXPECT_TRUE(saved.contains(row->index())) << "manager " << row->index();
    for (const auto& row : tables.GetTable<Legendary_Manager_Info>()->DataList())
      EXPECT_TRUE(saved.contains(row->index())) << "legendary manager " << row->index();
    EXPECT_EQ(user.mainData->ManagerList.size(), saved.size()) << "one record each";

    // Class 101's manager: its first cards from a reward, then two level-ups paid as the popup pays them.
    std::shared_ptr<ClassData> room = user.mainData->StageData->GetClassData(101);
    ASSERT_TRUE(room);
    StageSupportManager& economy = root.StageSupportManager();
    economy.CalculateSuccessPercent(101, -1);
    const int before = room->successProp.Value();
    ASSERT_GT(before, 0);
    ASSERT_LE(before, 90) << "the shipped chance leaves room for the manager";
    user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(100), true);
    user.SetReward(Config::TypeManager, 101, BigInteger(3), true);
    ASSERT_EQ(managers.GetManagerData(101)->count.Value(), 3);
    UpgradeAsThePopupDoes(root, 101);
    UpgradeAsThePopupDoes(root, 101);
    ASSERT_EQ(managers.GetManagerData(101)->level.Value(), 2);
    EXPECT_EQ(managers.GetManagerData(101)->count.Value(), 0);
    const int stat = managers.GetManagerStat(ManagerStat::ClassSuccess, 101, -1);
    EXPECT_GT(stat, 0);
    EXPECT_EQ(room->successProp.Value(), before + stat);

    // Far more cards than the way to the maximum needs: the rest is paid in gems.
    const int needed = managers.GetOverCardCount(101, 0) == 0 ? 1000 - managers.GetOverCardCount(101, 1000) : -1;
    ASSERT_GT(needed, 0);
    const int gems = user.Cash.Value();
    user.SetReward(Config::TypeManager, 101, BigInteger(1000), true);
    EXPECT_EQ(managers.GetManagerData(101)->count.Value(), needed);
    EXPECT_EQ(user.Cash.Value(), gems + (1000 - needed) * managers.GetManagerOverGemPrice(101));
    cardsLeft = needed;

    // The magic-tree manager to level 2, its uses spent, then the day turns at 09:00.
    const int tree = managers.GetLegendManagerData(LegendManagerStat::MagicTreeAuto)->idx;
    user.SetReward(Config::TypeManager, tree, BigInteger(20), true);
    UpgradeAsThePopupDoes(root, tree);
    UpgradeAsThePopupDoes(root, tree);
    auto ability = managers.GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
    ASSERT_TRUE(ability);
    ability->isAuto.SetValue(true);
    const int full = managers.GetLegendManagerUpTd(tree, -1)->stat_value();
    ASSERT_GT(full, 1);
    EXPECT_EQ(ability->count.Value(), full);
    while (managers.IsEnableLegendManagerAbility(LegendManagerStat::MagicTreeAuto))
      managers.UseLegendManagerAbility(LegendManagerStat::MagicTreeAuto);
    EXPECT_EQ(ability->count.Value(), 0);
    const engine::TimeSpan untilReset = user.DailyResetTime - TimeSystem::GetCurTime();
    root.editorTime = static_cast<int>(untilReset.TotalSeconds()) + 5;
    // Hours later the magic tree is ready too: with its uses back the manager harvests it at once.
    ASSERT_TRUE(game.host.StepUntil([&] { return ability->count.Value() == full - 1; }, 300)) << "the daily reset";
    EXPECT_FALSE(root.MagicTreeSystem().IsOn.Value()) << "harvested";
    managers.UseLegendManagerAbility(LegendManagerStat::MagicTreeAuto);
    treeUses = full - 2;
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  }

  GameBoot again(settings);
  ASSERT_TRUE(again.Boot()) << (again.root() ? again.root()->StartUpError() : "no root");
  GameRoot& root = *again.root();
  ManagerSystem& managers = root.ManagerSystem();
  EXPECT_EQ(managers.GetManagerData(101)->level.Value(), 2);
  EXPECT_EQ(managers.GetManagerData(101)->count.Value(), cardsLeft);
  const int tree = managers.GetLegendManagerData(LegendManagerStat::MagicTreeAuto)->idx;
  EXPECT_EQ(managers.GetManagerData(tree)->level.Value(), 2);
  auto ability = managers.GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
  ASSERT_TRUE(ability);
  EXPECT_EQ(ability->count.Value(), treeUses);
  EXPECT_TRUE(ability->isAuto.Value());
}

}  // namespace
}  // namespace Kestrune
