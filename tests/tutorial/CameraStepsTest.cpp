// The camera focus step on the shipped stage: it moves the academy's camera onto its target, zooms as told,
// keeps the zoom it left for a later zoom-back, and completes when the move ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/world/InGameRoomBase.h"
#include "academy/world/PanAndZoom.h"
#include "engine/scene/Transform.h"
#include "game/InGameMode.h"
#include "tutorial/TutorialFixture.h"

namespace Kestrune {
namespace {

std::string FocusStep(const std::string& fields) {
  return R"({"type": "Template", "root": {"components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [{"name": "Focus", "active": false,
                  "components": [{"type": "TutorialEntityFocus", "fields": {)" + fields + R"(}}]}]}})";
}

class CameraSteps : public tutorialtest::TutorialFixture {
 protected:
  PanAndZoom* Camera() { return root->InGameSystem().CurInGame->IngameCamera(); }
};

TEST_F(CameraSteps, AFocusMovesOntoTheTargetAndCompletesWhenTheMoveEnds) {
  InGameAcademyStage* stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomBase* office = stage->GetRoomByOrder(1, false, 0, {});
  ASSERT_NE(office, nullptr);
  const engine::Vector3 focus = office->GetFocusTrans()->position();
  struct Case {
    int key;
    float zoomSize;
  };
  for (const Case c : {Case{1, -1}, Case{2, 5}}) {
    SCOPED_TRACE(c.zoomSize);
    PanAndZoom* camera = Camera();
    camera->transform()->SetPosition({0, 0, camera->transform()->position().z});
    const float before = camera->ZoomSize();
    user().Tutorial.Remove(c.key);
    ServeText(FocusStep(R"("id": 2, "zoomSize": )" + std::to_string(c.zoomSize)), c.key);
    tutorial().StartTutorial(c.key, false);
    ASSERT_TRUE(Step([&] { return Head() && Head()->curEntity; }));
    TutorialEntity* step = Head()->curEntity.Get();
    game->host.Step(10);
    EXPECT_FALSE(step->Complete) << "completed before the move ended";
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }, 400));
    const engine::Vector3 at = camera->transform()->position();
    EXPECT_NEAR(at.x, focus.x, 0.01);
    EXPECT_NEAR(at.y, focus.y, 0.01);
    EXPECT_NEAR(camera->ZoomSize(), c.zoomSize > 0 ? c.zoomSize : before, 0.01);
    EXPECT_NEAR(camera->backupCamSize, before, 0.01) << "the zoom it left is not kept";
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(CameraSteps, AFocusOnAnUnregisteredTargetCompletesAtOnceSayingSo) {
  user().Tutorial.Remove(1);
  ServeText(FocusStep(R"("id": 23)"), 1);
  tutorial().StartTutorial(1, false);
  ASSERT_TRUE(Step([&] { return user().Tutorial.Contains(1); }));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not registered"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace Kestrune
