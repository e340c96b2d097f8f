// Tutorial 4 as a player meets it on the shipped data: the stage's money reaching class 102's price brings it at
// the next quiet moment; the player opens class 102 with that money through its bubble, taps the recruit figure,
// and closes the recruit popup; the recruit and manage figures then show their bubbles and students arrive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "academy/screens/PopupRecruit.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "play/TutorialTaps.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PopupMission.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using tutorialtaps::TapTarget;
using tutorialtaps::WaitForStep;

TutorialEntityConversationClick* ToldTap(boottest::GameBoot& game, const char* name, int frames = 60 * 30) {
  return dynamic_cast<TutorialEntityConversationClick*>(WaitForStep(game, name, frames));
}

bool Shown(const engine::Ref<InGameBubbleBtn>& bubble) { return bubble && bubble->gameObject()->activeInHierarchy(); }

TEST(TutorialAddClassPlay, TheSecondClassesPriceBringsItsTutorialWhichOpensItAndTheRecruitPopup) {
  boottest::TempFolder folder{"kr_tutorial_add_class"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  UISystem& ui = root.UISystem();
  ASSERT_TRUE(
      game.StepUntil([&] { return boottest::InMainModeAt(root, 1) && root.InGameSystem().InitPopupDone; }, 900));
  StageData& data = *root.UserData().mainData->StageData;
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomClass* room = stage->GetClassRoomByIdx(102);
  ASSERT_NE(room, nullptr);
  std::shared_ptr<ClassData> record = data.GetClassData(102);
  ASSERT_FALSE(record->isOpen.Value());
  const Class_InfoData* row = Tables::Instance()->GetTable<Class_Info>()->GetData(102);
  ASSERT_NE(row, nullptr);
  const BigInteger price = row->class_unlock_gold();
  ASSERT_GT(price, 0);
  // The fame class 102 asks for, which the start tutorials leave (this player skipped them).
  root.UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint,
                            BigInteger(std::max(0, row->class_unlock_point() - data.FamePoint.Value())), true);
  game.host.Step(60);
  EXPECT_FALSE(tutorial.IsActive(-1)) << "a tutorial runs before the money is there";
  EXPECT_FALSE(Shown(stage->recruit->bubbleBtn)) << "the recruit bubble shows before its tutorial";
  EXPECT_FALSE(Shown(stage->manage->bubbleBtn)) << "the manage bubble shows before its tutorial";

  // The money reaches the price while a popup is open: the tutorial waits for it to close.
  ui.OpenUI<PopupMission>();
  ASSERT_TRUE(game.StepUntil([&] { return ui.GetOpenPopupCount() > 0; }, 120));
  root.UserData().SetReward(Config::TypeCurrency, Config::IdMoney, price - data.Money.Value(), true);
  game.host.Step(120);
  EXPECT_FALSE(tutorial.IsActive(-1)) << "the tutorial did not wait for a quiet moment";
  ui.ClosePopupAll();

  // The camera on class 102's bubble, whose open button the player taps: the class opens with the money.
  TutorialEntityConversationClick* open = ToldTap(game, "TouchOpenClass", 600);
  ASSERT_NE(open, nullptr) << "tutorial 4 did not start";
  EXPECT_TRUE(tutorial.IsActive(TutorialSystem::Tuto_AddClass));
  ASSERT_NE(open->GetTargetObject(), nullptr);
  EXPECT_EQ(open->GetTargetObject(), room->GetOpenBtnObj());
  const BigInteger before = data.Money.Value();
  ASSERT_GE(before, price);
  TapTarget(game, open);
  ASSERT_TRUE(game.StepUntil([&] { return record->isOpen.Value(); }, 120)) << "class 102 did not open";
  // Paid with the tutorial's money (a lesson's takings may come in meanwhile, never a second price).
  const BigInteger spent = before - data.Money.Value();
  EXPECT_LE(spent, price);
  EXPECT_GE(spent, price - BigInteger(100));

  // The recruit figure, tapped for its popup (its bubble still hidden).
  TutorialEntityConversationClick* recruit = ToldTap(game, "TouchRecruit", 60 * 20);
  ASSERT_NE(recruit, nullptr);
  EXPECT_EQ(recruit->GetTargetObject(), stage->recruit->gameObject());
  EXPECT_FALSE(Shown(stage->recruit->bubbleBtn));
  // The figure stands in the tap's hole, and stays there while the class's opening plays out.
  engine::Camera* eye = root.InGameSystem().CurInGame->MainCamera();
  auto onScreen = [&] {
    const engine::Vector3 p = eye->WorldToScreenPoint(stage->recruit->transform()->position());
    return engine::Vector2{p.x, p.y};
  };
  EXPECT_TRUE(recruit->GetClickAble().Contains(onScreen()));
  game.host.Step(120);
  EXPECT_TRUE(recruit->GetClickAble().Contains(onScreen())) << "the camera moved off the recruit figure";
  TapTarget(game, recruit);

  // The popup, told about, then closed by its close button.
  TutorialEntity* tell = WaitForStep(game, "TellRecruit", 120);
  ASSERT_NE(tell, nullptr) << "the recruit popup did not show";
  auto* popup = ui.GetUI<PopupRecruit>();
  ASSERT_TRUE(popup && popup->gameObject()->activeInHierarchy());
  tutorialtaps::TapLine(game, tell);
  TutorialEntityConversationClick* close = ToldTap(game, "CloseRecruit", 30);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetTargetObject(), popup->popupCloseBtn->gameObject());
  TapTarget(game, close);
  ASSERT_TRUE(game.StepUntil([&] { return tutorial.IsClearTuto(TutorialSystem::Tuto_AddClass); }, 120));
  EXPECT_FALSE(ui.isOpenUI<PopupRecruit>()) << "the recruit popup stayed open";
  EXPECT_FALSE(tutorial.IsActive(-1));
  EXPECT_TRUE(Shown(stage->recruit->bubbleBtn));
  EXPECT_TRUE(Shown(stage->manage->bubbleBtn));
  EXPECT_FALSE(TutorialSystem::tutorialSpawnStop);

  // Saved at its end: the key and the open class.
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(settings.player / "Master.dat", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const Data::SaveReadResult save = Data::ReadUserData(bytes);
  ASSERT_TRUE(save);
  ASSERT_TRUE(save.root->tutorial());
  const std::vector<int> keys(save.root->tutorial()->begin(), save.root->tutorial()->end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), TutorialSystem::Tuto_AddClass), keys.end());
  bool savedOpen = false;
  if (const auto* saved = save.root->stagedatalist(); saved && saved->roomclassdata())
    for (const auto* c : *saved->roomclassdata())
      if (c->idx() == 102) savedOpen = c->isopen();
  EXPECT_TRUE(savedOpen);

  // The academy moves on: students study in the new class.
  EXPECT_TRUE(game.StepUntil(
      [&] {
        for (const auto& seat : room->slotList)
          if (seat && seat->IsSlotRunning) return true;
        return false;
      },
      60 * 180))
      << "nobody studies in class 102";
  game.host.Step(30);  // the lesson's loads done before the game goes
}

}  // namespace
}  // namespace Kestrune
