/*
 * Drives a pan-and-zoom camera with injected touches, scroll steps and direct calls, and reads the
 * outcome from the camera's position and orthographic size. The fixture builds one camera with its
 * component in a headless host, and its helpers play a whole press from touch to release and place
 * clickable boxes in the world. Injected input takes effect when the host steps a frame, so the
 * order is inject, step, check. The wheel test builds a second camera, because the mouse has to be
 * there before that component starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "academy/world/PanAndZoom.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "ui/ClickCallback.h"

namespace Kestrune {
namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// A camera of 1080 x 1920 pixels at size 8 (4.5 world units to each side, 8 up and down; 120 px a unit), with
// the bounds wide open, driven by touches.
class PanAndZoomTest : public ::testing::Test {
 protected:
  // The pixel size sets the scale the tests count in: 1920 px over 16 units of height is 120 px a
  // unit. The zoom limit is written after the first step, so nothing that runs in that step can
  // replace it.
  void SetUp() override {
    camera->SetOrthographic(true);
    camera->SetPixelSize(1080, 1920);
    object->transform()->SetPosition({0, 0, -10});
    pan->cam = camera;
    host.Step();
    pan->maxZoomOutSize = 20;
  }
  engine::Vector3 Pos() const { return object->transform()->position(); }
  // One finger pressed at `from`, moved by `by` in `frames` frames, released there after `seconds` in all.
  // `held` is where the camera stood before the release (which starts a glide).
  void Press(Vector2 from, Vector2 by, int frames, double seconds) {
    Input::InjectTouch(0, TouchPhase::Began, from);
    // A frame of no length lets the press be seen without adding to its duration.
    host.StepWithDelta(0);
    // Frames of at most 50 ms, the moves in the first of them; the release comes `seconds` after the press.
    const int chunks = std::max(frames + 1, static_cast<int>(std::ceil(seconds / 0.05)));
    // A press of 0.4 s without moves makes 8 chunks of 0.05 s: seven run in the loop and the
    // eighth carries the release. Five moves in 0.1 s make 6 chunks of 1/60 s, since one chunk
    // more than the moves is kept for the release.
    const double dt = seconds / chunks;
    for (int i = 1; i < chunks; ++i) {
      // Frame i puts the finger at i/frames of the way. With 0 frames this is never true, so
      // nothing is divided by zero and the whole distance shows only in the release.
      if (i <= frames)
        Input::InjectTouch(0, TouchPhase::Moved, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
      host.StepWithDelta(dt);
    }
    held = Pos();
    Input::InjectTouch(0, TouchPhase::Ended, from + by);
    host.StepWithDelta(dt);
  }
  // A box at the world point with a click callback, counting its clicks.
  ClickCallback* Target(engine::Vector3 at, int* clicks) {
    engine::GameObject* go = engine::GameObject::Create("Target");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    auto* callback = go->AddComponent<ClickCallback>();
    callback->targetTagName = go->tag();
    // The counter is held by pointer, so it has to live for as long as presses are played.
    callback->OnCallback.AddListener([clicks](Vector2) { ++*clicks; });
    return callback;
  }

  // Members are built in this order: the host comes before any object is created, and the object
  // before its components are added.
  engine::HeadlessHost host;
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  engine::Camera* camera = object->AddComponent<engine::Camera>();
  PanAndZoom* pan = object->AddComponent<PanAndZoom>();
  engine::Vector3 held{};
};

TEST_F(PanAndZoomTest, ADragMovesTheViewAgainstThePointerAndOnlyUpWithFixedX) {
  Press({540, 960}, {120, 240}, 4, 1.0);
  EXPECT_NEAR(held.x, -1, 1e-3) << "120 px is one world unit";
  EXPECT_NEAR(held.y, -2, 1e-3);
  // The release left a glide behind. Its velocity and the camera's position are both put back, so
  // that the second drag is measured from the same start as the first.
  pan->cameraScrollVelocity = {};
  object->transform()->SetPosition({0, 0, -10});
  pan->isFixX = true;
  Press({540, 960}, {120, 240}, 4, 1.0);
  EXPECT_FLOAT_EQ(held.x, 0);
  EXPECT_NEAR(held.y, -2, 1e-3);
  EXPECT_FLOAT_EQ(Pos().x, 0) << "nor does the glide";
}

TEST_F(PanAndZoomTest, PinchesKeepThePointUnderTheFingersWithinTheirLimits) {
  const Vector2 centre{810, 1440};  // a quarter of the view right and up of the middle
  // This is world (2.25, 4): 270 px and 480 px from the middle at 120 px a unit. It is read before
  // the pinch, because the same screen point means another place once the size changes.
  const engine::Vector3 under = camera->ScreenToWorldPoint({centre.x, centre.y, 0});
  // The size follows the old finger distance over the new one: 8 * 100 / 200 = 4, which is then
  // raised to 5.
  pan->Pinch(centre, 100, 200);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 5) << "4 is below the floor of 5";
  // At size 5 a unit is 192 px, so the fingers are only 1.40625 and 2.5 units from the middle. The
  // camera has to move to (0.84375, 1.5) to keep the point under them.
  const engine::Vector3 still = camera->ScreenToWorldPoint({centre.x, centre.y, 0});
  EXPECT_NEAR(still.x, under.x, 1e-3);
  EXPECT_NEAR(still.y, under.y, 1e-3);

  camera->SetOrthographicSize(19);
  // 19 * 200 / 190 is 20, so the limit itself is already refused. The next pinch asks for about
  // 19.095 and is taken.
  pan->Pinch(centre, 200, 190);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 19) << "a step reaching 20 is dropped, not clamped";
  pan->Pinch(centre, 200, 199);
  EXPECT_NEAR(camera->orthographicSize(), 19 * 200.0f / 199, 1e-4);
  // Halving 19.095 would give about 9.55, well inside both limits, so only the flag can be what
  // stops this pinch.
  pan->allowMove = false;
  pan->Pinch(centre, 100, 200);
  EXPECT_NEAR(camera->orthographicSize(), 19 * 200.0f / 199, 1e-4);
}

TEST_F(PanAndZoomTest, ShortStillPressesTapTheFirstObjectWithACallback) {
  int clicks = 0;
  Target({0, 0, 0}, &clicks);
  // The box reaches 120 px to each side of the middle, so presses shifted by 60 or 61 px both end
  // on it. What tells them apart is the distance alone, and both tap limits count as inside.
  Press({540, 960}, {60, 0}, 0, 0.4);
  EXPECT_EQ(clicks, 1) << "0.4 s and 60 px still tap";
  Press({540, 960}, {0, 0}, 0, 0.41);
  EXPECT_EQ(clicks, 1) << "a long press";
  Press({540, 960}, {61, 0}, 0, 0.1);
  EXPECT_EQ(clicks, 1) << "a drag";
  Press({100, 100}, {0, 0}, 0, 0.1);
  EXPECT_EQ(clicks, 1) << "nothing with a callback there";
  // A direct tap skips the rules on duration and distance and tests only what lies under the
  // point.
  pan->Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  pan->Tap({2000, 960});
  EXPECT_EQ(clicks, 2) << "off the screen";
}

TEST_F(PanAndZoomTest, AFocusMoveEndsOnceAndTheBackupBringsTheSizeBack) {
  int ends = 0;
  pan->FocusPosition({6, -4, 0}, 10.5f, true, engine::Ease::OutQuint, -1);
  // The listener is added once the move has begun. The zoom back further down ends as well, and
  // the count has to stay at 1 then.
  pan->OnFocusEnd.push_back([&] { ++ends; });
  EXPECT_FLOAT_EQ(pan->backupCamSize, 8);
  host.StepSeconds(1.9);
  EXPECT_EQ(ends, 0) << "a negative duration takes 2 s";
  host.StepSeconds(0.2);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 10.5f);
  EXPECT_NEAR(Pos().x, 6, 1e-4);
  EXPECT_NEAR(Pos().y, -4, 1e-4);
  EXPECT_FLOAT_EQ(Pos().z, -10);

  pan->FocusOutBackup();
  host.StepSeconds(1.1);
  EXPECT_EQ(ends, 1) << "later focus ends do not run it again";
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 8);
  EXPECT_NEAR(Pos().x, 6, 1e-4) << "in place";

  // Nothing saved: the size stays, and presses in that second are ignored.
  pan->backupCamSize = 0;
  camera->SetOrthographicSize(9);
  pan->FocusOutBackup();
  // At size 9 these 240 px would shift the view by 2.25 units. The press lasts 0.5 s and so ends
  // within the second in which presses are ignored; the 0.6 s after it run past that second.
  Press({540, 960}, {240, 0}, 4, 0.5);
  EXPECT_NEAR(Pos().x, 6, 1e-4);
  host.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 9);
}

TEST_F(PanAndZoomTest, AReleasedDragGlidesOnAndStops) {
  // The finger moves in five frames of 1/60 s and is let go in the sixth, so the view is still
  // fast at the release.
  Press({540, 960}, {-600, 0}, 5, 0.1);
  ASSERT_TRUE(pan->moving);
  const float released = Pos().x;
  host.Step(5);
  EXPECT_GT(Pos().x, released) << "the view glides on in the drag's direction";
  host.StepSeconds(3);
  EXPECT_FALSE(pan->moving);
  const float stopped = Pos().x;
  host.Step(5);
  EXPECT_FLOAT_EQ(Pos().x, stopped);
}

TEST_F(PanAndZoomTest, AFrameWithoutTimeKeepsTheMeasuredVelocity) {
  Press({540, 960}, {-600, 0}, 5, 0.1);
  const engine::Vector3 before = pan->camVelocity;
  engine::Time::SetTimeScale(0);
  // A shift in a frame of no time is a distance over zero seconds. Dividing would make the
  // velocity infinite, so such a frame has to leave the last measured value alone.
  object->transform()->SetPosition(Pos() + engine::Vector3{1, 0, 0});
  host.Step();
  engine::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(pan->camVelocity.x, before.x);
  EXPECT_TRUE(std::isfinite(pan->camVelocity.x));
  // Frames with time use the velocity again, and an infinite one would spread into the position.
  host.Step(2);
  EXPECT_TRUE(std::isfinite(Pos().x));
}

TEST_F(PanAndZoomTest, BoundsNarrowerThanTheViewHoldTheMiddle) {
  pan->useBounds = true;
  pan->boundMinX = -2;
  pan->boundMaxX = 4;  // 6 wide, the view is 9
  pan->boundMinY = -100;
  pan->boundMaxY = 100;
  object->transform()->SetPosition({30, 5, -10});
  // The view reaches 4.5 to each side, so the bounds would ask for x of at least 2.5 and at most
  // -0.5, which cannot both hold. The middle, (-2 + 4) / 2 = 1, is taken instead. Up and down
  // there is room, so 5 stays.
  host.Step();
  EXPECT_FLOAT_EQ(Pos().x, 1);
  EXPECT_FLOAT_EQ(Pos().y, 5);
  host.Step();
  EXPECT_FLOAT_EQ(Pos().x, 1) << "and stays there";
}

TEST_F(PanAndZoomTest, TheWheelZoomsAroundThePointer) {
  // The mouse path needs a mouse when the camera starts.
  engine::GameObject* other = engine::GameObject::Create("Mouse Camera");
  auto* mouseCamera = other->AddComponent<engine::Camera>();
  mouseCamera->SetOrthographic(true);
  mouseCamera->SetPixelSize(1080, 1920);
  auto* mousePan = other->AddComponent<PanAndZoom>();
  mousePan->cam = mouseCamera;
  Input::InjectPointerMove({810, 960});
  host.Step();
  ASSERT_TRUE(mousePan->canUseMouse);
  mousePan->maxZoomOutSize = 20;
  // The pointer is 2.25 units right of the middle at size 8 and 4.5 at size 16, so a zoom around
  // the middle would fail the check on this point.
  const engine::Vector3 under = mouseCamera->ScreenToWorldPoint({810, 960, 0});
  Input::InjectScroll({0, -1});
  host.Step();
  EXPECT_FLOAT_EQ(mouseCamera->orthographicSize(), 16) << "a notch down zooms out by the scroll speed";
  EXPECT_NEAR(mouseCamera->ScreenToWorldPoint({810, 960, 0}).x, under.x, 1e-3);
  Input::InjectScroll({0, 1});
  host.Step();
  EXPECT_FLOAT_EQ(mouseCamera->orthographicSize(), 8);
  Input::InjectScroll({0, -2});  // two notches in a frame count as one step
  host.Step();
  EXPECT_FLOAT_EQ(mouseCamera->orthographicSize(), 16);
  Input::InjectScroll({0, -1});
  host.Step();
  EXPECT_FLOAT_EQ(mouseCamera->orthographicSize(), 16) << "32 would pass the limit of 20";
}

TEST_F(PanAndZoomTest, ATouchThatStartsOverAScreenControlNeitherDragsNorTaps) {
  int clicks = 0;
  Target({0, 0, 0}, &clicks);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject* button = engine::GameObject::CreateWith<engine::RectTransform>("Button", canvasObject->transform());
  // The control sits in the middle of the canvas, over the same box that the presses aim at, so
  // one point serves for both the blocked and the free tap.
  static_cast<engine::RectTransform*>(button->transform())
      ->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
  button->AddComponent<engine::Image>();
  host.Step();

  Press({540, 960}, {0, 0}, 0, 0.1);
  EXPECT_EQ(clicks, 0) << "the control takes the tap";
  // The finger travels off the control on its way; where the touch began still decides.
  Press({540, 960}, {240, 240}, 4, 1.0);
  EXPECT_FLOAT_EQ(held.x, 0) << "a drag that starts on the control does not move the view";
  EXPECT_FLOAT_EQ(held.y, 0);

  button->SetActive(false);
  host.Step();
  Press({540, 960}, {0, 0}, 0, 0.1);
  EXPECT_EQ(clicks, 1) << "with the control gone the world is tapped again";
}

TEST_F(PanAndZoomTest, FollowingKeepsTheTargetInViewUntilItEnds) {
  engine::GameObject* walker = engine::GameObject::Create("Walker");
  walker->transform()->SetPosition({3, 2, 0});
  pan->FollowCameraPos(walker->transform(), 6, PanAndZoom::FollowType::All);
  // 150 frames are 2.5 s, enough for the move to the walker and the change from size 8 to 6 to
  // finish.
  for (int i = 0; i < 150; ++i) host.StepWithDelta(1.0 / 60);
  EXPECT_FLOAT_EQ(Pos().x, 3);
  EXPECT_FLOAT_EQ(Pos().y, 2);
  EXPECT_FLOAT_EQ(Pos().z, -10) << "the camera keeps its depth";
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 6) << "the size has reached the follow size";

  walker->transform()->SetPosition({-1, 5, 0});
  // Once the view has caught up, a jump of the walker is followed within a single frame.
  host.StepWithDelta(1.0 / 60);
  EXPECT_FLOAT_EQ(Pos().x, -1);
  EXPECT_FLOAT_EQ(Pos().y, 5);

  pan->FollowCameraPos(walker->transform(), 6, PanAndZoom::FollowType::OnlyY);
  walker->transform()->SetPosition({4, -3, 0});
  host.StepWithDelta(1.0 / 60);
  // The x is set to 0; it neither stays at the -1 of the last follow nor goes to the walker's 4.
  EXPECT_FLOAT_EQ(Pos().x, 0) << "only up and down";
  EXPECT_FLOAT_EQ(Pos().y, -3);

  pan->EndFollow();
  walker->transform()->SetPosition({4, 7, 0});
  host.StepWithDelta(1.0 / 60);
  EXPECT_FLOAT_EQ(Pos().y, -3) << "the view stays where the follow ended";
}

}  // namespace
}  // namespace Kestrune
