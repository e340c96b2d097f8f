/*
 * Ties a mode scene to the running game: Awake records the camera size, registers the mode with
 * the root's InGameSystem and then loads it. InGameSystem later calls UnLoad through that
 * registration when the stage changes. The camera setters write their limits into the PanAndZoom
 * behind ingameCamera and do nothing when it is unset.
 */
#include "game/InGameMode.h"

#include "academy/world/PanAndZoom.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameMode);
ENGINE_DEFINE_FIELDS(InGameMode) { fields.Add("ingameCamera", &InGameMode::ingameCamera); }

void InGameMode::Awake() {
  if (PanAndZoom* pan = ingameCamera.Get())
    if (engine::Camera* cam = pan->cam.Get()) {
      // Both sizes stay 0 when no camera is set, and CenterPos() then gives the origin.
      CamPixelWidth = static_cast<float>(cam->pixelWidth());
      CamPixelHeight = static_cast<float>(cam->pixelHeight());
    }
  // Opened on its own (no boot before it): the root is asked for, and this scene stays a bare scene.
  if (!GameRoot::IsInit()) return;
  GameRoot* root = GameRoot::GetInstance();
  // Registration precedes Load() so that a LoadUI override can already find this mode through
  // CurInGame.
  root->InGameSystem().RegisteInGame(this);
  if (engine::Canvas* worldCanvas = root->UISystem().WorldCanvas()) worldCanvas->SetWorldCamera(MainCamera());
  Load();
}

void InGameMode::Load() { LoadUI(); }

void InGameMode::UnLoad() { UnLoadUI(); }

void InGameMode::UnLoadUI() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().UnLoadUIAll();
}

engine::Camera* InGameMode::MainCamera() const {
  if (const PanAndZoom* pan = ingameCamera.Get())
    if (engine::Camera* cam = pan->cam.Get()) return cam;
  return engine::Camera::main();
}

void InGameMode::SetCameraZoom(float value, float max) {
  PanAndZoom* pan = ingameCamera.Get();
  if (!pan) return;
  // The current and the default zoom-out size change together, and the camera takes the same size
  // at once; SetFixX() comes last, when the sizes are in place.
  pan->zoomOutSize = pan->zoomOutSizeDefault = value;
  pan->maxZoomOutSize = max;
  if (engine::Camera* cam = pan->cam.Get()) cam->SetOrthographicSize(value);
  pan->SetFixX();
}

void InGameMode::SetCameraBoundMinY(float value) {
  if (PanAndZoom* pan = ingameCamera.Get()) pan->boundMinY = value;
}

void InGameMode::SetCameraBoundMaxY(float value) {
  if (PanAndZoom* pan = ingameCamera.Get()) pan->boundMaxY = value;
}

void InGameMode::SetCameraBound(float minX, float minY, float maxX, float maxY) {
  PanAndZoom* pan = ingameCamera.Get();
  if (!pan) return;
  pan->boundMinX = minX;
  pan->boundMinY = minY;
  pan->boundMaxX = maxX;
  pan->boundMaxY = maxY;
}

}  // namespace Kestrune
