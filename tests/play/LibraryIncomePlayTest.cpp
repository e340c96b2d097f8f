// A returning stage-2 player whose library has two objects bought: the library's total after start-up, after
// buying one more object the way the library panel does, and after a reboot that sums it again.

#include <gtest/gtest.h>

#include <memory>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using engine::BigInteger;

bool InMainModeAt(const GameRoot& root, int stage) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive() && root.UserData().mainData->CurStageIdx == stage;
}

// The objects' incomes at their levels, up to the first not bought, plus the library's bonus percent.
BigInteger Expected(GameRoot& root, const LibraryData& library) {
  StageSupportManager& economy = root.StageSupportManager();
  BigInteger sum(0);
  for (const auto& obj : library.objDatas) {
    if (obj->Level.Value() < 1) break;
    sum += economy.GetLibraryObjectRewardLevel(library.idx, obj->Index, obj->Level.Value());
  }
  const int percent = root.MagicStoneSystem().GetValueAbility(AbilityType::Main_Reward_Library, false) +
                      root.TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Room);
  return sum + sum * percent / 100;
}

TEST(LibraryIncomePlay, TheTotalIsSummedAtStartUpRaisedByAPurchaseAndSummedAgainAfterAReboot) {
  boottest::TempFolder folder{"kr_library_income_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // The first run: a new player moved to stage 2, whose library gets two objects; saved at once.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    std::shared_ptr<LibraryData> library = root.UserData().mainData->StageData->GetLibraryData(2);
    ASSERT_TRUE(library);
    ASSERT_GE(library->objDatas.size(), 3u);
    library->isOpen.SetValue(true);
    library->objDatas[0]->Level.SetValue(3);
    library->objDatas[1]->Level.SetValue(1);
    root.UserData().Save(true);
  }

  BigInteger afterPurchase;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    std::shared_ptr<LibraryData> library = root.UserData().mainData->StageData->GetLibraryData(2);
    ASSERT_TRUE(library);
    ASSERT_TRUE(library->isOpen.Value());
    StageSupportManager& economy = root.StageSupportManager();
    const BigInteger two = Expected(root, *library);
    EXPECT_GT(two, 0);
    EXPECT_EQ(economy.GetLibraryTotalReward(2), two);

    // Bought as the panel buys: one level more, then the library's total summed again.
    library->objDatas[2]->Level.SetValue(library->objDatas[2]->Level.Value() + 1);
    economy.CalculateLibraryTotalReward(2);
    afterPurchase = Expected(root, *library);
    EXPECT_GT(afterPurchase, two);
    EXPECT_EQ(economy.GetLibraryTotalReward(2), afterPurchase);
    root.UserData().Save(true);
  }
  {
    // The total is not saved: the reboot starts it at -1 and sums the same objects again.
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    std::shared_ptr<LibraryData> library = root.UserData().mainData->StageData->GetLibraryData(2);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->totalReward.Value(), -1);
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    EXPECT_EQ(root.StageSupportManager().GetLibraryTotalReward(2), afterPurchase);
  }
}

}  // namespace
}  // namespace Kestrune
