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
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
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
#include "tutorial/TutorialConversation.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {
namespace {

using tutorialtaps::HoldTarget;
using tutorialtaps::TapLine;
using tutorialtaps::TapTarget;
using tutorialtaps::WaitForStep;

TutorialEntityTouch* TouchStep(boottest::GameBoot& game, const char* name, int frames = 60 * 60) {
  return dynamic_cast<TutorialEntityTouch*>(WaitForStep(game, name, frames));
}
TutorialEntityConversationClick* ToldTap(boottest::GameBoot& game, const char* name, int frames = 60 * 60) {
  return dynamic_cast<TutorialEntityConversationClick*>(WaitForStep(game, name, frames));
}

// The conversation box shows the English text of `key`.
::testing::AssertionResult Says(const TutorialConversation* box, const std::string& key) {
  if (!box || !box->gameObject()->activeInHierarchy()) return ::testing::AssertionFailure() << "no box shown";
  const std::string want = LocalizeExtension::GetString(Config::Localize(), key);
  if (want.empty() || box->scriptText->text() != want)
    return ::testing::AssertionFailure() << "the box says \"" << box->scriptText->text() << "\", not " << key;
  return ::testing::AssertionSuccess();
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
  TutorialEntityConversationClick* openClass = ToldTap(game, "TouchOpenClass", 60 * 90);
  ASSERT_NE(openClass, nullptr);
  EXPECT_TRUE(Says(openClass->TutoConversation.Get(), "str_tuto_classup_01"));
  EXPECT_TRUE(openClass->TutoConversation->imgObj->activeSelf()) << "the speaker is not shown on the first line";
  TapTarget(game, openClass);

  // The panel part: the popup stop is down so the room's tap opens its panel; arrivals are still held.
  TutorialEntityConversationClick* touchClass = ToldTap(game, "TouchClass");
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
  EXPECT_TRUE(Says(touchClass->TutoConversation.Get(), "str_tuto_classup_02"));
  TapTarget(game, touchClass);

  // Its panel: the player is told about the step over its button, then raises it twice at its price.
  TutorialEntity* tellStep = WaitForStep(game, "TellStep", 120);
  ASSERT_NE(tellStep, nullptr) << "the panel never showed";
  auto* panel = root.UISystem().GetUI<PopupBottomClass>();
  ASSERT_TRUE(panel && panel->gameObject()->activeInHierarchy());
  EXPECT_EQ(panel->classIdx, 101);
  auto* told = static_cast<TutorialEntityConversation*>(tellStep);
  EXPECT_TRUE(Says(told->TutoConversation.Get(), "str_tuto_classup_03"));
  EXPECT_EQ(told->hTarget.Get(), panel->stepUpBtn->gameObject()) << "the line does not point at the step button";
  EXPECT_TRUE(told->highlightMask->gameObject()->activeSelf());
  TapLine(game, tellStep);
  TutorialEntityTouch* stepUp = TouchStep(game, "StepUp", 30);
  ASSERT_NE(stepUp, nullptr);
  EXPECT_EQ(stepUp->GetTargetObject(), panel->stepUpBtn->gameObject());
  StageSupportManager& support = root.StageSupportManager();
  const engine::BigInteger stepPrice = support.GetClassUpPrice(101, 1) + support.GetClassUpPrice(101, 2);
  const engine::BigInteger before = root.UserData().mainData->StageData->Money.Value();
  ASSERT_GE(before, stepPrice) << "the player cannot pay the tutorial's two steps";
  ASSERT_TRUE(HoldTarget(game, stepUp));
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexStep), 3);
  EXPECT_TRUE(OnlyTutorialStudents(stage));

  // The seats once.
  TutorialEntity* tellSeat = WaitForStep(game, "TellSeat", 30);
  ASSERT_NE(tellSeat, nullptr);
  EXPECT_TRUE(Says(static_cast<TutorialEntityConversation*>(tellSeat)->TutoConversation.Get(), "str_tuto_classup_04"));
  TapLine(game, tellSeat);
  TutorialEntityTouch* seatUp = TouchStep(game, "SeatUp", 30);
  ASSERT_NE(seatUp, nullptr);
  EXPECT_EQ(seatUp->GetTargetObject(), panel->seatUpBtn->gameObject());
  ASSERT_TRUE(HoldTarget(game, seatUp));
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexSeat), 2);
  EXPECT_EQ(Level(*record, Config::ClassLevelIndexStep), 3) << "the seat's press reached the step";

  // The dim closes the panel; the tutorial ends once it has gone.
  TutorialEntityConversationClick* dim = ToldTap(game, "ClosePanel", 30);
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->GetTargetObject(), panel->closeDimBtn->gameObject());
  EXPECT_FALSE(tutorial.IsClearTuto(2));
  EXPECT_TRUE(OnlyTutorialStudents(stage));
  EXPECT_TRUE(Says(dim->TutoConversation.Get(), "str_tuto_classup_05"));
  const engine::Ref<TutorialConversation> box = dim->TutoConversation;
  TapTarget(game, dim);
  EXPECT_TRUE(!box || !box->gameObject()->activeSelf()) << "the conversation box stayed after the tap";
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
