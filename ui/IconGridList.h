#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestrune {

// A foldable strip of HUD icons: open, it is `closeWidth` + `diffWidth` per active icon after the first, kept
// between `closeWidth` and `maxWidth`; folded, `closeWidth`. The width and the arrow turn by tweens, and a new
// Set kills the running ones first.
class IconGridList : public engine::Behaviour {
  ENGINE_TYPE(IconGridList, engine::Behaviour)
  ENGINE_FIELDS(IconGridList)

 public:
  engine::Ref<engine::Button> foldBtn;
  engine::Ref<engine::Image> arrowImg;
  engine::Ref<engine::Transform> contentTrans;
  float closeWidth = 150;
  float maxWidth = 550;
  float diffWidth = 100;
  engine::Ease widthEase = engine::Ease::OutBack;
  float widthEaseTime = 0.5f;
  float closeZ = 180;
  float openZ = 0;
  engine::Ease zEase = engine::Ease::InOutSine;
  float zEaseTime = 0.3f;
  engine::Ref<engine::RectTransform> rect;
  engine::Tween widthTween;
  engine::Tween zTween;
  bool isOpen = false;

  void Set(bool open);
  // Shows the strip exactly when at least one icon is active.
  void CheckActive();
  engine::Transform* GetContent() const { return contentTrans.Get(); }
  // The width Set(open) goes to with the icons active now.
  float TargetWidth(bool open) const;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  int ActiveIcons() const;
};

}  // namespace Kestrune
