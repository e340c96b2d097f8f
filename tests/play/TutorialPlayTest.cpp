// The tutorials on the shipped data, as a new player meets them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

// With no tutorial templates shipped, each start tutorial is refused with a warning and the start-of-stage
// chain goes on to free play.
TEST(TutorialPlay, AFirstLaunchWithoutTemplatesReachesFreePlay) {
  boottest::TempFolder folder("kr_tutorial_play");
  BootSettings settings;
  settings.player = folder.path() / "player";
  std::vector<std::string> refused;
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning && text.find("TutorialSystem: tutorial") != std::string::npos)
      refused.push_back(text);
  });
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900));
    game.host.Step(70);  // past a one-second tick
    ASSERT_GE(refused.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NE(refused[i].find("tutorial " + std::to_string(i + 1) + " "), std::string::npos) << refused[i];
      EXPECT_NE(refused[i].find("no template file"), std::string::npos) << refused[i];
    }
    TutorialSystem& tutorial = root.TutorialSystem();
    EXPECT_FALSE(tutorial.IsActive(-1));
    EXPECT_FALSE(tutorial.isRunTutorial.Value());
    EXPECT_EQ(tutorial.ActiveTutorialKey, -1);
    EXPECT_TRUE(root.UserData().Tutorial.Items().empty()) << "refused is not cleared";
  }
  engine::Log::Unsubscribe(id);
}

}  // namespace
}  // namespace Kestrune
