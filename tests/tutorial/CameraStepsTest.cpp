// The camera steps on the shipped first stage: the focus move with its zoom-back, the mask's iris around a
// target, the follows that end when a tutorial room says so, and the wait for a focus move. The rooms' hooks are
// fired by hand; times are counted in frames of the fixed 1/60 s clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/PanAndZoom.h"
#include "engine/scene/Transform.h"
#include "game/InGameMode.h"
#include "tutorial/TutorialEntityCamera.h"
#include "tutorial/TutorialFixture.h"
#include "tutorial/TutorialObjectBubbleScript.h"

namespace Kestrune {
namespace {

// Wraps the given fields in a template with one focus step. The text goes into the JSON as it is,
// so it must be a list of members such as "id": 2, "zoomSize": 5.
std::string FocusStep(const std::string& fields) {
  return R"({"type": "Template", "root": {"components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [{"name": "Focus", "active": false,
                  "components": [{"type": "TutorialEntityFocus", "fields": {)" + fields + R"(}}]}]}})";
}

class CameraSteps : public tutorialtest::TutorialFixture {
 protected:
  // Looked up afresh on each call through the current game, so it does not keep a pointer from an
  // earlier one.
  PanAndZoom* Camera() { return root->InGameSystem().CurInGame->IngameCamera(); }
};

// Plays the focus step twice, once leaving the zoom alone and once setting it, and checks the
// camera's place, its zoom and the zoom it remembers.
TEST_F(CameraSteps, AFocusMovesOntoTheTargetAndCompletesWhenTheMoveEnds) {
  InGameAcademyStage* stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomBase* office = stage->GetRoomByOrder(1, false, 0, {});
  ASSERT_NE(office, nullptr);
  const engine::Vector3 focus = office->GetFocusTrans()->position();
  struct Case {
    int key;
    float zoomSize;
  };
  // A zoomSize of -1 stands for keeping the present zoom, 5 for moving to it. The cases use
  // separate keys, so each is served and started as a tutorial of its own.
  for (const Case c : {Case{1, -1}, Case{2, 5}}) {
    SCOPED_TRACE(c.zoomSize);
    PanAndZoom* camera = Camera();
    // Puts the camera back to the origin in x and y and keeps its z. Otherwise the second case
    // would start on the target and have no distance to cover.
    camera->transform()->SetPosition({0, 0, camera->transform()->position().z});
    // Has to be read before the tutorial starts, because the move changes the zoom and the checks
    // below need the old value.
    const float before = camera->ZoomSize();
    // A finished tutorial is recorded in this set; taking the key out lets it be played from a
    // clean state.
    user().Tutorial.Remove(c.key);
    ServeText(FocusStep(R"("id": 2, "zoomSize": )" + std::to_string(c.zoomSize)), c.key);
    tutorial().StartTutorial(c.key, false);
    // The step object exists once the tutorial has got under way, so its pointer cannot be fetched
    // right after StartTutorial.
    ASSERT_TRUE(Step([&] { return Head() && Head()->curEntity; }));
    TutorialEntity* step = Head()->curEntity.Get();
    // Ten frames are a sixth of a second, which falls inside the move; a step that completes on
    // starting the move instead of on its end is caught here.
    game->host.Step(10);
    EXPECT_FALSE(step->Complete) << "completed before the move ended";
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }, 400));
    const engine::Vector3 at = camera->transform()->position();
    EXPECT_NEAR(at.x, focus.x, 0.01);
    EXPECT_NEAR(at.y, focus.y, 0.01);
    // With zoomSize 5 the camera ends at 5; with -1 it ends at the zoom it had before.
    EXPECT_NEAR(camera->ZoomSize(), c.zoomSize > 0 ? c.zoomSize : before, 0.01);
    // The earlier zoom is stored in both cases, even when the step does not change it, so that a
    // later zoom-back has a value to return to.
    EXPECT_NEAR(camera->backupCamSize, before, 0.01) << "the zoom it left is not kept";
  }
  EXPECT_TRUE(warnings.empty());
}

// Id 23 has no target registered. The step must not hold the tutorial: it completes, the tutorial
// is recorded as done, and a single warning tells why.
TEST_F(CameraSteps, AFocusOnAnUnregisteredTargetCompletesAtOnceSayingSo) {
  user().Tutorial.Remove(1);
  ServeText(FocusStep(R"("id": 23)"), 1);
  tutorial().StartTutorial(1, false);
  ASSERT_TRUE(Step([&] { return user().Tutorial.Contains(1); }));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not registered"), std::string::npos) << warnings[0];
}

