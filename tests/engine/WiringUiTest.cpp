// The tween shortcuts on the real UI classes, and the world's camera as the UI's camera.
#include <gtest/gtest.h>

#include "AssetsFixtures.h"
#include "UiTestKit.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Screen.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

using namespace engine;
using uikit::HitNames;

namespace {

// A step of 1/64 second is exact in binary, so 32 steps make exactly half a second and the tweened
// vectors below can be compared with EXPECT_EQ.
constexpr double kDt = 1.0 / 64.0;

TEST(WiringUi, TweenShortcutsMoveImagesGroupsTextsAndRectangles) {
  HeadlessHost host{kDt};
  Canvas* canvas = uikit::MakeCanvas("Canvas");
  Image* image = uikit::MakeImage("Picture", canvas->transform());
  auto* group = image->gameObject()->AddComponent<CanvasGroup>();
  RectTransform* rect = image->rectTransform();
  Text* label = uikit::MakeRect("Label", canvas->transform())->gameObject()->AddComponent<Text>();
  label->SetColor({1, 1, 1, 1});

  // All five tweens run at once and are linear, so after 32 steps the one-second ones are half way
  // and the two-second width tween a quarter: 100 + (300 - 100) / 4 = 150. The group goes from 1
  // to 0.2 and so passes 0.6.
  TweenFade(image, 0, 1).SetEase(Ease::Linear);
  TweenFade(group, 0.2f, 1).SetEase(Ease::Linear);
  TweenAnchorPos(rect, {100, -50}, 1).SetEase(Ease::Linear);
  TweenWidth(rect, 300, 2).SetEase(Ease::Linear);
  TweenColor(label, Color{0, 0, 1, 1}, 1).SetEase(Ease::Linear);
  host.Step(32);
  EXPECT_FLOAT_EQ(image->color().a, 0.5f) << "an image fades through its colour";
  EXPECT_FLOAT_EQ(image->color().r, 1);
  EXPECT_FLOAT_EQ(group->alpha(), 0.6f) << "a group through its own alpha";
  // What is drawn combines both fades: 0.5 from the image's colour times 0.6 from the group is
  // 0.3.
  EXPECT_FLOAT_EQ(image->DrawColor().a, 0.5f * 0.6f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(50, -25));
  EXPECT_EQ(rect->sizeDelta(), Vector2(150, 100)) << "the width only";
  EXPECT_EQ(label->color(), (Color{0.5f, 0.5f, 1, 1}));
  host.Step(32);
  EXPECT_FLOAT_EQ(image->color().a, 0);
  EXPECT_FLOAT_EQ(group->alpha(), 0.2f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(100, -50));

  // The two position tweens share one vector but each writes its own axis: x is half way from 100
  // to 0 while y, twice as fast, has arrived. The width tween from above is still running here, so
  // the size check reads only y, half way from 100 to 300.
  TweenAnchorPosX(rect, 0, 1).SetEase(Ease::Linear);
  TweenAnchorPosY(rect, 0, 0.5f).SetEase(Ease::Linear);
  TweenSizeDelta(rect, {300, 300}, 1).SetEase(Ease::Linear);
  host.Step(32);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(50, 0));
  EXPECT_EQ(rect->sizeDelta().y, 200);
  // The UI objects are the tweens' targets: destroying one stops its tweens.
  Destroy(image->gameObject());
  // The position, width and size tweens on the rectangle still had time to run, so a count of 0
  // below shows that the destruction ended them.
  host.Step(1);
  EXPECT_EQ(Tweens::KillTarget(rect), 0);
  EXPECT_EQ(Tweens::KillTarget(label), 0) << "finished tweens were killed at their end";
}

