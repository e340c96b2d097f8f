// The magic tree of the shipped stage 1 as a new player meets it: its cool-down label counts down, a tap before
// the tree is ready shows the waiting toast, once it is ready the box shows and a tap opens the tree's popup; the
// start-of-stage popups follow 1.5 s after the tree reports ready, also when the box's template is missing. Its
// economy: the first cool-down runs out, a take restarts the normal one cut by the magic stones, the legendary
// manager harvests a ready tree by itself, and a cool-down passes while the game is closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupMagicTree.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameCooldownUI.h"
#include "academy/world/InGameMagicTree.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MagicStoneAbility.h"
#include "player/MagicTreeData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/ClickCallback.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

InGameMagicTree* TreeOf(const GameRoot& root) {
  const auto* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  return stage ? stage->gameObject()->GetComponentInChildren<InGameMagicTree>() : nullptr;
}

// Boots to the academy and measures, in game seconds, from the tree's ready report to the start of the
// start-of-stage popups.
struct StartTiming {
  double ready = -1;
  double popups = -1;
};
StartTiming BootAndTime(GameBoot& game) {
  StartTiming t;
  EXPECT_TRUE(game.Boot());
  GameRoot* root = game.root();
  if (!root) return t;
  game.host.StepUntil(
      [&] {
        if (t.ready < 0 && root->MagicTreeSystem().ingameLoadDone.Value()) t.ready = engine::Time::time();
        const InGameSystem& inGame = root->InGameSystem();
        if (t.popups < 0 && (inGame.inInitPopups || inGame.InitPopupDone)) t.popups = engine::Time::time();
        return t.popups >= 0;
      },
      1200);
  return t;
}

TEST(MagicTreePlay, TheCounterCountsDownATapWaitsOrOpensTheTreeAndThePopupsFollowTheReadyTree) {
  boottest::TempFolder folder{"kr_magic_tree_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  const StartTiming timing = BootAndTime(game);
  ASSERT_GE(timing.ready, 0) << "the tree reported ready";
  ASSERT_GE(timing.popups, 0);
  EXPECT_NEAR(timing.popups - timing.ready, 1.5, 0.1);
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 600));
  InGameMagicTree* tree = TreeOf(root);
  ASSERT_NE(tree, nullptr);
  MagicTreeSystem& system = root.MagicTreeSystem();
  ASSERT_FALSE(system.IsOn.Value()) << "a new player's tree is growing";
  InGameCooldownUI* label = tree->timeUI.Get();
  ASSERT_TRUE(label && label->text.Get());
  ASSERT_TRUE(tree->boxObj.Get());
  EXPECT_TRUE(label->gameObject()->activeSelf());
  EXPECT_FALSE(tree->boxObj->activeSelf());

  // The label shows the time left and counts down with it.
  const std::string first = label->text->text();
  EXPECT_EQ(first, ProjectUtility::GetTimeStringFormattingShort(system.RemainTime.Value(), true, true));
  game.host.StepSeconds(3);
  EXPECT_NE(label->text->text(), first);
  EXPECT_EQ(label->text->text(), ProjectUtility::GetTimeStringFormattingShort(system.RemainTime.Value(), true, true));

  // A tap on the growing tree: the waiting toast.
  auto* tap = tree->gameObject()->GetComponent<ClickCallback>();
  ASSERT_TRUE(tap && tap->IsBindingValid());
  tap->Click(tree->gameObject()->tag(), {});
  ASSERT_TRUE(game.host.StepUntil([&] { return root.UISystem().GetUI<PopupToastmessageSimple>() != nullptr; }, 120));
  EXPECT_EQ(root.UISystem().GetUI<PopupToastmessageSimple>()->Line(),
            LocalizeExtension::GetString(Config::Localize(), "str_magic_tree_waiting"));
  EXPECT_FALSE(root.UISystem().isOpenUI<PopupMagicTree>());

  // The cool-down runs out: the box replaces the label, and a tap opens the tree.
  root.UserData().mainData->MagicTreeData->refreshTime = TimeSystem::GetCurTime();
  game.host.StepSeconds(1.5);
  EXPECT_TRUE(system.IsOn.Value());
  EXPECT_TRUE(tree->boxObj->activeSelf());
  EXPECT_FALSE(label->gameObject()->activeSelf());
  tap->Click(tree->gameObject()->tag(), {});
  ASSERT_TRUE(game.host.StepUntil([&] { return root.UISystem().GetUI<PopupMagicTree>() != nullptr; }, 120));
}

TEST(MagicTreePlay, WithoutTheBoxsTemplateTheTreeStillReportsReadyAndTheStageStarts) {
  boottest::TempFolder folder{"kr_magic_tree_nobox"};
  const std::filesystem::path data = folder.path() / "data";
  std::filesystem::copy(boottest::ShippedData(), data, std::filesystem::copy_options::recursive);
  ASSERT_TRUE(std::filesystem::remove(data / "UI" / "InGame" / "InGameMagicTreeBox.json"));
  BootSettings settings;
  settings.player = folder.path() / "player";
  settings.data = data;
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type != engine::LogType::Info && text.find("InGameMagicTree") != std::string::npos) warnings.push_back(text);
  });
  {
    GameBoot game(settings);
    const StartTiming timing = BootAndTime(game);
    ASSERT_GE(timing.ready, 0);
    EXPECT_NEAR(timing.popups - timing.ready, 1.5, 0.1);
    InGameMagicTree* tree = TreeOf(*game.root());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->boxObj.Get(), nullptr);
    EXPECT_NE(tree->timeUI.Get(), nullptr) << "the counter still came";
  }
  engine::Log::Unsubscribe(logId);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("UI/InGame/InGameMagicTreeBox"), std::string::npos) << warnings[0];
}

