#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "game/IInGameMode.h"

namespace engine {
class Camera;
}

namespace Kestrune {

class PanAndZoom;

// The scene component of a playable mode (the academy or the seasonal event). On creation it registers with
// the root's InGameSystem, gives its camera to the world canvas and loads the mode; the root reaches the running
// mode only through that registration. A mode scene opened before the root exists asks for the root instead.
class InGameMode : public engine::Behaviour, public IInGameMode {
  ENGINE_TYPE(InGameMode, engine::Behaviour)
  ENGINE_FIELDS(InGameMode)

 public:
  // The mode's world camera.
  engine::Ref<PanAndZoom> ingameCamera;
  // The camera's size in pixels, recorded on creation.
  float CamPixelWidth = 0;
  float CamPixelHeight = 0;

  // Load calls LoadUI; UnLoad calls UnLoadUI; LoadUI does nothing; UnLoadUI unloads every cached screen.
  void Load() override;
  void UnLoad() override;
  virtual void LoadUI() {}
  virtual void UnLoadUI();

  // The camera of `ingameCamera`, else the engine's main camera.
  engine::Camera* MainCamera() const;
  PanAndZoom* IngameCamera() const { return ingameCamera.Get(); }
  // The screen centre in pixels.
  engine::Vector3 CenterPos() const { return {CamPixelWidth / 2, CamPixelHeight / 2, 0}; }

  // The stage's normal size `value` and the size a zoom-out may not reach, applied to the world camera.
  void SetCameraZoom(float value, float max);
  void SetCameraBoundMinY(float value) override;
  void SetCameraBoundMaxY(float value) override;
  void SetCameraBound(float minX, float minY, float maxX, float maxY);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
