// The class panel's way between the class rooms of the shipped stage 1: a tap on class 101 opens its panel with
// the class's number and name; the right button moves the camera on to the next open class without a new
// backup, so that closing after two moves returns to the view from before the first tap; a closed neighbour's
// button is hidden and the last class has none. A class the stage does not know closes the panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "progression/MissionSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }

TEST(ClassPanelPlay, TheRightButtonWalksTheOpenClassesAndClosingReturnsToTheViewBeforeTheFirstTap) {
  PlayDriver play("kr_class_panel_moves");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(1000),
                          .more = [](GameRoot& root) {
                            for (int idx : {101, 102, 103})
                              root.UserData().mainData->StageData->GetClassData(idx)->isOpen.SetValue(true);
                          }}));
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomClass* first = stage->GetClassRoomByIdx(101);
  ASSERT_NE(first, nullptr);
  engine::Camera* eye = play.Eye();
  PanAndZoom* pan = play.root().InGameSystem().CurInGame->IngameCamera();
  const float sizeBefore = eye->orthographicSize();
  ASSERT_NE(sizeBefore, Config::BasicZoom);

  play.TapWorld(first->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr) << "the tap opens the class panel";
  play.StepSeconds(2);
  EXPECT_EQ(panel->classIdx, 101);
  EXPECT_EQ(panel->indexText->text(), "1");
  EXPECT_EQ(panel->titleText->text(), "Herbology");
  EXPECT_FALSE(Shown(panel->leftBtn.Get())) << "the first class has no left neighbour";
  ASSERT_TRUE(Shown(panel->rightBtn.Get()));
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  const float backup = pan->backupCamSize;

  // Two steps right: the camera goes to each class's focus point, the backup stays the first one.
  for (int idx : {102, 103}) {
    SCOPED_TRACE(idx);
    ASSERT_TRUE(play.Tap(panel->rightBtn.Get()));
    play.StepSeconds(2);
    EXPECT_EQ(panel->classIdx, idx);
    EXPECT_EQ(panel->indexText->text(), std::to_string(idx % 100));
    EXPECT_TRUE(Shown(panel->leftBtn.Get()));
    EXPECT_EQ(panel->leftIdx, idx - 1);
    const InGameRoomClass* room = stage->GetClassRoomByIdx(idx);
    const engine::Vector3 at = eye->transform()->position();
    EXPECT_NEAR(at.x, room->FocusTrans->position().x, 0.01f);
    EXPECT_NEAR(at.y, room->FocusTrans->position().y, 0.01f);
    EXPECT_FLOAT_EQ(pan->backupCamSize, backup);
    EXPECT_EQ(play.root().MissionSystem().facilityGuide.index, idx);
  }
  // Class 104 is closed: its button hides, its index is kept.
  EXPECT_FALSE(Shown(panel->rightBtn.Get()));
  EXPECT_EQ(panel->rightIdx, 104);

  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomClass>());
  EXPECT_NEAR(eye->orthographicSize(), sizeBefore, 0.01f) << "the view from before the first tap";
}

TEST(ClassPanelPlay, TheLastClassHasNoRightButtonAndAnUnknownClassClosesThePanelWithAWarning) {
  PlayDriver play("kr_class_panel_ends");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  play.ui().OpenUI<PopupBottomClass>([](PopupBottomClass* p) { p->Init(108); });
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(Shown(panel->rightBtn.Get())) << "class 108 is the stage's last";
  EXPECT_EQ(panel->leftIdx, 107);

  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Warning && line.find("PopupBottomClass") != std::string::npos)
      warnings.push_back(line);
  });
  panel->Init(999);
  play.StepSeconds(1);
  engine::Log::Unsubscribe(listening);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("999"), std::string::npos) << warnings[0];
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomClass>());
}

}  // namespace
}  // namespace Kestrune
