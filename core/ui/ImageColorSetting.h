#pragma once

#include <type_traits>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// The colour-key component of sprites, UI images and other renderers. The HUD side gives it its colour keys,
// its event colours and the choice of image kind; this part applies a colour to the object's drawing component.
class ImageColorSetting : public engine::Behaviour {
  ENGINE_TYPE(ImageColorSetting, engine::Behaviour)

 public:
  enum class ImageType { Unknown = 0, SpriteRenderer = 1, Image = 2, Renderer = 3 };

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
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  static void SetColorTo(engine::Component* target, engine::Color color);
};

}  // namespace Kestrune
