/*
 * An area, a camera with its pan component and an inactive mode are put together by hand on a
 * headless host, and the area is then given two numbers to see which objects it shows and which
 * camera limits it hands on. The camera is reached through the system placed in
 * GameSystems::Current(), so that pointer has to be set and the mode registered before SetArea
 * runs.
 */
#include <gtest/gtest.h>

#include "academy/world/InGameArea.h"
#include "academy/world/PanAndZoom.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/Camera.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace Kestrune {
namespace {

TEST(InGameArea, AnOpenAreaShowsItsObjectsAndSetsTheModeCamera) {
  engine::HeadlessHost host;
  InGameSystem flow;
  GameSystems::Current().InGameSystem = &flow;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetPixelSize(1080, 1920);
  auto* pan = cameraObject->AddComponent<PanAndZoom>();
  pan->cam = camera;
  // Inactive: an awake mode would ask for the game root.
  engine::GameObject* modeObject = engine::GameObject::Create("Mode");
  modeObject->SetActive(false);
  auto* mode = modeObject->AddComponent<InGameMode>();
  mode->ingameCamera = pan;
  flow.RegisteInGame(mode);
  host.Step();

  auto* area = engine::GameObject::Create("Area")->AddComponent<InGameArea>();
  // With index 2, SetArea(1) leaves the area closed and SetArea(3) opens it.
  area->AreaIndex = 2;
  engine::GameObject* unlocked = engine::GameObject::Create("Unlocked");
  engine::GameObject* locked = engine::GameObject::Create("Locked");
  unlocked->SetActive(false);
  area->unlockObjList.emplace_back(unlocked);
  area->lockObjList.emplace_back(locked);
  area->cameraBound = {12, 14, -30, 30, -40, 40};

  area->SetArea(1);
  EXPECT_FALSE(unlocked->activeSelf());
  EXPECT_TRUE(locked->activeSelf());
  // Nothing here sets 150; it is the value the pan component starts with.
  EXPECT_FLOAT_EQ(pan->boundMaxX, 150) << "an area not yet open changes nothing";

  area->SetArea(3);
  EXPECT_TRUE(unlocked->activeSelf());
  EXPECT_FALSE(locked->activeSelf());
  EXPECT_FLOAT_EQ(pan->boundMinX, -30);
  EXPECT_FLOAT_EQ(pan->boundMaxX, 30);
  EXPECT_FLOAT_EQ(pan->boundMinY, -40);
  EXPECT_FLOAT_EQ(pan->boundMaxY, 40);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 12);
  EXPECT_FLOAT_EQ(pan->zoomOutSize, 12);
  EXPECT_FLOAT_EQ(pan->maxZoomOutSize, 14);
  // The system is a local of this test, so the global pointer to it must not outlive it.
  GameSystems::Current() = GameSystems();
}

}  // namespace
}  // namespace Kestrune
