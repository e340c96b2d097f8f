// A returning stage-2 player with class 201's manager and the gem manager hired: the class manager walks from
// spot to spot of its room, plays each spot's state for its time and goes back to its origin between picks;
// the gem manager's bubble shows the gems once its ability is ready, and a tap on it grants them and hides it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameLegendManager.h"
#include "academy/world/InGameLegendManagerBubbleBtn.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameManagerNode.h"
#include "academy/world/InGameRoomClass.h"
#include "core/tables/ManagerTables.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

TEST(ManagerFiguresPlay, TheClassManagerWalksItsRoomsSpotsAndTheGemManagersBubbleHandsOutGems) {
  boottest::TempFolder folder{"kr_manager_figures_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    UserDataSystem& user = root.UserData();
    // Past the tutorials of stage 1 and the success-rate one, which would send the class manager back to its hire.
    for (int key : {1, 2, 3, 4, 9}) user.Tutorial.Add(key);
    user.mainData->CurStageIdx = 2;
    root.InGameSystem().NextGameStage(false, true);
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    // The seasonal event opens on stage 2; its opening tutorial is behind this player too.
    if (!user.Tutorial.Contains(TutorialSystem::Tuto_SeasonalOpen)) user.Tutorial.Add(TutorialSystem::Tuto_SeasonalOpen);
    root.ManagerSystem().GetManagerData(201)->level.SetValue(1);
    root.ManagerSystem().GetManagerData(908)->level.SetValue(1);
    // The gem ability waits an hour for now.
    root.ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::Gem)->resetTime =
        TimeSystem::GetCurTime().AddSeconds(3600);
    user.Save(true);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 900));
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameManager* figure = stage->GetClassRoomByIdx(201)->manager.Get();
  ASSERT_NE(figure, nullptr);
  ASSERT_TRUE(figure->gameObject()->activeInHierarchy()) << "hired before the stage loaded";
  ASSERT_TRUE(figure->charObj->activeInHierarchy());
  ASSERT_EQ(figure->nodeList.size(), 3u);
  const engine::Vector3 origin = figure->originTrans->position();

  // Three visits: at each spot the spot's state for its time, the origin between two picks.
  const auto near = [](engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Distance(a, b) < 0.01f; };
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          return figure->selectNodeIdx >= 0 &&
                 near(figure->transform()->position(), figure->nodeList[figure->selectNodeIdx]->transform()->position());
        },
        900))
        << "visit " << visit;
    const InGameManagerNode* spot = figure->nodeList[figure->selectNodeIdx].Get();
    game.host.Step();
    EXPECT_TRUE(figure->charAnim->IsCurrentState(0, spot->aniName)) << spot->aniName;
    game.host.StepSeconds(spot->duration - 0.2);
    EXPECT_TRUE(near(figure->transform()->position(), spot->transform()->position())) << "stays its time";
    ASSERT_TRUE(game.host.StepUntil([&] { return near(figure->transform()->position(), origin); }, 900))
        << "back to the origin after visit " << visit;
    game.host.Step();
  }

  // The gem manager wanders with its bubble hidden until the ability is ready.
  InGameLegendManager* gem = nullptr;
  for (const auto& ref : stage->legendManagerList)
    if (ref && ref->index == 908) gem = ref.Get();
  ASSERT_NE(gem, nullptr);
  ASSERT_TRUE(gem->gameObject()->activeInHierarchy());
  ASSERT_TRUE(gem->bubbleBtn);
  InGameLegendManagerBubbleBtn* bubble = gem->bubbleBtn.Get();
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  root.ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::Gem)->resetTime =
      TimeSystem::GetCurTime().AddSeconds(-1);
  const int gems = root.ManagerSystem().GetLegendManagerUpTd(908, -1)->stat_value_2();
  ASSERT_TRUE(game.host.StepUntil([&] { return bubble->gameObject()->activeSelf(); }, 61)) << "within a second";
  EXPECT_NE(bubble->amountText->text().find(std::to_string(gems)), std::string::npos) << bubble->amountText->text();

  // The player looks at the manager and taps its bubble.
  engine::Camera* eye = root.InGameSystem().CurInGame.Get()->MainCamera();
  const int cash = root.UserData().Cash.Value();
  eye->transform()->SetPosition({gem->transform()->position().x, gem->transform()->position().y,
                                 eye->transform()->position().z});
  game.host.Step(2);
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(bubble->btn->transform())->GetWorldCorners(c);
  const engine::Vector3 screen = eye->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  engine::Input::InjectClick({screen.x, screen.y});
  ASSERT_TRUE(game.host.StepUntil([&] { return root.UserData().Cash.Value() == cash + gems; }, 30));
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  game.host.StepSeconds(2);
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "until the ability is ready again";
}

}  // namespace
}  // namespace Kestrune
