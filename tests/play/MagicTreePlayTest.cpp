// The magic tree of the shipped stage 1 as a new player meets it: its cool-down label counts down, a tap before
// the tree is ready shows the waiting toast, once it is ready the box shows and a tap opens the tree's popup; the
// start-of-stage popups follow 1.5 s after the tree reports ready, also when the box's template is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/screens/PopupMagicTree.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameCooldownUI.h"
#include "academy/world/InGameMagicTree.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/MagicTreeData.h"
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

}  // namespace
}  // namespace Kestrune
