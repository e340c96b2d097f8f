/*
 * Removes a layout group's side padding on enable when its icon is switched off.
 */
#include "ui/LayoutArrange.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(LayoutArrange);
ENGINE_DEFINE_FIELDS(LayoutArrange) { fields.Add("layout", &LayoutArrange::layout).Add("icon", &LayoutArrange::icon); }

void LayoutArrange::OnEnable() {
  engine::LayoutGroup* group = layout.Get();
  engine::Image* image = icon.Get();
  // Only the icon's own flag counts, not its parents', so it must be set before this component is
  // enabled.
  if (!group || !image || image->gameObject()->activeSelf()) return;
  engine::RectOffset padding = group->padding();
  padding.left = 0;
  padding.right = 0;
  group->SetPadding(padding);
}

}  // namespace Kestrune