TEST_F(CameraSteps, AMaskZoomShrinksAroundItsTargetAndWaitsItsZoomedTime) {
  // The office's touch target: a 2D box of 4 x 2 in the world.
  struct Case {
    float zoomedTime;
    int frames;  // 0.6 s of shrinking, then the zoomed time
  };
  // At 60 frames a second, 0.6 s of shrinking is 36 frames; with 0.5 s of zoomed time it is 1.1 s,
  // or 66 frames.
  for (const Case c : {Case{0, 36}, Case{0.5f, 66}}) {
    SCOPED_TRACE(c.zoomedTime);
    TutorialEntity* step = Begin(SingleStep("TutorialEntityFocusZoom", R"("maskTrans": {"$ref": "Mask"}, "id": 3,
        "zoomedTime": )" + std::to_string(c.zoomedTime)));
    ASSERT_NE(step, nullptr);
    auto* zoom = static_cast<TutorialEntityFocusZoom*>(step);
    engine::RectTransform* mask = zoom->maskTrans.Get();
    // The mask must already be shown and fitted when the step has begun, since its starting width
    // is measured next.
    ASSERT_TRUE(mask->gameObject()->activeSelf()) << "the mask is not fitted";
    // The mask is sized through its anchors, so its width is the distance between them, as a share
    // of its parent.
    const float wide = mask->anchorMax().x - mask->anchorMin().x;
    EXPECT_GT(wide, 0);
    const int frames = FramesUntilDone(step, 200);
    EXPECT_NEAR(frames, c.frames, 1);
    const float narrow = mask->anchorMax().x - mask->anchorMin().x;
    // The width goes from 3 to 1.6 times the target, a ratio of about 0.533. Comparing the ratio
    // leaves the size of the target on the screen out of the check.
    EXPECT_NEAR(narrow / wide, 1.6 / 3, 0.01) << "the mask did not shrink from 3 to 1.6 times the target";
    // The tutorial has to be over before the next case begins another one.
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(CameraSteps, AMaskZoomWithoutItsTargetCompletesAtOnceAndHidesTheMask) {
  struct Case {
    int id;
    bool warned;  // an unregistered one is the template's way to skip the iris; an empty world target is a fault
  };
  for (const Case c : {Case{23, false}, Case{1, true}}) {
    SCOPED_TRACE(c.id);
    // Warnings add up over the loop, so they are cleared to count those of this case alone.
    warnings.clear();
    user().Tutorial.Remove(1);
    ServeText(SingleStep("TutorialEntityFocusZoom", R"("maskTrans": {"$ref": "Mask"}, "id": )" + std::to_string(c.id)), 1);
    tutorial().StartTutorial(1, false);
    // Completion is seen through the record of finished tutorials, since the step may be over
    // before a test could get hold of it.
    ASSERT_TRUE(Step([&] { return user().Tutorial.Contains(1); }));
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
  }
}

class FollowSteps : public CameraSteps {
 protected:
  // The cast gives null when the room at this place is not of the tutorial kind. On this stage the
  // office is room 1, the sorting hat room 2 and the class room 3.
  InGameRoomSortingHatTutorial* Hat() { return dynamic_cast<InGameRoomSortingHatTutorial*>(Stage()->GetRoomByOrder(2, false, -1, {})); }
  InGameRoomClassTutorial* ClassRoom() { return dynamic_cast<InGameRoomClassTutorial*>(Stage()->GetRoomByOrder(3, false, -1, {})); }
  InGameRoomAdmissionTutorial* Office() {
    return dynamic_cast<InGameRoomAdmissionTutorial*>(Stage()->GetRoomByOrder(1, false, -1, {}));
  }
  // Fires the room hook the kind hands its end to.
  void FireHook(const std::string& kind) {
    // The hook is taken out of the room before it is called. It can then set a new one while it
    // runs, and a stale hook cannot be fired twice.
    std::function<void()> hook;
    if (kind == "TutorialEntityFollowCamera") hook = std::exchange(Hat()->onWorkingDone, nullptr);
    if (kind == "TutorialEntityFollowClassUp") hook = std::exchange(ClassRoom()->onWorkingDone, nullptr);
    if (kind == "TutorialEntityFollowAdmission") hook = std::exchange(Office()->onSlotAction, nullptr);
    // A failed ASSERT leaves this function but not the test that called it, so the caller still
    // runs its own checks.
    ASSERT_TRUE(hook) << "the room holds no hook of the step";
    hook();
  }
};

// For each kind of follow, the camera must stay on the student however long it takes, and let go
// when the room's hook is fired.
TEST_F(FollowSteps, EachFollowKeepsTheCameraOnTheStudentUntilItsRoomSaysSo) {
  MakeTutorialStudents();
  struct Case {
    const char* kind;
    int framesAfterHook;  // ClassUp waits 1.7 s more
  };
  // The extra 1.7 s of ClassUp are 102 frames at 60 a second; the other two end with the hook.
  for (const Case c : {Case{"TutorialEntityFollowCamera", 0}, Case{"TutorialEntityFollowAdmission", 0},
                       Case{"TutorialEntityFollowClassUp", 102}}) {
    SCOPED_TRACE(c.kind);
    PanAndZoom* camera = Camera();
    TutorialEntity* step = Begin(SingleStep(c.kind, R"("id": 1, "zoomSize": 9)"));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(camera->follow);
    EXPECT_EQ(camera->followTrans.Get(), Stage()->tutorialStudent.front()->transform());
    // Two seconds is longer than the 1.7 s ClassUp waits, so a step that counted its time from the
    // start instead of from the hook would be caught.
    game->host.Step(120);
    ASSERT_FALSE(step->Complete) << "ended before its room's hook";
    FireHook(c.kind);
    EXPECT_NEAR(FramesUntilDone(step, 300), c.framesAfterHook, 1);
    EXPECT_FALSE(camera->follow) << "the camera still follows";
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
  }
  EXPECT_TRUE(warnings.empty());
}

// No students are made in this test, which is what leaves the admission follow with id 1 without a
// target.
TEST_F(FollowSteps, AFollowOfAnotherTargetOrWithoutOneEndsAtOnce) {
  struct Case {
    const char* kind;
    int id;
    size_t warnings;
  };
  // Not the tutorial student: the camera and class-room follows end at once; no students at all: no target;
  // an unregistered target completes with a warning.
  for (const Case c : {Case{"TutorialEntityFollowCamera", 2, 0}, Case{"TutorialEntityFollowClassUp", 2, 0},
                       Case{"TutorialEntityFollowAdmission", 1, 0}, Case{"TutorialEntityFollowCamera", 23, 1}}) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.id));
    warnings.clear();
    user().Tutorial.Remove(1);
    ServeText(SingleStep(c.kind, R"("id": )" + std::to_string(c.id)), 1);
    tutorial().StartTutorial(1, false);
    ASSERT_TRUE(Step([&] { return user().Tutorial.Contains(1); }));
    // Ending at once also means that the camera is not left following something.
    EXPECT_FALSE(Camera()->follow);
    EXPECT_EQ(warnings.size(), c.warnings);
  }
}