// The canvas in camera mode sits in front of the camera the template names; screen points reach its buttons
// through that camera, wherever the camera goes.
TEST(WiringUi, ACanvasInCameraModeIsHitThroughTheCamera) {
  HeadlessHost host{kDt};
  AssetStore::SetDataFolder(fixtures::FixtureFolder());
  auto op = AssetStore::InstantiateAsync("Wiring/Hud");
  // The asynchronous load needs a step before its result may be read.
  host.Step();
  ASSERT_TRUE(op.Succeeded()) << op.error();
  GameObject* hud = op.Result();
  auto* camera = hud->transform()->Find("Ui Camera")->gameObject()->GetComponent<Camera>();
  auto* canvas = hud->transform()->Find("Canvas")->gameObject()->GetComponent<Canvas>();
  ASSERT_TRUE(camera && canvas);
  EXPECT_EQ(canvas->worldCamera(), camera);
  EXPECT_EQ(canvas->eventCamera(), static_cast<CanvasCamera*>(camera));
  EXPECT_FLOAT_EQ(camera->cameraDepth(), 1);

  // 4.8 units from the centre to the top over 960 pixels: 1/200 of a unit per pixel, 10 units in front.
  EXPECT_TRUE(Approximately(canvas->transform()->position(), Vector3(100, 50, -10)));
  // The scale is 4.8 / 960 = 0.005, so the button, 1 unit right and 1.5 down from the canvas
  // centre, lies 200 and 300 pixels from the screen's centre (540, 960): at (740, 660).
  EXPECT_NEAR(canvas->transform()->localScale().x, 0.005f, 1e-6f);
  Transform* button = canvas->transform()->Find("Button");
  EXPECT_TRUE(Approximately(button->position(), Vector3(101, 48.5f, -10)));
  EXPECT_EQ(HitNames({740, 660}), (std::vector<std::string>{"Button"}));
  // A point 79 pixels right and 39 up from the button's centre still hits, and one 90 pixels right
  // misses.
  EXPECT_EQ(HitNames({819, 699}), (std::vector<std::string>{"Button"}));
  EXPECT_TRUE(HitNames({830, 660}).empty());
  EXPECT_TRUE(HitNames({540, 960}).empty());

  // The step lets the canvas settle 10 units in front of the moved camera. The button's world
  // position changes, but its screen point does not.
  camera->transform()->SetPosition({-40, 0, -20});
  host.Step();
  EXPECT_TRUE(Approximately(button->position(), Vector3(-39, -1.5f, -10)));
  EXPECT_EQ(HitNames({740, 660}), (std::vector<std::string>{"Button"}));
}

TEST(WiringUi, AWorldSpaceCanvasIsHitWhereTheCameraSeesIt) {
  HeadlessHost host{kDt};
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform()->SetPosition({0, 0, -10});
  auto* camera = camObject->AddComponent<Camera>();
  camera->SetOrthographicSize(9.6f);  // 100 pixels a unit on the default screen
  Canvas* canvas = uikit::MakeCanvas("Board");
  canvas->SetRenderMode(RenderMode::WorldSpace);
  canvas->SetWorldCamera(camera);
  auto* board = static_cast<RectTransform*>(canvas->transform());
  // One canvas unit becomes 0.01 world units, so the 100 unit sign is 1 world unit wide and covers
  // 100 pixels again.
  board->SetLocalScale({0.01f, 0.01f, 0.01f});
  board->SetPosition({3, -2, 0});
  uikit::MakeImage("Sign", board, {0, 0}, {100, 100});
  // 3 units right is 540 + 300 = 840, 2 down is 960 - 200 = 760, and z is the distance in front of
  // the camera.
  Vector3 centre = camera->WorldToScreenPoint({3, -2, 0});
  EXPECT_TRUE(Approximately(centre, Vector3(840, 760, 10)));
  // The sign reaches 50 pixels from its centre, so 45 hits and 60 misses.
  EXPECT_EQ(HitNames({centre.x + 45, centre.y - 45}), (std::vector<std::string>{"Sign"}));
  EXPECT_TRUE(HitNames({centre.x + 60, centre.y}).empty());
  canvas->SetWorldCamera(nullptr);
  EXPECT_TRUE(HitNames({centre.x, centre.y}).empty()) << "no camera, no pointing at a world canvas";
}

TEST(WiringUi, CamerasAndCanvasesShareTheScreenSize) {
  HeadlessHost host{kDt};
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  EXPECT_EQ(camera->pixelWidth(), Screen::kDefaultWidth);
  Screen::SetResolution(720, 1280);
  EXPECT_EQ(camera->pixelWidth(), 720);
  EXPECT_EQ(camera->pixelHeight(), 1280);
  EXPECT_FLOAT_EQ(camera->aspect(), 0.5625f);
  // Set from the camera's side this time: both classes read and write one size.
  Camera::SetScreenSize(800, 600);
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Camera::screenHeight(), 600);
  camera->SetPixelSize(256, 256);
  EXPECT_EQ(camera->pixelWidth(), 256) << "a render target's own size";
}

}  // namespace