TEST(MagicTreePlay, TheFirstCoolDownRunsOutATakeRestartsItTheManagerHarvestsAndClosedTimeCounts) {
  // The device's clock moves only when told, so that time can pass while the game is closed.
  auto clock = std::make_shared<engine::ManualDeviceClock>(engine::DateTime(2026, 5, 4, 1, 0, 0, 0, engine::DateTimeKind::Utc));
  engine::DeviceClock::Set(clock);
  struct Restore {
    ~Restore() { engine::DeviceClock::Set(nullptr); }
  } restore;
  boottest::TempFolder folder{"kr_magic_tree_economy"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 600));
    MagicTreeSystem& system = root.MagicTreeSystem();
    MagicTreeData& data = *root.UserData().mainData->MagicTreeData;

    // A first launch counts down from 300 s, in whole seconds of the clock.
    const int start = system.RemainTime.Value();
    EXPECT_LE(start, 300);
    EXPECT_GT(start, 280);
    EXPECT_FALSE(system.IsOn.Value());
    game.host.StepSeconds(2.2);
    EXPECT_LE(system.RemainTime.Value(), start - 2);
    root.editorTime += system.RemainTime.Value();
    game.host.StepSeconds(1.2);
    EXPECT_LE(system.RemainTime.Value(), 0);
    EXPECT_TRUE(system.IsOn.Value()) << "ready at 0";
    for (const auto& reward : data.rewardList) {
      EXPECT_EQ(reward.type, Config::TypeCurrency);
      EXPECT_GT(reward.value, engine::BigInteger(0));
    }

    // A take as the tree's popup does: one reward, and the normal cool-down less ability 14.
    auto stone = root.MagicStoneSystem().Ability().at(static_cast<int>(AbilityType::Main_Time_MagicTree));
    stone->level.SetValue(2);
    const int cut = root.MagicStoneSystem().GetValueAbility(AbilityType::Main_Time_MagicTree, false);
    ASSERT_GT(cut, 0);
    root.UserData().SetReward(data.rewardList[0].type, data.rewardList[0].idx, data.rewardList[0].value, true);
    system.ResetMagicTreeCool();
    EXPECT_FLOAT_EQ(system.coolTime, 1800.0f - 1800.0f * static_cast<float>(cut) / 100.0f);
    EXPECT_EQ(system.RemainTime.Value(), static_cast<int>(system.coolTime));
    EXPECT_FALSE(system.IsOn.Value());

    // Legendary manager 910 at level 1 with the switch on: a ready tree is harvested by itself.
    ManagerSystem& managers = root.ManagerSystem();
    ASSERT_EQ(managers.GetLegendManagerData(LegendManagerStat::MagicTreeAuto)->idx, 910);
    root.UserData().SetReward(Config::TypeManager, 910, engine::BigInteger(1), true);
    root.UserData().SetReward(Config::TypeManager, 910, engine::BigInteger(-1), true);
    managers.LevelUp(910);
    ASSERT_EQ(managers.GetManagerData(910)->level.Value(), 1);
    auto ability = managers.GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
    ASSERT_TRUE(ability);
    ability->isAuto.SetValue(true);
    const int uses = ability->count.Value();
    ASSERT_GT(uses, 0);
    for (auto& reward : data.rewardList) reward = Config::RewardInfo(Config::TypeCurrency, Config::IdMoney, engine::BigInteger(800));
    engine::ObservableValue<engine::BigInteger>& money = root.UserData().mainData->StageData->Money;
    const engine::BigInteger before = money.Value();
    const engine::BigInteger income = ProjectUtility::GetAcademyReward();
    ASSERT_GT(income, engine::BigInteger(0));
    const engine::BigInteger paid = system.AutoRewardValue(data.rewardList[0]);
    data.refreshTime = TimeSystem::GetCurTime();
    system.UpdateOneSeconds();
    EXPECT_EQ(money.Value() - before, paid);
    EXPECT_GE(paid, income * engine::BigInteger(8)) << "800 % of the academy's income";
    EXPECT_EQ(ability->count.Value(), uses - 1) << "one use spent";
    EXPECT_FALSE(system.IsOn.Value()) << "growing again";
    EXPECT_GT(system.RemainTime.Value(), 0);

    // Growing when the game closes, then closed for longer than the cool-down.
    ability->isAuto.SetValue(false);
    ASSERT_GT(system.RemainTime.Value(), 60);
    ASSERT_EQ(root.UserData().SaveFile(), SaveResult::Written);
  }
  clock->Advance(engine::TimeSpan::FromHours(2));
  GameBoot again(settings);
  ASSERT_TRUE(again.Boot());
  EXPECT_TRUE(again.root()->MagicTreeSystem().IsOn.Value()) << "ready at once";
  // The welcome-back popups may stand over the stage; the tree is in place beneath them.
  InGameMagicTree* tree = nullptr;
  ASSERT_TRUE(again.host.StepUntil(
      [&] { return (tree = TreeOf(*again.root())) && tree->boxObj.Get() && again.root()->MagicTreeSystem().ingameLoadDone.Value(); },
      600));
  EXPECT_TRUE(tree->boxObj->activeSelf()) << "the box waits on the tree";
}

}  // namespace
}  // namespace Kestrune
