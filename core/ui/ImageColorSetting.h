#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Colours one drawing component of its object (a world sprite, a UI image or another renderer, as
// `currentImageType` says) from the shared colour table, once, when it first runs. In the seasonal game with
// `SetEventMode`, the colour of `keyColor` is followed by the entry of `eventKeyColor` for the running theme
// (theme 10001 at position 0, the next theme at 1, ...), when the list has one. An object that also carries the
// seasonal recolouring (EventColorChanger) is left to it in the seasonal game.
class ImageColorSetting : public engine::Behaviour {
  ENGINE_TYPE(ImageColorSetting, engine::Behaviour)
  ENGINE_FIELDS(ImageColorSetting)

 public:
  enum class ImageType { Unknown = 0, WorldSprite = 1, Image = 2, Renderer = 3 };
  // The first seasonal theme; later themes follow it by one.
  static constexpr int kFirstTheme = 10001;

  ImageType currentImageType = ImageType::Unknown;
  bool SetEventMode = false;
  std::string keyColor;
  std::vector<std::string> eventKeyColor;
  int eventCount = 0;

  // The first-run rule above.
  void UpdateColor();
  // Applies the colour to the configured kind of component; nothing for Unknown or when the object lacks it.
  void SetImageColor(engine::Color color);

  // Colours the object's T component: a sprite renderer or a UI image by its colour, any other renderer by its
  // own material's colour. False when the object has no T; true otherwise, also for a T of no drawing kind,
  // which is left alone.
  template <class T>
  bool TrySetColorTo(engine::Color color) {
    static_assert(std::is_base_of_v<engine::Component, T>, "colours go to components");
    T* target = GetComponent<T>();
    if (!target) return false;
    SetColorTo(target, color);
    return true;
  }

 protected:
  void Start() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  static void SetColorTo(engine::Component* target, engine::Color color);
  // The seasonal recolouring owns this object's colour in the seasonal game.
  bool LeftToEventColour() const;
};

ENGINE_ENUM_NAMES(ImageColorSetting::ImageType, {"Unknown", ImageColorSetting::ImageType::Unknown},
                  {"WorldSprite", ImageColorSetting::ImageType::WorldSprite},
                  {"Image", ImageColorSetting::ImageType::Image},
                  {"Renderer", ImageColorSetting::ImageType::Renderer})

}  // namespace Kestrune
