// Class success and promotion chances as a player meets them, on the shipped data: a returning stage-1 player's
// classes compute their chance again after a load, a class raised into its next step loses that step's fail
// percent, the promotion of category 10 follows its classes; on stage 3 a bought symbol level raises its
// class's tuition, and the bought level survives a reboot.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "academy/economy/LevelCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/tables/CatalogueTables.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/TrophySystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

int StepLevel(const ClassData& c) { return c.levelProp[Config::ClassLevelIndexStep]->Value(); }

// The chance from the shipped rows: base + trophy - the fail percents of the steps reached, clamped (nobody
// has a manager or a legendary manager here).
int Formula(GameRoot& root, int classIdx, int level) {
  const Tables& tables = *Tables::Instance();
  int chance = tables.GetTable<Class_Info>()->GetData(classIdx)->base_success_percent() +
               root.TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Success_Class);
  for (const auto& step : tables.GetTable<Class_Step>()->DataList())
    if (step->class_index() == classIdx && step->step_level() <= level) chance -= step->fail_percent();
  return std::clamp(chance, 0, 100);
}

TEST(ClassSuccessPlay, AReturningPlayersClassesComputeTheirChanceAgainAndRaisingAStepCostsItsFailPercent) {
  boottest::TempFolder folder{"kr_class_success_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    // Past the tutorials that would put classes 101 and 102 back.
    for (int key : {1, 2, 3, 4}) root.UserData().Tutorial.Add(key);
    std::shared_ptr<StageData> stage = root.UserData().mainData->StageData;
    // Past the class tutorial, so the tutorial's class keeps its opening.
    root.TutorialSystem().TutoClear(TutorialSystem::Tuto_ClassUpgrade);
    for (auto [idx, level] : {std::pair{101, 10}, std::pair{102, 16}, std::pair{103, 36}}) {
      std::shared_ptr<ClassData> c = stage->GetClassData(idx);
      ASSERT_TRUE(c) << idx;
      c->isOpen.SetValue(true);
      c->levelProp[Config::ClassLevelIndexStep]->SetValue(level);
      c->successProp.SetValue(42);
    }
    root.UserData().Save(true);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  StageSupportManager& economy = root.StageSupportManager();
  std::shared_ptr<StageData> stage = root.UserData().mainData->StageData;
  for (int idx : {101, 102, 103}) {
    std::shared_ptr<ClassData> c = stage->GetClassData(idx);
    ASSERT_TRUE(c && c->isOpen.Value()) << idx;
    // The chance is not saved: the open class computes it from the loaded levels as it is set up.
    EXPECT_EQ(economy.GetClassStudyPercent(idx), Formula(root, idx, StepLevel(*c))) << idx;
    EXPECT_EQ(c->successProp.Value(), Formula(root, idx, StepLevel(*c))) << idx;
  }
  EXPECT_EQ(StepLevel(*stage->GetClassData(103)), 36);
  EXPECT_LT(stage->GetClassData(103)->successProp.Value(), stage->GetClassData(101)->successProp.Value());

  // Raised as the class panel does: one level, then the chance computed again with the manager asked.
  std::shared_ptr<ClassData> c101 = stage->GetClassData(101);
  const int before = c101->successProp.Value();
  c101->levelProp[Config::ClassLevelIndexStep]->SetValue(11);
  economy.CalculateSuccessPercent(101, -1);
  const int stepFail = Tables::Instance()->GetTable<Class_Step>()->GetData({11, 101})->fail_percent();
  ASSERT_GT(stepFail, 0);
  EXPECT_EQ(c101->successProp.Value(), before - stepFail);

  // Category 10 is promoted from 101, 102 and 103: base 60 plus their specials 0, 3 and 8.
  MissionSystem& missions = root.MissionSystem();
  auto contentReports = std::make_shared<std::vector<MissionSystem::ContentMissionReport>>();
  const int reportsId = missions.OnContentMissionReport.Connect(
      [contentReports](const MissionSystem::ContentMissionReport& r) { contentReports->push_back(r); });
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 71);
  ASSERT_EQ(contentReports->size(), 1u);
  EXPECT_EQ((*contentReports)[0].type, MissionSystem::ContentMissionType::PromoteRateTarget);
  EXPECT_EQ((*contentReports)[0].idx, 10);
  EXPECT_EQ((*contentReports)[0].value, 71);
  stage->GetClassData(103)->isOpen.SetValue(false);
  EXPECT_EQ(economy.GetStudentPromotePercent(10), 0);
  EXPECT_EQ(contentReports->size(), 1u);
  missions.OnContentMissionReport.Disconnect(reportsId);
}

TEST(ClassSuccessPlay, ABoughtSymbolLevelRaisesItsClassTuitionAndIsKeptOverAReboot) {
  boottest::TempFolder folder{"kr_class_symbol_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  BigInteger raised;
  int classIdx = 301;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    UserDataSystem& user = root.UserData();
    user.Tutorial.Add(19);  // past the symbol tutorial, which would take the bought level back
    user.mainData->CurStageIdx = 3;
    root.InGameSystem().NextGameStage(false, true);
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 3); }, 600));
    ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::Symbol));

    StageSupportManager& economy = root.StageSupportManager();
    std::shared_ptr<ClassData> c = user.mainData->StageData->GetClassData(classIdx);
    ASSERT_TRUE(c);
    c->isOpen.SetValue(true);
    const int level = StepLevel(*c);
    ASSERT_GE(level, 1);
    ASSERT_EQ(c->symbolLevel.Value(), 0);
    // Level 1 of the symbol is unlocked by the step but not bought: the symbol does not apply.
    EXPECT_FALSE(economy.IsActiveSymbol(classIdx));
    const BigInteger tuition = economy.GetClassReward(classIdx, level);
    ASSERT_GT(tuition, 0);

    // Bought as the symbol popup does: the gems of the level paid, one level more.
    const auto* row = Tables::Instance()->GetTable<Symbol_Upgrade>()->GetData({0, 301});
    ASSERT_TRUE(row);
    const BigInteger price(row->symbol_upgrade_gem());
    ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdCash, price, true));
    const int gems = user.Cash.Value();
    ASSERT_TRUE(ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, price, true));
    ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdCash, -price, true));
    c->symbolLevel.SetValue(c->symbolLevel.Value() + 1);
    EXPECT_EQ(user.Cash.Value(), gems - row->symbol_upgrade_gem());

    EXPECT_TRUE(economy.IsActiveSymbol(classIdx));
    const int stat = Tables::Instance()->GetTable<Symbol_Upgrade>()->GetData({1, 301})->symbol_stat_1_value();
    ASSERT_GT(stat, 0);
    const int room = root.TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Room);
    const BigInteger& base = Class_InfoExtension::GetLevelReward(nullptr, classIdx, level);
    EXPECT_EQ(tuition, base + base * room / 100);
    raised = economy.GetClassReward(classIdx, level);
    EXPECT_EQ(raised, base + base * (stat + room) / 100);
    EXPECT_GT(raised, tuition);
    user.Save(true);
  }
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 3); }, 600));
    std::shared_ptr<ClassData> c = root.UserData().mainData->StageData->GetClassData(classIdx);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->symbolLevel.Value(), 1);
    EXPECT_EQ(root.StageSupportManager().GetClassReward(classIdx, StepLevel(*c)), raised);
  }
}

}  // namespace
}  // namespace Kestrune
