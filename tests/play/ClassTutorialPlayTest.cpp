// The tutorial's class and the class symbol as a player meets them on the shipped data: on a first launch class
// 101 stands closed with its bubble while its tutorial has not begun; its free bubble opens it without fame and
// students study there; a returning player on stage 3 with symbols open sees class 301's symbol follow its level
// and its red dot follow the gems granted.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/InGameSymbol.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

InGameAcademyStage* StageOf(GameRoot& root) {
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

// A tap on a world button through the screen, the camera looking at it.
void Tap(GameBoot& game, GameRoot& root, engine::Component* button) {
  engine::Camera* eye = root.InGameSystem().CurInGame.Get()->MainCamera();
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(button->transform())->GetWorldCorners(c);
  const engine::Vector3 centre = (c[0] + c[2]) * 0.5f;
  eye->transform()->SetPosition({centre.x, centre.y, eye->transform()->position().z});
  game.host.Step(2);
  static_cast<engine::RectTransform*>(button->transform())->GetWorldCorners(c);
  const engine::Vector3 screen = eye->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  engine::Input::InjectClick({screen.x, screen.y});
}

TEST(ClassTutorialPlay, TheTutorialsClassWaitsClosedAndItsFreeBubbleOpensItWithoutFame) {
  boottest::TempFolder folder{"kr_class_tutorial_play"};
  GameBoot game(BootSettings{folder.path() / "player"});
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  InGameAcademyStage* stage = StageOf(root);
  auto* room = dynamic_cast<InGameRoomClassTutorial*>(stage->GetClassRoomByIdx(101));
  ASSERT_NE(room, nullptr);
  // The boot cleared the start tutorials: back to a player before the class's tutorial (the tutorial play test
  // taps through the real one).
  root.UserData().Tutorial.Remove(TutorialSystem::Tuto_ClassUpgrade);
  root.UserData().mainData->StageData->GetClassData(101)->isOpen.SetValue(false);
  room->Init();
  ASSERT_FALSE(root.TutorialSystem().IsClearTuto(TutorialSystem::Tuto_ClassUpgrade));
  EXPECT_FALSE(room->IsOpenRoom()) << "closed while its tutorial has not begun";
  EXPECT_TRUE(room->closeObject->activeSelf());
  ASSERT_TRUE(game.host.StepUntil([&] { return room->IsUnlockUILoaded(); }, 120));
  InGameOpenClassUI* bubble = room->GetOpenBubbleUI();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->needMoney, engine::BigInteger(0)) << "free";

  // The tutorial shows the bubble and the player taps it.
  const Class_InfoData* row = Tables::Instance()->GetTable<Class_Info>()->GetData(101);
  ASSERT_GT(row->build_get_point(), 0);
  StageData& data = *root.UserData().mainData->StageData;
  const int fame = data.FamePoint.Value();
  // Its tutorial begins (here it is marked done, having no steps to run) and shows the bubble.
  root.TutorialSystem().TutoClear(TutorialSystem::Tuto_ClassUpgrade);
  room->SetTutorialUnlockUI(true);
  Tap(game, root, bubble->openBtn.Get());
  ASSERT_TRUE(game.host.StepUntil([&] { return room->IsOpenRoom(); }, 30)) << "the tap opens the class";
  ASSERT_TRUE(game.host.StepUntil([&] { return room->openObject->activeSelf() && !room->IsUnlockUILoaded(); }, 600));
  game.host.StepSeconds(1);
  EXPECT_EQ(data.FamePoint.Value(), fame) << "no fame for the tutorial's class";

  // Students study there and take its grade.
  InGameRoomClass::draw = [](int min, int) { return min; };
  const auto before = stage->studentPool.GetActiveList();
  stage->CreateStudent(1);
  InGameStudent* student = nullptr;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        for (InGameStudent* s : stage->studentPool.GetActiveList())
          if (std::find(before.begin(), before.end(), s) == before.end()) student = s;
        return student && student->targetRoom;
      },
      120))
      << "a newcomer on its way";
  // Sent on to the classes (route order 3) as the sorting hat does.
  student->SetTargetRoom(3, 0);
  ASSERT_EQ(student->targetRoom.Get(), room);
  InGameSlot* seat = nullptr;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        for (const auto& ref : room->slotList)
          if (InGameSlot* s = ref.Get(); s && s->IsSlotRunning) seat = s;
        return seat != nullptr;
      },
      60 * 120));
  engine::Ref<InGameStudent> who(student);
  ASSERT_TRUE(game.host.StepUntil([&] { return !seat->IsSlotRunning; }, 60 * 60));
  InGameRoomClass::draw = nullptr;
  ASSERT_TRUE(who.Get());
  EXPECT_EQ(who->Grade, room->nextGrade);
  EXPECT_EQ(room->successCountProp.Value(), 1);
}

TEST(ClassTutorialPlay, AReturningStageThreePlayerSeesTheSymbolFollowItsLevelAndTheGems) {
  boottest::TempFolder folder{"kr_class_symbol_play"};
  BootSettings settings{folder.path() / "player"};
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    root.UserData().mainData->CurStageIdx = 3;
    root.InGameSystem().NextGameStage(false, true);
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 3) && StageOf(root); }, 600));
    game.host.Step(5);
    root.UserData().Save(true);
  }
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 3) && StageOf(root); }, 600));
  ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::Symbol));
  InGameRoomClass* room = StageOf(root)->GetClassRoomByIdx(301);
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(room->IsOpenRoom());
  InGameSymbol* symbol = room->symbol.Get();
  ASSERT_NE(symbol, nullptr);
  EXPECT_TRUE(symbol->gameObject()->activeInHierarchy());
  std::shared_ptr<ClassData> record = root.UserData().mainData->StageData->GetClassData(301);
  ASSERT_EQ(record->symbolLevel.Value(), 0);
  // Step level 1 requires symbol level 1 (Symbol_Upgrade): not bought, so it does not apply.
  EXPECT_FALSE(symbol->IsActive());
  EXPECT_TRUE(symbol->lockObj->activeSelf());
  EXPECT_TRUE(symbol->noneApplyObj->activeSelf());
  EXPECT_FALSE(symbol->reddot->activeSelf());

  const int price0 = Tables::Instance()->GetTable<Symbol_Upgrade>()->GetData({0, 301})->symbol_upgrade_gem();
  const int price1 = Tables::Instance()->GetTable<Symbol_Upgrade>()->GetData({1, 301})->symbol_upgrade_gem();
  UserDataSystem& user = root.UserData();
  user.SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(price0 - user.Cash.Value()), true);
  game.host.Step();
  EXPECT_TRUE(symbol->reddot->activeSelf()) << "the first level is affordable";
  record->symbolLevel.SetValue(1);
  EXPECT_TRUE(symbol->IsActive());
  EXPECT_TRUE(symbol->unlockObj->activeSelf());
  EXPECT_TRUE(symbol->activeObj->activeSelf());
  EXPECT_FALSE(symbol->reddot->activeSelf()) << "the next level costs more";
  user.SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(price1 - user.Cash.Value()), true);
  game.host.Step();
  EXPECT_TRUE(symbol->reddot->activeSelf());
  EXPECT_EQ(room->GetSymbolTrans(), symbol->transform());
}

}  // namespace
}  // namespace Kestrune
