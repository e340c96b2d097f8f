// Tutorial 2's class panel as a new player meets it on the shipped data: after class 101's first lesson the
// player taps the class, raises its step twice and its seats once through the panel, and closes the panel by
// its dim; no student arrives while it runs, and the academy moves on after.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/scene/GameObject.h"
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
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {
namespace {

using tutorialtaps::HoldTarget;
using tutorialtaps::TapTarget;
using tutorialtaps::WaitForStep;

TutorialEntityTouch* TouchStep(boottest::GameBoot& game, const char* name, int frames = 60 * 60) {
  return dynamic_cast<TutorialEntityTouch*>(WaitForStep(game, name, frames));
}

// Whether every student in the academy is one of the tutorial's.
::testing::AssertionResult OnlyTutorialStudents(InGameAcademyStage* stage) {
  for (InGameStudent* s : stage->studentPool.GetActiveList()) {
    const bool tutorial = std::any_of(stage->tutorialStudent.begin(), stage->tutorialStudent.end(),
                                      [s](const engine::Ref<InGameStudent>& t) { return t.Get() == s; });
    if (!tutorial) return ::testing::AssertionFailure() << "a student arrived: " << s->gameObject()->name();
  }
  return ::testing::AssertionSuccess();
}

int Level(const ClassData& c, int which) { return c.levelProp[which]->Value(); }

TEST(TutorialClassPanelPlay, TheFirstClassIsRaisedThroughItsPanelByTapsWhileNoStudentArrives) {
  boottest::TempFolder folder{"kr_tutorial_class_panel"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  settings.tutorials = true;
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  TutorialSystem& tutorial = root.TutorialSystem();

  // Tutorial 1, then tutorial 2's bubble and lesson.
  ASSERT_NO_FATAL_FAILURE(tutorialtaps::TapThroughStart(game));
  TapTarget(game, TouchStep(game, "TouchOpenClass", 60 * 90));

  // The panel part: the popup stop is down so the room's tap opens its panel; arrivals are still held.
  TutorialEntityTouch* touchClass = TouchStep(game, "TouchClass");
  ASSERT_NE(touchClass, nullptr);
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomClass* room = stage->GetClassRoomByIdx(101);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(touchClass->GetTargetObject(), room->gameObject()) << "the tap is not on class 101";
  {
    const engine::Vector3 at =
        root.InGameSystem().CurInGame->MainCamera()->WorldToScreenPoint(room->transform()->position());
    EXPECT_TRUE(touchClass->GetClickAble().Contains({at.x, at.y})) << "the camera is not on class 101";
  }
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_TRUE(TutorialSystem::tutorialSpawnStop);
  EXPECT_TRUE(OnlyTutorialStudents(stage));
  std::shared_ptr<ClassData> record = root.UserData().mainData->StageData->GetClassData(101);
  ASSERT_EQ(Level(*record, Config::ClassLevelIndexStep), 1);
  ASSERT_EQ(Level(*record, Config::ClassLevelIndexSeat), 1);
  TapTarget(game, touchClass);

  // Its panel, the step raised twice at its price.
  TutorialEntityTouch* stepUp = TouchStep(game, "StepUp", 120);
  ASSERT_NE(stepUp, nullptr) << "the panel never showed";
  auto* panel = root.UISystem().GetUI<PopupBottomClass>();
  ASSERT_TRUE(panel && panel->gameObject()->activeInHierarchy());
  EXPECT_EQ(panel->classIdx, 101);
  EXPECT_EQ(stepUp->GetTargetObject(), panel->stepUpBtn->gameObject());
  StageSupportManager& support = root.StageSupportManager();
  const engine::BigInteger stepPrice = support.GetClassUpPrice(101, 1) + support.GetClassUpPrice(101, 2);
  const engine::BigInteger before = root.UserData().mainData->StageData->Money.Value();
  ASSERT_GE(before, stepPrice) << "the player cannot pay the tutorial's two steps";
  ASSERT_TRUE(HoldTarget(game, stepUp));
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexStep), 3);
  EXPECT_TRUE(OnlyTutorialStudents(stage));

  // The seats once.
  TutorialEntityTouch* seatUp = TouchStep(game, "SeatUp", 30);
  ASSERT_NE(seatUp, nullptr);
  EXPECT_EQ(seatUp->GetTargetObject(), panel->seatUpBtn->gameObject());
  ASSERT_TRUE(HoldTarget(game, seatUp));
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexSeat), 2);
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexStep), 3) << "the seat's press reached the step";

  // The dim closes the panel; the tutorial ends once it has gone.
  TutorialEntityTouch* dim = TouchStep(game, "ClosePanel", 30);
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->GetTargetObject(), panel->closeDimBtn->gameObject());
  EXPECT_FALSE(tutorial.IsClearTuto(2));
  EXPECT_TRUE(OnlyTutorialStudents(stage));
  TapTarget(game, dim);
  ASSERT_TRUE(game.StepUntil([&] { return tutorial.IsClearTuto(2); }, 120)) << "tutorial 2 did not end";
  EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the tutorial ended before the panel had hidden";
  EXPECT_TRUE(OnlyTutorialStudents(stage));
  EXPECT_FALSE(TutorialSystem::tutorialSpawnStop);
  EXPECT_FALSE(TutorialSystem::tutorialNoPopup);
  EXPECT_FALSE(TutorialSystem::tutorialStop);
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexStep), 3);
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexSeat), 2);
  // What the tutorial leaves is enough for the next class's tutorial: its fame, once its price is there.
  const Class_InfoData* next = Tables::Instance()->GetTable<Class_Info>()->GetData(102);
  ASSERT_NE(next, nullptr);
  EXPECT_GE(root.UserData().mainData->StageData->FamePoint.Value(), next->class_unlock_point());

  // Saved at its end: the key and the class as the panel left it.
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(settings.player / "Master.dat", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const Data::SaveReadResult save = Data::ReadUserData(bytes);
  ASSERT_TRUE(save);
  ASSERT_TRUE(save.root->tutorial());
  EXPECT_EQ(std::vector<int>(save.root->tutorial()->begin(), save.root->tutorial()->end()), (std::vector<int>{1, 2}));
  const auto* saved = save.root->stagedatalist();
  ASSERT_TRUE(saved && saved->roomclassdata());
  std::vector<int> levels;
  bool open = false;
  for (const auto* c : *saved->roomclassdata())
    if (c->idx() == 101 && c->level()) {
      levels.assign(c->level()->begin(), c->level()->end());
      open = c->isopen();
    }
  EXPECT_TRUE(open);
  ASSERT_GE(levels.size(), 2u);
  EXPECT_EQ(levels[0], 3);
  EXPECT_EQ(levels[1], 2);

  // The academy moves on: new students arrive.
  EXPECT_TRUE(game.StepUntil([&] { return !OnlyTutorialStudents(stage); }, 60 * 60)) << "no student arrives after";
  game.host.Step(30);  // the newcomer's model loaded before the game goes
}

}  // namespace
}  // namespace Kestrune
