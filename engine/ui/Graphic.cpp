#include "engine/ui/Graphic.h"

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_DEFINE_FIELDS(Graphic) {
  fields.Add("color", &Graphic::color_).Add("raycastTarget", &Graphic::raycastTarget_).Add("material", &Graphic::material_);
}

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled()) return canvas;
  return nullptr;
}

Color Graphic::DrawColor() const {
  Color c = color_ * tint_;
  c.a *= crossFadeAlpha_ * CanvasGroup::GroupAlpha(gameObject());
  return c;
}

bool Graphic::IsRaycastLocationValid(Vector2, const CanvasCamera*) const { return true; }

void Graphic::SetLayoutDirty() {
  if (auto* rt = rectTransform(); rt && isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::OnEnable() { SetLayoutDirty(); }

void Graphic::OnDisable() {
  if (auto* rt = rectTransform())
    if (auto* parent = dynamic_cast<RectTransform*>(rt->parent()); parent && parent->hasLayoutController())
      LayoutRebuilder::MarkLayoutForRebuild(parent);
}

}  // namespace engine
