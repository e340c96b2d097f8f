#pragma once

#include <cstdint>
#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
}  // namespace engine

namespace Kestrune {

// The spotlight mask: the whole screen dark but for a hole over one control. The hole zooms from
// `zoomOutSize` to `zoomInSize` times the target's size in 0.6 s; after `zoomedTime` more, the first release
// inside the hole (of a press seen since the mask was made) forwards one click to the target, runs
// `actionOnClick` and releases the mask. The mask swallows every other touch.
//
// A mask that ends its zoom without a clickable hole (no target, a target with neither a UI rectangle in a
// canvas nor a 2D box collider, no camera where one is needed, no clickobj over a screen-overlay target)
// warns, runs `actionOnClick` and closes itself instead of blocking the screen for good.
class CriticMask : public engine::Behaviour {
  ENGINE_TYPE(CriticMask, engine::Behaviour)
  ENGINE_FIELDS(CriticMask)

 public:
  static constexpr const char* kAssetKey = "CriticMask";
  static constexpr float kZoomSeconds = 0.6f;

  // The hole, placed by its anchors in viewport units.
  engine::Ref<engine::RectTransform> maskTrans;
  float zoomOutSize = 3;
  engine::Ease zoomEaseType = engine::Ease::OutQuart;
  float zoomInSize = 1.5f;
  float zoomedTime = 0;
  // Follows the hole; its screen rectangle is where a release clicks.
  engine::Ref<engine::GameObject> clickobj;
  engine::Ref<engine::GameObject> target;
  // Screen pixels: x min, y min, width, height.
  engine::Rect ClickAble;
  bool isClickable = false;
  engine::UiEvent<> actionOnClick;
  bool isClicked = false;

  void Init(engine::GameObject* target, std::function<void()> actionOnZoomEnd, float zoomInSize, float waitTime);
  void Click();
  void CloseMask();
  static engine::Rect RectTransformToScreenSpace(const engine::RectTransform* transform);

 protected:
  void Update() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  enum class Placement { None, UI, Collider };
  void Place(float zoom);
  void PlaceUI(float zoom);
  void PlaceCollider(float zoom);
  void ShowHole(engine::Vector2 viewportMin, engine::Vector2 viewportMax);
  void ZoomEnded(const std::function<void()>& actionOnZoomEnd);
  void ForwardClick();
  engine::Camera* ModeCamera() const;

  Placement placement_ = Placement::None;
  engine::Ref<engine::Camera> camera_;
  engine::Sequence zoom_;
  bool closed_ = false;
};

}  // namespace Kestrune
