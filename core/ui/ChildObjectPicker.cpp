/*
 * Looks up child objects by key in a list filled from asset fields, scanning it in order.
 */
#include "core/ui/ChildObjectPicker.h"

#include "engine/assets/Fields.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ChildObjectPicker);
ENGINE_DEFINE_FIELDS(ChildObjectPicker) { fields.Add("pickList", &ChildObjectPicker::pickList); }
ENGINE_DEFINE_FIELDS(ChildObjectPicker::ChildInfo) {
  fields.Add("child", &ChildObjectPicker::ChildInfo::child).Add("key", &ChildObjectPicker::ChildInfo::key);
}

engine::GameObject* ChildObjectPicker::FindChild(const std::string& key) const {
  // The first match ends the search whatever its reference yields, so a later duplicate key is
  // never tried.
  for (const ChildInfo& info : pickList)
    if (info.key == key) return info.child.Get();
  return nullptr;
}

}  // namespace Kestrune
