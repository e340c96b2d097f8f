/*
 * Runs two camera focus moves in a row in a headless host, reading position and orthographic size
 * between steps, so the second move starts from where the first ended.
 */
#include <gtest/gtest.h>

#include "academy/world/PanAndZoom.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"

namespace Kestrune {
namespace {

TEST(PanAndZoomFocus, AFocusMoveReachesThePointAndSizeAndMayKeepTheOldSize) {
  engine::HeadlessHost host;
  engine::GameObject* go = engine::GameObject::Create("Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  go->transform()->SetPosition({0, 0, -10});
  auto* pan = go->AddComponent<PanAndZoom>();
  pan->cam = camera;
  host.Step();
  ASSERT_FLOAT_EQ(camera->orthographicSize(), PanAndZoom::StartSize);

  // The point's z of 3 must not reach the camera. The steps of 1.0 s and 1.1 s add up to 2.1 s,
  // just past the 2 s that a duration of -1 stands for.
  pan->FocusPosition({6, -4, 3}, 10.5f, false, engine::Ease::OutQuint, -1);
  host.StepSeconds(1.0);
  EXPECT_LT(camera->orthographicSize(), 10.5f) << "a negative duration takes 2 s";
  host.StepSeconds(1.1);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 10.5f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 6);
  EXPECT_FLOAT_EQ(go->transform()->position().y, -4);
  EXPECT_FLOAT_EQ(go->transform()->position().z, -10) << "the camera keeps its depth";
  EXPECT_EQ(pan->backupCamSize, 0) << "no backup asked for";

  pan->FocusPosition({0, 0, 0}, 3.5f, true, engine::Ease::OutQuint, 0.5f);
  // The backup is taken at the call itself, before a frame runs, so it holds 10.5.
  EXPECT_FLOAT_EQ(pan->backupCamSize, 10.5f);
  host.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 3.5f);
}

}  // namespace
}  // namespace Kestrune
