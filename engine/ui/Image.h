#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/sprite/Sprite.h"

namespace engine {

// A sprite drawn in the rectangle, tinted by the colour, optionally filled only in part (progress bars and
// timers): fillAmount from 0 to 1 of the rectangle, along fillMethod from fillOrigin. With no sprite it is a
// plain coloured rectangle. Its preferred layout size is the sprite's size.
class Image : public Graphic, public ILayoutElement {
  ENGINE_TYPE(Image, Graphic)
  ENGINE_FIELDS(Image)

 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Image();
  ~Image() override;

  Sprite* sprite() const { return sprite_.Get(); }
  void SetSprite(Sprite* sprite);
  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  // For Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: the corner or edge it starts at.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool value) { fillClockwise_ = value; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }
  // Sizes the rectangle to the sprite.
  void SetNativeSize();

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float minHeight() const override { return 0; }
  float preferredHeight() const override;

 private:
  Ref<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

ENGINE_ENUM_NAMES(Image::Type, {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced},
                  {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled})
ENGINE_ENUM_NAMES(Image::FillMethod, {"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical},
                  {"Radial90", Image::FillMethod::Radial90}, {"Radial180", Image::FillMethod::Radial180},
                  {"Radial360", Image::FillMethod::Radial360})

}  // namespace engine
