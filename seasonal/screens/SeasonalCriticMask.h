#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Camera;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// The label of the level-up show: the old value over the facility, switched to the new one by its "Show"
// animation (which calls ChangeValue), with the tuition icon for money and the timer icon for times.
class ItemCriticMaskUpgrade : public engine::Behaviour {
  ENGINE_TYPE(ItemCriticMaskUpgrade, engine::Behaviour)
  ENGINE_FIELDS(ItemCriticMaskUpgrade)

 public:
  static constexpr const char* IconAtlas = "seasonal_common";
  static constexpr const char* MoneyIcon = "UI_Seasonal_Icon_Tuition";
  static constexpr const char* TimeIcon = "UI_Seasonal_Icon_Timer";
  static constexpr const char* ShowState = "Show";
  static constexpr const char* ChangeSound = "seasonal_faclility_multiple";

  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Animator> anim;
  std::string old;
  std::string next;

  void Init(const std::string& oldValue, const std::string& nextValue, bool isMoney);
  void ChangeValue();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// The level-up show: for each target in turn the camera flies to it, the screen darkens around a spotlight
// that closes in on it, and the label over it switches from the old value to the new one; then the mask goes
// and reports. Made for one show from "SeasonalCriticMask" under the UI root.
class SeasonalCriticMask : public engine::Behaviour {
  ENGINE_TYPE(SeasonalCriticMask, engine::Behaviour)
  ENGINE_FIELDS(SeasonalCriticMask)

 public:
  static constexpr const char* kAssetKey = "SeasonalCriticMask";
  static constexpr float StartWait = 0.5f;
  static constexpr float CameraSize = 10;
  static constexpr float CameraSeconds = 0.3f;
  static constexpr float ZoomSeconds = 0.6f;
  static constexpr float LabelSeconds = 1.5f;

  engine::Ref<engine::RectTransform> maskTrans;
  engine::Ease zoomEaseType = engine::Ease::OutQuart;
  float zoomOutSize = 3;
  float zoomInSize = 1.5f;
  float zoomedTime = 0;
  engine::Ref<ItemCriticMaskUpgrade> itemUpgrade;
  engine::Ref<engine::Camera> cam;

  void InitManagerUpgrade(std::function<void()> done, const std::vector<engine::Transform*>& camTransList,
                          const std::vector<engine::Transform*>& zoomTransList,
                          const std::vector<engine::Transform*>& iconTransList, const std::vector<std::string>& oldList,
                          const std::vector<std::string>& nextList, const std::vector<bool>& isMoneyList);
  void InitManagerUpgrade(std::function<void()> done, engine::Transform* camTrans, engine::Transform* zoomTrans,
                          engine::Transform* iconTrans, const std::string& old, const std::string& next, bool isMoney);
  void SetZoomStat(float zoomOut, float zoomIn, float zoomed);
  void Hide();
  // The spotlight over a world target's box, or over a UI target's rectangle, `zoom` times its size.
  void ZoomWorld(engine::GameObject* target, float zoom, engine::BoxCollider2D* collider);
  void ZoomUI(engine::GameObject* target, float zoom, engine::Canvas* canvas, engine::RectTransform* rect);

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void ShowHole(engine::Vector2 viewportMin, engine::Vector2 viewportMax);

  engine::Sequence sequence_;
};

}  // namespace Kestrune
