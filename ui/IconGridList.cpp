/*
 * Folds and unfolds a strip of icons by animating its width and turning an arrow. A tap calls Set
 * with the opposite of isOpen, and Set takes its goal from TargetWidth, which counts the active
 * icons anew. Nothing here reacts to icons coming or going, so callers run Set and CheckActive
 * after such a change.
 */
#include "ui/IconGridList.h"

#include <algorithm>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(IconGridList);
ENGINE_DEFINE_FIELDS(IconGridList) {
  fields.Add("foldBtn", &IconGridList::foldBtn)
      .Add("arrowImg", &IconGridList::arrowImg)
      .Add("contentTrans", &IconGridList::contentTrans)
      .Add("closeWidth", &IconGridList::closeWidth)
      .Add("maxWidth", &IconGridList::maxWidth)
      .Add("diffWidth", &IconGridList::diffWidth)
      .Add("widthEase", &IconGridList::widthEase)
      .Add("widthEaseTime", &IconGridList::widthEaseTime)
      .Add("closeZ", &IconGridList::closeZ)
      .Add("openZ", &IconGridList::openZ)
      .Add("zEase", &IconGridList::zEase)
      .Add("zEaseTime", &IconGridList::zEaseTime)
      .Add("rect", &IconGridList::rect)
      .Add("isOpen", &IconGridList::isOpen);
}

void IconGridList::Awake() {
  engine::Ref<IconGridList> self(this);
  if (engine::Button* button = foldBtn.Get())
    button->onClick().AddListener([self] {
      if (IconGridList* list = self.Get()) list->Set(!list->isOpen);
    });
  if (!rect) rect = dynamic_cast<engine::RectTransform*>(transform());
}

int IconGridList::ActiveIcons() const {
  int n = 0;
  // Reads each icon's own flag, so icons still count while the strip is hidden and CheckActive can
  // bring it back.
  if (engine::Transform* content = contentTrans.Get())
    for (int i = 0; i < content->childCount(); ++i) n += content->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
  return n;
}

float IconGridList::TargetWidth(bool open) const {
  if (!open) return closeWidth;
  // With the default widths 3 icons give 150 + 100 * 2 = 350, 6 give 650 and are cut to 550, and
  // none gives 50, raised to 150.
  const float wide = closeWidth + diffWidth * static_cast<float>(ActiveIcons() - 1);
  return std::min(std::max(wide, closeWidth), maxWidth);
}

void IconGridList::Set(bool open) {
  if (!rect) rect = dynamic_cast<engine::RectTransform*>(transform());
  // Changes before the tweens finish, so a tap halfway turns the strip back.
  isOpen = open;
  widthTween.Kill();
  if (engine::RectTransform* r = rect.Get())
    widthTween = engine::TweenWidth(r, TargetWidth(open), widthEaseTime).SetEase(widthEase);
  zTween.Kill();
  if (engine::Image* arrow = arrowImg.Get())
    zTween = engine::TweenRotate(arrow->transform(), {0, 0, open ? openZ : closeZ}, zEaseTime).SetEase(zEase);
}

void IconGridList::CheckActive() { KrUtility::SetActiveCheck(gameObject(), ActiveIcons() > 0); }

}  // namespace Kestrune