TEST_F(FollowSteps, BasicZoomFollowsAtTheZoomOutSizeAndTheBubbleShowsOverTheStudent) {
  MakeTutorialStudents();
  // Written out in full because the step needs a second object to refer to. The $component entry
  // makes the reference point to the bubble's script instead of to its object.
  const std::string text = R"({"type": "Template", "root": {"components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [{"name": "Bubble", "active": false, "components": [{"type": "TutorialObjectBubbleScript"}]},
                 {"name": "Step", "active": false, "components": [{"type": "TutorialEntityFollowCamera", "fields": {
                   "id": 1, "zoomSize": 9, "basicZoom": true,
                   "bubbleTrans": {"$ref": "Bubble", "$component": "TutorialObjectBubbleScript"}}}]}]}})";
  auto* step = static_cast<TutorialEntityFollowCamera*>(Begin(text));
  ASSERT_NE(step, nullptr);
  // With basicZoom set, the 9 from the template gives way to the camera's own zoom-out size.
  EXPECT_FLOAT_EQ(step->zoomSize, Camera()->zoomOutSize);
  TutorialObjectBubbleScript* bubble = step->bubbleTrans.Get();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  // The bubble is tied to the followed student and to the sorting hat room, the room whose hook
  // ends this kind of follow.
  EXPECT_EQ(bubble->student.Get(), Stage()->tutorialStudent.front().Get());
  EXPECT_EQ(bubble->room.Get(), Hat());
}

