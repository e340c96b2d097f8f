// The world camera as a player meets it on the shipped main mode: mouse drags, the glide, wheel notches, a
// two-finger pinch, taps on a map object, and a focus move with its way back.

#include <gtest/gtest.h>

#include <string>

#include "academy/world/InGameAcademy.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/world/PanAndZoom.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "ui/ClickCallback.h"

namespace Kestrune {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

using boottest::InMainMode;

class WorldCameraPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    // A desktop with a pointer: the camera takes the mouse path from the start.
    engine::Device::SetMousePresent(true);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 600));
    pan = game->root()->InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
    ASSERT_NE(pan, nullptr);
    camera = pan->TargetCamera();
    ASSERT_NE(camera, nullptr);
  }
  Vector3 Pos() const { return camera->transform()->position(); }
  Vector3 World(Vector2 screen) const { return camera->ScreenToWorldPoint({screen.x, screen.y, 0}); }
  void Step(int frames = 1) { game->host.Step(frames); }
  // The mouse pressed at `from`, moved by `by` over `moves` frames, held `holdFrames` more, then released.
  void MousePress(Vector2 from, Vector2 by, int moves, int holdFrames) {
    Input::InjectPointerDown(from);
    Step();
    for (int i = 1; i <= moves; ++i) {
      Input::InjectPointerMove(from + by * (static_cast<float>(i) / static_cast<float>(moves)));
      Step();
    }
    Step(holdFrames);
    Input::InjectPointerUp(from + by);
    Step();
  }
  bool InsideBounds() const {
    const Vector3 centre =
        World({static_cast<float>(camera->pixelWidth()) / 2, static_cast<float>(camera->pixelHeight()) / 2});
    const Vector3 corner = World({0, 0});
    const float hw = centre.x - corner.x, hh = centre.y - corner.y;
    const Vector3 p = Pos();
    return p.x >= pan->boundMinX + hw - 1e-3f && p.x <= pan->boundMaxX - hw + 1e-3f &&
           p.y >= pan->boundMinY + hh - 1e-3f && p.y <= pan->boundMaxY - hh + 1e-3f;
  }

  boottest::TempFolder folder{"kr_world_camera_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  PanAndZoom* pan = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(WorldCameraPlay, DragGlideWheelPinchTapAndFocus) {
  ASSERT_TRUE(pan->canUseMouse);
  const Vector2 middle{static_cast<float>(camera->pixelWidth()) / 2, static_cast<float>(camera->pixelHeight()) / 2};

  // A drag moves the view against the pointer by the pointer's world distance.
  const Vector3 start = Pos();
  const Vector3 worldStep = World(middle + Vector2{200, 100}) - World(middle);
  Input::InjectPointerDown(middle);
  Step();
  for (int i = 1; i <= 4; ++i) {
    Input::InjectPointerMove(middle + Vector2{50.0f * i, 25.0f * i});
    Step();
  }
  EXPECT_NEAR(Pos().x, start.x - worldStep.x, 1e-3);
  EXPECT_NEAR(Pos().y, start.y - worldStep.y, 1e-3);
  EXPECT_TRUE(InsideBounds());
  // The release glides on, then stops, still inside the bounds.
  const Vector3 released = Pos();
  Input::InjectPointerUp(middle + Vector2{200, 100});
  Step(3);
  EXPECT_LT(Pos().x, released.x) << "the glide goes on the way the view moved";
  ASSERT_TRUE(game->host.StepUntil([&] { return !pan->moving; }, 600));
  const Vector3 stopped = Pos();
  Step(10);
  EXPECT_FLOAT_EQ(Pos().x, stopped.x);
  EXPECT_TRUE(InsideBounds());

  // Wheel notches zoom around the pointer, never below 5 nor to the largest size.
  const float size = camera->orthographicSize();
  const Vector3 under = World(middle + Vector2{100, 0});
  Input::InjectPointerMove(middle + Vector2{100, 0});
  Input::InjectScroll({0, 1});
  Step();
  EXPECT_LT(camera->orthographicSize(), size);
  EXPECT_NEAR(World(middle + Vector2{100, 0}).x, under.x, 1e-2);
  for (int i = 0; i < 6; ++i) {
    Input::InjectScroll({0, i < 3 ? 1.0f : -1.0f});
    Step();
    EXPECT_GE(camera->orthographicSize(), PanAndZoom::MinZoomSize);
    EXPECT_LT(camera->orthographicSize(), pan->maxZoomOutSize);
  }

  // Two fingers pinch the same way (the touch path).
  pan->useMouse = false;
  camera->SetOrthographicSize(7.5f);
  Input::InjectTouch(0, engine::TouchPhase::Began, middle - Vector2{100, 0});
  Input::InjectTouch(1, engine::TouchPhase::Began, middle + Vector2{100, 0});
  Step();
  Input::InjectTouch(0, engine::TouchPhase::Moved, middle - Vector2{200, 0});
  Input::InjectTouch(1, engine::TouchPhase::Moved, middle + Vector2{200, 0});
  Step();
  EXPECT_NEAR(camera->orthographicSize(), 5, 1e-4) << "spreading the fingers zooms in, down to the floor";
  Input::InjectTouch(0, engine::TouchPhase::Ended, middle - Vector2{200, 0});
  Input::InjectTouch(1, engine::TouchPhase::Ended, middle + Vector2{200, 0});
  Step(2);
  pan->useMouse = true;

  // A short click on a map object with a callback raises its click once; a long press and a drag do not.
  engine::GameObject* target = engine::GameObject::Create("TapTarget");
  const Vector3 spot = World(middle);
  target->transform()->SetPosition({spot.x, spot.y, 0});
  target->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
  auto* callback = target->AddComponent<ClickCallback>();
  callback->targetTagName = target->tag();
  int clicks = 0;
  callback->OnCallback.AddListener([&](Vector2) { ++clicks; });
  Step();
  pan->cameraScrollVelocity = {};
  MousePress(middle, {0, 0}, 0, 2);
  EXPECT_EQ(clicks, 1);
  MousePress(middle, {0, 0}, 0, 40);
  EXPECT_EQ(clicks, 1) << "held for about 0.7 s";
  MousePress(middle, {80, 0}, 4, 0);
  EXPECT_EQ(clicks, 1) << "moved 80 px";

  // A focus move with backup, then the way back to the size before it.
  camera->SetOrthographicSize(8);
  pan->FocusPosition({spot.x + 2, spot.y + 1, 0}, 10.5f, true, engine::Ease::OutQuint, -1);
  ASSERT_TRUE(game->host.StepUntil([&] { return !pan->focusing; }, 600));
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 10.5f);
  pan->FocusOutBackup();
  ASSERT_TRUE(game->host.StepUntil([&] { return !pan->focusing; }, 600));
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 8);

  // During the manager level-up the pointer does nothing, while a focus move goes on.
  game->root()->ManagerSystem().isRunLevelup = true;
  const Vector3 before = Pos();
  MousePress(middle, {200, 0}, 4, 0);
  EXPECT_FLOAT_EQ(Pos().x, before.x);
  pan->FocusPosition({before.x + 1, before.y, 0}, 9, false, engine::Ease::OutQuint, 0.5f);
  ASSERT_TRUE(game->host.StepUntil([&] { return !pan->focusing; }, 600));
  EXPECT_NEAR(Pos().x, before.x + 1, 1e-3);
  game->root()->ManagerSystem().isRunLevelup = false;
}

}  // namespace
}  // namespace Kestrune
