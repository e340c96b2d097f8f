#pragma once

#include <memory>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Slider;
class Sprite;
}  // namespace engine

namespace Kestrune {

// A slider gauge with a normal look and a distinct look once it is full (value at or above the maximum): the
// fill image takes the sprite and image colour of its state, from the configuration's atlases and colours.
// Callers set the slider's value and maximum directly.
class CommonProgress : public engine::Behaviour {
  ENGINE_TYPE(CommonProgress, engine::Behaviour)
  ENGINE_FIELDS(CommonProgress)

 public:
  CommonProgress();
  ~CommonProgress() override;

  engine::Ref<engine::Slider> Progress;
  engine::Ref<engine::Image> FillImg;
  // Asset key of the configuration's atlas entry that holds the two fill sprites.
  std::string Atlas = "Atlas_UI_Common";
  std::string BaseFill = "Common_Progress_Gauge";
  std::string MaxFill = "Common_Progress_Gauge_Max";
  // Image-colour keys of the two states.
  std::string BaseColor = "BgColor_RealWhite";
  std::string MaxColor = "BgColor_RealWhite";

  std::shared_ptr<engine::Sprite> baseFillSpr;
  std::shared_ptr<engine::Sprite> maxFillSpr;
  engine::Color baseColor = engine::Color::Clear();
  engine::Color maxColor = engine::Color::Clear();

  engine::Slider* GetProgress() const { return Progress.Get(); }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  // Resolves the sprites and colours, then follows the slider.
  void Awake() override;
  void OnDestroy() override;

 private:
  void Apply(float value);

  int listener_ = -1;
};

}  // namespace Kestrune
