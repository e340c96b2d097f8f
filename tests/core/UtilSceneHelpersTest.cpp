/*
 * Checks the KrUtility helpers that need a running scene: projecting world points onto a canvas,
 * finding UI under the pointer, switching a button's interactable flag and restarting animators.
 * The fixture supplies a host and a canvas with a raycaster, and each test adds the camera, event
 * system or animators it needs. Leaving those out at first lets two tests check the answer without
 * a camera or an event system. Where a result depends on the frame, host.Step() runs between
 * building the scene and asking.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

namespace Kestrune {
namespace {

using engine::Vector2;
using engine::Vector3;

// Anchors and pivot all sit at the middle, so position is the offset of the rectangle's centre
// from its parent's centre. The expected numbers below rely on that.
engine::RectTransform* MakeRect(const char* name, engine::Transform* parent, Vector2 position, Vector2 size) {
  engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  rect->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, Vector3(position), size);
  return rect;
}

// An overlay canvas on the default 1080 x 1920 screen (world units are pixels) and a main camera at the world's
// origin showing 5 units up, so one world unit is 192 pixels.
class UtilSceneHelpers : public ::testing::Test {
 protected:
  UtilSceneHelpers() {
    canvasRect = MakeRect("Canvas", nullptr, {}, {100, 100});
    canvas = canvasRect->gameObject()->AddComponent<engine::Canvas>();
    canvasRect->gameObject()->AddComponent<engine::GraphicRaycaster>();
  }
  // Not called by the constructor, because the projection test first needs a scene without a main
  // camera. The tag is what makes this camera the main one.
  engine::Camera* MakeMainCamera() {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    return go->AddComponent<engine::Camera>();
  }

  engine::HeadlessHost host;
  engine::RectTransform* canvasRect = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(UtilSceneHelpers, WorldPointsLandOnTheCanvasThroughTheMainCamera) {
  // Without a main camera there is no projection.
  EXPECT_EQ(KrUtility::worldToUISpace(canvas, {1, 2, 0}), Vector3::Zero());
  EXPECT_EQ(KrUtility::worldToLocalUISpace(canvasRect, {1, 2, 0}), Vector2::Zero());

  MakeMainCamera();
  host.Step();
  // The world's origin lies in the middle of the view, so it lands on the middle of the 1080 x
  // 1920 screen.
  EXPECT_TRUE(engine::Approximately(KrUtility::worldToUISpace(canvas, {0, 0, 0}), Vector3(540, 960, 0)));
  // 540 + 1 * 192 = 732 and 960 + 2 * 192 = 1344. The depth of 5 changes neither and does not
  // appear in the result, whose z is 0.
  EXPECT_TRUE(engine::Approximately(KrUtility::worldToUISpace(canvas, {1, 2, 5}), Vector3(732, 1344, 0), 1e-2f));
  Vector2 local = KrUtility::worldToLocalUISpace(canvasRect, {1, 2, 0});
  // Local points are measured from the canvas centre, so only the offsets 192 and 384 remain.
  EXPECT_NEAR(local.x, 192, 1e-2f);
  EXPECT_NEAR(local.y, 384, 1e-2f);

  // In the rectangle of a panel off the centre, the point is relative to the panel.
  engine::RectTransform* panel = MakeRect("Panel", canvasRect, {100, -50}, {200, 200});
  local = KrUtility::worldToLocalUISpace(panel, {1, 2, 0});
  // The panel's centre is at (100, -50), so the point becomes 192 - 100 = 92 and 384 + 50 = 434.
  EXPECT_NEAR(local.x, 92, 1e-2f);
  EXPECT_NEAR(local.y, 434, 1e-2f);
  // A plain transform has no rectangle.
  EXPECT_EQ(KrUtility::worldToLocalUISpace(engine::GameObject::Create("Plain")->transform(), {1, 2, 0}),
            Vector2::Zero());
}

TEST_F(UtilSceneHelpers, PointerOverUiAsksTheCurrentEventSystem) {
  // Centred on the screen, the icon covers x 490 to 590 and y 910 to 1010. That puts (585, 1005)
  // just inside its corner and (700, 960) outside.
  MakeRect("Icon", canvasRect, {0, 0}, {100, 100})->gameObject()->AddComponent<engine::Image>();
  host.Step();
  EXPECT_FALSE(KrUtility::IsPointerOverUIObject({540, 960}));  // no event system

  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  host.Step();
  EXPECT_TRUE(KrUtility::IsPointerOverUIObject({540, 960}));
  EXPECT_TRUE(KrUtility::IsPointerOverUIObject({585, 1005}));
  EXPECT_FALSE(KrUtility::IsPointerOverUIObject({700, 960}));
}

TEST_F(UtilSceneHelpers, InteractableCheckSetsOnlyWhatDiffers) {
  auto* button = MakeRect("Button", canvasRect, {}, {100, 40})->gameObject()->AddComponent<engine::Button>();
  KrUtility::SetInterActiveCheck(button, false);
  EXPECT_FALSE(button->interactable());
  KrUtility::SetInterActiveCheck(button, false);
  EXPECT_FALSE(button->interactable());
  KrUtility::SetInterActiveCheck(button, true);
  EXPECT_TRUE(button->interactable());

  KrUtility::SetInterActiveCheck(nullptr, false);
  engine::DestroyImmediate(button);
  KrUtility::SetInterActiveCheck(button, false);  // destroyed: left alone
  // The last call on the live button set true, so reading true here shows that the call after its
  // destruction wrote nothing.
  EXPECT_TRUE(button->interactable());
}

TEST_F(UtilSceneHelpers, AnimatorsWithAControllerRestartFromTheirDefaultState) {
  engine::AnimatorControllerData data;
  data.name = "Popup";
  // Init comes first and is the state the animators must return to; Hide is played below to move
  // them away from it.
  data.states = {{"Init", "", 0.5f}, {"Idle", "", 1.0f, true}, {"Hide", "", 0.5f}};
  std::shared_ptr<engine::AnimatorController> controller = engine::AnimatorController::Create(data);

  engine::GameObject* popup = engine::GameObject::Create("Popup");
  auto* top = popup->AddComponent<engine::Animator>();
  top->SetController(controller);
  engine::GameObject* child = engine::GameObject::Create("Child", popup->transform());
  auto* inner = child->AddComponent<engine::Animator>();
  inner->SetController(controller);
  engine::GameObject* hidden = engine::GameObject::Create("Hidden", popup->transform());
  auto* asleep = hidden->AddComponent<engine::Animator>();
  asleep->SetController(controller);
  auto* bare = engine::GameObject::Create("Bare", popup->transform())->AddComponent<engine::Animator>();
  host.Step();
  // Every animator gets a speed other than 1 and is told to play Hide, so a restart shows in the
  // ones reached and its absence in the ones skipped.
  for (engine::Animator* a : {top, inner, asleep, bare}) {
    a->Play("Hide");
    a->SetSpeed(0.5f);
  }
  // Switched off only now, so its animator went through the same setup and differs from the others
  // just by being inactive.
  hidden->SetActive(false);

  KrUtility::RebindAnimatorsRecursively(popup);
  // The object passed in and its active child are both restarted: state, time within the state,
  // and speed.
  for (engine::Animator* a : {top, inner}) {
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Init");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(a->speed(), 1.0f);
  }
  EXPECT_FLOAT_EQ(asleep->speed(), 0.5f);  // inactive children are skipped
  EXPECT_FLOAT_EQ(bare->speed(), 0.5f);    // so is an animator without a controller
  // A null root is accepted and does nothing.
  KrUtility::RebindAnimatorsRecursively(nullptr);
}

}  // namespace
}  // namespace Kestrune
