/*
 * Stores the layout sizes set on an object and queues a rebuild when a setter changes one or the
 * component is enabled or disabled. The values are only read back during the rebuild, through the
 * getters.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LayoutElement);
ENGINE_DEFINE_FIELDS(LayoutElement) {
  fields.Add("ignoreLayout", &LayoutElement::ignoreLayout_)
      .Add("minWidth", &LayoutElement::minWidth_)
      .Add("preferredWidth", &LayoutElement::preferredWidth_)
      .Add("flexibleWidth", &LayoutElement::flexibleWidth_)
      .Add("minHeight", &LayoutElement::minHeight_)
      .Add("preferredHeight", &LayoutElement::preferredHeight_)
      .Add("flexibleHeight", &LayoutElement::flexibleHeight_)
      .Add("layoutPriority", &LayoutElement::layoutPriority_);
}

void LayoutElement::SetDirty() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  // The second call climbs only through parents with an enabled ILayoutGroup, so a parent whose
  // controller is of another kind has to be marked here. When both calls reach the same root, the
  // queue keeps one entry.
  if (auto* parent = dynamic_cast<RectTransform*>(rt->parent()); parent && parent->hasLayoutController())
    LayoutRebuilder::MarkLayoutForRebuild(parent);
  LayoutRebuilder::MarkLayoutForRebuild(rt);
}

#define ENGINE_SETTER(Name, Type, member) \
  void LayoutElement::Name(Type v) {      \
    member = v;                           \
    SetDirty();                           \
  }
ENGINE_SETTER(SetIgnoreLayout, bool, ignoreLayout_)
ENGINE_SETTER(SetMinWidth, float, minWidth_)
ENGINE_SETTER(SetPreferredWidth, float, preferredWidth_)
ENGINE_SETTER(SetFlexibleWidth, float, flexibleWidth_)
ENGINE_SETTER(SetMinHeight, float, minHeight_)
ENGINE_SETTER(SetPreferredHeight, float, preferredHeight_)
ENGINE_SETTER(SetFlexibleHeight, float, flexibleHeight_)
#undef ENGINE_SETTER

void LayoutElement::OnEnable() { SetDirty(); }
// LayoutUtility skips disabled components, so the sizes in force change here too.
void LayoutElement::OnDisable() { SetDirty(); }

}  // namespace engine
