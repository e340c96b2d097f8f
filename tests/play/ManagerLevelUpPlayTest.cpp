// A returning stage-2 player raises class 201's manager three times while a popup is open: once it closes the
// camera flies to the manager, one toast shows the stats before the first and after the last level-up, the back
// key waits for it, and the camera zooms back; a class without its manager figure releases the queue at once.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/screens/PopupManagerUnlock.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/PopupExit.h"
#include "ui/PopupToastmessageManagerUp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

// What the manager info popup does on its upgrade button past the first level: pays the level's cards and
// potions, raises the level and hands the level-up to the presentation.
void UpgradeAsThePopupDoes(GameRoot& root, int idx) {
  ManagerSystem& managers = root.ManagerSystem();
  const Manager_UpgradeData* row = managers.GetManagerUpTd(idx, -1);
  ASSERT_TRUE(row);
  root.UserData().SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(-row->need_potion()), true);
  root.UserData().SetReward(Config::TypeManager, idx, BigInteger(-row->need_card()), true);
  managers.LevelUp(idx);
  ASSERT_GT(managers.GetManagerData(idx)->level.Value(), 1);
  managers.ShowLevelUpEvent(managers.GetManagerInfoTd(idx)->class_index(), idx);
}

TEST(ManagerLevelUpPlay, ThreeLevelUpsBehindAPopupShowOneToastOverTheManagerAndTheCameraComesBack) {
  boottest::TempFolder folder{"kr_manager_levelup_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    UserDataSystem& user = root.UserData();
    for (int key : {1, 2, 3, 4, 9}) user.Tutorial.Add(key);
    user.mainData->CurStageIdx = 2;
    root.InGameSystem().NextGameStage(false, true);
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
    // The seasonal event opens on stage 2; its opening tutorial is behind this player too.
    if (!user.Tutorial.Contains(TutorialSystem::Tuto_SeasonalOpen)) user.Tutorial.Add(TutorialSystem::Tuto_SeasonalOpen);
    root.ManagerSystem().GetManagerData(201)->level.SetValue(2);
    int cards = 0, potions = 0;
    for (int level = 2; level < 5; ++level) {
      const Manager_UpgradeData* row = root.ManagerSystem().GetManagerUpTd(201, level);
      ASSERT_TRUE(row) << level;
      cards += row->need_card();
      potions += row->need_potion();
    }
    user.SetReward(Config::TypeManager, 201, BigInteger(cards), true);
    user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(potions), true);
    user.Save(true);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 900));
  ManagerSystem& managers = root.ManagerSystem();
  UISystem& ui = root.UISystem();
  engine::Camera* eye = root.InGameSystem().CurInGame.Get()->MainCamera();
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameManager* figure = stage->GetClassRoomByIdx(201)->manager.Get();
  ASSERT_TRUE(figure && figure->charObj);
  game.host.Step(10);
  const float startSize = eye->orthographicSize();
  ASSERT_GT(std::abs(startSize - ManagerSystem::LevelUpFocusSize), 0.5f);

  // Three level-ups while another popup is open: nothing shows yet.
  ui.OpenUI<PopupHelpinfoExam>();
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupHelpinfoExam>(); }, 120));
  const ManagerStatInfo before = managers.GetManagerStatInfo(201, 2);
  for (int i = 0; i < 3; ++i) UpgradeAsThePopupDoes(root, 201);
  ASSERT_EQ(managers.GetManagerData(201)->level.Value(), 5);
  const ManagerStatInfo after = managers.GetManagerStatInfo(201, 5);
  game.host.StepSeconds(1);
  EXPECT_FALSE(managers.isRunLevelup.Value());

  // Closed: the camera flies to the manager and stops its walk.
  ui.GetUI<PopupHelpinfoExam>()->Hide();
  ASSERT_TRUE(game.host.StepUntil([&] { return managers.isRunLevelup.Value(); }, 300));
  EXPECT_TRUE(figure->movePause);
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupToastmessageManagerUp>(); }, 600));
  EXPECT_NEAR(eye->orthographicSize(), ManagerSystem::LevelUpFocusSize, 1e-3f);
  const PopupToastmessageManagerUp* toast = ui.GetUI<PopupToastmessageManagerUp>();
  ASSERT_EQ(toast->statList.size(), 2u);
  EXPECT_EQ(toast->statList[0], before);
  EXPECT_EQ(toast->statList[1], after);
  EXPECT_FALSE(managers.managerStatSave.contains(201));

  // The back key waits for the toast.
  engine::Input::InjectBackKey();
  game.host.Step(10);
  EXPECT_FALSE(ui.isOpenUI<PopupExit>());
  ASSERT_TRUE(game.host.StepUntil([&] { return !managers.isRunLevelup.Value(); }, 600));
  EXPECT_FALSE(ui.isOpenUI<PopupToastmessageManagerUp>());
  EXPECT_FALSE(figure->movePause);
  ASSERT_TRUE(game.host.StepUntil([&] { return std::abs(eye->orthographicSize() - startSize) < 1e-3f; }, 600))
      << "back to " << startSize << ", at " << eye->orthographicSize();

  // Without the manager figure the next level-up releases the queue at once, and the back key works again.
  engine::DestroyImmediate(figure->gameObject());
  root.UserData().SetReward(Config::TypeManager, 201, BigInteger(managers.GetManagerUpTd(201, -1)->need_card()), true);
  root.UserData().SetReward(Config::TypeCurrency, Config::IdPotion,
                            BigInteger(managers.GetManagerUpTd(201, -1)->need_potion()), true);
  UpgradeAsThePopupDoes(root, 201);
  ASSERT_TRUE(game.host.StepUntil([&] { return !managers.managerStatSave.contains(201); }, 300));
  EXPECT_FALSE(managers.isRunLevelup.Value());
  EXPECT_FALSE(ui.isOpenUI<PopupToastmessageManagerUp>());
  engine::Input::InjectBackKey();
  EXPECT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupExit>(); }, 120));
}