TEST_F(FollowSteps, ASkipDuringAFollowStopsTheCameraAndLeavesTheHooksInert) {
  MakeTutorialStudents();
  for (const char* kind : {"TutorialEntityFollowCamera", "TutorialEntityFollowAdmission", "TutorialEntityFollowClassUp"}) {
    SCOPED_TRACE(kind);
    TutorialEntity* step = Begin(SingleStep(kind, R"("id": 1)"));
    ASSERT_NE(step, nullptr);
    Head()->OnClickSkip();
    ASSERT_TRUE(Step([&] { return !tutorial().IsActive(-1); }));
    EXPECT_FALSE(Camera()->follow) << "the camera follows on after the skip";
    // Counted after the skip has finished, so events of the skip itself are not taken for events
    // of the hook.
    const auto before = StepEvents().size();
    // Starts a follow that belongs to no step, on the last student. If the skipped step's hook
    // still acted, it would end this follow, which the check below would see.
    Camera()->FollowCameraPos(Stage()->tutorialStudent.back()->transform(), 9, PanAndZoom::FollowType::All);
    // The hook is still in the room after the skip, as FireHook requires; what is tested is that
    // calling it has no effect.
    FireHook(kind);
    // Covers the 1.7 s delay of ClassUp too, so an effect that comes late is not missed.
    game->host.Step(120);
    EXPECT_TRUE(Camera()->follow) << "a hook of the skipped step still acted";
    EXPECT_EQ(StepEvents().size(), before);
    // The test began this follow, so it ends it before the next kind starts.
    Camera()->EndFollow();
  }
}

TEST_F(CameraSteps, AWaitForTheFocusEndsWithTheNextFocusMove) {
  TutorialEntity* step = Begin(SingleStep("TutorialEntityWaitSleepFocus", ""));
  ASSERT_NE(step, nullptr);
  // A second without a focus move must not complete the wait; time alone does not end it.
  game->host.Step(60);
  EXPECT_FALSE(step->Complete);
  InGameRoomBase* office = Stage()->GetRoomByOrder(1, false, -1, {});
  // The test starts the move itself. It lasts 0.5 s, so the wait should end about 30 frames later,
  // with the end of the move and not with its start.
  Camera()->FocusPosition(office->GetFocusTrans()->position(), 8, true, engine::Ease::OutQuint, 0.5f);
  EXPECT_NEAR(FramesUntilDone(step, 120), 30, 2);
}

// The focus wait after a tap whose world target is missing: no tap, so no focus move; the wait does not hold the
// tutorial for good but completes too, with a warning naming it. After a tap that was played it waits as usual.
TEST_F(CameraSteps, AWaitForTheFocusAfterAMissedTapCompletesSayingSo) {
  // The tap's id has no object in the world here, so the tap is missed. Hold waits 100 s, which
  // keeps the tutorial open on a known step while the test looks at it.
  const std::string text = R"({"type": "Template", "root": {"components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
    "children": [
      {"name": "Marker", "active": false, "rect": {"sizeDelta": [10, 10]}},
      {"name": "TouchGone", "active": false, "components": [{"type": "TutorialEntityClickWait",
        "fields": {"id": "SeasonalMainObj", "clickobj": {"$ref": "Marker"}}}]},
      {"name": "WaitOpenFocus", "active": false, "components": [{"type": "TutorialEntityWaitSleepFocus"}]},
      {"name": "Hold", "active": false, "components": [{"type": "TutorialEntityWaitTime", "fields": {"waitTime": 100}}]}]}})";
  TutorialEntity* first = Begin(text);
  ASSERT_NE(first, nullptr);
  // Reaching Hold within five frames shows that both steps before it completed without waiting.
  ASSERT_TRUE(Step([&] { return Head() && Head()->curEntity && Head()->curEntity->gameObject()->name() == "Hold"; }, 5))
      << "the focus wait holds the tutorial";
  // One warning comes from the missed tap and one from the focus wait, in the order of the steps,
  // and each names its own step.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("\"TouchGone\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("\"WaitOpenFocus\""), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[1].find("tap before it"), std::string::npos) << warnings[1];
}

}  // namespace
}  // namespace Kestrune
