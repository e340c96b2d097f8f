#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image);
ENGINE_DEFINE_FIELDS(Image) {
  fields.Add("sprite", &Image::sprite_)
      .Add("type", &Image::type_)
      .Add("fillMethod", &Image::fillMethod_)
      .Add("fillOrigin", &Image::fillOrigin_)
      .Add("fillAmount", &Image::SetFillAmount, &Image::fillAmount)
      .Add("fillClockwise", &Image::fillClockwise_)
      .Add("preserveAspect", &Image::preserveAspect_);
}

Image::Image() = default;
Image::~Image() = default;

void Image::SetSprite(Sprite* sprite) {
  if (sprite_.Get() == sprite) return;
  sprite_ = sprite;
  SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  Sprite* s = sprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(s->size());
}

float Image::preferredWidth() const { return sprite() ? sprite()->size().x : 0; }
float Image::preferredHeight() const { return sprite() ? sprite()->size().y : 0; }

}  // namespace engine