// The first level of class 101's manager bought as the info popup buys it: the camera flies to the room, the
// unlock popup holds back the sudden events and plays the figure's appear, and its close frees everything.
TEST(ManagerLevelUpPlay, AnUnlockFocusesTheRoomOpensItsPopupOverTheAppearAndItsCloseFreesTheQueue) {
  boottest::TempFolder folder{"kr_manager_unlock_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // A returning player past the tutorials, which would hold the queue.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    for (int key : {1, 2, 3, 4, 5, 6, 9, 10}) root.UserData().Tutorial.Add(key);
    root.UserData().Save(true);
  }
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 900));
  ManagerSystem& managers = root.ManagerSystem();
  UISystem& ui = root.UISystem();
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameManager* figure = stage->GetClassRoomByIdx(101)->manager.Get();
  ASSERT_NE(figure, nullptr);
  managers.GetManagerData(101)->level.SetValue(0);
  figure->InitManager(stage);
  ASSERT_FALSE(figure->gameObject()->activeSelf());
  engine::Camera* eye = root.InGameSystem().CurInGame.Get()->MainCamera();

  // Paid, then the presentation, then the level, as the popup does it.
  managers.ShowUnlockEvent(101);
  managers.LevelUp(101);
  ASSERT_EQ(managers.GetManagerData(101)->level.Value(), 1);
  EXPECT_TRUE(figure->gameObject()->activeSelf());
  EXPECT_FALSE(figure->charObj->activeSelf()) << "the figure waits for its appear";
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupManagerUnlock>(); }, 900));
  EXPECT_TRUE(managers.isRunLevelup.Value());
  EXPECT_NEAR(eye->orthographicSize(), ManagerSystem::UnlockFocusSize, 1e-3f);
  PopupManagerUnlock* popup = ui.GetUI<PopupManagerUnlock>();
  EXPECT_EQ(popup->idx, 101);
  EXPECT_EQ(popup->manager.Get(), figure);
  EXPECT_TRUE(root.SuddenEventSystem().IsPlayManagerUnlock);
  // The show's animation starts the appear; the popup closes itself when the appear has ended.
  ASSERT_TRUE(game.host.StepUntil([&] { return figure->charObj->activeSelf(); }, 120));
  ASSERT_TRUE(game.host.StepUntil([&] { return !ui.isOpenUI<PopupManagerUnlock>(); }, 600));
  EXPECT_GE(figure->selectNodeIdx, 0) << "walking after the appear";
  game.host.Step(2);
  EXPECT_FALSE(managers.isRunLevelup.Value());
  EXPECT_FALSE(root.SuddenEventSystem().IsPlayManagerUnlock);
  engine::Input::InjectBackKey();
  EXPECT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupExit>(); }, 120)) << "the back key works again";
}

}  // namespace
}  // namespace Kestrune
